/*
 * Runs the tester link over the program's serial port layer. PortLayerTransport owns one opened
 * port, which it closes on destruction. PortLayerPorts opens ports by zero-based index and lists
 * the available ones.
 */
#include "online/port_layer_transport.h"

#include "device/port_selection.h"

namespace online {

bool PortLayerTransport::setLine(int baud) {
  device::LineSettings s;
  device::PortGetLineSettings(port_.get(), s);  // parity checking stays as the port had it
  s.baudRate = baud;
  s.binary = true;
  s.dataBits = 8;
  s.parity = 'N';
  s.stopBits = 1;
  // Software flow control is off, so the binary bytes 0x11 and 0x13 pass unchanged.
  s.xonXoffOut = s.xonXoffIn = false;
  s.nullStrip = false;
  s.xonLimit = 50;
  s.xoffLimit = 500;
  s.xonChar = s.xoffChar = 0;
  return device::PortSetLineSettings(port_.get(), s);
}

void PortLayerTransport::purge(bool transmit, bool receive) {
  if (!port_ || !port_->line) return;
  // When transmit is set, the port's own purge runs and receive is not looked at.
  if (transmit) {
    device::PortPurge(port_.get());
    return;
  }
  if (!receive) return;
  // Only what was received goes; frames still on their way out stay.
  std::uint8_t sink[256];
  // Reads in chunks of at most 256 bytes. The guard bounds the loop if bytes keep arriving.
  for (int guard = 0; guard < 1000; ++guard) {
    int waiting = port_->line->bytesWaiting();
    if (waiting <= 0) break;
    if (port_->line->readWaiting(sink, waiting < 256 ? waiting : 256) <= 0) break;
  }
}

// Reports only whether the line still answers a query for waiting bytes.
bool PortLayerTransport::queryErrors() { return port_ && port_->line && port_->line->bytesWaiting() >= 0; }

std::unique_ptr<TesterTransport> PortLayerPorts::open(int index) {
  // Index 0 opens COM1.
  auto port = device::OpenComm32("\\\\.\\COM" + std::to_string(index + 1));
  if (!port) return nullptr;
  return std::make_unique<PortLayerTransport>(std::move(port));
}

std::vector<int> PortLayerPorts::listPorts() {
  device::RefreshPortList(1);
  return device::PortList();
}

}  // namespace online
