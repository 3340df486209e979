// MsgBox: every message of the program goes through here. It formats the text, logs
// "MsgBox: <text>", and shows it through the Host with the caption "TARNOVW" in front of
// everything, also when the program has no visible window (batch jobs, "/h").
#pragma once
#include <string>
#include <vector>

#include "app/office_library.h"
#include "ui/host.h"

namespace platform {
class DynamicLibrary;
}

namespace app {

// Style flags the program passes (icon and buttons): 16, 48, 64, 20, 36, 52, 68, 17.
constexpr unsigned kMbError = 16;
constexpr unsigned kMbExclamation = 48;
constexpr unsigned kMbInformation = 64;
constexpr unsigned kMbErrorYesNo = 20;
constexpr unsigned kMbQuestionYesNo = 36;
constexpr unsigned kMbExclamationYesNo = 52;
constexpr unsigned kMbInformationYesNo = 68;
constexpr unsigned kMbErrorOkCancel = 17;

int MsgBox(unsigned style, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same with a caption of its own (the "DEBUGSTOP" and first-start boxes).
int MsgBoxCaption(const std::string& caption, unsigned style, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A button of the own-button box: the return value in the low 16 bits, bit 17 marks the default
// button, bit 18 the cancel button.
constexpr unsigned kOwnButtonDefault = 1u << 17;
constexpr unsigned kOwnButtonCancel = 1u << 18;
// A button as XMsgBox of the office library takes it; the list ends with id 0.
struct XMsgBoxButtonC {
  unsigned id;  // return value, with 0x20000 for the default and 0x40000 for the cancel button
  const char* text;
};

struct OwnButtonSpec {
  unsigned word;
  std::string text;
};

// Message box with up to 10 buttons of the program's own choice, shown by XMsgBox of the office
// helper library (loaded for the call unless a loaded library is given). When the library or its
// function is missing, shows "Die Datei 'tarnovxls.dll' kann nicht geöffnet werden." and returns
// the first button's word. *checked receives the check box state (bit 16 of the result).
unsigned OwnButtonMsgBox(platform::DynamicLibrary* office, const std::string& text, const std::string& secondText,
                         unsigned iconFlags, bool* checked, const std::vector<OwnButtonSpec>& buttons);

}  // namespace app
