/*
 * Finds the XDG base and user folders from environment variables, falling back to fixed defaults
 * under home or the system. Path lists are split on ':' with empty entries dropped. xdgUserDir
 * reads user-dirs.dirs in the config home when its variable is unset, and expands a leading $HOME.
 * Every call reads the environment and the file again; nothing is cached.
 */
#include "platform/xdg.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/paths.h"

namespace platform {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Each entry goes through withoutTrailingSlash. "/usr/share::/opt/share" gives two entries,
// because the empty entry between the colons is skipped.
std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ':'))
    if (!item.empty()) out.push_back(withoutTrailingSlash(item));
  return out;
}

}  // namespace

std::string xdgDataHome() {
  std::string v = env("XDG_DATA_HOME");
  if (!v.empty()) return withoutTrailingSlash(v);
  std::string home = homeDir();
  // Without a home this returns "" rather than a relative path.
  return home.empty() ? std::string() : home + "/.local/share";
}

std::vector<std::string> xdgDataDirs() {
  auto dirs = splitList(env("XDG_DATA_DIRS"));
  // An unset or all-empty list falls back to the defaults: XDG_DATA_DIRS=":" gives
  // /usr/local/share and /usr/share.
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

std::string xdgConfigHome() {
  std::string v = env("XDG_CONFIG_HOME");
  if (!v.empty()) return withoutTrailingSlash(v);
  std::string home = homeDir();
  return home.empty() ? std::string() : home + "/.config";
}

std::vector<std::string> xdgConfigDirs() {
  auto dirs = splitList(env("XDG_CONFIG_DIRS"));
  if (dirs.empty()) dirs = {"/etc/xdg"};
  return dirs;
}

std::string xdgUserDir(const std::string& name, const std::string& fallback) {
  std::string var = "XDG_" + name + "_DIR";
  std::string v = env(var.c_str());
  if (!v.empty()) return withoutTrailingSlash(v);
  std::string home = homeDir();
  if (home.empty()) return {};
  // When the file is missing the stream is failed, so the loop is skipped and the fallback is
  // used.
  std::ifstream in(xdgConfigHome() + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    // rfind at position 0 is a prefix test, so a line starting with a space or naming another
    // variable does not match.
    if (line.rfind(var + "=", 0) != 0) continue;
    std::string value = line.substr(var.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // "$HOME/Desktop" becomes home + "/Desktop", because substr(5) keeps the slash.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // A value equal to home itself is skipped, and later lines are still searched before falling
    // back.
    if (!value.empty() && value != home && value != home + "/") return withoutTrailingSlash(value);
  }
  // For DESKTOP with home /home/u and fallback Desktop this gives /home/u/Desktop.
  return home + "/" + fallback;
}

std::string desktopDir() { return xdgUserDir("DESKTOP", "Desktop"); }

std::string userApplicationsDir() {
  std::string d = xdgDataHome();
  return d.empty() ? std::string() : d + "/applications";
}

}  // namespace platform
