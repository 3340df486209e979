// FORMINST.EXE, the forms installer of the kit: installs the form and Excel templates of the
// archive FORMS.001 beside it into the program directory.
//   FORMINST.EXE [/SP-] [/VERYSILENT] /DIR="<program directory>"
// Exit code 0 when the templates were installed.
#include <strings.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"
#include "setup/installation.h"
#include "setup/installed_files.h"
#include "setup/lha_unpack.h"
#include "ui/headless_host.h"

int main(int argc, char** argv) {
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.size() >= 5 && ::strncasecmp(arg.c_str(), "/DIR=", 5) == 0) dir = arg.substr(5);
  }
  if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
  if (dir.empty()) {
    std::fprintf(stderr, "usage: FORMINST.EXE [/SP-] [/VERYSILENT] /DIR=\"<program directory>\"\n");
    return 2;
  }
  ui::HeadlessHost host;
  ui::setHost(&host);
  std::string kit = platform::programDir();
  std::string programDir = platform::withTrailingSlash(dir);
  setup::LhaUnpacker unpacker;
  // A template the user changed or made is copied to the backup folder before it is replaced.
  unpacker.setKeepRule(setup::KeepRuleFor(programDir));
  // The templates join the program directory's list of installed files, so that uninst removes them.
  setup::InstalledFiles installed(programDir);
  installed.load();
  bool added = false;
  unpacker.setMemberObserver([&](const std::string& member) {
    installed.add(member);
    added = true;
  });
  int result = unpacker.Unpack(kit, programDir, setup::kFormsArchive, false);
  if (added) installed.save();
  ui::setHost(nullptr);
  if (result != 1) {
    std::fprintf(stderr, "FORMINST: %s%s not unpacked (stage %d)\n", kit.c_str(), setup::kFormsArchive,
                 unpacker.stage());
    return 1;
  }
  return 0;
}
