// The editors a report can open in: the editor list (settings "ED1".."ED10", document classes such
// as "application/rtf" or a class registered in the key tree), each class's open command and DDE
// names from the desktop's class view, the editor dialog "Editor Auswahl", and the fallback search
// for an RTF editor of the desktop.
#pragma once
#include <string>
#include <vector>

#include "platform/doc_classes.h"

namespace office {

inline constexpr const char* kDefaultEditorClass = "Word.RTF.8";
inline constexpr size_t kEditorCommandMax = 262;

// The editor list from the INI file, in key order, empty ones skipped; "Word.RTF.8" when none is
// set. Read once at start-up into the editor state.
std::vector<std::string> ReadEditorList();

struct EditorCommands {
  std::string command;         // the open command line, "" when none
  std::string ddeApplication;  // at most 8 characters, "" when none
  std::string ddeOpenCommand;  // with "%s" where the report goes, "" when none
};

// An editor's commands from its class in the class view (the first key of that name).
EditorCommands LookUpEditor(const platform::ClassView& classes, const std::string& className);

// The fallback search: the open command of the desktop's RTF editor (the MIME database's default
// application for ".rtf"), else the first of LibreOffice Writer, AbiWord, ... found in PATH.
std::string FallbackEditorCommand(const platform::ClassView& classes);

// What the program remembers about editors while it runs.
struct EditorState {
  std::vector<std::string> list;  // the editor list
  int chosen = 0;                 // the editor chosen in the dialog (index into list)
  std::string command;            // the editor command for ExecEdit
  bool startedDirectly = false;   // ExecEdit started it (the DDE client does not start it again)
};
EditorState& editorState();

// The editor dialog "Editor Auswahl" (1215): one row per editor of the list that exists in the
// class view, showing the class's readable name.
class EditorChoice {
 public:
  struct Row {
    int listIndex;     // index into the editor list
    std::string name;  // the class's readable name
  };
  EditorChoice(const platform::ClassView& classes, const std::vector<std::string>& list, int remembered);
  const std::vector<Row>& rows() const { return rows_; }
  int selectedRow() const { return selected_; }
  void select(int row) { selected_ = row; }
  // OK or a double click: the chosen list index; cancel: none.
  void ok() {
    if (selected_ >= 0 && selected_ < static_cast<int>(rows_.size())) chosen_ = rows_[selected_].listIndex;
  }
  void cancel() { chosen_ = -1; }
  int chosen() const { return chosen_; }

 private:
  std::vector<Row> rows_;
  int selected_ = -1;
  int chosen_ = -1;
};

// Shows the choice in the view the front end installed for it (app::presenters()); without one the
// Host's button box asks, one button per row.
void RunEditorChoice(EditorChoice& choice);

}  // namespace office
