// The installer's message box: logs "MsgBox <text>" and shows the text through the UI host with
// the installer's title.
#pragma once
#include <string>

namespace setup {

int SetupMsgBox(unsigned style, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The unpacker's file error message "ERR #<code>\r\n<system text>\r\n<file>", as a warning.
void ShowFileError(int error, const std::string& file);

}  // namespace setup
