// What the settings files (the key files "HKCU.keys" and "HKLM.keys" and TARNOVW.INI) have in
// common: they are shared by the program, the installer and other runs at the same time. Each is
// read once and kept while its stamp (device, inode, size, change time) stays the same; every
// change is made under one lock, on the file as it is at that moment, through a temporary file.
// A change set collects the changes of many values in memory and writes each file once.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Identity of a file's contents as the file system tells it.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::timespec changed{};
  bool operator==(const FileStamp& o) const;
};
FileStamp stampOf(const std::string& path);
// Reads a regular file with the stamp of what was read. "" and a stamp that does not exist for a
// missing file; nullopt (errno set) for a file that exists but cannot be read or is no regular file.
std::optional<std::string> readStamped(const std::string& path, FileStamp& stamp);

// The one lock of the settings files: an flock on the lock file, taken once per process however
// often it is nested.
class SettingsLock {
 public:
  explicit SettingsLock(const std::string& lockFile);
  ~SettingsLock();
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;

 private:
  std::string lockFile_;
};
// The lock file of the program's settings (beside the current user's key file).
std::string settingsLockFile();

// While a change set is open, the settings files keep their changes in memory; the end of the
// outermost one writes each changed file once (lock, read again, apply this run's changes, write).
class SettingsChangeSet {
 public:
  SettingsChangeSet();
  ~SettingsChangeSet();  // commits unless commit() ran
  // Ends the set; the outermost one writes every changed file. False when a file could not be
  // written (errno tells why); the file then keeps what it had.
  bool commit();
  SettingsChangeSet(const SettingsChangeSet&) = delete;
  SettingsChangeSet& operator=(const SettingsChangeSet&) = delete;

 private:
  bool open_ = true;
};
bool settingsChangeSetOpen();
// A file with pending changes asks to be written when the outermost change set ends. The key
// names the file so that it is asked once; the writer returns false when the file could not be
// written.
void commitAtEndOfChangeSet(const std::string& key, std::function<bool()> writer);

}  // namespace platform
