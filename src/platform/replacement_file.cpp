/*
 * Writes a new version of a file under a temporary name beside it, and renames it over the target
 * only when fsync and close have both succeeded. createNamed makes the temporary file and
 * registers it for removal at termination. finish gives it the target's mode, closes it and
 * renames it; commit and commitKeeping differ only in whether a failed rename leaves the file
 * behind. forget ends the termination registration once the name is renamed, removed or kept, and
 * discard closes and unlinks the file. The two write helpers loop until every byte is written.
 */
#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/scratch_folder.h"

namespace platform {

// A short write advances p and shrinks left, so 10 bytes written as 6 and then 4 take two calls.
// EINTR repeats the call; any other error returns false with write's errno.
bool writeAllTo(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// pwrite leaves the descriptor's file position alone, so offset is advanced by hand: offset 100
// and a 6-byte partial write resume at 106.
bool writeAllAt(int fd, std::string_view bytes, long long offset) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::pwrite(fd, p, left, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    offset += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool ReplacementFile::createNamed(const std::string& prefix, const std::string& target) {
  // Any earlier temporary file is closed and removed first, so one object holds at most one.
  discard();
  std::string name = prefix + "XXXXXX";
  // mkostemp opens with O_CREAT | O_EXCL: an existing name, a symlink included, is never opened.
  int fd = ::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = std::move(name);
  target_ = target;
  // Registered so that a temporary file not yet committed or discarded is removed when the process
  // ends.
  removeAtTermination(path_);
  return true;
}

bool ReplacementFile::finish(bool sync, bool keepOnFailedRename, std::string* keptAt) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // errno is saved straight after fsync, because stat, umask and fchmod may change it before it is
  // reported.
  bool ok = !sync || ::fsync(fd_) == 0;
  int e = errno;
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    ::fchmod(fd_, st.st_mode & 07777);
  } else {
    // The umask can only be read by setting it, so it is set to 0 and put back at once; with umask
    // 022 the new file gets 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  // A close error counts only when fsync succeeded, so errno reports the first failure.
  if (::close(fd_) != 0 && ok) {
    ok = false;
    e = errno;
  }
  fd_ = -1;
  if (!ok) {
    ::unlink(path_.c_str());
    forget();
    errno = e;
    return false;
  }
  // rename swaps the target in one step, but only within one file system, which the prefix beside
  // the target gives.
  if (::rename(path_.c_str(), target_.c_str()) != 0) {
    e = errno;
    if (keepOnFailedRename) {
      if (keptAt) *keptAt = path_;
    } else {
      ::unlink(path_.c_str());
    }
    forget();
    errno = e;
    return false;
  }
  forget();
  return true;
}

bool ReplacementFile::commit(bool sync) { return finish(sync, false, nullptr); }

bool ReplacementFile::commitKeeping(bool sync, std::string* keptAt) { return finish(sync, true, keptAt); }

void ReplacementFile::forget() {
  if (!path_.empty()) keepAtTermination(path_);
  path_.clear();
}

void ReplacementFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  forget();
}

}  // namespace platform
