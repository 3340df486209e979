/*
 * Exports the loaded records into Excel workbooks and brings workbooks made from older template
 * generations up to date, all through the office library loaded by name. WizardExcelRunFun picks
 * or creates a workbook, writes the exchange file of field values beside it and runs a macro on
 * the workbook. Opening goes through CheckExcelFileVersion, which may move the workbook into a BAK
 * folder, copy the current template in its place and run conversion macros; ConvertFolder repeats
 * that check for every workbook of a folder. g_emptyAnswer carries the empty-workbook answer
 * through one run, and g_conversionProgress is set only during the library's conversion pass.
 */
#include "office/workbook_export.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "device/device_messages.h"
#include "device/progress.h"
#include "office/exec_edit.h"
#include "office/info_box.h"
#include "office/office_messages.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"
#include "report/file_dialogs.h"
#include "report/valuetest/value_test.h"
#include "ui/host.h"

namespace office {
namespace {

extern "C" {
typedef int (*StartTescikFn)(app::LogFunction);
typedef int (*XlsProgressFn)(int);
typedef int (*VerifyXlsFileFn)(const char*, const char*, const char**, const char**, int, int*, const char*,
                               const char*, const char**, int*, const char*, int, XlsProgressFn);
typedef int (*RunXlsMacroFn)(const char*, const char**, int, int*, int);
typedef int (*XMsgBoxFn)(void*, const char*, const char*, const char*, const app::XMsgBoxButtonC*, unsigned);
}

// The first two rows share template, filter and prefix and differ only in the fourth value, so a
// workbook carrying either one is offered as that kind.
const WorkbookKind kKinds[] = {
    {"0701.xfr", "MS Excel Mappe|0701*.xlsx|", "0701_", "##V701", "##V701"},
    {"0701.xfr", "MS Excel Mappe|0701*.xlsx|", "0701_", "##V70", "##V701"},
    {"0700.xfr", "MS Excel Mappe|0700*.xlsx|", "0700_", "##V700", "##V700"},
    {"62353.xfr", "MS Excel Mappe|62353*.xlsx|", "62353_", "##V751", "##V751"},
    {"0601.xfr", "MS Excel Mappe|0601*.xlsx|", "0601_", "##V601", "##V601"},
    {"LX5.xfr", "MS Excel Mappe|LX5*.xlsx|", "LX5_", "##VLX5", "##VLX5"},
    {"DX4.xfr", "MS Excel Mappe|DX4*.xlsx|", "DX4_", "##VDX4", "##VDX4"},
    {"0100.xfr", "MS Excel Mappe|0100*.xlsx|", "0100_", "##V10", "##V100"},
};

// The candidates the check offers for a data kind (-1: all).
std::vector<const WorkbookKind*> candidatesOf(int kind) {
  // Kind -1 offers all eight rows; a kind mapped to the first row also offers its twin; an unknown
  // kind gives none, which the caller reports as an error.
  std::vector<const WorkbookKind*> c;
  if (kind < 0) {
    for (const auto& k : kKinds) c.push_back(&k);
    return c;
  }
  const WorkbookKind* first = WorkbookKindOf(kind);
  if (!first) return c;
  c.push_back(first);
  if (first == &kKinds[0]) c.push_back(&kKinds[1]);
  return c;
}

// The workbook answer for empty workbooks: 0 ask, 1 delete all, -1 keep all.
int g_emptyAnswer = 0;

// Calls START_TESCIK with the log function when the library has it. fn returns null while the
// library is not loaded, so every caller tests the pointer it gets.
class OfficeLibrary {
 public:
  bool open() {
    if (!lib_.load(app::kOfficeLibrary)) return false;
    if (auto start = lib_.function<StartTescikFn>("START_TESCIK")) start(app::logFunctionForLibraries());
    return true;
  }
  template <typename Fn>
  Fn fn(const char* name) const {
    return lib_.loaded() ? lib_.function<Fn>(name) : nullptr;
  }

