/*
 * Resolves the folders the program uses in a fixed order: environment variables first, then the
 * system (the executable's link in /proc, the password database, user-dirs.dirs), then fixed
 * fallbacks. It also provides string helpers for '/' separated paths, which the lookups themselves
 * use. Nothing is cached: each call reads the environment again, and configDir() creates its
 * folder whenever it is missing.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/files.h"

namespace platform {
namespace {

// Set by setProgramDirForTesting; empty means no override is in force.
std::string g_programDirOverride;

// A variable that is set but empty counts as unset, so an exported empty value still yields the
// fallback.
std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

}  // namespace

// Tries, in order, the test override, TARNOVW_PROGRAM_DIR, the /proc/self/exe link, and finally
// "./".
std::string programDir() {
  if (!g_programDirOverride.empty()) return g_programDirOverride;
  if (const char* v = std::getenv("TARNOVW_PROGRAM_DIR"); v && *v) return withTrailingSlash(v);
  char buf[PATH_MAX];
  // readlink writes no terminator, so one byte is kept free for the 0 written below.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  buf[n] = 0;
  // dirPart keeps the last '/': "/opt/app/bin/prog" gives "/opt/app/bin/".
  return dirPart(buf);
}

void setProgramDirForTesting(const std::string& dir) {
  g_programDirOverride = dir.empty() ? std::string() : withTrailingSlash(dir);
}

std::string currentDir() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? withTrailingSlash(buf) : std::string();
}

std::string homeDir() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

std::string configDir() {
  // Falls back from XDG_CONFIG_HOME to ~/.config, and to the temporary folder when there is no
  // home at all.
  std::string base = envOr("XDG_CONFIG_HOME", homeDir().empty() ? std::string() : homeDir() + "/.config");
  if (base.empty()) base = tempDir();
  std::string dir = withTrailingSlash(base) + "tarnovw/";
  // Asked for at every settings read: one look at the folder itself, and its parents only when it
  // is missing.
  if (!isDirectory(dir)) makeDirs(dir);
  return dir;
}

std::string documentsDir() {
  if (const char* d = std::getenv("XDG_DOCUMENTS_DIR"); d && *d) return withoutTrailingSlash(d);
  std::string home = homeDir();
  if (home.empty()) return {};
  // user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Dokumente"
  std::string cfg = envOr("XDG_CONFIG_HOME", home + "/.config");
  // A missing file makes the first getline fail, so the result is ~/Documents.
  std::ifstream in(cfg + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string v = line.substr(key.size());
    // With home "/home/u", the line XDG_DOCUMENTS_DIR="$HOME/Docs" gives "/home/u/Docs"; an entry
    // naming the home itself is passed over and the search goes on.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    if (!v.empty() && v != home && v != home + "/") return withoutTrailingSlash(v);
  }
  return home + "/Documents";
}

std::string tempDir() { return withoutTrailingSlash(envOr("TMPDIR", "/tmp")); }

std::string runtimeDir() { return withoutTrailingSlash(envOr("XDG_RUNTIME_DIR", tempDir())); }

// joinPath("", "x") gives "x", and joinPath("a/", "x") gives "a/x" with no doubled slash.
std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return withTrailingSlash(dir) + name;
}

std::string withTrailingSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

std::string withoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string fileNamePart(const std::string& path) {
  auto p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string dirPart(const std::string& path) {
  auto p = path.find_last_of('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string extensionOf(const std::string& path) {
  std::string name = fileNamePart(path);
  // Only the last dot counts: "a.tar.gz" gives "gz", and ".profile" gives "profile".
  auto p = name.find_last_of('.');
  return p == std::string::npos ? std::string() : name.substr(p + 1);
}

}  // namespace platform
