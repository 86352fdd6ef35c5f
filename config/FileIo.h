#pragma once
// Small POSIX file helpers of the configuration files and the key file.

#include <cstddef>
#include <string>

// Creates the directory holding path and every missing one above it
// (mode 0700); true when it exists afterwards.
bool MakeParentDirectories(const std::string& path);
// Reads up to size bytes, fewer when the file ends; the count read, or -1.
long ReadAll(int fd, void* buffer, size_t size);
// Writes all size bytes; false on any failure.
bool WriteAll(int fd, const void* bytes, size_t size);
// Replaces the file at path by one holding the bytes, mode 0600: written to a
// new file in the same directory, flushed to disk, then renamed over the old
// one, so the old file stays whole until the new one is complete. 0, or the
// errno of the step that failed (nothing is left behind then).
int ReplaceFile(const std::string& path, const void* bytes, size_t size);
