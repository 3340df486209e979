// The directory dialog (state 1): "Bitte Programmverzeichnis eingeben:" with the proposed program
// directory, the editor list (present, but not shown), and the buttons "&Ende" and "&OK". This
// class is the dialog's logic; the desktop shows it as a window, an answer script through the
// host's text question.
#pragma once
#include <string>
#include <vector>

#include "setup/installation.h"

namespace platform {
class ClassView;
}

namespace setup {

// "Programm Setup - TARNOVW V10.0" (and " - ZEPRA10" for the variant).
std::string DirectoryDialogTitle(const Installation& inst);

class DirectoryDialog {
 public:
  static constexpr std::size_t kMaxLength = kProgramDirMax;
  // The editor list exists for the settings, but the dialog does not show it.
  static constexpr bool kEditorListVisible = false;

  // Opening: the proposal cut to 260 characters and the editor list filled.
  DirectoryDialog(Installation& inst, const platform::ClassView& classes);

  std::string title() const { return DirectoryDialogTitle(inst_); }
  const std::string& proposal() const { return proposal_; }
  // The program directory: the proposal until OK took one, then that one in its full form.
  const std::string& directory() const { return inst_.programDir; }
  const std::vector<EditorEntry>& editors() const { return inst_.editors; }
  int selectedEditor() const { return inst_.editorSelection; }
  void selectEditor(int row) { inst_.editorSelection = row; }

  // "&OK" with the text of the directory field. True when the directory passed every check and
  // exists: it becomes the program directory and the dialog is done. False keeps the dialog open
  // (an empty field does nothing; a failed check has shown its message).
  bool ok(const std::string& typed);
  // "&Ende".
  void end() { finished_ = true; }

  bool finished() const { return finished_; }
  bool accepted() const { return accepted_; }

 private:
  Installation& inst_;
  std::string proposal_;
  bool finished_ = false;
  bool accepted_ = false;
};

}  // namespace setup
