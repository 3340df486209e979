// EditFile: what happens to a report after a fill or when the user opens one from the menu. A copy
// target ending in ".rtf" receives a copy; with a print mode the office helper library prints it
// (or converts it into the format of a target's extension); otherwise it opens in the user's editor
// through the editor's DDE open command or its command line ("FORMS.EXE" for a batch fill).
#pragma once
#include <string>

namespace office {

void EditFile(const std::string& report);

// The DDE client's part: opens the report in the editor through its DDE open command ("%s" for
// the report); when no conversation comes about or the editor refuses, ExecEdit starts it.
void OpenInEditorByDde(const std::string& application, const std::string& openCommand, const std::string& report);

// The client's time-out: DdeTimeOut of section "Client" in "client.ini" (default 10000 ms).
int DdeTimeOutMs();

}  // namespace office