 private:
  platform::DynamicLibrary lib_;
};

std::string folderOf(const std::string& path) { return platform::dirPart(path); }
// rfind gives npos when there is no slash, and npos + 1 wraps to 0, so the whole path is kept.
std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

void showNotWritable(const std::string& path) { app::MsgBox(app::kMbError, msg::kCannotWrite, path.c_str()); }

void showLibraryError(int result, const std::string& workbook) {
  char text[300];
  bool numbered = true;
  // Bands of the negative result choose the text: below -10000 not writable, -500 and below
  // invalid file, then the -400, -300, -200 and -100 bands; -3 is a cancel, and anything else is
  // an initialisation failure. Example: -250 falls in the -200 band and reads "Tabelle ... nicht
  // geöffnet".
  if (result < -10000) {
    std::snprintf(text, sizeof text, "Die Excel Datei kann nicht geschrieben werden.");
    numbered = false;
  } else if (result <= -500) {
    std::snprintf(text, sizeof text, "Unzulässige Excel-Datei (Fehler %d).", result);
  } else if (result <= -400) {
    std::snprintf(text, sizeof text, "Das Excel Makro konnte nicht gestartet werden (Fehler %d).", result);
  } else if (result <= -300) {
    std::snprintf(text, sizeof text, "Der Excel Zellenbereich konnte nicht gefunden werden (Fehler %d).", result);
  } else if (result <= -200) {
    std::snprintf(text, sizeof text, "Die ausgewählte Excel Tabelle konnte nicht geöffnet werden (Fehler %d).", result);
  } else if (result <= -100) {
    std::snprintf(text, sizeof text, "Die Excel Datei konnte nicht geöffnet werden (Fehler %d).", result);
  } else if (result == -3) {
    std::snprintf(text, sizeof text, "Vorgang abgebrochen");
    numbered = false;
  } else {
    std::snprintf(text, sizeof text, "Die Excel Anwendung konnte nicht initialisiert werden (Fehler %d).", result);
  }
  if (numbered) app::Log("%s err=%d, fName=%s\r\n", text, result, workbook.c_str());
  else app::Log("%s fName=%s\r\n", text, workbook.c_str());
  if (workbook.empty()) app::MsgBox(app::kMbError, "%s", text);
  else app::MsgBox(app::kMbError, "%s\n%s", text, workbook.c_str());
}

// The own-button box of the library with a check box; *checked receives its state.
unsigned askWithButtons(const OfficeLibrary& lib, const std::string& text, const char* checkText, unsigned icon,
                        const std::vector<app::XMsgBoxButtonC>& buttons, bool* checked) {
  *checked = false;
  auto box = lib.fn<XMsgBoxFn>("XMsgBox");
  std::vector<app::XMsgBoxButtonC> list = buttons;
  list.push_back({0, nullptr});
  // Without the library's box the first button is taken as the answer without asking, and the
  // check box counts as unticked.
  if (!box) return buttons.front().id & 0xFFFF;
  app::Log("MsgBox: <%s>\r\n", text.c_str());
  unsigned r = static_cast<unsigned>(box(nullptr, "TARNOVW", text.c_str(), checkText, list.data(), icon));
  *checked = (r & 0x10000) != 0;
  return r & 0xFFFF;
}

// The preparing dialog (the reading progress of type 3: a percentage, and the question before a
// stop) as the value test pumps it for every record.
class PreparingProgress : public ui::Progress {
 public:
  PreparingProgress() : dialog_(msg::kPrepareUserDataTitle, "", msg::kCancelPreparingQuestion) {}
  void setText(const std::string& text) override { dialog_.setText(text); }
  void setPercent(int percent) override { dialog_.setPercent(percent); }
  bool pump() override { return dialog_.pump(); }

