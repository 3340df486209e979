// The on-line testers of the simulator: the model on its own, and an RZTH on a pseudo-terminal
// that the link identifies and reads through the real port layer.
#include <gtest/gtest.h>

#include <thread>

#include "app/settings.h"
#include "online/plugin_record.h"
#include "online/port_layer_transport.h"
#include "online/record_matcher.h"
#include "online/record_monitor.h"
#include "online/record_poller.h"
#include "online/tester_link.h"
#include "online_test_support.h"
#include "platform/files.h"
#include "tools/testersim/online_simulator.h"

namespace online {
namespace {

using testersim::OnlineKind;
using testersim::OnlineOptions;
using testersim::OnlineTester;

// Feeds all bytes to a RecordMonitor in one call and returns the lines it recognised.
std::vector<std::string> describe(const std::string& bytes) {
  RecordMonitor monitor;
  monitor.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return monitor.takeLines();
}

TEST(OnlineTesterModel, RzthAnswersItsIdentificationAndSendsWhenAsked) {
  OnlineOptions o;
  o.kind = OnlineKind::Rzth;
  o.repeats = 2;
  OnlineTester t(o);
  // The RZTH model runs at 19200 baud and sends nothing until a command starts its stream.
  EXPECT_EQ(t.rate(), 19200);
  EXPECT_EQ(t.nextTransmission(19200), "");
  // Commands end at CR LF. An identification request at 2400 baud gets no answer, as the model
  // answers only at its own rate.
  EXPECT_EQ(t.receive("S1\r\nIDN?\r\n", 19200), "KORVALIANT,RZTH,V48E,SN1234\r\n");
  EXPECT_EQ(t.receive("IDN?\r\n", 2400), "");  // garbled at another rate
  // '00000001S' without a line end is held and joins 'DU' into one command, '00000001SDU', which
  // starts streaming.
  EXPECT_EQ(t.receive("00000001S", 19200), "");
  t.receive("DU\r\n", 19200);
  EXPECT_TRUE(t.streaming());
  // Binary setting bytes ('C', number, value, CR) are logged as 'C12=1' and 'C16=0'.
  t.receive(std::string{'C', 12, 1, '\r', 'C', 16, 0, '\r'}, 19200);
  EXPECT_EQ(t.commands(), (std::vector<std::string>{"S1", "IDN?", "00000001SDU", "C12=1", "C16=0"}));

  // A full test: new test, RSL, RSL, RISO, IS, IS, IDIFF x4, end; each step twice here.
  std::vector<int> types;
  // Eleven steps, each sent twice, give 22 records; each must match as an RZTH record and is
  // unpacked for its type.
  for (int i = 0; i < 22; ++i) {
    std::string r = t.nextTransmission(19200);
    ASSERT_EQ(MatchRecord(r, nullptr), kKindRzth);
    types.push_back(unpackPluginRecord(r)->type());
  }
  EXPECT_EQ(types, (std::vector<int>{3, 3, 5, 5, 5, 5, 7, 7, 8, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12, 12, 29, 29}));

  // A memory request is answered at once, not at the next step of the sequence.
  auto stored = unpackPluginRecord(t.receive("00000001MSE\r\n", 19200));
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->memory());
}

TEST(OnlineTesterModel, EveryTesterKindSendsRecordsTheMonitorRecognises) {
  struct Case {
    const char* name;
    int rate;
    const char* firstLine;
  } cases[] = {{"rzt", 2400, "RZT Rzt ver 45E serial 1234 type 3"}, {"rzt-lower", 2400, "RZT RZt serial 1234"},
               {"rzt-plain", 2400, "RZT RZT serial 1234"},         {"lx5", 2400, "LX5 address A07 RSL=0.12 Ohm"}};
  // Each kind sends nothing when read at 9600 baud. At its own rate it sends one record, which the
  // monitor describes by a line starting as listed.
  for (const auto& c : cases) {
    OnlineOptions o;
    o.kind = *testersim::onlineKindByName(c.name);
    o.repeats = 1;
    OnlineTester t(o);
    EXPECT_EQ(t.rate(), c.rate);
    EXPECT_EQ(t.nextTransmission(9600), "") << c.name;
    auto lines = describe(t.nextTransmission(c.rate));
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].rfind(c.firstLine, 0), 0u) << lines[0];
  }
  OnlineOptions o;
  o.kind = OnlineKind::Infrared;
  // These two kinds are checked against their raw text at 9600 baud.
  EXPECT_EQ(OnlineTester(o).nextTransmission(9600), "Lxr500120000\r\n");
  o.kind = OnlineKind::Nanovex;
  EXPECT_EQ(OnlineTester(o).nextTransmission(9600).rfind("NANOVEX PRO USB;F:023405 044;1;RSLD;", 0), 0u);
}

