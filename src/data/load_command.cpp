/*
 * Runs the open-data-file command. A batch data file from the start options is loaded directly: on
 * success the send mode picks the next command to post, and on failure the exit command is posted.
 * A file picked in the open dialog goes through LoadChosenDataFile, which puts back the previous
 * model if the load fails. Each route posts the follow-up command instead of running it.
 */
#include "data/load_command.h"

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/loading.h"
#include "platform/paths.h"
#include "ui/host.h"

namespace data {

void RegisterDataCommands() { app::RegisterCommand(app::kCmdLoadDataFile, LoadDataFileCommand); }

void LoadDataFileCommand() {
  const app::StartOptions& o = app::session().options;
  app::Settings& s = app::settings();
  const bool batch = !o.batchDataFile.empty();
  std::string path;
  if (batch) {
    // Master data sends of these kinds take the file as it is, without loading it.
    switch (o.sendMode) {
      case 4: app::PostCommand(app::kCmdSendDoranex4); return;
      case 5: app::PostCommand(app::kCmdSendDoranex4Stick); return;
      case 3: app::PostCommand(app::kCmdSendOrbelon); return;
      // Any other send mode goes on to load the batch file below.
      default: break;
    }
    path = o.batchDataFile;
  } else {
    ui::FileDialogRequest request;
    request.initialPath = s.lfnPP[0];
    request.filters = dataFileFilters();
    request.filterIndex = s.lfiPP;
    auto answer = ui::host().openFile(request);
    if (!answer || answer->path.empty()) return;
    path = answer->path;
    // Only filter indices 1 to 5 are remembered; any other answer leaves lfiPP unchanged.
    if (answer->filterIndex >= 1 && answer->filterIndex <= 5) s.lfiPP = answer->filterIndex;
    app::AddRecentFile(s.lfnPP, path);
    LoadChosenDataFile(path);
    return;
  }
  // Cleared before loading, so a batch file that fails to load leaves no current path behind when
  // exit is posted.
  model().currentPath.clear();
  if (!LoadDataFile(path)) {
    app::PostCommand(app::kCmdExit);
    return;
  }
  model().currentPath = path;
  if (o.sendMode == 1) app::PostCommand(app::kCmdSendKaloM);
  else if (o.sendMode == 2) app::PostCommand(app::kCmdSendQxn);
  else app::PostCommand(app::kCmdFillForm);
}

bool LoadChosenDataFile(const std::string& path) {
  DataModel& m = model();
  DataModel before = m;  // a file that does not load must not cost the user the current one
  m.currentPath.clear();
  if (!LoadDataFile(path)) {
    // The whole model copied before the load comes back, including its currentPath, so the earlier
    // file is current again.
    m = std::move(before);
    return false;
  }
  m.currentPath = path;
  app::PostCommand(app::kCmdNextStep);
  return true;
}

}  // namespace data
