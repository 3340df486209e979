/*
 * Tests TesterLink, which opens a serial port to a tester, identifies it, sends setting frames and
 * traces its traffic, against FakePorts. FakePorts records the lines opened, the bytes written
 * with their ticks, the signal changes and the reads. The fixture's clock is shared with
 * FakePorts, so advancing it moves both the link's timers and the write timestamps. ConnectTester
 * has to run first: SendTestSettings, ComRd and ComWR act on the port it opened, and RecordPoller
 * reads records through the same link.
 */
#include <gtest/gtest.h>

#include "online/plugin_record.h"
#include "online/record_poller.h"
#include "online/tester_link.h"
#include "fake_tester.h"
#include "online_test_support.h"

namespace online {
namespace {

using testing::FakePorts;

// A setting frame is four bytes: 'C', the setting code, its value and CR. For example, frame(12,
// 1) is "C\x0C\x01\r".
std::string frame(int code, int value) {
  return std::string{'C', static_cast<char>(code), static_cast<char>(value), '\r'};
}

// A complete encoded RZTH record with serial 77, as a tester would stream it.
std::string rzthRecord() {
  PluginValues v;
  v.serial = 77;
  return encodePluginRecord(packPluginValues(v, RecordFormat::Rzth, 48, 'E'));
}

class TesterLinkTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Most tests start from pmode 1 in a guided test; some reset these to reach other paths.
    link.pmode = 1;
    link.state.guidedTest = true;
  }
  std::vector<std::string> written() const {
    std::vector<std::string> out;
    for (const auto& w : ports.writes) out.push_back(w.bytes);
    return out;
  }

  // Declared before link, which takes ports by reference; members are built in declaration order,
  // so ports exists first.
  FakePorts ports{clock};
  TesterLink link{ports};
  GuidedTestState dlg;
};

TEST_F(TesterLinkTest, RzthIsIdentifiedAndKeeps19200Baud) {
  ports.tester(2).idnReply = "KORVALIANT,RZTH,V48E\r\n";
  // Port 3 opens as COM3 at 19200; a reply naming RZTH keeps that speed, and the link then sends
  // SDU.
  EXPECT_EQ(link.ConnectTester(&dlg, 3, true), 1);
  EXPECT_EQ(ports.lines, std::vector<std::string>{"COM3@19200"});
  EXPECT_EQ(written(), (std::vector<std::string>{"S1\r\n", "IDN?\r\n", "00000001SDU\r\n"}));
  EXPECT_EQ(link.state.testerKind, kTesterRzth);
  EXPECT_TRUE(link.hasPort());
  EXPECT_TRUE(traced("ReadL5DeviceOpenComm__(\\\\.\\COM3, 19200)\r\nReadL5DeviceOpenComm__ OK\r\n"));
  EXPECT_TRUE(traced("ReadL5DeviceOpenComm_ RZTH found\r\n"));
  // DTR pulse, then RTS, after purging both directions.
  EXPECT_EQ(std::vector<std::string>(ports.signals.begin(), ports.signals.begin() + 4),
            (std::vector<std::string>{"purge-both", "DTR1", "DTR0", "RTS1"}));
}

TEST_F(TesterLinkTest, OtherReplyReopensAt2400ForReceiverAndRzt) {
  struct Case {
    const char* reply;
  } cases[] = {{"KORVALIANT\r\n"}, {"RZTH\r\n"}, {""}};
  for (const auto& c : cases) {
    ports.lines.clear();
    ports.tester(0).idnReply = c.reply;
    link.state.testerKind = kTesterUnknown;
    // A reply without both the maker and the model, or no reply, reopens the same port at 2400 and
    // leaves the kind unknown.
    EXPECT_EQ(link.ConnectTester(&dlg, 1, true), 1);
    EXPECT_EQ(ports.lines, (std::vector<std::string>{"COM1@19200", "COM1@2400"})) << c.reply;
    EXPECT_EQ(link.state.testerKind, kTesterUnknown);
  }
  // A known RZT is not asked again.
  ports.lines.clear();
  link.state.testerKind = kTesterRzt;
  link.ConnectTester(&dlg, 1, true);
  EXPECT_EQ(ports.lines, std::vector<std::string>{"COM1@2400"});
}

