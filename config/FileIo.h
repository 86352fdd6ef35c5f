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
