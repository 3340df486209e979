#include "app/folder_dialog.h"

#include <cstring>
#include <vector>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/office_library.h"
#include "platform/files.h"
#include "ui/host.h"

namespace app {
namespace {

constexpr size_t kFolderBuffer = 262;
constexpr size_t kTitleMax = 299;

using FolderBrowserFn = int (*)(const char* title, const char* initial, char* folder, int size);

// The folder itself when it exists, else its nearest existing parent; "" when none is left.
std::string existingStart(std::string folder) {
  while (!folder.empty() && !platform::isDirectory(folder)) {
    size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    folder.erase(slash);
  }
  return folder;
}

}  // namespace

int SelectDevDataDir(std::string& folder, const char* title) {
  Log("SelectDevDataDir(dirBuf=<%s> sTitle=<%s>)\r\n", folder.c_str(), title ? title : "NULL");
  std::string start = existingStart(folder);
  platform::DynamicLibrary office;
  auto browse = LoadOfficeLibrary(office) ? office.function<FolderBrowserFn>("FolderBrowser") : nullptr;
  if (!browse) {
    MsgBox(kMbError, msg::kCannotOpen, kOfficeLibrary);
    Log("-------- EditFile lib_err\r\n");
    folder.clear();
    return kFolderNotChosen;
  }
  std::string caption = "TARNOVW";
  if (title) caption = (caption + " - " + title).substr(0, kTitleMax);
  std::vector<char> buffer(kFolderBuffer, '\0');
  std::strncpy(buffer.data(), start.c_str(), kFolderBuffer - 1);
  int chosen = browse(caption.c_str(), start.c_str(), buffer.data(), static_cast<int>(kFolderBuffer));
  buffer.back() = '\0';
  if (!chosen || !buffer[0]) {
    folder.clear();
    return kFolderNotChosen;
  }
  folder = buffer.data();
  return kFolderChosen;
}

}  // namespace app

// The program's side of the office library's folder dialog: the library calls this (looked up in
// the running program), so the Host shows the dialog or takes the scripted answer.
extern "C" __attribute__((visibility("default"))) int tnv_host_choose_folder(const char* title, const char* initial,
                                                                            char* folder, int size) {
  if (!folder || size <= 0) return 0;
  auto chosen = ui::host().chooseFolder(title ? title : "TARNOVW", initial ? initial : "");
  if (!chosen || chosen->empty() || chosen->size() >= static_cast<size_t>(size)) return 0;
  std::memcpy(folder, chosen->c_str(), chosen->size() + 1);
  return 1;
}
