#include "online/protocol_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "app/messages.h"
#include "app/msgbox.h"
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

  for (;;) {
    for (int n = 0; n <= 999; ++n) {
      std::string candidate = base + format(".%03d", n);
      if (isFree(candidate)) {
        if (out) *out = {templatePath, candidate};
        return 1;
      }
    }
    int answer = app::MsgBox(app::kMbError | ui::mb::kRetryCancel,
                             "Keine freie Dateiendung zum Protokollspeichern.\nBitte irgendeine der Dateien mit "
                             "Endung 000-999 löschen.");
    if (answer != ui::IDRETRY) return 0;
  }
}

}  // namespace online
