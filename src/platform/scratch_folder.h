// The private folder of one job's scratch files (the fill's record edit state, the copy that
// saving goes through): made with mkdtemp below $TMPDIR and readable only by us, so two jobs
// started from one folder never share a scratch file, and nobody else can plant one for us. Files
// are created inside with O_CREAT | O_EXCL | O_NOFOLLOW; only the files this folder made are ever
// removed, then the folder itself. That happens when the object ends, at a normal exit, and on
// SIGTERM or SIGINT unless the program already handles those signals itself (the desktop ends
// through its exit command then, which ends every job as usual).
#pragma once
#include <string>
#include <vector>

namespace platform {

// A file written beside the user's files (a report or data file under its temporary name until it
// is complete) is removed like the scratch files when the job ends by SIGTERM or SIGINT, so that
// a stopped job leaves no half-written file there; keepAtTermination ends that once it is renamed
// into place, removed, or kept on purpose.
void removeAtTermination(const std::string& file);
void keepAtTermination(const std::string& file);

class ScratchFolder {
 public:
  ScratchFolder() = default;
  ~ScratchFolder() { removeAll(); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // "$TMPDIR/tarnovw-XXXXXX", made on first use; "" when it cannot be made.
  const std::string& folder();
  // Creates a new file of that name inside for reading and writing (mode 0600); -1 when the
  // folder or the file cannot be made, or the name is taken.
  int createFile(const std::string& name);
  // The path of a name inside the folder ("" when there is no folder).
  std::string pathOf(const std::string& name);
  // Removes a file this folder made; false for any other name.
  bool removeFile(const std::string& name);
  // Removes the files this folder made, then the folder (when nothing else is left in it).
  void removeAll();

 private:
  std::string folder_;
  std::vector<std::string> made_;  // paths of the files made here
};

}  // namespace platform
