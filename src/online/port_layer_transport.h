// The tester link on the program's serial port layer: COM ports by index through the port table,
// the port list of the driver library for the automatic search.
#pragma once
#include <memory>

#include "device/comport.h"
#include "online/tester_transport.h"

namespace online {

class PortLayerTransport : public TesterTransport {
 public:
  explicit PortLayerTransport(std::unique_ptr<device::ComPort> port) : port_(std::move(port)) {}
  ~PortLayerTransport() override { device::PortClose(port_); }

  bool setLine(int baud) override;
  int read(std::uint8_t* buffer, int max) override { return device::PortRead(port_.get(), buffer, max); }
  int write(const std::uint8_t* bytes, int n) override { return device::PortWrite(port_.get(), bytes, n); }
  void purge(bool transmit, bool receive) override;
  void setDtr(bool on) override { device::PortSetModemLine(port_.get(), device::ModemLine::Dtr, on); }
  void setRts(bool on) override { device::PortSetModemLine(port_.get(), device::ModemLine::Rts, on); }
  bool queryErrors() override;

 private:
  std::unique_ptr<device::ComPort> port_;
};

class PortLayerPorts : public TesterPorts {
 public:
  std::unique_ptr<TesterTransport> open(int index) override;
  std::vector<int> listPorts() override;
};

}  // namespace online