 private:
  device::CancellableProgress dialog_;
};

// The conversion's progress dialog: the library reports every record it reads from the older
// workbook, and a stop there (after its question) ends the conversion before anything was moved.
device::CancellableProgress* g_conversionProgress = nullptr;

// Records of 1000000 and up are master records, shown without the offset: 1000012 reads
// "Stammdatensatz: 12". The return is 1 when no dialog is set or pump returns false, and 0 when
// pump returns true.
int conversionProgress(int record) {
  if (!g_conversionProgress) return 1;
  char text[64];
  if (record == 0) std::snprintf(text, sizeof text, "...");
  else if (record >= 1000000) std::snprintf(text, sizeof text, "Stammdatensatz: %d", record - 1000000);
  else std::snprintf(text, sizeof text, "Prüfdatensatz: %d", record);
  g_conversionProgress->setText(text);
  return g_conversionProgress->pump() ? 0 : 1;
}

// Puts the backup back in place of a new workbook that could not be completed.
void restoreBackup(const std::string& workbook, const std::string& backup) {
  // The unfinished workbook is removed first so the backup can take its name; when the rename
  // fails, the user is told where the original stayed.
  platform::removeFile(workbook);
  if (::rename(backup.c_str(), workbook.c_str()) != 0) {
    app::Log("CheckExcelFileVersion ERR11 %s <%s>\r\n", platform::systemErrorText(errno).c_str(), backup.c_str());
    app::MsgBox(app::kMbInformation, msg::kExcelSavedAs, backup.c_str());
  }
}

// The workbook dialogs. The report part's dialogs know extensions of up to three letters; a
// workbook's is ".xlsx", so these ask the Host directly: the filter, the start folder, and for a
// new workbook (newPrefix given) the question before replacing one. That question is about the name
// the workbook gets, with the kind's prefix and without the characters a workbook name cannot
// hold: "Kunde.xlsx" typed where "0701_Kunde.xlsx" exists would otherwise replace that one unasked.
bool askWorkbook(std::string& path, const std::string& filterText, const std::string* newPrefix) {
  // A save dialog is chosen when a prefix is given and does not require an existing file; an open
  // dialog does.
  const bool save = newPrefix != nullptr;
  auto entries = report::ParseFilterText(filterText);
  ui::FileDialogRequest request;
  request.initialPath = path;
  for (const auto& e : entries) request.filters.push_back({e.title, e.pattern});
  request.mustExist = !save;
  for (;;) {
    auto answer = save ? ui::host().saveFile(request) : ui::host().openFile(request);
    if (!answer || answer->path.empty()) return false;
    path = answer->path;
    // ".xlsx" is appended when missing, case ignored, before the prefix is applied, so "Kunde"
    // becomes "0701_Kunde.xlsx" for that kind.
    if (!platform::endsWithNoCase(path, kWorkbookExtension)) path += kWorkbookExtension;
    if (save) path = NewWorkbookName(path, *newPrefix);
    // A No to the overwrite question reopens the dialog at the adjusted name.
    if (save && platform::fileExists(path) &&
        app::MsgBox(app::kMbQuestionYesNo, msg::kOverwriteQuestion, path.c_str()) != ui::IDYES) {
      request.initialPath = path;
      continue;
    }
    return true;
  }
}

}  // namespace

// Several record kinds share a row; kinds 0 and 1 use the last one, and any unlisted kind gives
// null.
const WorkbookKind* WorkbookKindOf(int kind) {
  switch (kind) {
    case 3: case 4: case 5: return &kKinds[0];
    case 2: return &kKinds[2];
    case 6: return &kKinds[3];
    case 7: case 10: case 11: case 12: case 13: case 14: return &kKinds[4];
    case 8: return &kKinds[5];
    case 15: return &kKinds[6];
    case 0: case 1: return &kKinds[7];
    default: return nullptr;
  }
}

std::string NewWorkbookName(const std::string& chosen, const std::string& prefix) {
  // The folder keeps its trailing slash, and the prefix is compared without regard to case, so
  // "0701_x.xlsx" is not prefixed a second time.
  std::string folder = chosen.substr(0, chosen.rfind('/') + 1);
  std::string name = chosen.substr(folder.size());
  if (!platform::equalsNoCase(name.substr(0, prefix.size()), prefix)) name = prefix + name;
  // Only the file name is cleaned: anything but ASCII letters, digits, "_", ".", " ", "-" and
  // bytes 0x80 to 0xFE becomes "_", so "a'b.xlsx" becomes "a_b.xlsx". The whole path is then cut
  // to 259 characters.
  for (auto& c : name) {
    auto u = static_cast<unsigned char>(c);
    bool keep = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_' || c == '.' ||
                c == ' ' || c == '-' || (u >= 0x80 && u != 0xFF);
    if (!keep) c = '_';
  }
  return (folder + name).substr(0, 259);
}

// Builds one text: a header line, the marker of the first record's kind (empty for an unknown
// kind), "%%" and the record count, then for each record "##" with a line break and one
// "#@field,text" line per non-blank field from 1 to 549, spaces trimmed at both ends.
bool WriteExchangeFile(const std::string& path, bool* stopped) {
  *stopped = false;
  data::DataModel& m = data::model();
  int kind = m.recordCount() ? m.recordKind(0) : -1;
  const WorkbookKind* wk = WorkbookKindOf(kind);
  // Written under a fresh name beside it and moved into place: a file or symlink planted under the
  // exchange file's name in a shared folder is replaced, never written through.
  platform::ReplacementFile file;
  if (!file.create(path)) return false;
  std::string out = "TARNOVW temp data\r\n" + std::string(wk ? wk->olderMarker : "") + "\r\n%%" +
                    std::to_string(m.recordCount());
  // Every record passes the value test on its way, as into a report: the dialog until "Auto", the
  // limits of a circuit, and in a job of the command line the one message about incorrect values.
  PreparingProgress progress;
  auto& test = report::valuetest::TheValueTest();
  test.beginRun(&progress);
  m.changed = false;
  for (size_t i = 0; i < m.recordCount(); ++i) {
    out += "##\r\n";
    m.parseRecord(i);
    // A 0 from the value test ends the export with stopped set, before anything is written or
    // committed.
    if (test.TestRecord(static_cast<long>(i)) == 0) {
      *stopped = true;
      return false;
    }
    for (int field = 1; field <= 549; ++field) {
      // The field read takes the record number i + 1, while parseRecord and TestRecord take i.
      std::string text = m.getField(static_cast<long>(i) + 1, field, 250);
      size_t a = text.find_first_not_of(' ');
      if (a == std::string::npos) continue;
      text = text.substr(a, text.find_last_not_of(' ') - a + 1);
      out += "#@" + std::to_string(field) + "," + text + "\r\n";
    }
  }
  // Only a complete write followed by the commit puts the new content under path.
  return platform::writeAllTo(file.fd(), out) && file.commit(false);
}

// With a macro name the library gets a one-name list ended by null and the value 3; without one it
// gets no list and 0. Returns -1 when the library or RunXlsMacro is missing; a negative library
// result is also shown.
int RunExcelWithMacro(const std::string& workbook, const char* macroName) {
  app::Log("RunExcelWithMacro macroName = <%s>\r\n", macroName ? macroName : "NULL");
  OfficeLibrary lib;
  auto run = lib.open() ? lib.fn<RunXlsMacroFn>("RunXlsMacro") : nullptr;
  if (!run) {
    app::Log("RunExcelWithMacro ERR %s <%s>\r\n", "RunXlsMacro", app::kOfficeLibrary);
    app::MsgBox(app::kMbError, msg::kCannotOpen, app::kOfficeLibrary);
    return -1;
  }
  const char* names[] = {macroName, nullptr};
  int r = run(workbook.c_str(), macroName ? names : nullptr, macroName ? 3 : 0, nullptr, 1);
  if (r < 0) showLibraryError(r, workbook);
  return r;
}

// Modes: 0 a workbook a person opens, 1 append, 2 folder scan, 3 folder conversion without
// questions. Results: 0 failed or aborted, 1 current, 2 open unconverted (older workbooks in mode
// 2), 3 empty older workbook moved to the backup, 4 converted with "all" ticked or in mode 3.
int CheckExcelFileVersion(const std::string& workbook, int kind, int mode) {
  app::Log("CheckExcelFileVersion xlsFileName=<%s>, dataType=%d, mode=%d\r\n",
           workbook.empty() ? "NULL" : workbook.c_str(), kind, mode);
  // The "for all" answer is reset by modes 0 and 1 and by an empty path, and survives the folder
  // modes 2 and 3.
  if (mode <= 1 || workbook.empty()) g_emptyAnswer = 0;
  if (workbook.empty()) return 1;
  OfficeLibrary lib;
  bool opened = lib.open();
  auto verify = lib.fn<VerifyXlsFileFn>("VerifyXlsFile");
  auto run = lib.fn<RunXlsMacroFn>("RunXlsMacro");
  if (!opened || !verify || !run) {
    app::Log("CheckExcelFileVersion ERR1 %s <%s>\r\n", "VerifyXlsFile", app::kOfficeLibrary);
    app::MsgBox(app::kMbError, msg::kCannotOpen, app::kOfficeLibrary);
    return 0;
  }
  auto candidates = candidatesOf(kind);
  if (candidates.empty()) {
    app::Log("CheckExcelFileVersion ERR2 dataType\r\n");
    app::MsgBox(app::kMbError, msg::kCannotOpen, app::kOfficeLibrary);
    return 0;
  }
  std::vector<const char*> names, markers, second;
  for (auto* c : candidates) {
    names.push_back(c->templateName);
    markers.push_back(c->marker);
    second.push_back(c->olderMarker);
  }
  std::string folder = folderOf(workbook);
  if (folder.empty()) {
    app::Log("CheckExcelFileVersion ERR3 %s <%s>\r\n", "folder", workbook.c_str());
    showNotWritable(workbook);
    return 0;
  }
  std::string bak = folder + "BAK";
  if (!platform::makeDirs(bak) || ::access(bak.c_str(), W_OK) != 0) {
    app::Log("CheckExcelFileVersion ERR4 %s <%s>\r\n", platform::systemErrorText(errno).c_str(), bak.c_str());
    showNotWritable(bak);
    return 0;
  }
  std::string tempX = folder + kExchangeFileName, tempY = folder + "tnvtemp.y~~";
  // Exchange files left over from an earlier run are deleted before the library writes new ones;
  // one that cannot be deleted ends the check.
  for (const auto& t : {tempX, tempY}) {
    if (platform::fileExists(t) && !platform::removeFile(t)) {
      app::MsgBox(app::kMbError, msg::kCannotDelete, t.c_str());
      app::Log("CheckExcelFileVersion ERR5 delete files\r\n");
      showNotWritable(t);
      return 0;
    }
  }
  const std::string programDir = platform::programDir();
  int index = -1, info = 0;
  app::Log("CheckExcelFileVersion -> FuncVerifyXlsFile (no data save)...\r\n");
  std::optional<ui::WaitCursor> wait;  // the check of a workbook a person chose
  if (mode <= 1) wait.emplace();
  // The first pass gets no output files, so the library only reports the workbook's state, and
  // index receives the matching candidate.
  int ret = verify(workbook.c_str(), programDir.c_str(), names.data(), markers.data(), static_cast<int>(names.size()),
                   &index, nullptr, "%s temp data\r\n%%s\r\n", second.data(), &info, nullptr, 0, nullptr);
  wait.reset();
  app::Log("CheckExcelFileVersion FuncVerifyXlsFile ret=%d xfrInx=%d\r\n", ret, index);
  // Results 3 to 5 mean an older generation and need a valid candidate index; an index out of
  // range is shown as -501. 0 and 6 or more count as current.
  if (ret < 0 || (ret >= 3 && ret <= 5 && (index < 0 || index >= static_cast<int>(names.size())))) {
    showLibraryError(ret < 0 ? ret : -501, workbook);
    return 0;
  }
  if (ret == 0 || ret >= 6) {
    app::Log("CheckExcelFileVersion XLS file is OK\r\n");
    app::Log("CheckExcelFileVersion OK %d\r\n", 1);
    return 1;
  }
  // 1 and 2 mean incompatible; only mode 0 offers to open anyway.
  if (ret == 1 || ret == 2) {
    char reason[200];
    std::snprintf(reason, sizeof reason, msg::kExcelIncompatible, ret);
    std::string text = workbook + "\n\n" + reason;
    if (mode == 0) {
      if (app::MsgBox(app::kMbErrorYesNo, "%s\n%s", text.c_str(), msg::kExcelOpenAnyway) == ui::IDYES) {
        app::Log("CheckExcelFileVersion user NOTCONVERTED\r\n");
        return 2;
      }
      app::Log("CheckExcelFileVersion user ABORT\r\n");
      return 0;
    }
    app::Log("CheckExcelFileVersion ERR6 %s %d\r\n", workbook.c_str(), ret);
    app::MsgBox(app::kMbError, "%s", text.c_str());
    return 0;
  }
  // An older generation of the template.
  if (mode == 2) return 2;
  // What a successful conversion returns: 4 makes the callers convert the folder, 1 does not.
  int final = 1;
  if (mode == 3) {
    final = 4;
  } else {
    bool all = false;
    std::string text = workbook + "\n" + (mode == 1 ? msg::kExcelOlderAppend : msg::kExcelOlderOpen);
    std::vector<app::XMsgBoxButtonC> buttons =
        mode == 1 ? std::vector<app::XMsgBoxButtonC>{{1 | app::kOwnButtonDefault, "&OK"}, {2 | app::kOwnButtonCancel, "&Abbrechen"}}
                  : std::vector<app::XMsgBoxButtonC>{{6 | app::kOwnButtonDefault, "&Ja"}, {7 | app::kOwnButtonCancel, "&Nein"}};
    unsigned pressed = askWithButtons(lib, text, msg::kExcelConvertAll, app::kMbExclamation, buttons, &all);
    // Any button but the first (OK or Yes) is a refusal, and the workbook opens unconverted with
    // 2.
    if (pressed != (buttons[0].id & 0xFFFF)) {
      app::Log("CheckExcelFileVersion ERR7 CHKXLS_RET_NOTCONVERTED\r\n");
      return 2;
    }
    if (all) final = 4;
  }
  app::Log("CheckExcelFileVersion FuncVerifyXlsFile (save data)...\r\n");
  {
    // The dialog lives only in this block, and the global is cleared before the block ends, so
    // conversionProgress does not reach it after it is gone.
    device::CancellableProgress progress("TARNOVW", "...", msg::kExcelConversionCancel);
    g_conversionProgress = &progress;
    // The second pass writes the records into tempX and tempY and reports each record through
    // conversionProgress; info returns the record count in its low 16 bits and an inventory flag
    // in bit 16, so 0x10005 means 5 records and an inventory.
    ret = verify(workbook.c_str(), programDir.c_str(), names.data(), markers.data(), static_cast<int>(names.size()),
                 &index, tempX.c_str(), "%s temp data\r\n%%s\r\n", second.data(), &info, tempY.c_str(), 0,
                 conversionProgress);
    g_conversionProgress = nullptr;
  }
  app::Log("CheckExcelFileVersion FuncVerifyXlsFile ret=%d xfrInx=%d\r\n", ret, index);
  if (ret < 0 || index < 0 || index >= static_cast<int>(names.size())) {
    showLibraryError(ret < 0 ? ret : -501, workbook);
    return 0;
  }
  int records = info & 0xFFFF;
  bool inventory = (info & 0x10000) != 0;
  app::Log("CheckExcelFileVersion recNum=%d invPresent=%d\r\n", records, inventory ? 1 : 0);
  bool empty = records == 0 && !inventory;
  // An empty workbook is only moved to the backup, and only when the answer allows it; "Ja für
  // alle" and "N&ein für alle" fix the answer for the rest of the run. Refusing returns 2 and
  // leaves the workbook untouched.
  if (empty) {
    bool remove = g_emptyAnswer == 1;
    if (g_emptyAnswer == 0) {
      bool unused;
      unsigned pressed = askWithButtons(lib, workbook + "\n\n" + msg::kExcelEmpty, nullptr, app::kMbExclamation,
                                        {{6 | app::kOwnButtonDefault, "&Ja"}, {7, "&Nein"}, {10, "Ja für &alle"},
                                         {11 | app::kOwnButtonCancel, "N&ein für alle"}},
                                        &unused);
      if (pressed == 10) g_emptyAnswer = 1;
      if (pressed == 11) g_emptyAnswer = -1;
      remove = pressed == 6 || pressed == 10;
    }
    if (!remove) return 2;
  }
  std::string backup = bak + "/" + fileNameOf(workbook);
  // An existing backup is replaced: for a non-empty workbook only after an OK, for an empty one
  // without asking; a backup that cannot be deleted ends the check.
  if (platform::fileExists(backup)) {
    app::Log("CheckExcelFileVersion ERR8 %s <%s>\r\n", "exists", backup.c_str());
    if (!empty && app::MsgBox(app::kMbErrorOkCancel, msg::kExcelBackupExists, backup.c_str()) == ui::IDCANCEL) return 0;
    if (!platform::removeFile(backup)) return 0;
  }
  // The workbook is moved, not copied, so the template copy below creates a new file under its
  // name.
  if (::rename(workbook.c_str(), backup.c_str()) != 0) {
    app::Log("CheckExcelFileVersion ERR9 %s <%s>\r\n", platform::systemErrorText(errno).c_str(), backup.c_str());
    showNotWritable(backup);
    return 0;
  }
  if (empty) return 3;
  std::string templatePath = programDir + names[static_cast<size_t>(index)];
  if (!platform::copyFile(templatePath, workbook)) {
    app::Log("CheckExcelFileVersion ERR10 %s <%s>\r\n", platform::systemErrorText(errno).c_str(), workbook.c_str());
    showNotWritable(workbook);
    restoreBackup(workbook, backup);
    return 0;
  }
  int written = 0;
  if (records > 0 || inventory) {
    // The macros follow the content: records give ConvSafeData1, an inventory gives ConvSafeInv,
    // and both together add ImportFromData. The list is ended by null before the call.
    std::vector<const char*> macros;
    if (records > 0) macros.push_back("module1.ConvSafeData1");
    if (inventory) macros.push_back("module1.ConvSafeInv");
    if (records > 0 && inventory) macros.push_back("module1.ImportFromData");
    app::Log("CheckExcelFileVersion -> FuncRunXlsMacro(xlsFileName=%s)\r\n", workbook.c_str());
    for (size_t i = 0; i < macros.size(); ++i) app::Log("     FuncRunXlsMacro(macroNames[%zu]=%s)\r\n", i, macros[i]);
    macros.push_back(nullptr);
    int results[4] = {0, 0, 0, 0};
    int r = run(workbook.c_str(), macros.data(), 2, results, 1);
    app::Log("CheckExcelFileVersion FuncRunXlsMacro ret=%d\r\n", r);
    // results[0] is the count of written records; a count below 0 or above records turns a success
    // into -400, which restores the backup.
    written = results[0];
    if (r >= 0 && records > 0 && (written < 0 || written > records)) r = -400;
    if (r < 0) {
      showLibraryError(r, workbook);
      restoreBackup(workbook, backup);
      return 0;
    }
  }
  if (mode != 3) {
    char saved[600], made[100] = "";
    std::snprintf(saved, sizeof saved, msg::kExcelSavedAs, backup.c_str());
    // With 8 of 10 records written, the message adds "8 Datensätze von 10 wurden erstellt."
    if (written != records) std::snprintf(made, sizeof made, msg::kExcelRecordsMade, written, records);
    app::MsgBox(app::kMbInformation, "%s\n\n%s%s%s", msg::kExcelConverted, saved, *made ? "\n\n" : "", made);
  }
  app::Log("CheckExcelFileVersion %s <%s>\r\n", "converted", workbook.c_str());
  return final;
}

void ConvertFolder(const std::string& workbook) {
  // Each folder run starts without a "for all" answer.
  g_emptyAnswer = 0;
  std::string folder = folderOf(workbook);
  std::vector<std::string> books;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      // Every name in the workbook's folder ending in ".xlsx" in any case is checked, the workbook
      // itself included.
      if (platform::endsWithNoCase(name, kWorkbookExtension)) books.push_back(folder + name);
    }
    ::closedir(d);
  }
  std::sort(books.begin(), books.end());  // in name order, not in the folder's own
  InfoBox box;
  box.start("Daten-Dateien werden überprüft...");
  for (size_t i = 0; i < books.size(); ++i) {
    // The box is polled before each workbook; a confirmed cancel ends the run.
    if (box.check()) break;
    char text[400];
    // The percentage counts finished workbooks: at the third of eight it is 2 * 100 / 8 = 25.
    std::snprintf(text, sizeof text, "%s...\n%d%%\n%-100s\n", "Daten-Dateien werden überprüft",
                  static_cast<int>(i * 100 / books.size()), fileNameOf(books[i]).c_str());
    box.setText(text);
    int r = CheckExcelFileVersion(books[i], -1, 2);
    // A workbook of an older generation (2 in mode 2) is converted in mode 3 without questions; a
    // failed conversion ends the whole folder run.
    if (r == 2 && CheckExcelFileVersion(books[i], -1, 3) == 0) break;
  }
  box.stop();
}

