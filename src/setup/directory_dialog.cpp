/*
 * Builds the directory dialog's title and handles its opening and its OK. The proposal is the
 * program directory cut to kMaxLength. OK trims the typed text, runs the directory checks in
 * order, and only then writes the directory into the installation.
 */
#include "setup/directory_dialog.h"

#include "app/msgbox.h"
#include "setup/editor_list.h"
#include "setup/prog_type.h"
#include "setup/setup_dirs.h"
#include "setup/setup_msgbox.h"
#include "setup/setup_text.h"
#include "ui/host.h"

namespace setup {

std::string DirectoryDialogTitle(const Installation& inst) {
  std::string title = std::string(text::kTitle) + " - " + text::kProductName + " " + text::kProductVersion;
  if (inst.variant) title += std::string(" - ") + text::kVariantName;
  return title;
}

DirectoryDialog::DirectoryDialog(Installation& inst, const platform::ClassView& classes) : inst_(inst) {
  if (inst_.programDir.size() > kMaxLength) inst_.programDir.resize(kMaxLength);
  proposal_ = inst_.programDir;
  InitEditorList(inst_, classes);
}

bool DirectoryDialog::ok(const std::string& typed) {
  // Once finished, a repeated OK returns the earlier outcome without checking again: false after
  // Ende, true after an accepted directory.
  if (finished_) return accepted_;
  auto first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return false;  // nothing typed: OK does nothing
  // Trims spaces and tabs at both ends, so "  /opt/x \t" gives "/opt/x".
  std::string dir = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
  if (!CheckProgramDir(inst_, dir)) return false;
  // When the directory already holds another program type, the user must answer Yes to go on.
  if (!CheckExistingProgType(dir) &&
      SetupMsgBox(app::kMbQuestionYesNo, "%s", text::kOtherVersionInstalled) != ui::IDYES)
    return false;
  if (!CreateAppDir(inst_, dir)) return false;
  inst_.programDir = dir;
  // Keeps the selection inside the editor list; with an empty list it becomes 0.
  if (inst_.editorSelection < 0 || inst_.editorSelection >= static_cast<int>(inst_.editors.size()))
    inst_.editorSelection = 0;
  finished_ = accepted_ = true;
  return true;
}

}  // namespace setup
