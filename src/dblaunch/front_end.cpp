/*
 * Locates a front end by name in a directory. findNoCase tries the exact path first, then scans
 * the directory for a case-blind match, and FrontEndFile applies it to the main name and then to
 * the variant.
 */
#include "dblaunch/front_end.h"

#include <dirent.h>
#include <strings.h>

#include "platform/files.h"
#include "platform/paths.h"

namespace dblaunch {
namespace {

std::string findNoCase(const std::string& dir, const char* name) {
  std::string exact = platform::joinPath(dir, name);
  if (platform::fileExists(exact) && !platform::isDirectory(exact)) return exact;
  std::string found;
  if (DIR* d = ::opendir(dir.c_str())) {
    // Takes the first case-blind match in directory order, skipping directories.
    while (dirent* e = ::readdir(d))
      if (::strcasecmp(e->d_name, name) == 0 && !platform::isDirectory(platform::joinPath(dir, e->d_name))) {
        found = platform::joinPath(dir, e->d_name);
        break;
      }
    ::closedir(d);
  }
  return found;
}

}  // namespace

std::string FrontEndFile(const std::string& programDir) {
  std::string f = findNoCase(programDir, kFrontEnd);
  return f.empty() ? findNoCase(programDir, kVariantFrontEnd) : f;
}

}  // namespace dblaunch
