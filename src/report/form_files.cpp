/*
 * Chooses and checks the template and report files of a fill, then runs FillReport under a
 * progress dialog. TranRtfFile either has chooseFiles ask for both through the dialogs, storing
 * the choices in app::settings() so the next call starts from them, or checks the paths the caller
 * set. The template must pass CheckTemplateFile and the report CheckReportFile. A mutex-guarded
 * list, bounded by count and total bytes, holds reports that DeleteFilesAtEnd removes; in
 * luxatorMode a report is added when the caller gives the paths and taken off again when the fill
 * fails. A global value test hook stands in when the options name none.
 */
#include "report/form_files.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"
#include "report/file_dialogs.h"
#include "ui/host.h"

namespace report {
namespace {

// Each listed name counts its length plus one byte against kMaxDeletedAtEndBytes.
constexpr size_t kMaxDeletedAtEnd = 1000;
constexpr size_t kMaxDeletedAtEndBytes = 30000;

// Set by SetValueTestHook; TranRtfFile passes it on when options.valueTest is null.
ValueTestHook* g_valueTest = nullptr;
std::mutex g_deleteMutex;
std::vector<std::string> g_deleteAtEnd;

std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool endsWithRtf(const std::string& path) { return path.size() >= 4 && upper(path.substr(path.size() - 4)) == ".RTF"; }

}  // namespace

// The template entry is always entry 1 and "*.rtf" entry 2 of the open dialog; kinds sharing a
// case share a mask, and any other kind, negatives included, gets the generic "*.frm".
std::string TemplateFilterFor(int kind) {
  const char* forms;
  switch (kind) {
    case 0: forms = "MS-WORD-Formularvorlage 0100|0100*.frm;\xc3\x96VE*.frm|"; break;
    case 1: forms = "MS-WORD-Formularvorlage 0100|0100*.frm|"; break;
    case 2:
    case 11: forms = "MS-WORD-Formularvorlage 60335 (VDE 700)|60335*.frm|"; break;
    case 3:
    case 4:
    case 5: forms = "MS-WORD-Formularvorlage 0701-0702|0701*.frm;60974*.frm|"; break;
    case 6: forms = "MS-WORD-Formularvorlage 62353|62353*.frm|"; break;
    case 7:
    case 13: forms = "MS-WORD-Formularvorlage 601|601*.frm|"; break;
    case 8: forms = "MS-WORD-Formularvorlage LX5|LX5*.frm|"; break;
    case 9: forms = "MS-WORD-Formularvorlage 0113|0113*.frm|"; break;
    case 10: forms = "MS-WORD-Formularvorlage 1010|61010*.frm|"; break;
    case 12: forms = "MS-WORD-Formularvorlage 60950 (VDE 805)|60950*.frm|"; break;
    case 14: forms = "MS-WORD-Formularvorlage 60974|60974*.frm|"; break;
    case 15: forms = "MS-WORD-Formularvorlage Doranex4|DX4*.frm|"; break;
    default: forms = "MS-WORD-Formularvorlage|*.frm|"; break;
  }
  return std::string(forms) + "MS-WORD-Protokollvorlage|*.rtf|";
}

void SetValueTestHook(ValueTestHook* hook) { g_valueTest = hook; }
ValueTestHook* InstalledValueTestHook() { return g_valueTest; }

bool CheckTemplateFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    app::MsgBox(app::kMbExclamation, msg::kCannotOpen, path.c_str());
    return false;
  }
  char head[8] = {};
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  std::string start(head, n);
  // rfind at position 0 is a prefix test; a file shorter than a prefix reads fewer bytes and fails
  // it.
  if (start.rfind("{\\rtf1", 0) != 0 && start.rfind("{\\VMfill", 0) != 0) {
    app::MsgBox(app::kMbExclamation, msg::kNoFormFile, path.c_str());
    return false;
  }
  return true;
}

bool CheckReportFile(const std::string& reportPath, const std::string& templatePath) {
  // Case is ignored only for ASCII letters, through upper.
  bool ok = !reportPath.empty() && upper(reportPath) != upper(templatePath);
  if (ok) {
    if (platform::fileExists(reportPath)) {
      // An existing report must be no folder and writable by the process, checked by access.
      ok = !platform::isDirectory(reportPath) && access(reportPath.c_str(), W_OK) == 0;
    } else {
      // A fresh name beside it, as the fill will make: nothing planted at the report's name is
      // opened, followed or removed.
      platform::ReplacementFile probe;
      ok = probe.create(reportPath, ".~part");
    }
  }
  if (!ok) app::MsgBox(app::kMbExclamation, msg::kCannotWrite, reportPath.c_str());
  return ok;
}

