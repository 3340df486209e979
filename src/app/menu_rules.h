// What the menu dialog and the main menu show in this run: which controls are visible and enabled
// (remote variant, jobs of the command line, the ORBELON switch), and the items of the main menu
// "MMENU". Plain rules over the session and the settings; the desktop applies them to its widgets.
#pragma once
#include <string>
#include <vector>

namespace app {

// Control numbers of the menu dialog that are no commands.
enum MenuControl : int {
  kCtlClose = 2,
  kCtlPortList = 1203,
  kCtlFileName = 1208,
  kCtlFileKind = 1210,
  kCtlRecordCount = 1211,
  kCtlVersion = 1221,
  kCtlDataList = 1260,
  kCtlReportList = 1261,
  kCtlWorkbookList = 1262,
  kCtlLogoStrip = 1267,
  kCtlTesterGroup = 1268,
  kCtlDataGroup = 1269,
  kCtlReportGroup = 1270,
  kCtlWorkbookGroup = 1271,
  kCtlStatusLine = 1283,
};

struct ControlState {
  bool visible = true;
  bool enabled = true;
};

// One item of the main menu: a command, a separator (id 0) or the popup "&Einstellungen" (id -1)
// with its items.
struct MainMenuItem {
  int id = 0;
  std::string label;  // UTF-8
  bool checkable = false;
  bool checked = false;
  bool greyed = false;
  std::vector<MainMenuItem> items;
};

class MenuRules {
 public:
  // Reads the session, the settings and the dump log of the current program.
  MenuRules();

  // The state of a control of the menu dialog after its initialisation.
  ControlState control(int id) const;
  // The main menu "MMENU" as this run shows it.
  std::vector<MainMenuItem> mainMenu() const;

  bool remote() const { return remote_; }
  bool luxatorMode() const { return luxatorMode_; }
  // A read target or a batch data file: only the job's button is shown.
  bool jobRun() const { return readJob_ != 0 || batchFile_; }

 private:
  bool remote_ = false;
  bool orbelonShown_ = false;
  bool ddeOpened_ = false;
  bool luxatorMode_ = false;
  int readJob_ = 0;
  bool batchFile_ = false;
  bool dumpOn_ = false;
};

// The version line 1221: "TARNOVW V10.0 [S93]".
std::string VersionLine();

}  // namespace app
