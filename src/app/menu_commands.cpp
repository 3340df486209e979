/*
 * Serves the menu dialog's document and folder commands. A document is first checked to be an
 * existing non-directory file. It then goes to the office part's opener from the session hooks
 * when one is set, or else to the desktop opener, started detached. The report command runs the
 * host's open dialog, saves the filter index and the recent entry in the settings, and then opens
 * the file. RegisterMenuCommands binds these handlers to their command ids.
 */
#include "app/menu_commands.h"

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/session.h"
#include "app/settings.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "ui/host.h"

namespace app {
namespace {

// A document that vanished is not handed to a program that would only report it later.
bool documentThere(const std::string& path) {
  if (platform::fileExists(path) && !platform::isDirectory(path)) return true;
  MsgBox(kMbExclamation, msg::kCannotOpen, path.c_str());
  return false;
}

}  // namespace

bool OpenWithDesktop(const std::string& path) {
  std::vector<std::string> argv = platform::splitCommandLine(platform::openerCommand());
  // An opener command that splits to nothing falls back to xdg-open, so argv[0] always names a
  // program before the path is appended.
  if (argv.empty()) argv.push_back("xdg-open");
  argv.push_back(path);
  Log("OpenWithDesktop <%s> <%s>\r\n", argv[0].c_str(), path.c_str());
  // Any nonzero result counts as failure and is reported with the file name and the program.
  if (platform::startDetached(argv) != 0) {
    MsgBox(kMbInformation, msg::kCannotRun, platform::fileNamePart(path).c_str(), argv[0].c_str());
    return false;
  }
  return true;
}

namespace {

// The office part's opener when it set one, else the desktop's.
bool openDocument(const std::string& path, const std::function<void(const std::string&)>& officeOpener) {
  if (!documentThere(path)) return false;
  if (!officeOpener) return OpenWithDesktop(path);
  officeOpener(path);
  return true;
}

}  // namespace

bool OpenReportFile(const std::string& path) { return openDocument(path, session().hooks.openReport); }
bool OpenWorkbookFile(const std::string& path) { return openDocument(path, session().hooks.openWorkbook); }

void OpenReportCommand() {
  Settings& s = settings();
  ui::FileDialogRequest request;
  request.initialPath = s.lfnRD[0];
  request.filters = {{"MS-WORD-Messprotokoll ", "*.rtf"}};
  request.filterIndex = s.lfiRD;
  auto answer = ui::host().openFile(request);
  if (!answer || answer->path.empty()) return;
  // A filter index below 1 leaves the stored index unchanged.
  if (answer->filterIndex >= 1) s.lfiRD = answer->filterIndex;
  AddRecentFile(s.lfnRD, answer->path);
  OpenReportFile(answer->path);
}

void ChooseListFolder(FileGroup group) {
  Settings& s = settings();
  std::string& entry = s.list(group)[0];
  std::string start = ReplaceUnsafePathChars(entry);
  auto chosen = ui::host().chooseFolder("Pfad f\xc3\xbcr Dateien w\xc3\xa4hlen", start);
  if (!chosen || chosen->empty()) return;
  std::string folder = *chosen;
  // The chosen folder always ends with a separator, so "/home/u/data" becomes "/home/u/data/"
  // before it is cut to kPathMax characters.
  if (folder.back() != '/') folder += '/';
  entry = folder.substr(0, kPathMax);
}

void RegisterMenuCommands() {
  RegisterCommand(kCmdOpenReport, OpenReportCommand);
  RegisterCommand(kCmdDataFolder, [] { ChooseListFolder(FileGroup::DataFiles); });
  RegisterCommand(kCmdReportFolder, [] { ChooseListFolder(FileGroup::Reports); });
  RegisterCommand(kCmdWorkbookFolder, [] { ChooseListFolder(FileGroup::Workbooks); });
}

}  // namespace app
