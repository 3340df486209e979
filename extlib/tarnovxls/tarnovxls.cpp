// Stand-in for the office helper library: the message box with the program's own buttons.
#include <dlfcn.h>

namespace tnvxls {
// Set by START_TESCIK; every function of the library logs through it.
extern void (*g_log)(const char*, ...);
}  // namespace tnvxls
using tnvxls::g_log;

extern "C" {

typedef void (*TnvLogFunction)(const char* format, ...);

struct XMsgBoxButton {
  unsigned id;
  const char* text;
};

typedef int (*HostOwnButtonBox)(const char* caption, const char* text, const char* checkText,
                                const XMsgBoxButton* buttons, unsigned icon);

__attribute__((visibility("default"))) int START_TESCIK(TnvLogFunction log) {
  g_log = log;
  if (g_log) g_log("tarnovxls START_TESCIK\r\n");
  return 1;
}

__attribute__((visibility("default"))) int XMsgBox(void* owner, const char* caption, const char* text,
                                                   const char* checkText, const XMsgBoxButton* buttons,
                                                   unsigned icon) {
  (void)owner;
  auto host = reinterpret_cast<HostOwnButtonBox>(dlsym(RTLD_DEFAULT, "tnv_host_own_button_box"));
  if (g_log) g_log("XMsgBox <%s>\r\n", text ? text : "");
  if (host) return host(caption, text, checkText, buttons, icon);
  return buttons && buttons[0].id ? static_cast<int>(buttons[0].id & 0xFFFF) : 0;
}

}  // extern "C"
