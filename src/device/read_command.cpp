#include "device/read_command.h"

#include <cstdio>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/loading.h"
#include "data/new_data_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/tempfile.h"
#include "ui/host.h"

namespace device {
namespace {

bool movesLogFile(int command) {
  switch (command) {
    case kReadDoranex:
    case kReadNanovexMemory:
    case kReadKalorinQsm:
    case kReadKalorinM:
    case kReadOrbelonXml:
    case kReadDoranex4Etc:
      return true;
    default:
      return false;
  }
}

}  // namespace

const char* readCommandName(int command) {
  switch (command) {
    case kReadDoranex: case kReadNanovexMemory: case kReadKalorin204: case kReadKalorinQsm: case kReadKalorinC:
    case kReadKalorinM: case kReadOrbelonXml: case kReadDoranex4Etc: case kReadDoranex4Xml: break;
    default: return "";
  }
  const app::CommandEntry* entry = app::commands().find(command);
  return entry ? entry->name.c_str() : "";
}

std::string BeginReadCommand(int command) {
  app::Log("`%s\r\n", readCommandName(command));
  std::string temp = platform::makeTempFile("TNV");
  if (temp.empty()) app::MsgBox(app::kMbError, msg::kCannotWrite, (platform::tempDir() + "/TNV").c_str());
  return temp;
}

AfterReadResult HandleSuccessfulRead(int command, const std::string& tempDataFile, int filterIndex,
                                     const std::string& readTarget, const std::string& logFile,
                                     bool reducedData) {
  AfterReadResult result;
  app::Settings& s = app::settings();
  s.lfiPP = filterIndex;

  if (!readTarget.empty()) {
    if (reducedData && !data::MayReplaceWithReducedData(tempDataFile, readTarget)) {
      app::session().batchResultFailed = true;
      return result;
    }
    result.stored = data::StoreReadFile(tempDataFile, readTarget);
    if (result.stored) {
      result.dataFile = readTarget;
      result.endProgram = true;
    }
    return result;
  }

  // Naming, asking (ASKFNAME), moving the tester's log and storing are the data part's one way.
  bool cancelled = false;
  std::string stored =
      data::NameNewDataFile(tempDataFile, movesLogFile(command) ? logFile : "", &cancelled, reducedData);
  if (cancelled) platform::removeFile(tempDataFile);  // the person chose not to keep the read
  result.stored = !stored.empty();
  result.dataFile = stored;
  return result;
}

}  // namespace device
