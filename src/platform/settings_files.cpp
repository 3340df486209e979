/*
 * Provides file stamps, stamped reads, a process-wide nesting lock and the change set that batches
 * settings writes. A FileStamp built from stat lets a caller tell whether a file changed since it
 * was read; readStamped takes the stamp from the open descriptor after reading. SettingsLock keeps
 * one descriptor per lock path in a static map with a depth count, so nested locks in one process
 * take the flock once. SettingsChangeSet raises a global depth, and the outermost commit takes the
 * lock once and runs each writer queued by commitAtEndOfChangeSet, one per key.
 */
#include "platform/settings_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/registry.h"

namespace platform {

bool FileStamp::operator==(const FileStamp& o) const {
  if (exists != o.exists) return false;
  // Two missing files compare equal whatever their other fields hold.
  if (!exists) return true;
  return device == o.device && inode == o.inode && size == o.size && changed.tv_sec == o.changed.tv_sec &&
         changed.tv_nsec == o.changed.tv_nsec;
}

namespace {

FileStamp stampFromStat(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.changed = st.st_mtim;
  return s;
}

struct HeldLock {
  int fd = -1;
  int depth = 0;
};
// A function-local static, so the map exists before its first use even during static
// initialization.
std::map<std::string, HeldLock>& heldLocks() {
  static std::map<std::string, HeldLock> locks;
  return locks;
}

int g_changeSetDepth = 0;
std::vector<std::pair<std::string, std::function<bool()>>>& pendingWriters() {
  static std::vector<std::pair<std::string, std::function<bool()>>> writers;
  return writers;
}

}  // namespace

FileStamp stampOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return stampFromStat(st);
}

std::optional<std::string> readStamped(const std::string& path, FileStamp& stamp) {
  stamp = {};
  int fd = openRegularFile(path);
  if (fd < 0) {
    // A missing file reads as empty content with the default, non-existing stamp rather than as an
    // error.
    if (errno == ENOENT) return std::string();
    return std::nullopt;
  }
  auto out = readOpenFile(fd);
  // The stamp of what was read: a change while reading shows as a new stamp next time.
  struct stat st;
  if (out && ::fstat(fd, &st) == 0) stamp = stampFromStat(st);
  // errno is kept across close so the caller sees the error from reading or fstat.
  int e = errno;
  ::close(fd);
  errno = e;
  return out;
}

SettingsLock::SettingsLock(const std::string& lockFile) : lockFile_(lockFile) {
  HeldLock& held = heldLocks()[lockFile_];
  // Only the first holder opens and locks. With a nested lock the depth reaches 2, and the inner
  // destructor only counts it down.
  if (held.depth++ > 0) return;
  held.fd = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // When the lock file cannot be opened the lock is still counted, but nothing is locked.
  if (held.fd >= 0) lockExclusive(held.fd);
}

SettingsLock::~SettingsLock() {
  HeldLock& held = heldLocks()[lockFile_];
  if (--held.depth > 0) return;
  if (held.fd >= 0) ::close(held.fd);
  // Erasing the entry lets the next lock open the file again.
  heldLocks().erase(lockFile_);
}

std::string settingsLockFile() { return registry().filePath(RegRoot::CurrentUser) + ".lock"; }

SettingsChangeSet::SettingsChangeSet() { ++g_changeSetDepth; }

SettingsChangeSet::~SettingsChangeSet() {
  if (open_) commit();
}

bool SettingsChangeSet::commit() {
  if (!open_) return true;
  open_ = false;
  // Inner sets only count down; writers queued during them wait for the outermost commit.
  if (--g_changeSetDepth > 0) return true;
  // The queue is taken out and emptied before any writer runs, so the next change set starts with
  // an empty queue.
  auto writers = std::move(pendingWriters());
  pendingWriters().clear();
  if (writers.empty()) return true;
  // One lock for all files of the set, so another run sees them change together.
  SettingsLock lock(settingsLockFile());
  bool ok = true;
  int firstError = 0;
  // Every writer runs even after one has failed; errno keeps the value from the first failure.
  for (auto& [key, writer] : writers)
    if (!writer() && ok) {
      ok = false;
      firstError = errno;
    }
  if (!ok) errno = firstError;
  return ok;
}

bool settingsChangeSetOpen() { return g_changeSetDepth > 0; }

void commitAtEndOfChangeSet(const std::string& key, std::function<bool()> writer) {
  // A key already queued keeps its first writer, and the new one is dropped.
  for (const auto& w : pendingWriters())
    if (w.first == key) return;
  pendingWriters().emplace_back(key, std::move(writer));
}

}  // namespace platform
