#include "device/read_jobs.h"

#include "app/commands.h"
#include "app/program.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/load_command.h"
#include "device/driver_reads.h"
#include "device/file_conversion.h"
#include "device/kalorin204.h"
#include "device/kalorin_c_binding.h"
#include "device/read_command.h"
#include "platform/files.h"

namespace device {
namespace {

// Loads and lists the new data file; the next-step dialog follows.
void loadNewDataFile(const std::string& path) { data::LoadChosenDataFile(path); }

NewDataFileHandler g_newDataFile = &loadNewDataFile;

// The read job of the command line that runs this command, if any.
std::string readTargetFor(int command) {
  const app::StartOptions& o = app::session().options;
  if ((command == kReadKalorin204 && o.readJob == app::kReadJobKalo204) ||
      (command == kReadKalorinC && o.readJob == app::kReadJobKaloC))
    return o.readTarget;
  return {};
}

bool isDriverRead(int command) {
  return command == kReadDoranex || command == kReadNanovexMemory || command == kReadKalorinQsm;
}

void runMenuCommand(int command) {
  PortListBox& ports = MenuPortList();
  if (ports.entries.empty()) FillPortListBox(ports);
  std::string target = readTargetFor(command);
  bool read = RunReadCommand(command, ports, target);
  if (target.empty()) return;
  // The job of the command line: a failed read fails it until a retry from the menu succeeds.
  app::session().batchResultFailed = !read;
  if (read) app::PostCommand(app::kCmdExit);
}

}  // namespace

namespace {
// The menu dialog's port list belongs to the run.
struct MenuPorts {
  PortListBox box;
};
}  // namespace

PortListBox& MenuPortList() { return app::program().part<MenuPorts>().box; }

void setNewDataFileHandler(NewDataFileHandler handler) {
  g_newDataFile = handler ? std::move(handler) : NewDataFileHandler(&loadNewDataFile);
}

bool RunReadCommand(int command, PortListBox& portList, const std::string& readTarget) {
  std::string temp = BeginReadCommand(command);
  if (temp.empty()) return false;
  int filterIndex = -1;
  bool reduced = false;
  std::string logFile;
  if (command == kReadKalorin204) filterIndex = ReadKalorin204(portList, temp);
  else if (command == kReadKalorinC) filterIndex = ReadKalorinC(portList, temp, &reduced);
  else if (isDriverRead(command)) filterIndex = ReadThroughDriver(command, portList, temp, &logFile);
  if (filterIndex == -2) {
    // The person wants to convert a log file instead.
    // The loop removes the temporary file when nothing was read; a read it could not store stays
    // there as the only copy (the person was told where).
    return RunLogFileConversion(command, temp, readTarget);
  }
  if (filterIndex < 0 || !platform::fileExists(temp)) {
    platform::removeFile(temp);  // a failed read leaves nothing that looks like a data file
    return false;
  }
  AfterReadResult result = HandleSuccessfulRead(command, temp, filterIndex, readTarget, logFile, reduced);
  if (!logFile.empty()) platform::removeFile(logFile);  // moved beside the data file, or not wanted
  if (result.stored && readTarget.empty()) NewDataFileRead(result.dataFile);
  return result.stored;
}

void NewDataFileRead(const std::string& path) {
  app::AddRecentFile(app::settings().lfnPP, path);
  if (g_newDataFile) g_newDataFile(path);
}

void RegisterReadCommands() {
  app::RegisterCommand(kReadKalorin204, [] { runMenuCommand(kReadKalorin204); });
  app::RegisterCommand(kReadKalorinC, [] { runMenuCommand(kReadKalorinC); });
  for (int command : {kReadDoranex, kReadNanovexMemory, kReadKalorinQsm})
    app::RegisterCommand(command, [command] { runMenuCommand(command); });
  app::RegisterCommand(app::kCmdClearMemory, [] {
    PortListBox& ports = MenuPortList();
    if (ports.entries.empty()) FillPortListBox(ports);
    ClearDeviceMemory(ports);
  });
}

}  // namespace device
