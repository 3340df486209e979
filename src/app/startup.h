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

// Exit codes: 0 when the job (or the interactive run) succeeded, 1 when the job failed; the result
// file of a job on a data file then says "ERR".
inline constexpr int kExitOk = 0;
inline constexpr int kExitJobFailed = 1;

// How long a batch job waits for a running batch job to end, in seconds; the variable
// TARNOVW_BATCH_WAIT (seconds) changes it.
inline constexpr long kBatchWaitSeconds = 600;

// Runs the whole program with the front end installed by the caller (app::setFrontEnd) and the
// Host installed by ui::setHost. Returns the exit code.
int RunProgram(const std::vector<std::string>& args);

// The result file of a batch job: "OK" or "ERR", CR LF, the command line. It lies beside the data
// file; for a data file named without a folder, in the current directory.
std::string ResultFilePath(const std::string& batchDataFile);

}  // namespace app
