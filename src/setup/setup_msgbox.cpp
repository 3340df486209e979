#include "setup/setup_msgbox.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/dumplog.h"
#include "app/msgbox.h"
#include "setup/setup_text.h"
#include "ui/host.h"

namespace setup {

int SetupMsgBox(unsigned style, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  app::Log("MsgBox <%s>\r\n", text.c_str());
  return ui::host().messageBox(text, text::kTitle, style & 0xFFFF);
}

void ShowFileError(int error, const std::string& file) {
  // A step that failed without an error number (a short read or write) must not read as
  // "ERR #0 Success": it is an input/output error.
  if (error == 0) error = EIO;
  std::string systemText = std::strerror(error);
  if (systemText.size() > 199) systemText.resize(199);
  SetupMsgBox(app::kMbExclamation, text::kFileError, static_cast<unsigned>(error), systemText.c_str(), file.c_str());
}

}  // namespace setup
