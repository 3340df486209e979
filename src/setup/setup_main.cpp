// setup: installs TARNOVW from the kit folder it runs from. Its dialogs go through the UI host;
// without a desktop front end it runs unattended from the answer script (TARNOVW_ANSWERS or
// TARNOVW_ANSWERS_FILE), with every message on standard error. Exit code 0 when installed.
#include "setup/installer.h"
#include "ui/headless_host.h"

int main() {
  ui::HeadlessHost host;
  ui::setHost(&host);
  int code = setup::SetupMain();
  ui::setHost(nullptr);
  return code;
}
