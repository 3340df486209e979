// Unpacking one of the installer's LHA archives (level-1 headers; methods "-lh0-", "-lh4-",
// "-lh5-") into the program directory, member by member, with a stage number for the step at
// which a failure happened (the installer shows it in its message 1210).
//
// Every member is written in blocks of at most 8192 bytes to a temporary name beside its place
// and moved over the old file only once its CRC-16 matches, so a damaged member never costs the
// file it would have replaced. Members already unpacked stay when a later one fails.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace setup {

enum Stage : int {
  kStageHeaderSum = 21,
  kStageMethod = 22,
  kStageExtendedHeaders = 23,
  kStageMemberData = 24,
  kStageCrc = 25,
  kStageHuffmanTable = 26,
  kStageOpenArchive = 27,
  kStageArchiveOpened = 28,
  kStageReadHeader = 29,
  kStageExtract = 30,
};

class LhaUnpacker {
 public:
  static constexpr std::size_t kBlockSize = 8192;

  // A file error: the system error number and the file (shows "ERR #..." by default).
  using FileErrorHandler = std::function<void(int error, const std::string& file)>;

  LhaUnpacker();

  // Unpacks installDir/archiveName into programDir. 1: unpacked to the end marker; 0: a file could
  // not be created or written; -1: the archive is damaged or unusable (see stage()).
  // backup: an existing file is first copied into the run's "%08lu.bak" folder (in the program
  // directory, keeping the member's folders below it); so is every file the keep rule names. A
  // copy that cannot be made stops the unpacking before that file is replaced (result 0).
  int Unpack(const std::string& installDir, const std::string& programDir, const std::string& archiveName,
             bool backup);

  // The last stage set (21..30).
  int stage() const { return stage_; }
  // The backup folder of this run ("" until one was made).
  const std::string& backupFolder() const { return backupFolder_; }

  void setFileErrorHandler(FileErrorHandler h) { fileError_ = std::move(h); }
  // Called with the path below the program directory ('/' separated) of every member once it is
  // in place (the installer lists what it installed).
  void setMemberObserver(std::function<void(const std::string&)> f) { memberObserver_ = std::move(f); }
  // Called with the size of every block written (tests).
  void setBlockObserver(std::function<void(std::size_t)> f) { blockObserver_ = std::move(f); }
  // Which existing files (path below the program directory) must be copied to the backup folder
  // before they are replaced, also without the backup flag: the installer names the files the
  // user changed or made.
  void setKeepRule(std::function<bool(const std::string&)> f) { keepRule_ = std::move(f); }
  // Members larger than this fail at stage 24 (fuzzing; 0 = no limit).
  void setMemberSizeLimit(std::uint64_t bytes) { memberSizeLimit_ = bytes; }

 private:
  struct Member;
  int readHeader(void* file, Member& m);
  int extract(void* file, int rootFd, Member& m, bool backup);
  bool makeBackup(int rootFd, int folderFd, const std::vector<std::string>& parts);

  int stage_ = 0;
  FileErrorHandler fileError_;
  std::function<void(std::size_t)> blockObserver_;
  std::function<void(const std::string&)> memberObserver_;
  std::function<bool(const std::string&)> keepRule_;
  std::string programDir_;
  std::uint64_t memberSizeLimit_ = 0;
  bool backupTried_ = false;
  std::string backupFolder_;
  std::string archivePath_;
};

}  // namespace setup
