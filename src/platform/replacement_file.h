// A file written beside its target under a fresh name and moved over the target in one step, so
// that the target is either the old file or the complete new one. The fresh name is made with
// O_CREAT | O_EXCL | O_NOFOLLOW (mkostemp), so a file or symlink planted at any name beside the
// target is never opened, never written through and never removed: only the file this object
// made is ever renamed or deleted.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile() { discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates "<target><tag>XXXXXX" in the target's folder, readable only by us while it is
  // written. False (errno set) when it cannot be made.
  bool create(const std::string& target, std::string_view tag = ".~tmp") {
    return createNamed(target + std::string(tag), target);
  }
  // The same with the temporary name "<prefix>XXXXXX"; prefix names a file in the target's folder.
  bool createNamed(const std::string& prefix, const std::string& target);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The temporary name ("" before create).
  const std::string& path() const { return path_; }

  // Gives the file the mode of the file it replaces (a new file 0666 less the umask), fsyncs it when
  // asked, closes it and renames it over the target. On failure (errno set) the temporary file is
  // removed and the target stays as it was.
  bool commit(bool sync = true);
  // Like commit, but a failed rename keeps the temporary file: after a long job it may be the
  // only copy of the result. keptAt receives its name then.
  bool commitKeeping(bool sync, std::string* keptAt);
  // Closes and removes the temporary file (only the one this object made).
  void discard();

 private:
  bool finish(bool sync, bool keepOnFailedRename, std::string* keptAt);
  // The temporary name is no longer ours to remove (renamed, removed or kept).
  void forget();

  int fd_ = -1;
  std::string path_;
  std::string target_;
};

// Writes every byte to fd (retrying on EINTR); false on an error.
bool writeAllTo(int fd, std::string_view bytes);
// The same at a file offset.
bool writeAllAt(int fd, std::string_view bytes, long long offset);

}  // namespace platform
