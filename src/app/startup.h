// The program entry of tarnovw: start-up in its order, the message loop, shut-down.
#pragma once
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kInteractiveMutex = "TarnovPrevInstanceMutexName";
inline constexpr const char* kBatchMutex = "TarnovPrevInstanceMutexNameR";
inline constexpr const char* kResultFileName = "~auto.001";
inline constexpr int kHiddenTimerId = 1120;
// A file handed over by a second start waits on this timer while a command or dialog runs.
inline constexpr int kHandOverTimerId = 1121;
inline constexpr int kHandOverRetryMs = 500;
inline constexpr int kHiddenTimerMs = 10000;

// Runs the whole program with the front end installed by the caller (app::setFrontEnd) and the
// Host installed by ui::setHost. Returns the exit code.
int RunProgram(const std::vector<std::string>& args);

// The result file of a batch job: "OK" or "ERR", CR LF, the command line.
std::string ResultFilePath(const std::string& batchDataFile);

}  // namespace app
