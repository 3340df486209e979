/*
 * Reads a KALORIN 204 tester directly over a serial port, without the driver library. Open204Port
 * opens the port at 9600 baud, keeps the identification reply in a file-wide string, sends the
 * keys into the transfer menu and switches to 28800 baud. Check204Present waits for a run of XON
 * bytes. Read204Memory then pulls the memory image byte by byte with echoes, confirms a checksum,
 * saves the raw image with the identification and decodes the image into the data file.
 * ReadKalorin204 calls them in this order and turns their results into messages.
 */
#include "device/kalorin204.h"

#include <cmath>
#include <new>
#include <vector>

#include "app/msgbox.h"
#include "app/settings.h"
#include "device/command_frame.h"
#include "device/devlog.h"
#include "device/device_messages.h"
#include "device/kalorin204_decoder.h"
#include "device/port_table.h"
#include "device/progress.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ui/host.h"

namespace device {
namespace {

// The most characters read for the identification reply.
constexpr int kIdReplySize = 251;
// Presence needs 12 XON bytes in a row within 15 seconds.
constexpr int kPresenceXons = 12;
constexpr std::int64_t kPresenceTimeoutMs = 15000;
constexpr std::uint8_t kXon = 0x11;
// The tester's answer when the sent sum matches its own.
constexpr std::uint8_t kSumConfirmed = '>';

// Cleared at each open and set by Open204Port; it is appended to the saved image and passed to the
// decoder.
std::string g_idReply;

// The tester's own message boxes, in English, with the caption "KALO".
void kaloBox(const char* text) { ui::host().messageBox(text, msg::kKaloCaption, ui::mb::kIconError); }

// The plain line, with parity checks off and the 204's flow-control limits.
LineSettings lineFor204(ComPort* port, int baud) {
  LineSettings s = PlainLineSettings(port, baud);
  s.parityCheck = false;
  s.xonLimit = 200;
  s.xoffLimit = 200;
  return s;
}

}  // namespace

const std::string& Kalorin204IdReply() { return g_idReply; }

void Send204Command(ComPort* port, const std::string& text, bool wait) {
  if (wait) platform::clock().sleepMs(500);
  std::string frame = commandFrame(text);
  for (char c : frame) {
    std::uint8_t b = static_cast<std::uint8_t>(c);
    // The frame is written one byte per call.
    PortWrite(port, &b, 1);
  }
  Log("WS:%s $%s\r\n", text.c_str(), frame.substr(text.size() + 1).c_str());
}

std::unique_ptr<ComPort> Open204Port(int portIndex) {
  g_idReply.clear();
  // For an index out of range the result is nullptr; the old reply is already cleared.
  if (portIndex < 0 || portIndex >= kMaxPorts) return nullptr;
  auto port = OpenComm32(portDeviceName(portIndex));
  if (!port) return nullptr;
  PortSetLineSettings(port.get(), lineFor204(port.get(), 9600));
  PortPurge(port.get());

  // At most two tries, 200 ms apart; they stop at a reply that contains "KALORIN204" or at a
  // broken line.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Send204Command(port.get(), "IDN0?", true);
    g_idReply = PortReadLine(port.get(), kIdReplySize);
    if (g_idReply.find("KALORIN204") != std::string::npos) break;
    if (PortLineBroken(port.get())) break;
    BusyDelay(200);
  }
  // The keys that lead the tester into its transfer menu; it goes on even without an answer, but
  // not on a line that hung up: no key can reach the tester, and the presence check fails at once.
  if (!PortLineBroken(port.get())) {
    for (const char* key : {"SWITCH0!PC", "TASTE0!DOWN", "TASTE0!DOWN", "TASTE0!DOWN", "TASTE0!DOWN", "TASTE0!START",
                            "TASTE0!DOWN"})
      Send204Command(port.get(), key, true);
  }

  platform::clock().sleepMs(100);
  PortSetLineSettings(port.get(), lineFor204(port.get(), 28800));
  // The purge drops whatever arrived at the old speed.
  PortPurge(port.get());
  return port;
}

int Check204Present(ComPort* port) {
  Log("-----exist ?\r\n");
  CancellableProgress dialog(msg::kReadMemoryTitle, msg::kSearchingDevice, msg::kCancelReadingQuestion);
  PortPurge(port);
  PortWriteByte(port, 0x00);
  platform::Clock& clock = platform::clock();
  std::int64_t start = clock.tickMs();
  int count = 0;
  while (clock.tickMs() - start < kPresenceTimeoutMs && count < kPresenceXons) {
    // A cancel ends the wait and counts as not present.
    if (dialog.pump()) break;
    std::uint8_t b = 0;
    if (!PortReadByte(port, &b)) {
      if (PortLineBroken(port)) break;  // a line that hung up answers no more: not present
      continue;
    }
    // Any other byte restarts the count: XON XON 0x41 XON leaves the count at 1.
    count = b == kXon ? count + 1 : 0;
  }
  if (count >= kPresenceXons) {
    Log(" - YES 11 -----\r\n");
    return 1;
  }
  Log(" - NO 11 -----\r\n");
  return 0;
}

