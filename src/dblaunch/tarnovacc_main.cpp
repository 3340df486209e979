// tarnovacc: opens the database front end beside it with the database program of the desktop.
// It takes no arguments, shows nothing and always ends with exit code 0.
#include "dblaunch/database_command.h"
#include "platform/doc_classes.h"
#include "platform/paths.h"

int main() {
  platform::ClassView classes;
  dblaunch::StartCommandLine(dblaunch::DatabaseCommandLine(platform::programDir(), classes));
  return 0;
}