TEST_F(TesterLinkTest, InfraredAndNanovexOpenAt9600WithoutAsking) {
  ports.tester(4);
  for (RunMode mode : {RunMode::Infrared, RunMode::Nanovex}) {
    ports.lines.clear();
    ports.writes.clear();
    link.state.runMode = mode;
    // Infrared and Nanovex open at 9600 and write nothing.
    EXPECT_EQ(link.ConnectTester(&dlg, 5, true), 1);
    EXPECT_EQ(ports.lines, std::vector<std::string>{"COM5@9600"});
    EXPECT_TRUE(ports.writes.empty());
  }
  link.state.runMode = RunMode::Radio;
  link.pmode = 0;  // a zero-based index outside the test station
  ports.lines.clear();
  link.state.guidedTest = false;
  EXPECT_EQ(link.ConnectTester(&dlg, 4, true), 1);
  // With pmode 0 the port number is zero-based, so 4 opens COM5, here at 2400.
  EXPECT_EQ(ports.lines, std::vector<std::string>{"COM5@2400"});
  // Port 300 is out of range and fails with 0.
  EXPECT_EQ(link.ConnectTester(&dlg, 300, true), 0);
}

TEST_F(TesterLinkTest, ChangedSettingsAreSentAsFramesFollowedByAHoldOff) {
  ports.tester(0);
  ASSERT_EQ(link.ConnectTester(&dlg, 1, true), 1);
  dlg.record.set(215, "0");
  link.SendTestSettings(dlg);
  size_t first = ports.writes.size();
  EXPECT_EQ(first - 2, 8u);  // every setting after the open ("S1", "IDN?" before)

  dlg.classII = true;
  // Only two settings changed, so only their frames go out, code 12 before 16.
  dlg.selectPhases(0);
  clock.advance(5000);
  ports.writes.clear();
  link.SendTestSettings(dlg);
  ASSERT_EQ(ports.writes.size(), 2u);
  EXPECT_EQ(ports.writes[0].bytes, frame(12, 1));
  EXPECT_EQ(ports.writes[1].bytes, frame(16, 1));
  EXPECT_EQ(ports.writes[1].tick - ports.writes[0].tick, 110);  // 60 ms pause
  EXPECT_TRUE(traced("->RZT KL=1\r\n"));
  EXPECT_TRUE(traced("->RZT Phas=1\r\n"));

  // For 2 s the link reads nothing, without touching the port.
  const std::int64_t sentAt = clock.tickMs();
  ports.current->input.push_back('A');
  int readsBefore = ports.reads;
  std::uint8_t byte = 0;
  // While the hold-off runs, ComRd returns 0 without reading the port.
  EXPECT_EQ(link.ComRd(&byte, 1), 0);
  EXPECT_EQ(ports.reads, readsBefore);
  clock.advance(link.state.readHoldOff - sentAt - 1);
  // One ms before the deadline, reads are still refused.
  EXPECT_EQ(link.ComRd(&byte, 1), 0);
  clock.advance(1);
  ports.signals.clear();
  // At the deadline the receive side is purged, so the queued 'A' is lost and the hold-off is
  // cleared to 0.
  EXPECT_EQ(link.ComRd(&byte, 1), 0);  // the receive side was purged first
  EXPECT_EQ(ports.signals, std::vector<std::string>{"purge-rx"});
  EXPECT_EQ(link.state.readHoldOff, 0);

  ports.writes.clear();
  link.SendTestSettings(dlg);  // nothing changed
  EXPECT_TRUE(ports.writes.empty());
}

TEST_F(TesterLinkTest, ReopenedPortGetsEverySettingAgain) {
  ports.tester(0);
  dlg.record.set(215, "0");
  link.ConnectTester(&dlg, 1, true);
  link.SendTestSettings(dlg);
  // Reopening drops what the link knew it had sent, so all eight settings go out again, from
  // frame(1, 0) to frame(18, 2).
  link.ConnectTester(&dlg, 1, true);
  ports.writes.clear();
  link.SendTestSettings(dlg);
  EXPECT_EQ(ports.writes.size(), 8u);
  EXPECT_EQ(ports.writes.front().bytes, frame(1, 0));
  EXPECT_EQ(ports.writes.back().bytes, frame(18, 2));
}

