// The tester link on the program's port layer, with an in-memory line behind the port table.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "device/memory_port.h"
#include "online/plugin_record.h"
#include "online/port_layer_transport.h"
#include "online/record_poller.h"
#include "online/tester_link.h"
#include "online_test_support.h"
#include "support/shared_port.h"

namespace online {
namespace {

class PortLayerTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    app::settings() = app::Settings{};
    // The write callback plays the tester: only the exact query "IDN?\r\n" gets an identification
    // line fed back, and any other write goes unanswered.
    line = std::make_shared<device::MemoryPort>([](device::MemoryPort& port, const std::uint8_t* b, int n) {
      std::string text(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
      if (text == "IDN?\r\n") port.feed("KORVALIANT RZTH V48E\r\n", 5);
    });
    auto shared = line;
    // Every port the link opens is logged in opened and wraps the same in-memory line, so a reopen
    // reaches the same buffers and counters.
    device::setPortOpenerForTesting([shared](const std::string& path) {
      opened.push_back(path);
      return std::make_unique<testsupport::SharedPort>(shared);
    });
    opened.clear();
  }
  void TearDown() override {
    device::setPortOpenerForTesting(nullptr);
    OnlineTest::TearDown();
  }

  // Static so that the opener lambda, which captures only the shared line, can append to it
  // without this.
  static inline std::vector<std::string> opened;
  std::shared_ptr<device::MemoryPort> line;
  PortLayerPorts ports;
  // Declared after ports because members initialise in declaration order and the link is built on
  // them.
  TesterLink link{ports};
  GuidedTestState dlg;
};

TEST_F(PortLayerTest, RzthIsIdentifiedOnARealPortObject) {
  link.pmode = 1;
  ASSERT_EQ(link.ConnectTester(&dlg, 3, true), 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "/dev/ttyS2");  // COM3 without a mapping of its own
  EXPECT_EQ(link.state.testerKind, kTesterRzth);
  EXPECT_EQ(line->rateHistory(), std::vector<int>{19200});
  EXPECT_EQ(line->settings().dataBits, 8);
  EXPECT_EQ(line->settings().parity, 'N');
  EXPECT_FALSE(line->settings().xonXoffIn);
  EXPECT_EQ(line->modemLineHistory(), (std::vector<std::string>{"DTR1", "DTR0", "RTS1"}));
  // Everything the connection wrote, in order, including the query the callback answered.
  EXPECT_EQ(line->written(), "S1\r\nIDN?\r\n00000001SDU\r\n");

  // Records come in through the port layer.
  PluginValues v;
  v.serial = 5;
  v.voltageL1 = 231;
  // The record is fed behind a leading 0x02 byte, so the poller has to find it after that byte on
  // the line.
  line->feed("\x02" + encodePluginRecord(packPluginValues(v, RecordFormat::Rzth, 48, 'E')));
  RecordPoller poller(link);
  EXPECT_EQ(poller.PollTesterRecord(dlg, false), kSlotRsl);
  EXPECT_EQ(dlg.record.get(281), "231 V");

  // A receive-only purge leaves nothing received behind and sends nothing.
  line->feed("noise");
  size_t purges = static_cast<size_t>(line->purges());
  // Mode 0 empties the receive side without counting a purge on the line; mode 1 adds one to the
  // count.
  link.PurgeTesterPort(0);
  EXPECT_EQ(line->bytesWaiting(), 0);
  EXPECT_EQ(static_cast<size_t>(line->purges()), purges);
  link.PurgeTesterPort(1);
  EXPECT_EQ(static_cast<size_t>(line->purges()), purges + 1);
}

TEST_F(PortLayerTest, WriteErrorOfTheLineReopens) {
  link.pmode = 0;
  link.state.guidedTest = false;
  ASSERT_EQ(link.ConnectTester(&dlg, 0, true), 1);
  // Every later write on the line fails with EIO, so ComWR returns -1, traces the reopen, and the
  // opener runs a second time.
  line->failWrites(EIO);
  EXPECT_EQ(link.ComWR("A"), -1);
  EXPECT_TRUE(traced("####COM err! - reopening\r\n"));
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
}  // namespace online
