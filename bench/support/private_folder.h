// A folder of the benchmark's or harness's own below $TMPDIR (or /tmp), made on first use and
// removed with everything in it when the program ends: a run leaves nothing behind, however many
// megabytes of data files and reports it wrote.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchsupport {

class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "_XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // "" when the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The program's one private folder, removed at its normal end. A run that cannot make it stops.
inline const std::string& privateFolder(const std::string& prefix) {
  static PrivateFolder folder(prefix);
  if (folder.path().empty()) {
    std::fprintf(stderr, "cannot make a folder below TMPDIR for %s\n", prefix.c_str());
    std::abort();
  }
  return folder.path();
}

}  // namespace benchsupport
