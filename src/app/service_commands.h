// The frame's small commands around the program's own files: the introduction (1003), the terminal
// connection for testing the port (1009), the installation paths (1011), and the service functions
// of the hidden button (1217). Their numbers are those of the command table (app/commands.h).
#pragma once

namespace app {

inline constexpr const char* kIntroductionFile = "ZOZU.pps";
inline constexpr const char* kTestConnectionFile = "TestCom.ht";

void OpenIntroduction();
// Starts "TestCom.ht" of the program directory with the selected port ("COM3"); a file that is no
// program is handed to the desktop's opener.
void OpenTestConnection();
void ShowInstallPaths();

void RegisterServiceCommands();

}  // namespace app
