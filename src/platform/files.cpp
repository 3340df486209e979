#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::optional<std::uint64_t> fileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      errno = e;
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes) {
  ReplacementFile file;
  if (!file.create(path)) return false;
  if (!writeAllTo(file.fd(), bytes)) {
    int e = errno;
    file.discard();
    errno = e;
    return false;
  }
  return file.commit();
}

bool appendFile(const std::string& path, const std::string& bytes) {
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
  return writeFileAtomic(to, *bytes);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool makeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  std::string cur;
  size_t i = 0;
  while (i <= dir.size()) {
    size_t j = dir.find('/', i);
    if (j == std::string::npos) j = dir.size();
    cur = dir.substr(0, j);
    if (!cur.empty() && !isDirectory(cur)) {
      if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    i = j + 1;
  }
  return isDirectory(dir);
}

std::string systemErrorText(int err) {
  std::string s = std::strerror(err);
  if (s.size() > 99) s.resize(99);
  return s;
}

}  // namespace platform
