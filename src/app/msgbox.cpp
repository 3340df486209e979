/*
 * Formats and shows the program's message boxes. MsgBox and MsgBoxCaption format printf-style
 * text, log it and hand it to the Host with the style cut to 16 bits. OwnButtonMsgBox instead
 * calls XMsgBox from the office library, packing the buttons into a list that ends with id 0, and
 * splits the result into the button word and the check-box bit 16. tnv_host_own_button_box is the
 * reverse path: it unpacks the same list and bits into a Host request and packs the Host's answer
 * back into that layout.
 */
#include "app/msgbox.h"

#include <cstdarg>
#include <cstdio>

#include "app/dumplog.h"
#include "app/front_keeper.h"
#include "app/messages.h"
#include "platform/dynlib.h"

namespace app {
namespace {

// Two passes: the first measures the text on a copy of the list, because vsnprintf consumes a
// va_list and the second pass still needs the original. A negative count (format error) or zero
// yields an empty string.
std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  // One extra byte so vsnprintf has room for its terminating zero; the resize then drops it again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

int show(const std::string& caption, unsigned style, const std::string& text) {
  Log("MsgBox: <%s>\r\n", text.c_str());
  // Lives until messageBox returns, so the box stays in front for the whole time it is shown.
  KeptInFront keeper(caption);
  // Only the low 16 bits of the style reach the Host; higher bits are cut off here.
  return ui::host().messageBox(text, caption, style & 0xFFFF);
}

using XMsgBoxButton = XMsgBoxButtonC;
using XMsgBoxFn = int (*)(void* owner, const char* caption, const char* text, const char* checkText,
                          const XMsgBoxButton* buttons, unsigned icon);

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
  // Cleared first so that the early return when XMsgBox is missing also reports the box as
  // unchecked.
  if (checked) *checked = false;
  platform::DynamicLibrary own;
  platform::DynamicLibrary* lib = office;
  // With no library given, or one not loaded, a local one is loaded just for this call.
  if (!lib || !lib->loaded()) {
    lib = &own;
    LoadOfficeLibrary(own);
  }
  auto xmsgbox = lib->loaded() ? lib->function<XMsgBoxFn>("XMsgBox") : nullptr;
  if (!xmsgbox) {
    MsgBox(kMbError, msg::kCannotOpen, kOfficeLibrary);
    // The fallback answer when the box cannot be shown: the first button's word, or 0 with no
    // buttons.
    return buttons.empty() ? 0 : buttons.front().word;
  }
  std::vector<XMsgBoxButton> list;
  // At most 10 buttons are passed and any extra ones are dropped. The text pointers borrow from
  // the specs, which outlive the call.
  for (size_t i = 0; i < buttons.size() && i < 10; ++i) list.push_back({buttons[i].word, buttons[i].text.c_str()});
  // The {0, nullptr} entry ends the list for XMsgBox.
  list.push_back({0, nullptr});
  std::string whole = secondText.empty() ? text : text + "\n\n" + secondText;
  Log("MsgBox: <%s>\r\n", whole.c_str());
  unsigned result = static_cast<unsigned>(xmsgbox(nullptr, "TARNOVW", whole.c_str(), nullptr, list.data(), iconFlags));
  // Bit 16 of the raw result carries the check box, and the low 16 bits carry the chosen button's
  // word.
  if (checked) *checked = (result & 0x10000) != 0;
  return result & 0xFFFF;
}

}  // namespace app

// The program's side of the office library's message box: the library calls this (looked up in
// the running program) so that its box is shown by the Host like every other message.
extern "C" __attribute__((visibility("default"))) int tnv_host_own_button_box(
    const char* caption, const char* text, const char* checkText, const app::XMsgBoxButtonC* buttons, unsigned icon) {
  ui::OwnButtonRequest request;
  // A null caption falls back to "TARNOVW", and null texts become empty strings.
  request.caption = caption ? caption : "TARNOVW";
  request.text = text ? text : "";
  request.checkBoxText = checkText ? checkText : "";
  request.iconFlags = icon;
  // Stops at the id-0 end marker, at a null list, or after 10 buttons, whichever comes first.
  for (int i = 0; buttons && buttons[i].id && i < 10; ++i)
    request.buttons.push_back(ui::OwnButton{static_cast<int>(buttons[i].id & 0xFFFF), buttons[i].text ? buttons[i].text : "",
                                            (buttons[i].id & app::kOwnButtonDefault) != 0,
                                            (buttons[i].id & app::kOwnButtonCancel) != 0});
  ui::OwnButtonResult r = ui::host().ownButtonBox(request);
  // Packs the answer in the layout OwnButtonMsgBox expects: the button value in the low 16 bits,
  // plus 0x10000 when the box was checked.
  return (r.value & 0xFFFF) | (r.checked ? 0x10000 : 0);
}

