/*
 * Opens a report for the user. EditFile hands it on as a batch report when the target is an RTF
 * file or a print mode is set. Otherwise it uses FORMS.EXE, or else an editor chosen from the
 * configured list. An editor with a DDE application and open command is asked over DDE, and
 * ExecEdit starts it directly when it is not reached.
 */
#include "office/edit_file.h"

#include "app/dumplog.h"
#include "app/session.h"
#include "app/settings.h"
#include "office/dde_client.h"
#include "office/editors.h"
#include "office/exec_edit.h"
#include "platform/ascii.h"
#include "platform/doc_classes.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "report/batch_fill.h"

namespace office {

int DdeTimeOutMs() {
  platform::IniFile ini(platform::configDir() + "client.ini");
  long ms = ini.readInt("Client", "DdeTimeOut", 10000);
  // Values outside 1 to 599999 fall back to 10000: 0 or 700000 both give 10000 ms.
  return ms > 0 && ms < 600000 ? static_cast<int>(ms) : 10000;
}

void OpenInEditorByDde(const std::string& application, const std::string& openCommand, const std::string& report) {
  EditorState& st = editorState();
  st.startedDirectly = false;
  bool reached = false;
  {
    // The client lives in this block, so its destructor has run before any fallback to ExecEdit.
    dde::Client client(DdeTimeOutMs());
    std::string topic = "SYSTEM";
    app::Log("DDE SendInitiate <%s> <%s>\r\n", application.c_str(), topic.c_str());
    if (client.initiate(&application, &topic) == dde::Client::Result::Ok) {
      // The report keeps its case: file names here differ by it.
      std::string command = openCommand;
      // Only the first "%s" is replaced; a command without one is sent unchanged.
      if (auto at = command.find("%s"); at != std::string::npos) command.replace(at, 2, report);
      app::Log("DDE SendExecute <%s>\r\n", command.c_str());
      auto r = client.execute(command);
      app::Log("DDE ClientAcknowledge %d\r\n", r == dde::Client::Result::Ok ? 1 : 0);
      reached = r == dde::Client::Result::Ok;
      app::Log("DDE TerminateConversations\r\n");
      app::Log("DDE SendTerminate\r\n");
      // A terminate is sent only after a successful initiate, and it is sent whether or not the
      // execute was acknowledged.
      client.terminate();
    }
  }
  // The editor is started directly unless the execute was acknowledged or the editor state records
  // that it was already started directly.
  if (!reached && !st.startedDirectly) ExecEdit(report);
}

void EditFile(const std::string& report) {
  const app::StartOptions& o = app::session().options;
  app::Settings& s = app::settings();
  // A print mode from the start options takes precedence; otherwise a positive noEdit setting
  // forces mode 1.
  int printMode = o.printMode != 0 ? o.printMode : (s.noEdit > 0 ? 1 : 0);
  if (platform::endsWithNoCase(o.target, ".rtf") || printMode != 0) {
    report::HandOnBatchReport(report, printMode, o.target);
    return;
  }
  EditorState& st = editorState();
  if (s.lfiRD >= 2) {
    st.command = "FORMS.EXE";
    ExecEdit(report);
    return;
  }
  if (st.list.empty()) st.list = ReadEditorList();
  platform::ClassView classes;
  if (st.list.size() >= 2) {
    EditorChoice choice(classes, st.list, st.chosen);
    if (!choice.rows().empty()) {
      RunEditorChoice(choice);
      // The choice dialog appears only with two or more editors; a cancelled choice opens nothing.
      if (choice.chosen() < 0) return;
      st.chosen = choice.chosen();
    }
  }
  if (st.chosen >= static_cast<int>(st.list.size())) st.chosen = 0;
  EditorCommands commands = LookUpEditor(classes, st.list[static_cast<size_t>(st.chosen)]);
  st.command = commands.command;
  bool batch = !o.batchDataFile.empty();
  // DDE is used only when both DDE values are set, pmode is not 1, and no batch data file is
  // given.
  if (!commands.ddeApplication.empty() && !commands.ddeOpenCommand.empty() && s.pmode != 1 && !batch)
    OpenInEditorByDde(commands.ddeApplication, commands.ddeOpenCommand, report);
  else
    ExecEdit(report);
}

}  // namespace office