int Read204Memory(ComPort* port, const std::string& imagePath, const std::string& dataPath) {
  PortPurge(port);
  for (std::uint8_t b : {0x84, 0x00, 0xF8, 0x00}) PortWriteByte(port, b);
  Log("----- read ---\r\n");

  std::string image;
  try {
    image.assign(k204ImageSize, '\0');
  } catch (const std::bad_alloc&) {
    // If the image cannot be allocated, the result is -1 and nothing is read.
    return -1;
  }

  int stored = 0;
  std::uint8_t sum = 0;
  {
    CancellableProgress dialog(msg::kKalorinReadTitle, "", msg::kCancelReadingQuestion);
    for (int i = 1; i <= k204ImageSize; ++i) {
      // Example: i = 1 gives 0 percent, since the byte being read is not yet counted.
      int percent = static_cast<int>(std::lround((i - 1) * 100.0 / k204ImageSize));
      if (percent > 100) percent = 100;
      // Messages are pumped on every 100th byte; between those only the cancel flag is checked.
      bool cancelled = i % 100 == 0 ? dialog.pump() : dialog.cancelled();
      dialog.setPercent(percent);
      if (cancelled) break;
      std::uint8_t b = 0;
      if (!PortReadByte(port, &b)) {
        Log("MsgBox 204: rd data");
        kaloBox(msg::kCantReadKaloData);
        break;
      }
      PortWriteByte(port, b);  // the tester sends the next byte once it has its echo
      image[static_cast<size_t>(i - 1)] = static_cast<char>(b);
      // The sum wraps at 8 bits: 200 + 100 gives 44.
      sum = static_cast<std::uint8_t>(sum + b);
      ++stored;
    }
  }
  // A cancel or a missing byte both give -2; only the missing byte shows the tester's box.
  if (stored < k204ImageSize) return -2;

  Log("--read %d\r\n", k204ImageSize);
  PortWriteByte(port, sum);
  std::uint8_t answer = 0;
  if (!PortReadByte(port, &answer)) {
    Log("timeout1\r\n");
    return -2;
  }
  if (answer != kSumConfirmed) {
    Log("MsgBox 204: chk");
    kaloBox(msg::kKaloChecksumError);
    return -2;
  }
  Log("--download OK\r\n");
  for (int i = 0; i < 4; ++i) PortWriteByte(port, 0xFF);

  // A copy of the memory for the service, with the identification behind it; a failure to keep
  // it does not stop the decoding.
  platform::writeFileAtomic(imagePath, image + g_idReply + std::string(1, '\0'));

  // A null decode result gives 0, which ReadKalorin204 shows as an empty memory. A data file that
  // cannot be written gives -3.
  auto data = decode204Image(Image204(image), g_idReply);
  if (data && !data->writeTo(dataPath)) {
    Log("MsgBox 204: dat file");
    kaloBox(msg::kNoKalo204DatFile);
    return -3;
  }
  Log("OK\r\n");
  return data ? 1 : 0;
}

int ReadKalorin204(PortListBox& portList, const std::string& tempDataFile) {
  Log("==read Kalorin 204\r\n");
  if (!CheckSelectedPort(portList, true)) return -1;
  auto port = Open204Port(CurrentPort());
  if (!port) return -1;
  if (!Check204Present(port.get())) {
    if (app::MsgBox(app::kMbErrorOkCancel, "%s", msg::kKalorin204Instruction) != ui::IDOK) {
      PortClose(port);
      return -1;
    }
    // The second check runs only after the instruction box was answered OK.
    if (!Check204Present(port.get())) {
      app::MsgBox(app::kMbError, "%s", msg::kDeviceNotRecognised);
      PortClose(port);
      return -1;
    }
  }
  int result;
  {
    ui::WaitCursor wait;
    // The raw image goes to the data folder; the decoded data goes to the temporary data file.
    result = Read204Memory(port.get(), app::settings().dataPath + k204ImageFileName, tempDataFile);
  }
  PortClose(port);
  // -1, -2 and -3 all show the same read error.
  if (result < 0) {
    app::MsgBox(app::kMbError, "%s", msg::kReadError);
    return -1;
  }
  if (result == 0) {
    app::MsgBox(app::kMbError, "%s", msg::kDeviceMemoryEmpty);
    return -1;
  }
  return k204FilterIndex;
}

}  // namespace device
