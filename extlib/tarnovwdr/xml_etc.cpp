// XML_ETC: the exchange programs of the KALORIN M and the DORANEX4 keep the tester's exports in a
// folder of their own. Mode 1 (KALORIN M) and mode 5 (DORANEX4) find the newest export there;
// with flag 1 (mode 5) an XML file goes the other way: it is put into the exchange program's
// inbox, from where the exchange program sends it to the tester.
//
// The folder is "<base>/kalorin-m/" or "<base>/doranex4/", the inbox "<base>/doranex4/inbox/";
// base is the key EXCHANGE_DIR of the section [TARNOVW] in TARNOVW.INI, else
// "$XDG_DATA_HOME/tarnovw/exchange".
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "driver_log.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/xdg.h"

namespace {

using drv::log;

// The path buffer the program hands over holds this many bytes (with the terminating NUL).
constexpr size_t kPathBufferSize = 4096;

std::string exchangeBase() {
  platform::IniFile ini(platform::configDir() + "TARNOVW.INI");
  std::string base = ini.readString("TARNOVW", "EXCHANGE_DIR");
  if (base.empty()) base = platform::xdgDataHome() + "/tarnovw/exchange";
  return platform::withTrailingSlash(base);
}

const char* folderOf(int mode) { return mode == 1 ? "kalorin-m/" : mode == 5 ? "doranex4/" : nullptr; }

bool isExport(int mode, const std::string& name) {
  std::string ext = platform::extensionOf(name);
  for (char& c : ext) c = platform::asciiLower(c);
  if (ext == "xml") return true;
  return mode == 5 && (ext == "etc" || ext == "dora");
}

// The newest export (by modification time, then by name) among the folder's regular files;
// links are not followed.
std::string newestExport(const std::string& folder, int mode) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  std::string best;
  struct timespec bestTime {};
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !isExport(mode, name)) continue;
    struct stat st {};
    std::string path = folder + name;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool newer = best.empty() || st.st_mtim.tv_sec > bestTime.tv_sec ||
                 (st.st_mtim.tv_sec == bestTime.tv_sec &&
                  (st.st_mtim.tv_nsec > bestTime.tv_nsec || (st.st_mtim.tv_nsec == bestTime.tv_nsec && path > best)));
    if (newer) {
      best = path;
      bestTime = st.st_mtim;
    }
  }
  ::closedir(dir);
  return best;
}

bool putPath(char* buffer, const std::string& path) {
  if (path.size() >= kPathBufferSize) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

extern "C" int XML_ETC(void* /*owner*/, char* path, int mode, int flag) {
  const char* folder = folderOf(mode);
  if (!path || !folder) {
    log("XML_ETC mode %d: no exchange program for this mode\r\n", mode);
    return 0;
  }
  std::string dir = exchangeBase() + folder;
  if (flag == 1) {
    // Hand the XML file over: a copy in the inbox, under its own name.
    if (mode != 5) return 0;
    std::string source(path, strnlen(path, kPathBufferSize));
    std::string inbox = dir + "inbox/";
    std::string copy = inbox + platform::fileNamePart(source);
    if (source.empty() || !platform::makeDirs(inbox) || !platform::copyFile(source, copy) || !putPath(path, copy)) {
      log("XML_ETC mode 5: <%s> cannot be handed to the exchange program in <%s>\r\n", source.c_str(), inbox.c_str());
      return 0;
    }
    log("XML_ETC mode 5: <%s> handed over as <%s>\r\n", source.c_str(), copy.c_str());
    return 1;
  }
  std::string found = newestExport(dir, mode);
  if (found.empty() || !putPath(path, found)) {
    log("XML_ETC mode %d: no export in <%s>\r\n", mode, dir.c_str());
    return 0;
  }
  log("XML_ETC mode %d: newest export <%s>\r\n", mode, found.c_str());
  return 1;
}
