// File helpers: atomic replacement, copies, existence, directory creation, system error texts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

bool fileExists(const std::string& path);       // a regular file or anything else that exists
bool isDirectory(const std::string& path);
std::optional<std::string> readFile(const std::string& path);  // whole file as bytes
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
