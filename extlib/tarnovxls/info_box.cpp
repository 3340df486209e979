// The info box of the office helper library: a text with a cancel button that the caller updates
// and asks whether the button was pressed. The box is the program's own progress window (its Host),
// reached through functions the program exports, so it is a Qt window on the desktop and a line on
// standard error headless.
#include <dlfcn.h>

#include <string>

#include "office_run.h"

extern "C" {
typedef void* (*ProgressOpenFn)(const char* title, const char* text);
typedef void (*ProgressTextFn)(void* progress, const char* text);
typedef int (*ProgressPumpFn)(void* progress);
typedef void (*ProgressCloseFn)(void* progress);
}

namespace {

struct InfoBox {
  void* progress = nullptr;
  int pressed = 0;
};

template <typename Fn>
Fn programFunction(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* XMsgInfStart(void* owner, const char* caption,
                                                                     const char* text, int reserved,
                                                                     const void* button, unsigned icon) {
  (void)owner, (void)reserved, (void)button, (void)icon;
  auto* box = new InfoBox;
  if (auto open = programFunction<ProgressOpenFn>("tnv_host_progress_open"))
    box->progress = open(caption ? caption : "TARNOVW", text ? text : "");
  tnvxls::xlsLog("XMsgInfStart <%s>\r\n", text ? text : "");
  return box;
}

extern "C" __attribute__((visibility("default"))) void XMsgInfText(void* handle, const char* text) {
  auto* box = static_cast<InfoBox*>(handle);
  if (!box || !box->progress) return;
  if (auto set = programFunction<ProgressTextFn>("tnv_host_progress_text")) set(box->progress, text ? text : "");
}

extern "C" __attribute__((visibility("default"))) int XMsgInfCheck(void* handle) {
  auto* box = static_cast<InfoBox*>(handle);
  if (!box) return 0;
  if (box->progress)
    if (auto pump = programFunction<ProgressPumpFn>("tnv_host_progress_pump"))
      if (pump(box->progress)) box->pressed = 1;
  return box->pressed;
}

extern "C" __attribute__((visibility("default"))) void XMsgInfStop(void* handle) {
  auto* box = static_cast<InfoBox*>(handle);
  if (!box) return;
  if (box->progress)
    if (auto close = programFunction<ProgressCloseFn>("tnv_host_progress_close")) close(box->progress);
  tnvxls::xlsLog("XMsgInfStop\r\n");
  delete box;
}
