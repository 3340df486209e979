/*
 * Runs the program's open and save dialogs through the Host and checks the answers before handing
 * a path back. runDialog splits the "title|pattern|..." filter text with ParseFilterText, proposes
 * a path cleaned by PrepareDialogPath, and loops. In each round, ask gets the Host's answer and
 * ExtensionCheck matches the chosen name's extension against the filter entries, appending the
 * selected entry's extension when the name has none. An open then checks that the file can be
 * read, and a save may ask before replacing a file. A failed check shows the dialog again with the
 * chosen name proposed; only a cancel leaves with an empty path.
 */
#include "report/file_dialogs.h"

#include <cstdio>

#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "ui/host.h"

namespace report {
namespace {

// Only ASCII a to z are raised; other bytes, such as those of UTF-8 sequences, stay as they are,
// so comparisons through it ignore case for those letters alone.
std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool endsWithNoCase(const std::string& s, const std::string& tail) {
  // The size test comes first so substr never starts beyond the string; "Muster.FRM" ends with
  // ".frm".
  return s.size() >= tail.size() && upper(s.substr(s.size() - tail.size())) == upper(tail);
}

// The extension of a path: the text after its last point when that is at most three characters
// and holds no folder separator.
bool pathExtension(const std::string& path, std::string* extension) {
  size_t point = path.rfind('.');
  if (point == std::string::npos) return false;
  std::string tail = path.substr(point + 1);
  // A point in a folder name, as in "a.b/c", leaves a tail holding '/' and gives no extension;
  // "name." gives an empty one, which ExtensionCheck treats as none.
  if (tail.size() > 3 || tail.find('/') != std::string::npos) return false;
  *extension = tail;
  return true;
}

// Takes the 1-based filter index of a kCheckAskDataFile save; every other index, 0 included, gives
// the last name.
const char* dataFileKindName(int index) {
  switch (index) {
    case 1: return "KALORIN QSM";
    case 2: return "KALORIN QSM-T";
    case 3: return "DORANEX/MIRALEX";
    default: return "LX5/NANOVEX";
  }
}

std::vector<ui::FileFilter> dialogFilters(const std::string& filterText) {
  std::vector<ui::FileFilter> out;
  // Order is kept, so the Host's 1-based filter index n is FilterEntry n-1 of the same text.
  for (const auto& e : ParseFilterText(filterText)) out.push_back({e.title, e.pattern});
  return out;
}

bool canOpenForReading(const std::string& path) {
  // A probe only: the stream is closed at once, and false means the open failed.
  std::FILE* f = platform::openRegularFileStream(path);
  if (!f) return false;
  std::fclose(f);
  return true;
}

// One round of a dialog: the Host's answer, retried once without the initial path when the Host
// could not show it there.
std::optional<ui::FileDialogResult> ask(bool save, const ui::FileDialogRequest& request) {
  auto result = save ? ui::host().saveFile(request) : ui::host().openFile(request);
  // An empty path means the Host could not show the dialog at the initial path; the request goes
  // once more without it, and a second empty answer counts as a cancel.
  if (result && result->path.empty()) {
    ui::FileDialogRequest plain = request;
    plain.initialPath.clear();
    result = save ? ui::host().saveFile(plain) : ui::host().openFile(plain);
    if (result && result->path.empty()) result.reset();
  }
  return result;
}

bool runDialog(bool save, std::string& path, const std::string& filterText, int* filterIndex, int mode,
               bool overwriteQuestion, const std::string& title) {
  ui::FileDialogRequest request;
  request.title = title;
  request.filters = dialogFilters(filterText);
  request.mustExist = !save;
  std::string proposed = PrepareDialogPath(path);
  // With kCheckAskDataFile a save checks against the caller's index from before the first round,
  // not the entry picked in the dialog, so the kind named in the message stays the caller's.
  int passedIndex = filterIndex ? *filterIndex : 1;
  for (;;) {
    request.initialPath = proposed;
    // After a round that failed a later check, the dialog opens on the entry that round's
    // extension check stored; without filterIndex it opens on entry 1 and no check runs.
    request.filterIndex = filterIndex ? *filterIndex : 1;
    auto result = ask(save, request);
    if (!result) {
      path.clear();
      return false;
    }
    std::string chosen = result->path;
    if (filterIndex) {
      int selected = save && mode == kCheckAskDataFile ? passedIndex : result->filterIndex;
      // ExtensionCheck may append an extension to chosen, so the read test and overwrite question
      // below see the completed name; an open always checks in kCheckAsk, whatever mode was
      // passed.
      int checked = ExtensionCheck(filterText, chosen, selected, save ? mode : kCheckAsk);
      if (checked < 0) {
        proposed = chosen;
        continue;
      }
      *filterIndex = checked;
    }
    if (!save && !canOpenForReading(chosen)) {
      app::MsgBox(app::kMbExclamation, msg::kCannotOpen, chosen.c_str());
      proposed = chosen;
      continue;
    }
    // The question before replacing a file is about the name the extension check gives ("bericht"
    // becomes "bericht.RTF"), so it is asked here on every Host, not by the dialog about the name typed.
    if (save && overwriteQuestion && platform::fileExists(chosen) &&
        app::MsgBox(app::kMbExclamationYesNo, msg::kOverwriteQuestion, chosen.c_str()) != ui::IDYES) {
      proposed = chosen;
      continue;
    }
    // The caller's path is replaced only here and cleared on cancel, never left holding a refused
    // name.
    path = chosen;
    return true;
  }
}

}  // namespace

std::string FilterEntry::extension() const {
  // Only the mask after the last ';' counts: "*.doc;*.rtf" gives "rtf", while "*.*" (wildcard) and
  // "*" (no point) give "".
  std::string last = pattern.substr(pattern.rfind(';') == std::string::npos ? 0 : pattern.rfind(';') + 1);
  size_t point = last.rfind('.');
  if (point == std::string::npos) return {};
  std::string ext = last.substr(point + 1);
  if (ext.find_first_of("*?") != std::string::npos) return {};
  return ext;
}

std::vector<FilterEntry> ParseFilterText(const std::string& filterText) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t bar = filterText.find('|'); bar != std::string::npos; bar = filterText.find('|', start)) {
    items.push_back(filterText.substr(start, bar - start));
    start = bar + 1;
  }
  // A trailing '|' adds no empty item, so "A|*.frm|B|*.rtf|" yields two entries; an odd last item,
  // as "B" in "A|*.frm|B", is dropped.
  if (start < filterText.size()) items.push_back(filterText.substr(start));
  std::vector<FilterEntry> out;
  for (size_t i = 0; i + 1 < items.size(); i += 2) out.push_back({items[i], items[i + 1]});
  return out;
}

