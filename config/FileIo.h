#pragma once
// Small POSIX file helpers of the configuration files, the key file and the
// state database.

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Creates the directory holding path and every missing one above it
// (mode 0700); true when it exists afterwards.
bool MakeParentDirectories(const std::string& path);
// Reads up to size bytes, fewer when the file ends; the count read, or -1.
long ReadAll(int fd, void* buffer, size_t size);
// Writes all size bytes; false on any failure.
bool WriteAll(int fd, const void* bytes, size_t size);

// Why a file of this status is not one of ours to use ("it is a symbolic
// link", "it is not a regular file" or a directory where one is expected,
// "it belongs to another user"); empty when it is.
std::string NotOurOwn(const struct stat& info, bool directory = false);
// Opens path (never following a symbolic link, never blocking on a FIFO)
// with the flags and, when created, the mode; -1 when it cannot be opened
// (errno set) or is not our own regular file (problem says why, as NotOurOwn).
int OpenOwnFile(const std::string& path, int flags, mode_t mode, std::string& problem);

// Replaces the file at path by one holding the bytes, mode 0600: written to a
// new file in the same directory, flushed to disk, then renamed over the old
// one, so the old file stays whole until the new one is complete. A path that
// is not our own regular file is not replaced. Empty, or why it failed
// (nothing is left behind then).
std::string ReplaceFile(const std::string& path, const void* bytes, size_t size);