std::string DefaultReportName(const std::string& folder, const std::tm& t) {
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets; zero-padded parts make these
  // names sort by time.
  std::snprintf(name, sizeof name, "%04d_%02d_%02d_%02d_%02d_%02d.rtf", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return folder.empty() ? std::string(name) : platform::withTrailingSlash(folder) + name;
}

bool AddFileDeletedAtEnd(const std::string& path) {
  std::lock_guard lock(g_deleteMutex);
  size_t bytes = 0;
  for (const auto& p : g_deleteAtEnd) bytes += p.size() + 1;
  // The byte total is summed anew under the lock on each call; a full list refuses the path and
  // stays unchanged, while a duplicate name is accepted.
  if (g_deleteAtEnd.size() >= kMaxDeletedAtEnd || bytes + path.size() + 1 > kMaxDeletedAtEndBytes) return false;
  g_deleteAtEnd.push_back(path);
  return true;
}

void RemoveFileDeletedAtEnd(const std::string& path) {
  std::lock_guard lock(g_deleteMutex);
  for (auto it = g_deleteAtEnd.begin(); it != g_deleteAtEnd.end(); ++it)
    if (*it == path) {
      g_deleteAtEnd.erase(it);
      return;
    }
}

void DeleteFilesAtEnd() {
  std::lock_guard lock(g_deleteMutex);
  // What removeFile reports is not checked; the list is emptied in any case.
  for (const auto& p : g_deleteAtEnd) platform::removeFile(p);
  g_deleteAtEnd.clear();
}

size_t FilesDeletedAtEndCount() {
  std::lock_guard lock(g_deleteMutex);
  return g_deleteAtEnd.size();
}

namespace {

// Steps 1 to 7 of the menu command: template, then report. False when the user cancelled.
bool chooseFiles(RecordSource& source, TranRtfOptions& options, int* templateKind) {
  app::Settings& s = app::settings();
  for (;;) {
    // The data kind comes from the first record when there is one, else from the file, and chooses
    // the template filter.
    int kind = source.recordCount() > 0 ? source.parseRecord(0) : source.fileDataKind();
    std::string filter = TemplateFilterFor(kind);
    std::string start = s.lfnRS;
    // A remembered name that does not end in ".rtf" is proposed under the program folder instead.
    if (start.size() < 5 || !endsWithRtf(start)) start = platform::programDir() + platform::fileNamePart(s.lfnRS);
    // For a data kind other than the one the last template was chosen for, only the folder is
    // proposed, not a template of that other kind.
    if (kind != s.lfnTRS) start = platform::dirPart(start);
    int index = s.lfiRS;
    if (!OpenFileDialog(start, filter, &index)) return false;
    // The choice is stored before the check, so a rejected template is still proposed in the next
    // round.
    s.lfiRS = index;
    s.lfnRS = start;
    s.lfnTRS = kind;
    if (!CheckTemplateFile(start)) continue;
    options.templatePath = start;
    *templateKind = index == kExistingReport ? kExistingReport : kFormTemplate;
    break;
  }
  // The timestamped default name joins the recent report list before the dialog.
  std::string proposed = DefaultReportName(platform::dirPart(s.lfnRD[0]), platform::clock().localTime());
  app::AddRecentFile(s.lfnRD, proposed, true);
  for (;;) {
    std::string report = s.lfnRD[1];
    int index = s.lfiRD;
    // kCheckRefuse refuses any extension other than the report filter's, and the overwrite
    // question runs on the completed name.
    if (!SaveFileDialog(report, kReportFilter, true, &index, kCheckRefuse)) {
      app::AddRecentFile(s.lfnRD, "", false);  // drops the names of files that do not exist
      return false;
    }
    s.lfiRD = index;
    app::AddRecentFile(s.lfnRD, report, true);
    if (!CheckReportFile(report, options.templatePath)) continue;
    options.reportPath = report;
    return true;
  }
}

}  // namespace

bool TranRtfFile(RecordSource& source, TranRtfOptions& options) {
  int templateKind = kFormTemplate;
  if (options.chooseFiles) {
    if (!chooseFiles(source, options, &templateKind)) return false;
  } else {
    if (!CheckTemplateFile(options.templatePath)) return false;
    if (!CheckReportFile(options.reportPath, options.templatePath)) return false;
    // A given template ending in ".rtf" is filled as an existing report; the menu path decides
    // this from the dialog entry instead.
    if (endsWithRtf(options.templatePath)) templateKind = kExistingReport;
    // Listed before the fill so even a partial report is removed at the end; a failed fill takes
    // it off at the end of this function.
    if (options.luxatorMode) AddFileDeletedAtEnd(options.reportPath);
  }
  auto progress = ui::host().openProgress("Anwenderdaten präparieren", "");
  FillRequest request;
  request.templatePath = options.templatePath;
  request.reportPath = options.reportPath;
  request.templateKind = templateKind;
  request.plainFill = options.plainFill;
  request.luxatorMode = options.luxatorMode;
  request.valueTest = options.valueTest ? options.valueTest : g_valueTest;
  request.progress = progress.get();
  bool ok = FillReport(source, request);
  // The progress dialog is closed before the result goes back to the caller.
  progress.reset();
  if (!ok && options.luxatorMode) RemoveFileDeletedAtEnd(options.reportPath);
  return ok;
}

}  // namespace report
