/*
 * Runs a program with a headless host set only for the call's duration.
 */
#include "setup/program_runner.h"

#include "ui/headless_host.h"

namespace setup {

int RunHeadless(int (*program)()) {
  ui::HeadlessHost host;
  ui::setHost(&host);
  int code = program();
  ui::setHost(nullptr);
  return code;
}

}  // namespace setup
