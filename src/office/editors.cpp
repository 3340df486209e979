/*
 * Reads the editor list from the INI file, resolves each editor class to an open command and DDE
 * names through the desktop's class view, builds the rows of the editor dialog, and falls back to
 * an RTF association or a known word processor found in PATH. Class names match without regard to
 * case, and the first matching key wins. The shared EditorState is a function-local static, so
 * every caller sees the same list, choice and command: ReadEditorList fills its list, and the
 * dialog reports an index into that list.
 */
#include "office/editors.h"

#include <unistd.h>

#include <cstdlib>

#include "app/program.h"
#include "app/settings.h"
#include "platform/ascii.h"
#include "platform/inifile.h"
#include "ui/host.h"

namespace office {
namespace {

// Walks the class keys in order and answers from the first whose name matches without regard to
// case; nullopt when no key has that name, otherwise whatever the view's value lookup gives for
// the subkey.
std::optional<std::string> valueOf(const platform::ClassView& classes, const std::string& className,
                                   const std::string& subkey) {
  for (const auto& k : classes.keys())
    if (platform::equalsNoCase(k.name, className)) return classes.value(k, subkey);
  return std::nullopt;
}

bool classExists(const platform::ClassView& classes, const std::string& className) {
  for (const auto& k : classes.keys())
    if (platform::equalsNoCase(k.name, className)) return true;
  return false;
}

// True for an empty string and for one of only spaces and tabs, so a setting of "  " counts as
// unset.
bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// The file name of the program of a command line: its first argument after the last slash, up to
// a point.
std::string programName(const std::string& command) {
  auto args = platform::splitCommandLine(command);
  if (args.empty()) return {};
  // find_last_of gives npos when there is no slash, and npos + 1 wraps to 0, so the whole first
  // argument is kept; "/usr/bin/abiword.bin -x" gives "abiword.bin".
  std::string name = args[0].substr(args[0].find_last_of("/\\") + 1);
  // Cuts at the first dot or space: "abiword.bin" becomes "abiword". LookUpEditor uses it as the
  // DDE name only when it has 8 characters or fewer.
  return name.substr(0, name.find_first_of(". "));
}

bool inPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The "<=" lets a trailing empty segment after the last colon be visited; empty segments are
  // skipped, and the loop breaks after the segment with no colon behind it.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::vector<std::string> ReadEditorList() {
  platform::IniFile ini(app::settings().iniPath);
  std::vector<std::string> list;
  // Keys ED1 to ED10 are read in order. A blank key leaves no gap, so list indices need not match
  // key numbers: with only ED1 and ED3 set, ED3's class is index 1.
  for (int i = 1; i <= 10; ++i) {
    std::string v = ini.readString(app::kSection, "ED" + std::to_string(i));
    if (!blank(v)) list.push_back(v.substr(0, kEditorCommandMax));
  }
  if (list.empty()) list.push_back(kDefaultEditorClass);
  return list;
}

EditorCommands LookUpEditor(const platform::ClassView& classes, const std::string& className) {
  EditorCommands c;
  auto command = valueOf(classes, className, "shell\\open\\command");
  // The edit command is used only when the open command is missing or blank.
  if (!command || blank(*command)) command = valueOf(classes, className, "shell\\edit\\command");
  if (command && !blank(*command)) c.command = command->substr(0, kEditorCommandMax);
  auto app = valueOf(classes, className, "shell\\open\\ddeexec\\application");
  // The registered ddeexec application wins, cut to 8 characters; otherwise the program name of
  // the chosen command is used when it is short enough.
  if (app && !app->empty()) c.ddeApplication = app->substr(0, 8);
  else if (std::string name = programName(c.command); !name.empty() && name.size() <= 8) c.ddeApplication = name;
  // The open ddeexec value is tried before the edit one. The first that contains "%1" is taken,
  // with "%1" turned into "%s" for formatting and the result cut to 522 characters; a value
  // without "%1" is skipped.
  for (const char* sub : {"shell\\open\\ddeexec", "shell\\edit\\ddeexec"}) {
    auto open = valueOf(classes, className, sub);
    if (!open) continue;
    auto at = open->find("%1");
    if (at == std::string::npos) continue;
    c.ddeOpenCommand = open->replace(at, 2, "%s").substr(0, 522);
    break;
  }
  return c;
}

std::string FallbackEditorCommand(const platform::ClassView& classes) {
  // The ".rtf" class's default value names a document type, whose open command is returned when
  // both are non-blank.
  auto type = valueOf(classes, ".rtf", "");
  if (type && !blank(*type))
    if (auto command = valueOf(classes, *type, "shell\\open\\command"); command && !blank(*command)) return *command;
  // Desktops without an association for RTF still often have one of these.
  static const struct {
    const char* program;
    const char* command;
  } kKnown[] = {{"libreoffice", "libreoffice --writer \"%1\""},
                {"soffice", "soffice --writer \"%1\""},
                {"lowriter", "lowriter \"%1\""},
                {"abiword", "abiword \"%1\""},
                {"calligrawords", "calligrawords \"%1\""}};
  // Known programs are tried in table order, and the first executable one in PATH wins; its
  // command carries "%1" for BuildEditorLaunch. Empty when none is found.
  for (const auto& k : kKnown)
    if (inPath(k.program)) return k.command;
  return {};
}

EditorState& editorState() {
  static EditorState s;
  return s;
}

EditorChoice::EditorChoice(const platform::ClassView& classes, const std::vector<std::string>& list, int remembered) {
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    // Only editors whose class exists get a row. A row shows the class's default value, or the
    // class name when that is blank, and keeps its list position, so rows can skip indices.
    if (!classExists(classes, list[static_cast<size_t>(i)])) continue;
    auto name = valueOf(classes, list[static_cast<size_t>(i)], "");
    rows_.push_back({i, name && !blank(*name) ? *name : list[static_cast<size_t>(i)]});
  }
  if (rows_.empty()) return;
  // The row whose listIndex equals remembered replaces the last-row default. With rows for indices
  // 0 and 2 and remembered 2 the selection is row 1; with remembered 1 it stays on row 1 as the
  // last row.
  selected_ = static_cast<int>(rows_.size()) - 1;  // the last one when the list is shorter
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
    if (rows_[static_cast<size_t>(r)].listIndex == remembered) selected_ = r;
}

void RunEditorChoice(EditorChoice& choice) {
  // A presenter installed by the front end takes over when show returns true; the button box is
  // used only otherwise.
  if (app::presenters().show(choice)) return;
  ui::OwnButtonRequest request;
  request.text = "Editor Auswahl";
  // At most 9 rows become buttons with ids 100 plus the row, and the selected row's button is the
  // default. Cancel has id 2, and any answer below 100 cancels.
  for (size_t r = 0; r < choice.rows().size() && r < 9; ++r)
    request.buttons.push_back({static_cast<int>(r) + 100, choice.rows()[r].name,
                               static_cast<int>(r) == choice.selectedRow(), false});
  request.buttons.push_back({2, "&Abbrechen", false, true});
  int pressed = ui::host().ownButtonBox(request).value;
  if (pressed >= 100) {
    choice.select(pressed - 100);
    choice.ok();
  } else {
    choice.cancel();
  }
}

}  // namespace office