TEST(OnlineTesterModel, Faults) {
  OnlineOptions o;
  o.kind = OnlineKind::Rzt;
  // Four faults are set at once: wrong checksums, a second serial, stray bytes, and silence after
  // six records.
  o.wrongSum = true;
  o.foreignSerial = true;
  o.stray = true;
  o.silenceAfter = 6;
  OnlineTester t(o);
  std::string all;
  for (int i = 0; i < 10; ++i) all += t.nextTransmission(2400);
  // Ten requests yield only six records because of silenceAfter.
  EXPECT_EQ(t.recordsSent(), 6);
  auto lines = describe(all);
  ASSERT_EQ(lines.size(), 4u);  // records 3 and 6 carry a wrong checksum
  EXPECT_NE(lines[0].find("serial 1234"), std::string::npos);
  EXPECT_NE(lines[1].find("serial 1235"), std::string::npos);
  // The stray bytes come before the first record in the stream.
  EXPECT_EQ(all.substr(0, 4), std::string("\x01\xFFxx", 4));
}

class OnlineSimulatorTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The fake clock is removed because the pseudo-terminal and the polling run in real time.
    platform::setClockForTesting(nullptr);  // a real line takes real time
  }
};

TEST_F(OnlineSimulatorTest, RzthOnAPseudoTerminalIsIdentifiedAndRead) {
  OnlineOptions o;
  o.kind = OnlineKind::Rzth;
  o.repeats = 1;
  // The simulator opens a pseudo-terminal, and its run loop serves it on a second thread until
  // stop is set.
  testersim::OnlineSimulator sim(o, 20);
  std::string error;
  ASSERT_TRUE(sim.start(&error)) << error;
  std::atomic<bool> stop{false};
  std::thread runner([&] { sim.run(stop); });

  // Settings are reset and the INI maps COM2 to the pseudo-terminal. ConnectTester on port 2
  // therefore reaches the simulator through the real port layer.
  app::settings() = app::Settings{};
  app::settings().iniPath = tmp + "/TARNOVW.INI";
  ASSERT_TRUE(platform::writeFileAtomic(app::settings().iniPath, "[PORTS]\r\nCOM2=" + sim.devicePath() + "\r\n"));
  PortLayerPorts ports;
  TesterLink link(ports);
  link.pmode = 1;
  GuidedTestState dlg;
  EXPECT_EQ(link.ConnectTester(&dlg, 2, true), 1);
  EXPECT_EQ(link.state.testerKind, kTesterRzth);

  RecordPoller poller(link);
  int slot = -1;
  // Polls in 20 ms steps for up to 1000 rounds, until a record fills a slot.
  for (int i = 0; i < 1000 && slot < 0; ++i) {  // up to 20 s
    slot = poller.PollTesterRecord(dlg, false);
    if (slot < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(slot, 0);
  EXPECT_EQ(dlg.record.get(275), "73Q40212/34");

  dlg.classII = true;  // the user changes the class: the tester is told
  // Changing the class makes SendTestSettings send the class setting, found below as 'C12=1'.
  link.SendTestSettings(dlg);
  link.CloseTesterPort();
  // The pause lets the simulator read the last bytes before its loop stops and its command log is
  // read.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  stop = true;
  runner.join();
  auto commands = sim.commands();
  // The log starts with the identification sequence, 'S1' and 'IDN?', followed by the stream
  // start.
  EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
            (std::vector<std::string>{"S1", "IDN?", "00000001SDU"}));
  EXPECT_NE(std::find(commands.begin(), commands.end(), "C12=1"), commands.end());
}

TEST_F(OnlineSimulatorTest, TnvmonWatchesALiveLine) {
  OnlineOptions o;
  o.kind = OnlineKind::Radio;
  o.repeats = 1;
  testersim::OnlineSimulator sim(o, 20);
  std::string error;
  ASSERT_TRUE(sim.start(&error)) << error;
  std::atomic<bool> stop{false};
  std::thread runner([&] { sim.run(stop); });
  // Runs the tnvmon binary on the pseudo-terminal at 2400 baud and reads its stdout until it ends
  // after three records; its exit status must be 0.
  std::string command = std::string(TNV_BIN_DIR) + "/tnvmon --port " + sim.devicePath() + " --baud 2400 --records 3";
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    EXPECT_EQ(::pclose(p), 0);
  }
  stop = true;
  runner.join();
  std::vector<std::string> lines;
  // Splits the output at each newline; a final piece without a newline is dropped.
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(out.substr(at, end - at));
  ASSERT_EQ(lines.size(), 3u) << out;
  for (const auto& line : lines) EXPECT_EQ(line.rfind("LX5 address A07 ", 0), 0u) << line;
}

}  // namespace
}  // namespace online
