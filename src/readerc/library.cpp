// The exported functions of the model-C reader library tarnovwkc. The program loads it for one
// read, hands it the dump-log function (START_TESCIK) and its UI (SET_UI_HOST), calls
// READKALORINC and frees it again.
#include <dlfcn.h>

#include <cstdint>
#include <string>

#include "app/dumplog.h"
#include "app/settings.h"
#include "device/devlog.h"
#include "platform/paths.h"
#include "readerc/modelc_reader.h"
#include "ui/host.h"

namespace {

constexpr const char* kLibraryVersion = "10.0";

app::LogFunction g_log = nullptr;
readerc::ModelCReader* g_reader = nullptr;  // the read under way, for the dialog procedure
bool g_lastReadTextMode = false;

// Every line goes to the program's log function as its only argument, with CR LF at its end; a
// '%' is doubled because that function formats its first argument.
void toProgramLog(const std::string& line) {
  if (!g_log) return;
  std::string text;
  for (char c : line) text += c == '%' ? std::string("%%") : std::string(1, c);
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  g_log(text.c_str());
}

// The library finds its directory and settings file as the program does: on load, and again at
// each start, should the system keep it loaded between two reads.
void noteSettings() {
  app::Settings& s = app::settings();
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&toProgramLog), &info) && info.dli_fname)
    s.programDir = platform::dirPart(info.dli_fname);
  s.iniPath = platform::configDir() + "TARNOVW.INI";
  device::setLogSink(&toProgramLog);
}

struct LoadTime {
  LoadTime() { noteSettings(); }
} g_loadTime;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int START_TESCIK(app::LogFunction log) {
  g_log = log;
  noteSettings();
  device::Log("TARNOVWKC START v%s prof:<%s>\r\n", kLibraryVersion, app::settings().iniPath.c_str());
  return 1;
}

// The program's UI (a ui::Host), so that the progress dialogs and the cancel question look like
// the program's own.
__attribute__((visibility("default"))) void SET_UI_HOST(void* host) { ui::setHost(static_cast<ui::Host*>(host)); }

__attribute__((visibility("default"))) int READKALORINC(void* owner, int portIndex, const char* imageFile,
                                                         const char* dataFile) {
  readerc::ModelCReader reader;
  g_reader = &reader;
  int result = reader.read(portIndex, imageFile ? imageFile : "", dataFile ? dataFile : "");
  g_lastReadTextMode = reader.usedTextMode();
  g_reader = nullptr;
  ui::setHost(nullptr);  // the program's Host is not kept beyond the read
  return result;
}

// 1 when the last READKALORINC broke off in the memory mode and read only the current values in
// the text mode: the program then warns that the data are reduced.
__attribute__((visibility("default"))) int LAST_READ_TEXTMODE() { return g_lastReadTextMode ? 1 : 0; }

// The progress dialogs' procedure: 0x0110 opens (TRUE), command 2 is Cancel with its question,
// command 6 shows the percentage in the low 16 bits of lparam.
__attribute__((visibility("default"))) std::intptr_t Pr2InfPrcDlg(void* dialog, unsigned message, std::uintptr_t wparam,
                                                                   std::intptr_t lparam) {
  if (message == readerc::ReaderDialog::kInitDialog) return 1;
  if (!g_reader) return 0;
  return g_reader->dialog().handle(message, wparam, lparam);
}

}  // extern "C"
