/*
 * Writes the program group and desktop shortcuts as desktop entry files and records where they
 * went. DesktopEntryText builds the file text, using QuoteExecArgument and escapeValue for the
 * Exec line. AppendStartMenu chooses the folder, writes the entry, marks it executable and stores
 * the folder and file under settings keys numbered by inst.linkNumber, which it advances.
 * inst.lastGroupFolder persists between calls, so a group folder is recorded once.
 */
#include "setup/start_menu.h"

#include <sys/stat.h>

#include "app/dumplog.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/xdg.h"

namespace setup {
namespace {

// Backslashes of a desktop entry's string value are escaped once more.
std::string escapeValue(const std::string& v) {
  std::string out;
  for (char c : v) {
    // Each backslash becomes two, and newline, tab and carriage return become \n, \t and \r.
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

}  // namespace

std::string QuoteExecArgument(const std::string& arg) {
  std::string out;
  bool quote = arg.empty();
  for (char c : arg) {
    // Every character that gets a backslash is also in this list, so an escaped argument is always
    // quoted.
    if (std::string(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string::npos) quote = true;
    if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
    out.push_back(c);
    // A percent sign is doubled so that it does not read as a field code.
    if (c == '%') out.push_back('%');
  }
  // For example "/opt/My Dir/app" becomes "\"/opt/My Dir/app\"". An empty argument becomes two
  // quotes.
  return quote ? "\"" + out + "\"" : out;
}

std::string DesktopEntryText(const std::string& item, const std::string& targetDir, const std::string& targetFile) {
  std::string target = platform::joinPath(targetDir, targetFile);
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + escapeValue(item) + "\n";
  text += "Comment=" + escapeValue(item) + "\n";
  // The quoting backslashes are escaped again here, so a "$" in the target ends up as \\$ in the
  // file.
  text += "Exec=" + escapeValue(QuoteExecArgument(target)) + "\n";
  // Path has no trailing slash.
  text += "Path=" + escapeValue(platform::withoutTrailingSlash(targetDir)) + "\n";
  // The icon is a picture of the program's name beside it, when the kit brings one.
  if (platform::fileExists(target + ".png")) text += "Icon=" + escapeValue(target + ".png") + "\n";
  text += "Terminal=false\n";
  text += "Categories=Office;\n";
  return text;
}

int AppendStartMenu(Installation& inst, const std::string& group, const std::string& item,
                    const std::string& targetDir, const std::string& targetFile, int iconNumber, bool onDesktop) {
  app::Log("AppendStartMenu:\r\n");
  app::Log("  folder=<%s>\r\n", group.c_str());
  app::Log("  item=<%s>\r\n", item.c_str());
  app::Log("  TargetDir=<%s>\r\n", targetDir.c_str());
  app::Log("  TargetFile=<%s>\r\n", targetFile.c_str());
  app::Log("  iconNum=%d OnDesktop=%d\r\n", iconNumber, onDesktop ? 1 : 0);

  std::string folder;
  if (onDesktop) {
    folder = platform::desktopDir();
    if (folder.empty() || !platform::makeDirs(folder)) {
      app::Log("AppendStartMenu err1\r\n");
      return 0;
    }
  } else {
    std::string apps = platform::userApplicationsDir();
    // Without an applications folder the group folder stays empty and the function fails.
    folder = apps.empty() ? std::string() : platform::joinPath(apps, group);
    if (folder.empty() || !platform::makeDirs(folder)) {
      app::Log("AppendStartMenu err2\r\n");
      return 0;
    }
    // Only a change of folder writes "uninstpath", under the number of the first link placed in
    // that folder.
    if (folder != inst.lastGroupFolder) {
      app::MyWriteReg(platform::RegRoot::CurrentUser, app::kSection, "uninstpath" + std::to_string(inst.linkNumber),
                      folder, true);
      inst.lastGroupFolder = folder;
    }
  }
  std::string link = platform::joinPath(folder, item + ".desktop");
  bool ok = platform::writeFileAtomic(link, DesktopEntryText(item, targetDir, targetFile));
  // Desktops start only launchers that are marked executable.
  if (ok) ok = ::chmod(link.c_str(), 0755) == 0;
  if (ok && onDesktop)
    app::MyWriteReg(platform::RegRoot::CurrentUser, app::kSection, "uninstfile" + std::to_string(inst.linkNumber), link,
                    true);
  // A write that was tried uses up its number even when it fails. The early returns above leave
  // the number unchanged.
  inst.linkNumber++;
  app::Log("AppendStartMenu end\r\n");
  // iconNumber is only logged.
  return ok ? 1 : 0;
}

}  // namespace setup
