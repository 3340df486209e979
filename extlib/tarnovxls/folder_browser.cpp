// Stand-in for the office helper library: the folder dialog. Like the message box it has no dialog
// of its own; it asks through the loading program's Host (tnv_host_choose_folder), so the desktop
// shows its folder dialog and a headless run takes the answer script.
#include <dlfcn.h>

#include <cstring>

#include "tarnovxls_log.h"

extern "C" {

typedef int (*HostChooseFolder)(const char* title, const char* initial, char* folder, int size);

__attribute__((visibility("default"))) int FolderBrowser(const char* title, const char* initial, char* folder,
                                                         int size) {
  if (!folder || size <= 0) return 0;
  auto host = reinterpret_cast<HostChooseFolder>(dlsym(RTLD_DEFAULT, "tnv_host_choose_folder"));
  tarnovxls::log("FolderBrowser <%s> <%s>\r\n", title ? title : "", initial ? initial : "");
  if (!host) {
    folder[0] = '\0';
    return 0;
  }
  int chosen = host(title, initial, folder, size);
  if (!chosen) folder[0] = '\0';
  return chosen;
}

}  // extern "C"
