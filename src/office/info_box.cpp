/*
 * Drives the office library's info box through functions looked up by name. start loads the
 * library, requires the start, check and stop functions, and opens the box with one cancel button;
 * check polls the box and asks before ending the walk; stop closes it and unloads the library.
 * g_open remembers the box last started so StopInfoBoxAtEnd can close it. The exported
 * tnv_host_progress_* functions let the library draw the box as the Host's progress window,
 * passing a released ui::Progress as an opaque pointer that close deletes.
 */
#include "office/info_box.h"

#include "app/dumplog.h"
#include "app/msgbox.h"
#include "ui/host.h"

namespace office {
namespace {

extern "C" {
typedef int (*StartTescikFn)(app::LogFunction);
typedef void* (*InfStartFn)(void*, const char*, const char*, int, const void*, unsigned);
typedef void (*InfTextFn)(void*, const char*);
typedef int (*InfCheckFn)(void*);
typedef void (*InfStopFn)(void*);
}

InfoBox* g_open = nullptr;

}  // namespace

bool InfoBox::start(const std::string& text) {
  // A box started again first closes the one it holds and unloads the library.
  stop();
  if (!lib_.load(app::kOfficeLibrary)) return false;
  if (auto s = lib_.function<StartTescikFn>("START_TESCIK")) s(app::logFunctionForLibraries());
  auto infStart = lib_.function<InfStartFn>("XMsgInfStart");
  if (!infStart || !lib_.function<InfCheckFn>("XMsgInfCheck") || !lib_.function<InfStopFn>("XMsgInfStop")) return false;
  app::XMsgBoxButtonC cancel{2, "&Abbrechen"};
  handle_ = infStart(nullptr, "TARNOVW", text.c_str(), 0, &cancel, 64);
  g_open = this;
  return handle_ != nullptr;
}

void InfoBox::setText(const std::string& text) {
  if (!handle_) return;
  if (auto f = lib_.function<InfTextFn>("XMsgInfText")) f(handle_, text.c_str());
}

bool InfoBox::check() {
  if (!handle_) return false;
  // A result of 0 or less means no cancel press. After a press, Yes returns true; No stops the
  // box, so later checks return false and the walk runs on without it.
  if (lib_.function<InfCheckFn>("XMsgInfCheck")(handle_) <= 0) return false;
  if (app::MsgBox(app::kMbQuestionYesNo, "Daten-Dateien überprüfung abbrechen?") == ui::IDYES) return true;
  stop();
  return false;
}

void InfoBox::stop() {
  if (handle_) lib_.function<InfStopFn>("XMsgInfStop")(handle_);
  handle_ = nullptr;
  if (g_open == this) g_open = nullptr;
  lib_.unload();
}

void StopInfoBoxAtEnd() {
  if (g_open) g_open->stop();
}

}  // namespace office

// The program's side of the info box: the office library shows it as the Host's progress window.
extern "C" __attribute__((visibility("default"))) void* tnv_host_progress_open(const char* title, const char* text) {
  // The released pointer owns the Progress until tnv_host_progress_close deletes it.
  return ui::host().openProgress(title ? title : "TARNOVW", text ? text : "").release();
}
extern "C" __attribute__((visibility("default"))) void tnv_host_progress_text(void* progress, const char* text) {
  if (progress) static_cast<ui::Progress*>(progress)->setText(text ? text : "");
}
extern "C" __attribute__((visibility("default"))) int tnv_host_progress_pump(void* progress) {
  return progress && static_cast<ui::Progress*>(progress)->pump() ? 1 : 0;
}
extern "C" __attribute__((visibility("default"))) void tnv_host_progress_close(void* progress) {
  delete static_cast<ui::Progress*>(progress);
}