std::string PrepareDialogPath(const std::string& path) {
  std::string clean = app::ReplaceUnsafePathChars(path);
  std::string dir = platform::dirPart(clean);
  // A bare file name or one whose folder exists is kept; "/gone/x.frm" becomes the program folder
  // plus "x.frm".
  if (dir.empty() || platform::isDirectory(dir)) return clean;
  std::string name = platform::fileNamePart(clean);
  std::string fallback = endsWithNoCase(name, ".frm") || endsWithNoCase(name, ".xfr") ? platform::programDir()
                                                                                      : app::settings().dataPath;
  // An empty data path in the settings also falls back to the program folder.
  if (fallback.empty()) fallback = platform::programDir();
  return platform::withTrailingSlash(fallback) + name;
}

int ExtensionCheck(const std::string& filterText, std::string& path, int selectedIndex, int mode) {
  std::string extension;
  bool hasExtension = pathExtension(path, &extension) && !extension.empty();
  // "bericht" becomes "bericht." here; a name already ending in a point gets no second one.
  if (!hasExtension && (path.empty() || path.back() != '.')) path += ".";
  auto entries = ParseFilterText(filterText);
  std::string selectedExtension;
  int result = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string entryExtension = entries[i].extension();
    if (static_cast<int>(i) + 1 == selectedIndex) {
      selectedExtension = upper(entryExtension);
      // With the selected entry "*.rtf", "bericht." becomes "bericht.RTF"; a selected index out of
      // range, or an entry without a usable extension, appends nothing and leaves
      // selectedExtension empty.
      if (!hasExtension && !selectedExtension.empty()) {
        path += selectedExtension;
        extension = selectedExtension;
        hasExtension = true;
      }
    }
  }
  // result ends as the last entry, counted from 1, whose extension equals the path's ignoring
  // case, 0 when none does.
  for (size_t i = 0; i < entries.size(); ++i)
    if (hasExtension && !entries[i].extension().empty() && upper(entries[i].extension()) == upper(extension))
      result = static_cast<int>(i) + 1;
  // Trace with "A|*.frm|B|*.rtf|", selected 2 and "x.doc": result 0 and mismatch true, so
  // kCheckRefuse returns -1, while kCheckAsk and kCheckAskDataFile reach the result 0 test and
  // return 1.
  bool mismatch = !selectedExtension.empty() && result != selectedIndex;
  const std::string& shownExtension = extension;  // file names are UTF-8 here
  if (mode == kCheckRefuse && mismatch) {
    app::MsgBox(app::kMbError, "Nicht kompatible Dateierweiterung (.%s) für %s-Datei.", shownExtension.c_str(),
                selectedExtension.c_str());
    return -1;
  }
  if (result == 0) return 1;
  // Yes accepts the entry the extension matched; No returns -1, so the dialog comes again.
  if (mode == kCheckAsk && mismatch)
    return app::MsgBox(app::kMbInformationYesNo, "Dateityp stimmt nicht mit selektiertem überein '.%s'.\nWeiter?",
                       selectedExtension.c_str()) == ui::IDYES
               ? result
               : -1;
  if (mode == kCheckAskDataFile && mismatch)
    return app::MsgBox(app::kMbErrorYesNo, "Nicht kompatible Dateierweiterung (.%s) für %s.\nWeiter?",
                       shownExtension.c_str(), dataFileKindName(selectedIndex)) == ui::IDYES
               ? result
               : -1;
  return result;
}

bool OpenFileDialog(std::string& path, const std::string& filterText, int* filterIndex, const std::string& title) {
  return runDialog(false, path, filterText, filterIndex, kCheckAsk, false, title);
}

bool SaveFileDialog(std::string& path, const std::string& filterText, bool overwriteQuestion, int* filterIndex,
                    int mode, const std::string& title) {
  return runDialog(true, path, filterText, filterIndex, mode, overwriteQuestion, title);
}

}  // namespace report
