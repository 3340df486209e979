#include "app/msgbox.h"

#include <cstdarg>
#include <cstdio>

#include "app/dumplog.h"
#include "app/messages.h"
#include "platform/dynlib.h"

namespace app {
namespace {

std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

int show(const std::string& caption, unsigned style, const std::string& text) {
  Log("MsgBox: <%s>\r\n", text.c_str());
  return ui::host().messageBox(text, caption, style & 0xFFFF);
}

// The C interface of XMsgBox in the office helper library.
struct XMsgBoxButton {
  unsigned id;  // return value, with 0x20000 for the default and 0x40000 for the cancel button
  const char* text;
};
using XMsgBoxFn = int (*)(void* owner, const char* caption, const char* text, const char* checkText,
                          const XMsgBoxButton* buttons, unsigned icon);
using StartTescikFn = int (*)(LogFunction);

}  // namespace

int MsgBox(unsigned style, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return show("TARNOVW", style, text);
}

int MsgBoxCaption(const std::string& caption, unsigned style, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return show(caption, style, text);
}

unsigned OwnButtonMsgBox(platform::DynamicLibrary* office, const std::string& text, const std::string& secondText,
                         unsigned iconFlags, bool* checked, const std::vector<OwnButtonSpec>& buttons) {
  if (checked) *checked = false;
  platform::DynamicLibrary own;
  platform::DynamicLibrary* lib = office;
  if (!lib || !lib->loaded()) {
    lib = &own;
    if (own.load(kOfficeLibrary))
      if (auto start = own.function<StartTescikFn>("START_TESCIK")) start(logFunctionForLibraries());
  }
  auto xmsgbox = lib->loaded() ? lib->function<XMsgBoxFn>("XMsgBox") : nullptr;
  if (!xmsgbox) {
    MsgBox(kMbError, msg::kCannotOpen, kOfficeLibrary);
    return buttons.empty() ? 0 : buttons.front().word;
  }
  std::vector<XMsgBoxButton> list;
  for (size_t i = 0; i < buttons.size() && i < 10; ++i) list.push_back({buttons[i].word, buttons[i].text.c_str()});
  list.push_back({0, nullptr});
  std::string whole = secondText.empty() ? text : text + "\n\n" + secondText;
  Log("MsgBox: <%s>\r\n", whole.c_str());
  unsigned result = static_cast<unsigned>(xmsgbox(nullptr, "TARNOVW", whole.c_str(), nullptr, list.data(), iconFlags));
  if (checked) *checked = (result & 0x10000) != 0;
  return result & 0xFFFF;
}

}  // namespace app
