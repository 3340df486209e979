// File helpers: atomic replacement, copies, existence, directory creation, system error texts.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

bool fileExists(const std::string& path);       // a regular file or anything else that exists
bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);
// A file that exists and that the user protected from writing (no write permission for us, or no
// write bit at all, as a read-only file on Windows): replacing it through a temporary name would
// need only the folder's permission, so writers of the user's data ask this first.
bool isWriteProtected(const std::string& path);
// Waits for an exclusive flock on fd (again after a signal); it holds until fd is closed.
void lockExclusive(int fd);
// True when both paths name the same existing file (device and inode), however they are spelt:
// a link, "./", another case on a case-folding file system.
bool sameFile(const std::string& a, const std::string& b);
// Opens a file for reading only when it is a regular file: opened with O_NONBLOCK and checked with
// fstat, so a FIFO or a device never blocks the program. -1 with errno set otherwise (EINVAL for a
// file that is not regular).
int openRegularFile(const std::string& path);
// The same as a stdio stream ("rb"); nullptr with errno set.
std::FILE* openRegularFileStream(const std::string& path);
// Whole file as bytes; only regular files (see openRegularFile). With maxBytes, at most that many
// bytes are read.
std::optional<std::string> readFile(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);
// Reads an open descriptor to its end (at most maxBytes); nullopt with errno on a read error.
std::optional<std::string> readOpenFile(int fd, std::uint64_t maxBytes = UINT64_MAX);
std::optional<std::uint64_t> fileSize(const std::string& path);

// Writes to "<path>.~tmpXXXXXX" beside the target (a ReplacementFile: a fresh name, never a planted
// file or symlink), fsyncs and renames over it, so a crash never leaves a half-written file. Returns false (errno set) on failure, leaving the old file intact.
bool writeFileAtomic(const std::string& path, const std::string& bytes);
bool appendFile(const std::string& path, const std::string& bytes);
bool copyFile(const std::string& from, const std::string& to);  // through a temporary name
bool removeFile(const std::string& path);
bool makeDirs(const std::string& dir);  // like mkdir -p; true when it exists afterwards

// The system's text for an error number, cut to at most 99 characters as the log lines expect.
std::string systemErrorText(int err);

}  // namespace platform
