/*
 * Reads a KALORIN C through a separately loaded library. ReadKalorinC checks the port, hands the
 * library the program's log function and UI host, lets READKALORINC write the image in the data
 * folder and the data file, and then unloads the library. HandleKalorinCResult turns the resulting
 * code into a filter index or a message for the user.
 */
#include "device/kalorin_c_binding.h"

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "device/devlog.h"
#include "device/device_messages.h"
#include "device/driver_library.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "ui/host.h"

namespace device {

int ReadKalorinC(PortListBox& portList, const std::string& tempDataFile, bool* reduced) {
  if (reduced) *reduced = false;
  // A refused port also removes the temporary data file, as every failure does.
  if (!CheckSelectedPort(portList, true)) {
    platform::removeFile(tempDataFile);
    return -1;
  }
  Log("==read KalorinC\r\n");
  int result = -1;
  platform::DynamicLibrary lib;
  // When the library or its read function is missing, result stays -1 and the user sees the
  // port-read message.
  if (lib.load(kReaderCLibrary)) {
    if (auto start = lib.function<StartTescikFn>("START_TESCIK")) start(app::logFunctionForLibraries());
    // The library's progress dialogs and questions go through the program's own UI.
    if (auto setHost = lib.function<SetUiHostFn>("SET_UI_HOST")) setHost(&ui::host());
    if (auto read = lib.function<ReadKalorinCFn>("READKALORINC")) {
      std::string image = app::settings().dataPath + kImageCFileName;
      result = read(nullptr, CurrentPort(), image.c_str(), tempDataFile.c_str());
      auto textMode = lib.function<LastReadTextModeFn>("LAST_READ_TEXTMODE");
      if (result == 1 && textMode && textMode()) {
        Log("KalorinC: text mode data only\r\n");
        app::MsgBox(app::kMbExclamation, "%s", msg::kKalorinCTextModeOnly);
        if (reduced) *reduced = true;
      }
    }
    lib.unload();
  }
  return HandleKalorinCResult(result, tempDataFile);
}

int HandleKalorinCResult(int result, const std::string& tempDataFile) {
  if (result == 1) return kKalorinCFilterIndex;
  // -2 names the image file, -3 the data file and -4 the port. Other codes down to -9, and
  // positive codes other than 1, share the port-read message; lower codes show their number.
  if (result == 0) app::MsgBox(app::kMbError, "%s", msg::kDeviceMemoryEmpty);
  else if (result == -2) app::MsgBox(app::kMbExclamation, msg::kCannotWrite, kImageCFileName);
  else if (result == -3) app::MsgBox(app::kMbExclamation, msg::kCannotWrite, tempDataFile.c_str());
  else if (result == -4) app::MsgBox(app::kMbExclamation, "%s", msg::kPortUnusable);
  else if (result >= -9) app::MsgBox(app::kMbError, "%s", msg::kCannotReadFromPort);
  else app::MsgBox(app::kMbExclamation, msg::kReadingKalorinCFailed, result);
  platform::removeFile(tempDataFile);
  return -1;
}

}  // namespace device
