// The open and save dialogs every part of the program uses: they clean the proposed path, fall back
// to the program or data folder when its folder is gone, keep the chosen filter entry, and check
// that the chosen name's extension fits that entry, appending it to a name without one.
#pragma once
#include <string>
#include <vector>

namespace report {

// One entry of a filter text "title|pattern|title|pattern|...".
struct FilterEntry {
  std::string title;
  std::string pattern;  // masks separated by ';'
  // The extension of the entry's last mask ("rtf" for "*.rtf"), "" when it has none or a wildcard.
  std::string extension() const;
};
std::vector<FilterEntry> ParseFilterText(const std::string& filterText);

// Unsafe characters become "_"; a folder that does not exist is replaced by the program folder for
// names ending in ".frm" or ".xfr" and by the data folder for all others.
std::string PrepareDialogPath(const std::string& path);

// Extension check modes.
inline constexpr int kCheckAsk = 0;          // ask whether to go on
inline constexpr int kCheckAskDataFile = 1;  // ask, naming the data file kind of the filter index
inline constexpr int kCheckRefuse = 2;       // refuse and ask again

// -1 when the dialog must come again, else the number of the entry whose extension the path has
// (1 when none has). A path without extension gets the selected entry's extension in upper case.
int ExtensionCheck(const std::string& filterText, std::string& path, int selectedIndex, int mode);

// The dialogs: path in and out (empty after a cancel), filter index in and out (nullptr: none is
// reported). False after a cancel.
bool OpenFileDialog(std::string& path, const std::string& filterText, int* filterIndex,
                    const std::string& title = "");
bool SaveFileDialog(std::string& path, const std::string& filterText, bool overwriteQuestion, int* filterIndex,
                    int mode, const std::string& title = "");

}  // namespace report
