/*
 * Keeps one process-wide error detail that the driver library fills during a conversion and that
 * ShowDeviceError passes back, so the library's message can show it; ResetErrorDetail clears it
 * before each job. ShowDeviceError and RunXmlEtc each load the driver library for one call.
 * MakeFileWritable tests a path before a job writes to it.
 */
#include "device/device_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "app/messages.h"
#include "app/msgbox.h"
#include "device/driver_library.h"

namespace device {

int& ErrorDetail() {
  // A function-local static, so every caller shares the same int.
  static int detail = 0;
  return detail;
}

void ResetErrorDetail() { ErrorDetail() = 0; }

void ShowDeviceError(int code, const std::string& text1, const std::string& text2) {
  DriverLibrary lib;
  if (!lib.bind()) return;
  if (auto show = lib.function<DevErrMessageFn>("DEVERRMESSAGEFUN"))
    show(nullptr, "TARNOVW", code, text1.c_str(), text2.c_str(), ErrorDetail());
  lib.release();
}

int MakeFileWritable(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0) {
    if (::access(path.c_str(), W_OK) == 0) return 0;
  } else {
    // O_EXCL and O_NOFOLLOW make the probe fail, not write through, if anything or a link takes
    // the name meanwhile. The probe file is removed, so the check leaves nothing behind.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(path.c_str());
      return 0;
    }
  }
  app::MsgBox(app::kMbExclamation, msg::kCannotWrite, path.c_str());
  return -1;
}

int RunXmlEtc(std::string& path, int mode, int flag) {
  DriverLibrary lib;
  auto xmlEtc = lib.bind() ? lib.function<XmlEtcFn>("XML_ETC") : nullptr;
  if (!xmlEtc) {
    // Without the exchange function the user is told, and chooses the file instead.
    lib.release();
    app::MsgBox(app::kMbExclamation, msg::kCannotOpen, "XML_ETC");
    return 0;
  }
  std::vector<char> buffer(4096, '\0');
  // At most 4095 bytes are copied, and the last byte keeps the vector's zero, so the buffer stays
  // terminated; a longer path is cut.
  std::strncpy(buffer.data(), path.c_str(), buffer.size() - 1);
  int result = xmlEtc(nullptr, buffer.data(), mode, flag);
  // path changes only on a nonzero result.
  if (result) path = buffer.data();
  lib.release();
  return result;
}

}  // namespace device
