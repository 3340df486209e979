// The files an installation put into the program directory, listed there in "uninst.lst" for the
// uninstaller. Each line is "<fingerprint> <path>": the path below the program directory ('/'
// separated, as on disk) and a 64-bit FNV-1a fingerprint (16 hex digits) of the content as it
// was installed, so that the uninstaller keeps a file the user changed since. Lines starting
// with '#' are comments. An installation over an earlier one adds to its list.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace setup {

inline constexpr const char* kInstalledFilesList = "uninst.lst";

struct InstalledFile {
  std::string path;  // below the program directory
  std::uint64_t fingerprint = 0;
  bool operator==(const InstalledFile&) const = default;
};

// A path that stays below the directory: relative, no empty, "." or ".." part, no control
// character.
bool IsPlainRelativePath(const std::string& path);

// The fingerprint of what a read descriptor gives, or of a regular file (not through a link as the
// file itself); nullopt when it cannot be read.
std::optional<std::uint64_t> FingerprintOf(int fd);
std::optional<std::uint64_t> FingerprintOfFile(const std::string& path);

// Whether a file in the program directory is as a setup installed it: listed with the fingerprint of
// its present content. Anything else the user made or changed.
bool InstalledUnchanged(const std::vector<InstalledFile>& listed, const std::string& programDir,
                        const std::string& relative);
// The rule of a reinstallation (for LhaUnpacker::setKeepRule): every file that is not as the last
// setup installed it, by the list as it is now, is copied to the backup folder before it is replaced.
std::function<bool(const std::string&)> KeepRuleFor(const std::string& programDir);

class InstalledFiles {
 public:
  explicit InstalledFiles(std::string programDir);

  // Reads the list in the program directory; false when there is none. Damaged lines are skipped.
  bool load();
  // Records a file as installed with its content as it is now (a missing file is not recorded).
  void add(const std::string& relativePath);
  // Writes the list in place of the old one.
  bool save() const;

  const std::vector<InstalledFile>& files() const { return files_; }
  std::string listPath() const { return programDir_ + kInstalledFilesList; }

  static std::vector<InstalledFile> Parse(const std::string& bytes);
  static std::string Format(const std::vector<InstalledFile>& files);

 private:
  std::string programDir_;  // ends in '/'
  std::vector<InstalledFile> files_;
  std::unordered_map<std::string, std::size_t> index_;  // path -> position in files_
};

}  // namespace setup
