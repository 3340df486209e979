/*
 * Wraps POSIX stat, open, read, flock and mkdir. Every read goes through openRegularFile, so only
 * regular files are read. Writes either append in place or go through a ReplacementFile. Helpers
 * that close a descriptor after a failure restore the errno of the failure for the caller.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "platform/replacement_file.h"

namespace platform {

bool fileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isWriteProtected(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  // The file counts as protected with no write bit for anyone (0222 covers owner, group and other)
  // or when access() denies this process write, e.g. mode 0444, or 0644 owned by another user.
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// Retries only after an interruption by a signal (EINTR); any other error returns with no lock
// taken.
void lockExclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) continue;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // An empty path or one that stat cannot reach gives false, so two missing paths are never the
  // same file.
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

int openRegularFile(const std::string& path) {
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer; the type check is made on the
  // open descriptor, so the file checked is the file read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, so close cannot change it.
    errno = EINVAL;
    return -1;
  }
  // Reads of a regular file never block; plain mode keeps later reads as they always were.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::FILE* openRegularFileStream(const std::string& path) {
  int fd = openRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    // errno from fdopen is saved, since close may change it.
    int e = errno;
    ::close(fd);
    errno = e;
  }
  return f;
}

std::optional<std::string> readFile(const std::string& path, std::uint64_t maxBytes) {
  int fd = openRegularFile(path);
  if (fd < 0) return std::nullopt;
  auto out = readOpenFile(fd, maxBytes);
  int e = errno;
  ::close(fd);
  errno = e;
  return out;
}

std::optional<std::string> readOpenFile(int fd, std::uint64_t maxBytes) {
  std::string out;
  char buf[65536];
  while (out.size() < maxBytes) {
    // Each read asks for at most the buffer and never past maxBytes: with maxBytes 100000 the
    // first read asks 65536, then at most 34464.
    size_t want = static_cast<size_t>(std::min<std::uint64_t>(sizeof buf, maxBytes - out.size()));
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Any other read error drops the bytes read so far.
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes) {
  ReplacementFile file;
  if (!file.create(path)) return false;
  // On a failed write the temporary is discarded, which leaves the target untouched, and the
  // write's errno is restored.
  if (!writeAllTo(file.fd(), bytes)) {
    int e = errno;
    file.discard();
    errno = e;
    return false;
  }
  return file.commit();
}

bool appendFile(const std::string& path, const std::string& bytes) {
  // Creates a missing file with mode 0644 (less the umask); O_APPEND puts every write at the
  // current end.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAllTo(fd, bytes);
  int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

bool copyFile(const std::string& from, const std::string& to) {
  auto bytes = readFile(from);
  if (!bytes) return false;
  // The whole source is held in memory; a source that is not a regular file makes the copy fail.
  return writeFileAtomic(to, *bytes);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool makeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string cur;
  size_t i = 0;
  // Creates each prefix ending before a '/', then the whole path: "a/b/c" tries "a", "a/b",
  // "a/b/c". The empty prefix of a leading '/' is skipped.
  while (i <= dir.size()) {
    size_t j = dir.find('/', i);
    if (j == std::string::npos) j = dir.size();
    cur = dir.substr(0, j);
    if (!cur.empty() && !isDirectory(cur)) {
      // EEXIST is accepted, since the folder may have appeared since the check; a prefix that is a
      // plain file also gives EEXIST.
      if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    i = j + 1;
  }
  // The final check turns such a plain file in the path into false.
  return isDirectory(dir);
}

std::string systemErrorText(int err) {
  std::string s = std::strerror(err);
  if (s.size() > 99) s.resize(99);
  return s;
}

}  // namespace platform
