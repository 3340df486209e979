/*
 * Wraps one inotify instance that watches one folder. start makes a nonblocking descriptor and
 * adds the watch, take drains the queued events into Quiet, Fired or Failed, and close releases
 * the descriptor. listFolderFiles gives write times in the same nanosecond form as fileClockNowNs.
 */
#include "platform/folder_watch.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FolderNotification::~FolderNotification() { close(); }

bool FolderNotification::start(const std::string& folder) {
  close();
  // Nonblocking, so take can end on EAGAIN instead of waiting.
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  // IN_ONLYDIR makes the watch fail on a path that is not a directory; the self events let take
  // see the folder itself go.
  const std::uint32_t mask = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF |
                             IN_MOVE_SELF | IN_ONLYDIR;
  if (::inotify_add_watch(fd_, folder.c_str(), mask) < 0) {
    close();
    return false;
  }
  return true;
}

void FolderNotification::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FolderNotification::State FolderNotification::take() {
  if (fd_ < 0) return State::Failed;
  // Aligned, so the records can be read in place through the cast.
  alignas(inotify_event) char buffer[8192];
  State state = State::Quiet;
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The queue is drained; state tells whether anything arrived during this call.
      if (errno == EAGAIN) return state;
      return State::Failed;
    }
    if (n == 0) return state;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Any of these ends take with Failed, even after earlier events had fired.
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) return State::Failed;
      state = State::Fired;  // an overflow counts as a change too: the folder is looked at anyway
      // Each record is the header plus len bytes of name, and the next starts right after.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

std::int64_t fileClockNowNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  // Seconds scaled to nanoseconds plus the nanosecond part: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::vector<FolderFile> listFolderFiles(const std::string& folder) {
  std::vector<FolderFile> files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  std::string base = folder;
  // Adds the '/' only when the folder name lacks one.
  if (!base.empty() && base.back() != '/') base += '/';
  while (dirent* entry = ::readdir(dir)) {
    std::string path = base + entry->d_name;
    struct stat st {};
    // stat follows links, so a link to a regular file is listed. A link to a folder, a broken
    // link, "." and ".." are skipped.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({path, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
  }
  ::closedir(dir);
  return files;
}

}  // namespace platform
