// A whole guided test as it runs at a test station: the RZTH is identified on its port, its
// records arrive one per poll, the dialog evaluates after each, and the finished test is saved to
// the appliance's file and the order result file.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_tester.h"
#include "online/ams_files.h"
#include "online/evaluation.h"
#include "online/guided_test_actions.h"
#include "online/record_matcher.h"
#include "online/record_poller.h"
#include "online/simulated_records.h"
#include "online/test_storage.h"
#include "online/tester_link.h"
#include "online_test_support.h"

namespace online {
namespace {

// The dialog's surroundings at a test station: settings go to the tester through the link.
class StationUi : public GuidedTestUi {
 public:
  explicit StationUi(TesterLink& link) : link_(link) {}
  // Settings and purges go to the real link, so the fake port records them as writes and signals.
  void sendTestSettings(GuidedTestState& dlg) override { link_.SendTestSettings(dlg); }
  void purgeReceive() override { link_.PurgeTesterPort(0); }

 private:
  TesterLink& link_;
};

class FullTestTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Port 0 answers the identification query as an RZTH.
    ports.tester(0).idnReply = "KORVALIANT RZTH V48E\r\n";
    link.pmode = 1;
    // Runs whenever the link opens a port: the dialog's stabiliser holds and the plugin flag are
    // reset, so no earlier readings carry over.
    link.onPortOpened = [this] {
      dlg.holds.clearStabiliser();
      dlg.pluginSeen = false;
    };
    dlg.ui = &ui;
    dlg.link = &link.state;
    std::tm today{};
    today.tm_mday = 27, today.tm_mon = 2, today.tm_year = 120;
    dlg.record.set(27, "GER-1");
    dlg.record.set(217, "4711");
    dlg.record.set(208, "Muster");
    dlg.startNewTest(today);
    data = tmp + "/data/";
    platform::makeDirs(data);
  }

  void runTest(bool pass) {
    // Connects to the tester first; it must be found as an RZTH before any record is fed in.
    ASSERT_EQ(link.ConnectTester(&dlg, 1, true), 1);
    ASSERT_EQ(link.state.testerKind, kTesterRzth);
    EvaluateTest(dlg, -1);
    for (const std::string& record : fullTestSequence(RecordFormat::Rzth, 1234, pass)) {
      clock.advance(3100);  // the tester's pace; the settling times pass
      // The record replaces any buffered bytes, so each poll sees exactly one record.
      ports.current->input.assign(record.begin(), record.end());
      // The sound is reset before each poll so that each entry of `sounds` belongs to one record.
      ResetResultSound(dlg);
      // A negative slot means the poll produced no record to handle.
      int slot = poller.PollTesterRecord(dlg, false);
      if (slot >= 0) OnTesterSlot(dlg, slot);
      sounds.push_back(ResultSoundToPlay(dlg));
    }
  }

  // The members are built in declaration order: ports, then the link on them, then the poller and
  // the UI on the link.
  testing::FakePorts ports{clock};
  TesterLink link{ports};
  RecordPoller poller{link};
  GuidedTestState dlg;
  StationUi ui{link};
  std::string data;
  std::vector<std::string> sounds;
};

TEST_F(FullTestTest, PassingApplianceIsSavedWithItsValues) {
  runTest(true);
  EXPECT_EQ(dlg.tester, TesterChoice::Rzth);
  EXPECT_EQ(dlg.record.get(3), "0.120 Ohm");
  EXPECT_EQ(dlg.record.get(7), "2.50 MOhm");
  EXPECT_EQ(dlg.record.get(19), "0.50 mA");
  EXPECT_EQ(dlg.record.get(275), "73Q40212/34");
  EXPECT_EQ(dlg.record.get(4), "max 0.300 Ohm");
  EXPECT_EQ(dlg.record.get(8), "min 1.0 MOhm");
  EXPECT_EQ(dlg.record.get(20), "max 3.5 mA");
  EXPECT_EQ(dlg.record.get(151), "OK");
  EXPECT_EQ(dlg.record.get(153), "OK");
  EXPECT_EQ(dlg.record.get(157), "OK");
  EXPECT_TRUE(dlg.inspection);
  EXPECT_TRUE(dlg.functionTest);
  EXPECT_TRUE(dlg.mainsPe);
  EXPECT_EQ(dlg.record.get(159), "OK");
  EXPECT_EQ(dlg.measurementPhase, -2);
  EXPECT_EQ(sounds.back(), "end.wav");

  // The appliance file is named after the serial "GER-1". The order result file is named after
  // order 4711 and starts with 1 for a pass.
  ASSERT_EQ(SaveGuidedTestRecord(dlg, {data, ""}), 1);
  std::string file = platform::readFile(data + "GER-1.pm").value_or("");
  EXPECT_EQ(file.rfind("VDE0LX5,2.01\r\n3,0.120 Ohm", 0), 0u);
  // Fields are stored as number,value between NUL bytes, hence the explicit length of 8.
  EXPECT_NE(file.find(std::string("\0" "159,OK\0", 8)), std::string::npos);
  std::string ams = platform::readFile(amsFolder(data) + "4711.vde").value_or("");
  EXPECT_EQ(ams.rfind("1;\r\nErgebnis:OK;\r\nAuftrags-Nr.:4711;\r\nFabr.-Nr.:GER-1;", 0), 0u) << ams;
  EXPECT_NE(ams.find("\r\n Rsl:0.120 Ohm/max 0.300 Ohm/OK"), std::string::npos);
}

TEST_F(FullTestTest, FailingApplianceFails) {
  runTest(false);
  EXPECT_EQ(dlg.record.get(3), "0.450 Ohm");
  EXPECT_EQ(dlg.record.get(151), "F");
  EXPECT_EQ(dlg.record.get(157), "F");
  EXPECT_EQ(dlg.record.get(159), "F");
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "false.wav"), sounds.end());
  ASSERT_EQ(SaveGuidedTestRecord(dlg, {data, ""}), 1);
  // The first character of the order result file is 0 for a failed test.
  EXPECT_EQ(platform::readFile(amsFolder(data) + "4711.vde").value_or("?")[0], '0');
}

TEST_F(FullTestTest, DeveloperTestInput) {
  // The prefix character selects the record kind, and the matched record is the input without its
  // first two bytes.
  auto bytes = testInputBytes("%12a");
  ASSERT_TRUE(bytes);
  std::string out;
  EXPECT_EQ(MatchRecord(*bytes, &out), kKindRzth);
  EXPECT_EQ(out, bytes->substr(2));
  EXPECT_EQ(unpackPluginRecord(out)->type(), 12);
  EXPECT_EQ(MatchRecord(*testInputBytes("#5b"), nullptr), kKindRzt);
  EXPECT_EQ(MatchRecord(*testInputBytes("$5"), nullptr), kKindRztOld);
  EXPECT_EQ(MatchRecord(*testInputBytes("^5"), nullptr), kKindRztOld);
  EXPECT_TRUE(unpackPluginRecord(testInputBytes("!0")->substr(2))->memory());
  // An unknown prefix gives no bytes.
  EXPECT_FALSE(testInputBytes("~2"));
  // Text starting with 'A' is passed through with CRLF appended.
  EXPECT_EQ(*testInputBytes("A99022010"), "A99022010\r\n");
  EXPECT_EQ(radioRecord("07", 123, '0'), "A07012300\r\n");
}

}  // namespace
}  // namespace online
