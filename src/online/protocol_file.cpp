#include "online/protocol_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "app/menu_commands.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "office/editors.h"
#include "ui/host.h"
#include "platform/doc_classes.h"
#include "report/data_record_source.h"
#include "report/form_files.h"
#include "report/producers/producers.h"
#include "online/test_data_file.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace online {

namespace {

bool canRead(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// A name is free when no file of that name can be read and one can be created.
bool isFree(const std::string& path) {
  if (platform::fileExists(path)) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

// The command of the editor the user chose for reports ("" when none is known yet): WordPad takes a
// template of its own.
std::string chosenEditorCommand() {
  office::EditorState& st = office::editorState();
  if (!st.command.empty()) return st.command;
  if (st.list.empty()) st.list = office::ReadEditorList();
  if (st.chosen < 0 || st.chosen >= static_cast<int>(st.list.size())) return {};
  platform::ClassView classes;
  return office::LookUpEditor(classes, st.list[static_cast<size_t>(st.chosen)]).command;
}

}  // namespace

int CreateProtocolFile(TestRecord& record, const std::string& programDir, const std::string& editorPath,
                       ProtocolFiles* out) {
  std::string editor = editorPath;
  std::transform(editor.begin(), editor.end(), editor.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string templatePath = programDir + (editor.find("wordpad") != std::string::npos ? "MWSWP.FRM" : "MWS.FRM");
  if (!canRead(templatePath)) {
    app::MsgBox(app::kMbError, msg::kCannotOpen, platform::ansiToUtf8(templatePath).c_str());
    return 0;
  }
  std::string serial = record.get(27);
  replaceUnsafeNameChars(serial);
  record.set(27, serial);
  std::string base = programDir + serial;
  if (base.size() > 255 - 4) base.resize(255 - 4);  // the whole name with ".NNN" stays within 255

  static constexpr const char* kNoFreeEnding =
      "Keine freie Dateiendung zum Protokollspeichern.\nBitte irgendeine der Dateien mit Endung 000-999 löschen.";
  // Headless, the question is asked again only while the answer script can answer it.
  ui::RetryLoop retry(kNoFreeEnding);
  while (retry.again()) {
    for (int n = 0; n <= 999; ++n) {
      std::string candidate = base + format(".%03d", n);
      if (isFree(candidate)) {
        if (out) *out = {templatePath, candidate};
        return 1;
      }
    }
    if (app::MsgBox(app::kMbError | ui::mb::kRetryCancel, "%s", kNoFreeEnding) != ui::IDRETRY) return 0;
  }
  return 0;
}

std::string PrintProtocol(TestRecord& record, bool withPower) {
  ProtocolFiles files;
  if (!CreateProtocolFile(record, app::settings().programDir, chosenEditorCommand(), &files)) return {};
  report::producers::SetPrintWithPower(withPower);
  report::DataRecordSource source;
  report::TranRtfOptions options;
  options.chooseFiles = false;
  options.templatePath = files.templatePath;
  options.reportPath = files.protocolPath;
  options.luxatorMode = true;  // the protocol goes when the program ends
  if (!report::TranRtfFile(source, options)) return {};
  app::OpenReportFile(files.protocolPath);
  return files.protocolPath;
}

}  // namespace online