void WizardExcelRunFun(int mode) {
  data::DataModel& m = data::model();
  app::Settings& s = app::settings();
  app::Log("WizardExcelRunFun mode=%d\r\n", mode);
  app::Log("WizardExcelRunFun GroupNum=%d\r\n", static_cast<int>(m.recordCount()));
  // Returns without a word when there are no records or the first record's kind has no workbook
  // row.
  if (m.recordCount() == 0) return;
  int kind = m.recordKind(0);
  const WorkbookKind* wk = WorkbookKindOf(kind);
  if (!wk) {
    app::Log("WizardExcelRunFun ERR dataType=<%d>\r\n", kind);
    return;
  }
  std::string templatePath = platform::programDir() + wk->templateName;
  if (mode == 0) {
    app::Log("WizardExcelRunFun RtfSouName=<%s>\r\n", templatePath.c_str());
    auto size = platform::fileSize(templatePath);
    if (!size) {
      app::MsgBox(app::kMbError, msg::kCannotOpen, templatePath.c_str());
      return;
    }
    // A template smaller than 350 bytes is rejected as not a form file.
    if (*size < 350) {
      app::MsgBox(app::kMbError, msg::kNoFormFile, templatePath.c_str());
      return;
    }
    auto t = platform::clock().localTime();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d_%02d_%02d_%02d_%02d_%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    // The suggested name is the folder of the first recent workbook, the kind's prefix, a
    // timestamp from year to second joined by underscores, and ".xlsx", recorded in the recent
    // list before the dialog opens.
    std::string name = platform::dirPart(s.lfnXD[0]) + wk->prefix + stamp + kWorkbookExtension;
    app::AddRecentFile(s.lfnXD, name, true);
    app::Log("WizardExcelRunFun create name = %s\r\n", name.c_str());
  }
  for (;;) {
    std::string workbook = mode == 0 ? s.lfnXD[1] : s.lfnXD[0];
    const std::string prefix = wk->prefix;
    bool chosen = askWorkbook(workbook, wk->filter, mode == 0 ? &prefix : nullptr);
    // Apostrophes are rejected only when appending; the dialog opens again.
    if (chosen && mode == 1 && workbook.find('\'') != std::string::npos) {
      app::MsgBox(app::kMbError, "%s", msg::kExcelApostrophe);
      continue;
    }
    if (!chosen || workbook.empty()) {
      app::Log("WizardExcelRunFun ERR user break\r\n");
      app::AddRecentFile(s.lfnXD, "", false);
      return;
    }
    app::AddRecentFile(s.lfnXD, workbook, true);
    app::Log("WizardExcelRunFun RtfSouName=<%s> RtfDstName=<%s>\r\n", templatePath.c_str(), workbook.c_str());
    if (mode == 0) {
      // A new workbook may not be the template itself; a failed copy reopens the dialog.
      if (workbook == templatePath || !platform::copyFile(templatePath, workbook)) {
        showNotWritable(workbook);
        continue;
      }
    } else {
      app::Log("WizardExcelRunFun RtfDstName=<%s>\r\n", workbook.c_str());
      if (!platform::fileExists(workbook)) {
        app::MsgBox(app::kMbError, msg::kCannotOpen, workbook.c_str());
        continue;
      }
      int check = CheckExcelFileVersion(workbook, kind, 1);
      app::Log("WizardExcelRunFun CheckExcelFileVersion=<%d>\r\n", check);
      // Result 4 converts the folder and goes on and 1 goes on; every other result, 2 included,
      // reopens the dialog.
      if (check == 4) ConvertFolder(workbook);
      else if (check != 1) continue;
    }
    std::string exchange = folderOf(workbook) + kExchangeFileName;
    bool stopped = false;
    // The exchange file lies in the workbook's folder. On failure it is removed, a new workbook is
    // removed too, and the dialog reopens.
    if (exchange == workbook || !WriteExchangeFile(exchange, &stopped)) {
      platform::removeFile(exchange);
      if (mode == 0) platform::removeFile(workbook);
      if (stopped) app::MsgBox(app::kMbExclamation, "%s", msg::kExcelStopped);
      else showNotWritable(exchange);
      continue;
    }
    // The macro's result does not change the flow: the wizard ends here.
    RunExcelWithMacro(workbook, "module1.GetSafeData1");
    return;
  }
}

