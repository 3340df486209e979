/*
 * Builds the command table from a fixed row list, lets subsystems attach actions and enabled rules
 * by number, runs or queues commands, and drives the plain front end's event loop. The table
 * starts with one entry per row and no actions; RegisterCommand and SetCommandEnabledRule reach
 * entries through entry(), which appends a hidden entry for a number it does not know. RunCommand
 * calls the action and then the table's afterRun hook, while PostCommand hands RunCommand to the
 * current front end's queue. PlainFrontEnd::run serves queued work before timers, and frontEnd()
 * falls back to a static plain front end until setFrontEnd installs another.
 */
#include "app/commands.h"

#include "app/dumplog.h"
#include "app/front_end.h"
#include "app/program.h"
#include "app/session.h"
#include "platform/clock.h"

namespace app {
namespace {

// One static row of the table; place decides whether the command shows in the main menu, as a
// tester button, as another menu button or not at all.
struct CommandRow {
  int id;
  const char* name;
  const char* label;
  CommandPlace place;
};

// The program's commands. The tester buttons of the menu dialog appear in this order: a new
// tester adds its row here and fills in its action from its own folder.
const CommandRow kCommandRows[] = {
    {kCmdExit, "IDM_EXIT", "&Ende", CommandPlace::MainMenu},
    {kCmdShowWindow, "IDM_SHOW", "", CommandPlace::Hidden},
    {kCmdIntroduction, "IDM_INTRO", "Einf\xc3\xbc&hrung", CommandPlace::MainMenu},
    {kCmdDataFolder, "IDM_PATH_PP", "Pfad der &Speicherdateien", CommandPlace::MainMenu},
    {kCmdReportFolder, "IDM_PATH_RD", "Pfad der &Protokolldateien", CommandPlace::MainMenu},
    {kCmdWorkbookFolder, "IDM_PATH_XD", "Pfad der &Excel-Mappen", CommandPlace::MainMenu},
    {kCmdShowPaths, "IDM_SHOW_PATHS", "&Anzeige Installationspfad", CommandPlace::MainMenu},
    {kCmdDumpSwitch, "IDM_DUMP", "&Dump Datei erzeugen", CommandPlace::MainMenu},
    {kCmdTestCom, "IDM_TESTCOM", "&Testprogramm Daten\xc3\xbc" "bertragung", CommandPlace::MainMenu},
    {kCmdReadDoranex, "IDD_READ_DORANEX", "&DORANEX/MIRALEX ST", CommandPlace::TesterButton},
    {kCmdReadKaloQsm, "IDD_READ_KALO_QSM", "Kalorin QSM", CommandPlace::TesterButton},
    {kCmdReadKalo204, "IDD_READ_KALO_204", "Kalorin 204", CommandPlace::TesterButton},
    {kCmdReadKaloC, "IDD_READ_KALO_C", "Kalorin C", CommandPlace::TesterButton},
    {kCmdReadKaloM, "IDD_READ_KALO_M", "Kalorin Master / Intro", CommandPlace::TesterButton},
    {kCmdReadNanovexMemory, "IDD_READ_NANOV_MEM", "N&anovex lesen", CommandPlace::TesterButton},
    {kCmdReadNanovexOnline, "IDD_READ_NANOV_ONL", "Nanovex (Online)", CommandPlace::TesterButton},
    {kCmdReadLx5Online, "IDD_READ_LX5_ONL", "L&X5 Radio (Online)", CommandPlace::TesterButton},
    {kCmdReadLx5Ir, "IDD_READ_LX5_IR", "LX5 &IR (Online)", CommandPlace::TesterButton},
    {kCmdReadDoranex4, "IDD_READ_DORANEX4 from etc.exe", "DORANEX/MIRALEX IQ", CommandPlace::TesterButton},
    {kCmdReadDoranex4Xml, "IDD_READ_DORANEX4 from XML", "File Import .dora", CommandPlace::TesterButton},
    {kCmdReadOrbelon, "IDD_READ_ORBELON from XML", "O&rbelon", CommandPlace::TesterButton},
    {kCmdClearMemory, "IDD_CLEAR_MEM", "&Speicher l\xc3\xb6schen", CommandPlace::MenuButton},
    {kCmdLoadDataFile, "IDD_LOAD", "Speicherdatei &\xc3\xb6" "ffnen", CommandPlace::MenuButton},
    {kCmdOpenReport, "IDD_OPEN_RTF", "&Protokolldatei \xc3\xb6" "ffnen", CommandPlace::MenuButton},
    {kCmdOpenWorkbook, "IDD_OPEN_XLS", "Excel-Mappe \xc3\xb6" "ffnen", CommandPlace::MenuButton},
    {kCmdService, "IDD_SERVICE", "", CommandPlace::MenuButton},
    {kCmdFillForm, "IDD_FRTF", "&Formularvorlage f\xc3\xbcllen", CommandPlace::Hidden},
    {kCmdNextStep, "IDD_NEXT_STEP", "W\xc3\xa4hlen Sie den n\xc3\xa4" "chsten Schritt", CommandPlace::Hidden},
    {kCmdSendKaloM, "IDD_SEND_KALO_M", "", CommandPlace::Hidden},
    {kCmdSendQxn, "IDD_SEND_QXN", "", CommandPlace::Hidden},
    {kCmdSendOrbelon, "IDD_SEND_ORBELON", "", CommandPlace::Hidden},
    {kCmdSendDoranex4, "IDD_SEND_DORANEX4", "", CommandPlace::Hidden},
    {kCmdSendDoranex4Stick, "IDD_SEND_DORANEX4_STICK", "", CommandPlace::Hidden},
    {kCmdNewWorkbook, "IDD_XLS_NEW", "In einer neuen Excel-Mappe speichern", CommandPlace::Hidden},
    {kCmdAppendWorkbook, "IDD_XLS_APPEND", "An eine vorhandene Excel-Mappe anf\xc3\xbcgen", CommandPlace::Hidden},
};

}  // namespace

// Entries keep row order, which at() relies on for the order of the tester buttons; enabled rule
// and action start empty.
CommandTable::CommandTable() {
  for (const CommandRow& row : kCommandRows) entries_.push_back(CommandEntry{row.id, row.name, row.label, row.place, {}, {}});
}

// Linear search by number. An unknown number is appended with the name "IDD_" plus the number
// (4711 gives "IDD_4711") and the default place Hidden; the append can move the vector, so earlier
// pointers from find() or at() must not be kept across it.
CommandEntry& CommandTable::entry(int id) {
  for (CommandEntry& e : entries_)
    if (e.id == id) return e;
  CommandEntry e;
  e.id = id;
  e.name = "IDD_" + std::to_string(id);
  entries_.push_back(std::move(e));
  return entries_.back();
}

const CommandEntry* CommandTable::find(int id) const {
  for (const CommandEntry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

// The pointers point into the table's vector and stay valid only until entry() appends.
std::vector<const CommandEntry*> CommandTable::at(CommandPlace place) const {
  std::vector<const CommandEntry*> out;
  for (const CommandEntry& e : entries_)
    if (e.place == place) out.push_back(&e);
  return out;
}

CommandTable& commands() { return program().commands; }

void RegisterCommand(int id, CommandHandler handler) { commands().entry(id).action = std::move(handler); }

void SetCommandEnabledRule(int id, std::function<bool()> rule) { commands().entry(id).enabled = std::move(rule); }

bool HasCommand(int id) {
  const CommandEntry* e = commands().find(id);
  return e && e->action;
}

// Without an action the command is logged; in a job on a batch data file the program then exits,
// and the check on kCmdExit keeps a missing exit action from calling itself forever.
void RunCommand(int id) {
  const CommandEntry* e = commands().find(id);
  if (!e || !e->action) {
    Log("Command %d not available in this build\r\n", id);
    if (!session().options.batchDataFile.empty() && id != kCmdExit) RunCommand(kCmdExit);
    return;
  }
  CommandHandler action = e->action;  // the table may grow while the command runs
  action();
  // afterRun is read again after the action, so a hook set by the action itself is already used.
  if (auto after = commands().afterRun) after(id);
}

void PostCommand(int id) {
  frontEnd().post([id] { RunCommand(id); });
}

// The due time is absolute in clock ticks; starting a timer with an id already pending replaces
// that timer.
void PlainFrontEnd::startTimer(int id, int ms, std::function<void()> fire) {
  timers_[id] = Timer{platform::clock().tickMs() + ms, std::move(fire)};
}

// Each turn runs one queued item before looking at timers. The loop ends when quit_ is set or when
// the queue and the timers are both empty.
int PlainFrontEnd::run() {
  quit_ = false;
  while (!quit_) {
    if (!queue_.empty()) {
      auto work = std::move(queue_.front());
      queue_.pop_front();
      work();
      continue;
    }
    if (timers_.empty()) break;
    auto next = timers_.begin();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due < next->second.due) next = it;
    // An overdue timer fires without sleeping; with due 1500 and tick 1200 the loop sleeps 300 ms.
    std::int64_t wait = next->second.due - platform::clock().tickMs();
    if (wait > 0) platform::clock().sleepMs(wait);
    // The callback is moved out and its timer erased before the call, so the callback can start a
    // new timer under the same id without losing it.
    auto fire = std::move(next->second.fire);
    timers_.erase(next);
    fire();
  }
  return exitCode_;
}

namespace {
PlainFrontEnd g_plain;
FrontEnd* g_frontEnd = nullptr;
}  // namespace

// Until setFrontEnd gives another front end, work goes to the static plain front end.
FrontEnd& frontEnd() { return g_frontEnd ? *g_frontEnd : g_plain; }
void setFrontEnd(FrontEnd* f) { g_frontEnd = f; }

}  // namespace app
