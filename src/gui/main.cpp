// tarnovw: the program. Batch jobs, scripts and tests (TARNOVW_UI=headless, or no display) run
// here without loading any library of the desktop; a start with a display becomes the desktop
// program tarnovw-desktop beside it (exec, same process), which alone links Qt.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/usage.h"
#include "gui/subsystems.h"
#include "ui/headless_host.h"

namespace {

// Beside this executable (whatever TARNOVW_PROGRAM_DIR says about the program's files).
std::string besideThisProgram(const char* name) {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./");
  return dir.substr(0, dir.rfind('/') + 1) + name;
}

}  // namespace

int main(int argc, char** argv) {
  // "--help" and "--version" start nothing, not even the desktop program.
  if (auto text = app::InformationRequestText(std::vector<std::string>(argv + 1, argv + argc))) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  if (!ui::headlessWanted()) {
    std::string desktop = besideThisProgram("tarnovw-desktop");
    std::vector<char*> desktopArgs(argv, argv + argc + 1);
    desktopArgs[0] = desktop.data();
    ::execv(desktop.c_str(), desktopArgs.data());
    std::fprintf(stderr, "tarnovw: %s cannot be started (%s); running without a window\n", desktop.c_str(),
                 std::strerror(errno));
  }
  return gui::RunHeadlessProgram(std::vector<std::string>(argv + 1, argv + argc));
}
