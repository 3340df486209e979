// What the report engine adds to the program's start-up and shut-down.
#pragma once

namespace report {

// Sets the session's hook that deletes the reports of the LUXATOR 5 mode when the program ends.
void InstallReportHooks();

}  // namespace report
