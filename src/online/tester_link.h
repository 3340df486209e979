// The link to the testers of the on-line test: the LUXATOR 5 receiver, the NANOVEX and the plug-in
// testers RZT and RZTH. It opens the port with the line each tester needs, tells an RZTH by its
// identification, searches the ports for a plug-in tester, reads and writes with a trace of every
// byte, re-opens after a write error or a silence, and sends the test's settings and answers to
// the plug-in tester as command frames ("C", code, value, CR).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/guided_test_state.h"
#include "online/link_state.h"
#include "online/tester_transport.h"

namespace online {

// The retry question of the automatic port search.
inline constexpr const char* kNoTesterFound =
    "Von der selektierten Schnittstelle %s können keine Gerätedaten gelesen werden.\nBitte prüfen Sie, ob das "
    "Gerät korrekt angeschlossen ist und versuchen Sie es erneut.";

class TesterLink : public RecordSource {
 public:
  static constexpr std::int64_t kHoldOffMs = 2000;
  static constexpr std::int64_t kPluginSearchMs = 3000;

  explicit TesterLink(TesterPorts& ports) : ports_(ports) {}
  ~TesterLink() override { CloseTesterPort(); }

  LinkState state;
  int pmode = 0;          // 1: test station (port values 0 "USB-COM" and 1..9)
  int currentPort = 0;    // the current port of the settings
  // The configuration dialog that the retry question opens; returns the chosen port value.
  std::function<std::optional<int>()> configurationDialog;
  // Runs after every successful open (the decoders forget their stabiliser and plug-in mark).
  std::function<void()> onPortOpened;

  // Opens "\\.\COM<index+1>" and sets the line.
  int ReadL5DeviceOpenComm__(int index, int baud);
  // Opens with the baud rate of the run's tester, trying the RZTH identification first.
  int ReadL5DeviceOpenComm_(GuidedTestState* dlg, int index);
  // Watches the open port for up to 3 s for the start of a plug-in tester record.
  int ReadL5DeviceOpenCheckPlugin();
  int ConnectTester(GuidedTestState* dlg, int port, bool search);
  void CloseTesterPort();
  void PurgeTesterPort(int both) override;
  int ComRd(std::uint8_t* buffer, int max) override;
  int ComWR(const std::uint8_t* bytes, int length);
  int ComWR(const char* text) { return ComWR(reinterpret_cast<const std::uint8_t*>(text), -1); }
  void SetRzthTransfer(int fetch) override;
  void SendTestSettings(GuidedTestState& dlg);
  // answer: 99 none, 100 cooker group, 200 frequency converter drive.
  void SendQuestionAnswers(int answer);
  void SendFinishOrReset(int reset);

  // RecordSource
  LinkState& linkState() override { return state; }
  bool hasPort() const override { return port_ != nullptr; }
  void clearLineErrors() override;
  void reopenAfterSilence(GuidedTestState* dialog) override;

 private:
  void wait(int ms);  // the pauses of the protocol: ms + 50
  int openedWith(int index, int baud);
  void sendFrame(int code, int value);

  TesterPorts& ports_;
  std::unique_ptr<TesterTransport> port_;
  bool reopening_ = false;  // a write error while re-opening does not re-open again
};

// The value of the phases list as the plug-in tester counts it.
int phasesCode(int phasesIndex);

}  // namespace online
