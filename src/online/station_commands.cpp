#include "online/station_commands.h"

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/program.h"
#include "app/session.h"
#include "app/settings.h"
#include "online/guided_test_loop.h"
#include "online/limits_dialog.h"
#include "online/scripted_dialog.h"
#include "online/port_layer_transport.h"
#include "online/simple_reading_dialog.h"
#include "data/loading.h"
#include "data/new_data_file.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace online {

namespace {

void runOnlineRead(RunMode mode, const char* logName) {
  app::Log("`%s\r\n", logName);
  app::Settings& settings = app::settings();
  app::Session& session = app::session();
  bool station = settings.pmode == 1;
  if (station && mode != RunMode::Radio) return;  // a test station serves the radio command only

  PortLayerPorts ports;
  TesterLink link(ports);
  link.pmode = settings.pmode;
  link.currentPort = settings.comPortIndex;
  link.state.runMode = mode;
  link.state.guidedTest = station;
  RecordPoller poller(link);
  StationRun run;
  run.link = &link;
  run.poller = &poller;
  run.startSerial = session.options.prefillSerial;
  run.startType = session.options.prefillType;
  run.startOrder = session.options.prefillOrder;
  SaveTargets targets{settings.dataPath, session.options.readTarget};
  // A job that names a read target has failed when nothing reached it: a script must not take
  // exit code 0 for a read that did not happen.
  const std::string& target = session.options.readTarget;
  if (station) {
    bool saved = false;
    RunGuidedTest(run, targets, &saved);
    if (!target.empty() && (!saved || !platform::fileExists(target))) session.batchResultFailed = true;
    app::PostCommand(app::kCmdExit);
    return;
  }
  // Outside a test station: the simple reading dialog into a new ".pm" data file (or the read
  // target of the command line).
  settings.lfiPP = 4;
  std::string path = session.options.readTarget;
  if (path.empty()) {
    std::string last = settings.lfnPP[1].empty() ? settings.dataPath + "x" : settings.lfnPP[1];
    path = data::proposedDataFileName(last, 4, platform::clock().localTime());
  }
  SimpleLayout layout = mode == RunMode::Infrared ? SimpleLayout::Infrared
                        : settings.pmode != 0     ? SimpleLayout::RadioWithAddress
                                                  : SimpleLayout::Plain;
  int written = RunSimpleReading(link, path, layout, mode == RunMode::Nanovex, !session.options.readTarget.empty());
  if (written > 0 && session.options.readTarget.empty()) data::LoadDataFile(path);
  if (!target.empty()) {
    if (written <= 0) session.batchResultFailed = true;
    app::PostCommand(app::kCmdExit);
  }
}

}  // namespace

void RegisterStationCommands() {
  app::RegisterCommand(app::kCmdReadLx5Online, [] { runOnlineRead(RunMode::Radio, "IDD_READ_LX5_ONL"); });
  app::RegisterCommand(app::kCmdReadLx5Ir, [] { runOnlineRead(RunMode::Infrared, "IDD_READ_LX5_IR"); });
  app::RegisterCommand(app::kCmdReadNanovexOnline, [] { runOnlineRead(RunMode::Nanovex, "IDD_READ_NANOV_ONL"); });
  app::session().hooks.runLimitsEditor = RunLimitsEditor;
}

namespace {
// The limits editor from the answer script: "set RSL I=<=0.4", "press OK" or "press Abbrechen".
void scriptedLimitsEditor(LimitsDialog& dialog) {
  ScriptedDialog form(LimitsDialog::kTitle);
  for (const auto& cell : LimitsDialog::cells())
    if (!cell.hidden)
      form.text(LimitsDialog::cellName(cell), [&dialog, id = cell.editId](const std::string& v) { dialog.edits[id] = v; });
  form.button("OK", [&dialog] { return dialog.ok(); });
  form.button("Abbrechen", [] { return true; });
  form.run(ui::host());
}
}  // namespace

void RunLimitsEditor() {
  app::Log("`L5LimitsProc\r\n");
  LimitsDialog dialog(limitsTable(), limitsFilePath());
  if (!app::presenters().show(dialog)) scriptedLimitsEditor(dialog);
}

}  // namespace online
