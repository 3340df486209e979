/*
 * Talks to a tester for master-data transfers over a plain 9600-baud line chosen from the
 * program's port table. FrameLink::open must succeed before exchange, which wraps each command in
 * a command frame and waits for a CR-ended line whose text after the last '$' equals the command
 * checksum of the text before it. The same frame is resent up to kSendAttempts times while the
 * tester answers with the line-error text. answerCode turns the status and answer into the
 * library's error codes.
 */
#include "master_data_link.h"

#include <cstdint>
#include <cstdlib>

#include "app/settings.h"
#include "device/command_frame.h"
#include "device/port_table.h"
#include "driver_log.h"
#include "error_codes.h"
#include "master_data_protocol.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace drv {
namespace {

constexpr int kSendAttempts = 3;

// The library keeps its own copy of the program's core: its port table reads [PORTS] from the
// program's settings file.
void usePortTable() {
  app::Settings& s = app::settings();
  // The default path is set only when none is configured.
  if (s.iniPath.empty()) s.iniPath = platform::configDir() + "TARNOVW.INI";
}

}  // namespace

int settingsPortIndex() {
  usePortTable();
  long number = std::atol(app::MyReadProfileStr(app::kSection, "comport", 9, false).c_str());
  // A missing, non-numeric (atol gives 0) or out-of-range setting falls back to port 1. The result
  // is 0-based, so "3" gives 2.
  if (number < 1 || number > device::kMaxPorts) number = 1;
  return static_cast<int>(number) - 1;
}

bool FrameLink::open(int portIndex) {
  // Closing first releases a port opened earlier, so reopening never leaks it.
  close();
  usePortTable();
  std::string name = device::portDeviceName(portIndex);
  port_ = device::OpenPlainLine(name, 9600);
  if (!port_) {
    log("MasterData open <%s> ERR\r\n", name.c_str());
    return false;
  }
  index_ = portIndex;
  log("MasterData open <%s> OK\r\n", name.c_str());
  return true;
}

void FrameLink::close() {
  if (!port_) return;
  device::PortClose(port_);
  port_.reset();
  index_ = -1;
}

bool FrameLink::readAnswer(std::string& answer, int answerMs) {
  platform::Clock& clock = platform::clock();
  const std::int64_t deadline = clock.tickMs() + answerMs;
  std::string line;
  while (clock.tickMs() < deadline) {
    std::uint8_t b = 0;
    if (!device::PortReadByte(port_.get(), &b)) {
      // While the line is intact, polling continues until the deadline.
      if (device::PortLineBroken(port_.get())) return false;  // no answer can come any more
      continue;
    }
    if (b != '\r') {
      // Control bytes are dropped and a line is capped at 2000 characters.
      if (b >= 0x20 && line.size() < 2000) line.push_back(static_cast<char>(b));
      continue;
    }
    // The last '$' is used, so the answer text itself may contain '$'.
    size_t dollar = line.rfind('$');
    if (dollar != std::string::npos && line.substr(dollar + 1) == device::commandChecksum(line.substr(0, dollar))) {
      answer = line.substr(0, dollar);
      return true;
    }
    line.clear();  // noise or a damaged frame: wait for the next one
  }
  return false;
}

FrameLink::Status FrameLink::exchange(const std::string& text, std::string& answer, int answerMs) {
  if (!port_) return Status::NoAnswer;
  std::string frame = device::commandFrame(text);
  // Only a line-error answer leads to a resend of the same frame. A short write or a timeout ends
  // at once with NoAnswer.
  for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
    if (device::PortWrite(port_.get(), reinterpret_cast<const std::uint8_t*>(frame.data()),
                          static_cast<int>(frame.size())) != static_cast<int>(frame.size())) {
      log("MasterData write ERR <%.40s>\r\n", text.c_str());
      return Status::NoAnswer;
    }
    if (!readAnswer(answer, answerMs)) {
      log("MasterData no answer <%.40s>\r\n", text.c_str());
      return Status::NoAnswer;
    }
    if (answer != masterdata::kLineError) return Status::Ok;
    log("MasterData line error, again <%.40s>\r\n", text.c_str());
  }
  return Status::LineErrors;
}

int answerCode(FrameLink::Status status, const std::string& answer) {
  if (status == FrameLink::Status::NoAnswer) return kErrMdNoAnswer;
  if (status == FrameLink::Status::LineErrors) return kErrMdLineErrors;
  if (answer == masterdata::kTaken) return kOk;
  // Any answer other than the taken or refused texts is treated as coming from the wrong device.
  return answer == masterdata::kRefused ? kErrMdRefused : kErrMdWrongDevice;
}

}  // namespace drv