TEST_F(TesterLinkTest, FrameValuesFollowTheTest) {
  ports.tester(0);
  link.ConnectTester(&dlg, 1, true);
  dlg.tester = TesterChoice::Rzth;
  dlg.touchableParts = true;
  dlg.inspection = true;
  dlg.isoMeasurement = true;
  dlg.functionTest = true;
  dlg.record.set(226, "4");  // PE not reachable
  dlg.selectConnectionOf(TesterChoice::Rzth, 0);
  dlg.selectHeating(15);    // a plug below 16 A allows at most entry 10
  dlg.record.set(201, "27.5 m");
  dlg.selectCrossSection(9);
  link.SendTestSettings(dlg);
  std::string all = ports.writtenText();
  EXPECT_EQ(all.find(frame(1, 0x80)), std::string::npos);  // PE: 0x80 and -1 are both "not 0"
  EXPECT_NE(all.find(frame(13, 1)), std::string::npos);
  // Setting 14 combines three flag bits for the checks switched on above.
  EXPECT_NE(all.find(frame(14, 0x01 | 0x02 | 0x20)), std::string::npos);
  // The heating entry asked for was 15 but is capped at 10, and it is sent packed as 8 * 10.
  EXPECT_NE(all.find(frame(15, 0 + 8 * 10)), std::string::npos);
  EXPECT_NE(all.find(frame(17, 3)), std::string::npos);
  EXPECT_NE(all.find(frame(18, 7)), std::string::npos);

  // The clamp bits the tester reported are kept.
  link.state.cache[kCacheTouchFlags] = 2 | 4;
  ports.writes.clear();
  dlg.touchableParts = false;
  link.SendTestSettings(dlg);
  // Of the cached 2 | 4, setting 13 is sent as 2 once touchable parts are off.
  EXPECT_EQ(ports.writes.at(0).bytes, frame(13, 2));

  ports.writes.clear();
  link.SendQuestionAnswers(100);
  // The answers add 0x40 to setting 14 and 0xC0 to setting 13, then start a read hold-off.
  EXPECT_EQ(written(), (std::vector<std::string>{frame(14, 0x23 | 0x40), frame(13, 2 | 0xC0)}));
  EXPECT_GT(link.state.readHoldOff, 0);
  ports.writes.clear();
  link.SendFinishOrReset(0);
  link.SendFinishOrReset(1);
  // 0 sets bit 0x10 on setting 13; 1 sends the reset as value 16 on setting 14.
  EXPECT_EQ(written(), (std::vector<std::string>{frame(13, 2 | 0x10), frame(14, 16)}));
  EXPECT_TRUE(traced("->RZT Reset\r\n"));
}

TEST_F(TesterLinkTest, AutomaticSearchStopsAtTheFirstPortWithARecord) {
  ports.listed = {0, 2, 4, 11};
  ports.tester(0);                                   // a port without tester
  ports.tester(2).streamAt2400 = "junk" + rzthRecord().substr(0, 20);
  ports.tester(4).streamAt2400 = rzthRecord();
  // Port 0 starts an automatic search over ports.listed.
  EXPECT_EQ(link.ConnectTester(&dlg, 0, true), 1);
  EXPECT_EQ(link.state.foundPort, 2);
  EXPECT_TRUE(link.hasPort());
  // The search ends at port 2, so port 4, though it streams a full record, is never opened.
  EXPECT_EQ(std::count(ports.opened.begin(), ports.opened.end(), 4), 0);
  EXPECT_TRUE(traced("ReadL5DeviceOpenCheckPlugin --not found--\r\n"));
  EXPECT_TRUE(traced("ReadL5DeviceOpenCheckPlugin FOUND\r\n"));
  EXPECT_FALSE(link.state.linkGivenUp);
}

TEST_F(TesterLinkTest, NoTesterFoundAsksAndCancelGivesUpTheLink) {
  ports.listed = {9, 10};  // COM10 and COM11 are not searched
  ports.tester(9).streamAt2400 = rzthRecord();
  host.addAnswer("cancel");
  // ConnectTester still returns 1 after the cancel; only linkGivenUp records the failure.
  EXPECT_EQ(link.ConnectTester(&dlg, 0, true), 1);
  EXPECT_TRUE(ports.opened.empty());
  EXPECT_TRUE(link.state.linkGivenUp);
  EXPECT_FALSE(link.hasPort());
  EXPECT_EQ(host.shown().back(),
            "Von der selektierten Schnittstelle USB/COM können keine Gerätedaten gelesen werden.\nBitte prüfen Sie, "
            "ob das Gerät korrekt angeschlossen ist und versuchen Sie es erneut.");
  // From now on nothing is opened.
  EXPECT_EQ(link.ConnectTester(&dlg, 3, true), 1);
  EXPECT_TRUE(ports.opened.empty());

  // Retry runs the configuration dialog and takes its port.
  link.state.linkGivenUp = false;
  ports.tester(4);
  link.configurationDialog = [] { return std::optional<int>(5); };
  host.addAnswer("retry");
  EXPECT_EQ(link.ConnectTester(&dlg, 0, true), 1);
  EXPECT_EQ(ports.opened.back(), 4);
  // The dialog returns 5 and the port opened is index 4; rememberedPort stays 0.
  EXPECT_EQ(link.state.rememberedPort, 0);
}