void OpenWorkbookFile(const std::string& workbook) {
  int r = CheckExcelFileVersion(workbook, -1, 0);
  if (r == 4) ConvertFolder(workbook);
  // Results 1, 2 and 4 open the workbook, 4 after converting the folder; 0 and 3 open nothing.
  if (r == 1 || r == 2 || r == 4) RunExcelWithMacro(workbook, nullptr);
}

void OpenWorkbook(bool ask) {
  app::Settings& s = app::settings();
  for (;;) {
    // Asking starts the dialog at the first recent workbook; without asking the second entry is
    // opened directly.
    std::string workbook = s.lfnXD[ask ? 0 : 1];
    if (ask) {
      if (!askWorkbook(workbook, "MS Excel Mappe|*.xlsx|", nullptr)) {
        app::AddRecentFile(s.lfnXD, "", false);
        return;
      }
      app::AddRecentFile(s.lfnXD, workbook);
    }
    if (workbook.empty()) return;
    if (!platform::fileExists(workbook)) {
      app::MsgBox(app::kMbError, msg::kCannotOpen, workbook.c_str());
      // A missing file reopens the dialog only when asking.
      if (ask) continue;
      return;
    }
    int r = CheckExcelFileVersion(workbook, -1, 0);
    if (r == 4) ConvertFolder(workbook);
    if (r == 1 || r == 2 || r == 4) {
      RunExcelWithMacro(workbook, nullptr);
      return;
    }
    // A refused or failed check reopens the dialog only when asking.
    if (!ask) return;
  }
}

}  // namespace office

// The office library's way to show a workbook: the program opens it as any document (headless it
// only says so).
extern "C" __attribute__((visibility("default"))) int tnv_open_document(const char* path) {
  // A null path is passed as an empty string; the result is OpenDocument's 1 or 0.
  return office::OpenDocument(path ? path : "");
}
