// Change notifications on the file names of one folder (not its subfolders), on inotify: what the
// menu's folder watch asks the system for. The owner looks whether it fired without waiting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class FolderNotification {
 public:
  FolderNotification() = default;
  ~FolderNotification();
  FolderNotification(const FolderNotification&) = delete;
  FolderNotification& operator=(const FolderNotification&) = delete;

  // Asks for notifications on files created, written, renamed or removed in the folder. False when
  // the folder cannot be watched (missing, unreadable, no inotify left).
  bool start(const std::string& folder);
  void close();
  bool active() const { return fd_ >= 0; }
  // Takes the waiting notifications without blocking. Fired when at least one arrived; Failed when
  // the folder went away or the notification broke (the caller drops it).
  enum class State { Quiet, Fired, Failed };
  State take();

 private:
  int fd_ = -1;
};

// A time stamp as the file system writes it (the coarse real-time clock), in nanoseconds.
std::int64_t fileClockNowNs();

// A regular file of a folder with its last write time.
struct FolderFile {
  std::string path;
  std::int64_t writtenNs = 0;
};
// The regular files directly in the folder (no folders, no links to folders); empty when it cannot
// be read.
std::vector<FolderFile> listFolderFiles(const std::string& folder);

}  // namespace platform