TEST_F(TesterLinkTest, WriteErrorReopensTheFoundPortWithoutSearching) {
  ports.listed = {2};
  ports.tester(2).streamAt2400 = rzthRecord();
  ASSERT_EQ(link.ConnectTester(&dlg, 0, true), 1);
  ASSERT_EQ(ports.listings, 1);
  ports.opened.clear();
  ports.tester(2).failingWrites = 1;
  // One failing write makes ComWR return -1 and reopen the found port at both speeds, without
  // listing ports again.
  EXPECT_EQ(link.ComWR("A"), -1);
  EXPECT_TRUE(traced("####COM err! - reopening\r\n"));
  EXPECT_EQ(ports.opened, (std::vector<int>{2, 2}));  // identification at 19200, then 2400
  EXPECT_EQ(ports.listings, 1);
  EXPECT_TRUE(link.hasPort());

  // A line that refuses every write does not make the link re-open without end.
  ports.tester(2).failingWrites = 1000;
  link.state.testerKind = kTesterUnknown;
  EXPECT_EQ(link.ComWR("A"), -1);
  EXPECT_LT(ports.tester(2).failingWrites, 1000);
}

TEST_F(TesterLinkTest, ReadAndWriteTraceEveryByte) {
  ports.tester(0);
  link.pmode = 0;
  link.state.guidedTest = false;
  // With pmode 0 outside a guided test, port 0 is COM1.
  link.ConnectTester(&dlg, 0, true);
  trace.clear();
  ports.current->input = {'A', 0x0D};
  std::uint8_t buffer[10];
  EXPECT_EQ(link.ComRd(buffer, 10), 2);
  // Each read is traced with its count, then each byte in hex and in printable form.
  EXPECT_EQ(trace, "ComRd(2): ~41 ~0D ~\r\n~                <~A~\xA9~>\r\n");
  trace.clear();
  ports.current->input = {'Z'};
  link.ComRd(buffer, 1);
  // The second read finds no input and is traced as ComRd(0).
  link.ComRd(buffer, 1);
  EXPECT_EQ(trace, "ComRd(1): 5A <Z>\r\nComRd(0)\r\n");
  trace.clear();
  link.ComWR("A");
  EXPECT_EQ(trace, "ComWR(1): 41 <A>\r\n");
  link.CloseTesterPort();
  // After closing, both ComWR and ComRd return 0.
  EXPECT_EQ(link.ComWR("A"), 0);
  EXPECT_EQ(link.ComRd(buffer, 1), 0);
}

TEST_F(TesterLinkTest, RzthMemoryTransfer) {
  ports.tester(0).idnReply = "KORVALIANT RZTH\r\n";
  link.ConnectTester(&dlg, 1, true);
  ports.writes.clear();
  link.SetRzthTransfer(0);
  EXPECT_TRUE(link.state.memMode);
  EXPECT_EQ(written(), std::vector<std::string>{"S1\r\n"});
  ports.writes.clear();
  link.SetRzthTransfer(1);
  // Argument 1 sends MSE after S1; a later 0 sends SDU and clears memMode.
  EXPECT_EQ(written(), (std::vector<std::string>{"S1\r\n", "00000001MSE\r\n"}));
  ports.writes.clear();
  link.SetRzthTransfer(0);
  EXPECT_FALSE(link.state.memMode);
  EXPECT_EQ(written(), (std::vector<std::string>{"S1\r\n", "00000001SDU\r\n"}));
  link.state.memMode = true;
  link.ConnectTester(&dlg, 1, true);  // an identified open ends the memory transfer
  EXPECT_FALSE(link.state.memMode);
}

TEST_F(TesterLinkTest, PollReopensTheLinkAfterFiveSecondsOfSilence) {
  ports.tester(0).streamAt2400 = "";
  link.currentPort = 1;
  ASSERT_EQ(link.ConnectTester(&dlg, 1, true), 1);
  RecordPoller poller(link);
  // A port that streams nothing makes the poll return -1.
  EXPECT_EQ(poller.PollTesterRecord(dlg, false), -1);
  ports.opened.clear();
  clock.advance(5001);
  // After more than 5000 ms with no data, the poll reopens the link.
  poller.PollTesterRecord(dlg, false);
  EXPECT_EQ(ports.opened, (std::vector<int>{0, 0}));  // identification at 19200, then 2400

  // Records arrive through the link.
  ports.current->input.clear();
  std::string rec = rzthRecord();
  ports.current->input.assign(rec.begin(), rec.end());
  EXPECT_EQ(poller.PollTesterRecord(dlg, false), kSlotRsl);
  // A full record in the input yields kSlotRsl and fills field 275, which ends in the record's
  // serial 77.
  EXPECT_EQ(dlg.record.get(275), "73Q40200/77");
}

}  // namespace
}  // namespace online
