#include "platform/scratch_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/paths.h"

namespace platform {
namespace {

// Every live scratch path of the process, in fixed storage so that a signal handler can remove
// them without allocating. Folders are removed after the files.
constexpr int kMaxPaths = 64;
struct CleanupSlot {
  char path[PATH_MAX];
  volatile sig_atomic_t kind;  // 0 free, 1 file, 2 folder
};
CleanupSlot g_slots[kMaxPaths];
std::mutex g_slotMutex;
std::once_flag g_installOnce;

void removeRegistered() {
  for (auto& s : g_slots)
    if (s.kind == 1) ::unlink(s.path);
  for (auto& s : g_slots)
    if (s.kind == 2) ::rmdir(s.path);
}

void onTerminatingSignal(int sig) {
  removeRegistered();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// A headless job has no handler of its own for SIGTERM and SIGINT: the scratch files go, then the
// signal ends the process as it would have. A handler the program installed is left alone.
void installCleanup() {
  std::atexit(removeRegistered);
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction sa {};
    sa.sa_handler = onTerminatingSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

void registerPath(const std::string& path, int kind) {
  std::call_once(g_installOnce, installCleanup);
  if (path.size() >= PATH_MAX) return;
  std::lock_guard lock(g_slotMutex);
  for (auto& s : g_slots)
    if (s.kind == 0) {
      std::memcpy(s.path, path.c_str(), path.size() + 1);
      s.kind = kind;
      return;
    }
}

void unregisterPath(const std::string& path) {
  std::lock_guard lock(g_slotMutex);
  for (auto& s : g_slots)
    if (s.kind != 0 && path == s.path) {
      s.kind = 0;
      return;
    }
}

}  // namespace

void removeAtTermination(const std::string& file) { registerPath(file, 1); }
void keepAtTermination(const std::string& file) { unregisterPath(file); }

const std::string& ScratchFolder::folder() {
  if (folder_.empty()) {
    std::string pattern = joinPath(tempDir(), "tarnovw-XXXXXX");
    if (::mkdtemp(pattern.data())) {
      folder_ = pattern;
      registerPath(folder_, 2);
    }
  }
  return folder_;
}

std::string ScratchFolder::pathOf(const std::string& name) {
  const std::string& dir = folder();
  return dir.empty() ? std::string() : joinPath(dir, name);
}

int ScratchFolder::createFile(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  std::string path = pathOf(name);
  if (path.empty()) return -1;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  made_.push_back(path);
  registerPath(path, 1);
  return fd;
}

bool ScratchFolder::removeFile(const std::string& name) {
  std::string path = folder_.empty() ? std::string() : joinPath(folder_, name);
  auto it = std::find(made_.begin(), made_.end(), path);
  if (path.empty() || it == made_.end()) return false;
  bool ok = ::unlink(path.c_str()) == 0;
  unregisterPath(path);
  made_.erase(it);
  return ok;
}

void ScratchFolder::removeAll() {
  for (const auto& path : made_) {
    ::unlink(path.c_str());
    unregisterPath(path);
  }
  made_.clear();
  if (!folder_.empty()) {
    ::rmdir(folder_.c_str());
    unregisterPath(folder_);
    folder_.clear();
  }
}

}  // namespace platform
