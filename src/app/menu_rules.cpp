#include "app/menu_rules.h"

#include <algorithm>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/session.h"
#include "app/settings.h"

namespace app {
namespace {

bool among(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Hidden in the remote variant: the service button, the tester part and the data file part.
constexpr std::initializer_list<int> kRemoteHidden = {
    kCmdService,          kCmdLoadDataFile,    kCmdReadKaloQsm,  kCmdReadKalo204,       kCmdReadKaloC,
    kCmdReadKaloM,        kCmdReadNanovexMemory, kCmdReadNanovexOnline, kCmdReadLx5Online, kCmdReadLx5Ir,
    kCmdReadOrbelon,      kCmdReadDoranex4,    kCmdReadDoranex4Xml, kCmdReadDoranex,   kCmdClearMemory,
    kCtlPortList,         kCtlDataList,        kCtlTesterGroup,   kCtlDataGroup};

// Disabled in a job (the tester buttons stay enabled when a read target is given).
constexpr std::initializer_list<int> kJobTesterButtons = {
    kCmdLoadDataFile,     kCmdReadDoranex,       kCmdReadKalo204, kCmdReadKaloQsm,  kCmdReadKaloC,
    kCmdReadKaloM,        kCmdReadNanovexMemory, kCmdReadNanovexOnline, kCmdReadLx5Ir, kCmdReadLx5Online};
constexpr std::initializer_list<int> kJobDisabled = {kCmdClearMemory, kCmdOpenReport, kCmdOpenWorkbook};
// Hidden in a job. Only the job's button shows, so the file import buttons and ORBELON go too.
constexpr std::initializer_list<int> kJobHidden = {
    kCmdLoadDataFile, kCmdReadDoranex,       kCmdReadKalo204,       kCmdReadKaloQsm,  kCmdReadKaloC,
    kCmdReadKaloM,    kCmdReadNanovexMemory, kCmdReadNanovexOnline, kCmdReadLx5Ir,    kCmdReadLx5Online,
    kCmdClearMemory,  kCtlPortList,          kCtlDataList,          kCmdOpenReport,   kCmdReadDoranex4,
    kCmdReadDoranex4Xml, kCmdReadOrbelon};

// What a DDE partner's "open" shows (and enables) whatever the run hid: the data-file part and
// the reading buttons, with the groups that hold them.
constexpr std::initializer_list<int> kDdeOpenShown = {
    kCmdLoadDataFile, kCtlPortList,     kCmdClearMemory,  kCtlDataList,        kCmdReadDoranex,
    kCmdReadOrbelon,  kCmdReadDoranex4, kCmdReadDoranex4Xml, kCtlTesterGroup, kCtlDataGroup};

// The button of a reading job of the command line ("/x", "/mr", "/ur", "/4r", "/2r", "/kr").
std::vector<int> jobButtons(int readJob) {
  switch (readJob) {
    case 1: return {kCmdReadLx5Online};
    case 2: return {kCmdReadKaloM};
    case 3: return {kCmdReadOrbelon};
    case 4: return {kCmdReadDoranex4, kCmdReadDoranex4Xml};
    case kReadJobKalo204: return {kCmdReadKalo204};
    case kReadJobKaloC: return {kCmdReadKaloC};
    default: return {};
  }
}

}  // namespace

MenuRules::MenuRules() {
  const Session& s = session();
  remote_ = s.remoteVariant;
  orbelonShown_ = s.options.orbelon;
  ddeOpened_ = s.ddeOpened;
  luxatorMode_ = settings().pmode == 1;
  readJob_ = s.options.readJob;
  batchFile_ = !s.options.batchDataFile.empty();
  dumpOn_ = dumpLog().enabled();
}

ControlState MenuRules::control(int id) const {
  ControlState state;
  if (remote_ && among(id, kRemoteHidden)) state.visible = false;
  if (id == kCmdReadOrbelon && !orbelonShown_) state.visible = false;
  if (jobRun()) {
    if (among(id, kJobDisabled) || (readJob_ == 0 && among(id, kJobTesterButtons))) state.enabled = false;
    if (among(id, kJobHidden)) state.visible = false;
    std::vector<int> mine = jobButtons(readJob_);
    if (batchFile_ && orbelonShown_) mine.push_back(kCmdReadOrbelon);
    if (std::find(mine.begin(), mine.end(), id) != mine.end()) state = ControlState{};
  }
  if (ddeOpened_ && among(id, kDdeOpenShown)) state = ControlState{};
  return state;
}

std::vector<MainMenuItem> MenuRules::mainMenu() const {
  auto item = [](int id) {
    MainMenuItem i;
    i.id = id;
    if (id > 0) i.label = commands().find(id)->label;
    return i;
  };
  MainMenuItem settingsPopup = item(-1);
  settingsPopup.label = "&Einstellungen";
  std::vector<MainMenuItem> menu;
  if (remote_) {
    menu.push_back(item(kCmdExit));
    settingsPopup.items.push_back(item(kCmdShowPaths));
    menu.push_back(settingsPopup);
    return menu;
  }
  MainMenuItem dump = item(kCmdDumpSwitch);
  dump.checkable = true;
  dump.checked = dumpOn_;
  settingsPopup.items = {item(kCmdDataFolder), item(kCmdReportFolder), item(kCmdWorkbookFolder),
                         item(kCmdShowPaths),  item(0),              dump,
                         item(0),              item(kCmdTestCom)};
  menu.push_back(settingsPopup);
  MainMenuItem intro = item(kCmdIntroduction);
  intro.greyed = jobRun();
  menu.push_back(intro);
  return menu;
}

std::string VersionLine() {
  std::string build = DumpLog::kVersionText;
  build = build.substr(0, build.find(' '));
  return std::string("TARNOVW V10.0 [") + build + "]";
}

}  // namespace app
