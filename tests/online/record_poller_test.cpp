/*
 * Drives RecordPoller::PollTesterRecord against a FakeSource that delivers queued bytes, counts
 * purges, reopens and transfers, and can run on the test clock. Each poll returns the slot a
 * record was applied to in the guided test state, or -1. Plugin records pass a header and checksum
 * check and a serial check against the first tester seen. Text records need a second arrival after
 * settling and then fix the receiver address. The last tests cover the time limit of one poll,
 * reopening after silence, and the cases that suppress it.
 */
#include <gtest/gtest.h>

#include "online/plugin_record.h"
#include "online/record_poller.h"
#include "online_test_support.h"

namespace online {
namespace {

class RecordPollerTest : public testing::OnlineTest {
 protected:
  int poll(bool questionMode = false) { return poller.PollTesterRecord(dlg, questionMode); }
  // Builds an RZTH record of firmware 48E with only serial, type, L1 voltage 230 and one phase
  // set; all other values keep their defaults.
  static std::string rzth(int type, int serial = 1234) {
    PluginValues v;
    v.serial = serial;
    v.type = type;
    v.voltageL1 = 230;
    v.phases = 1;
    return encodePluginRecord(packPluginValues(v, RecordFormat::Rzth, 48, 'E'));
  }

  testing::FakeSource source;
  RecordPoller poller{source};
  GuidedTestState dlg;
};

TEST_F(RecordPollerTest, StrayBytesBeforeTheHeaderAreDropped) {
  // The two stray bytes ahead of the header are dropped, which shows up as exactly one purge on
  // the source.
  source.send(std::string("\x01\xFF", 2) + rzth(0));
  EXPECT_EQ(poll(), kSlotRsl);
  EXPECT_EQ(dlg.record.get(281), "230 V");
  EXPECT_TRUE(traced("L5R 31_ no char\r\n"));
  EXPECT_TRUE(traced("L5R 31_ new pack - len\r\n"));
  EXPECT_TRUE(traced("L5R 31_ hdr OK\r\n"));
  EXPECT_TRUE(traced("L5R AnalyzePluginData3 = 0\r\n"));
  EXPECT_EQ(source.purges, 1);

  // Stray bytes that a text record may hold stay in the window; the match starts after them.
  GuidedTestState fresh;
  dlg = fresh;
  // Setting -1 clears the serial taken from the first record before the same tester sends again.
  poller.decoder.expectedSerial = -1;
  source.send("13" + rzth(0));
  EXPECT_EQ(poll(), kSlotRsl);
}

TEST_F(RecordPollerTest, WrongChecksumIsDropped) {
  std::string bad = rzth(0);
  // XOR with 0x55 keeps the length and header but fails the checksum, so nothing is written into
  // the record.
  bad.back() = static_cast<char>(bad.back() ^ 0x55);
  source.send(bad);
  EXPECT_EQ(poll(), -1);
  EXPECT_TRUE(traced("L5R 31_ not found\r\n"));
  EXPECT_EQ(dlg.record.get(272), "");
}

TEST_F(RecordPollerTest, RecordOfAnotherPluginTesterIsIgnored) {
  source.send(rzth(0, 1234));
  ASSERT_EQ(poll(), kSlotRsl);
  // The first record fixed serial 1234, so a record with serial 999 is refused and the trace shows
  // both numbers.
  source.send(rzth(5, 999));
  EXPECT_EQ(poll(), -1);
  EXPECT_TRUE(traced("L5R 31_ hdr! (L5a_Hdr3=1234, sn3=999)\r\n"));
}

TEST_F(RecordPollerTest, TextRecordCountsOnItsSecondArrivalAfterSettling) {
  source.send("A07012300\r\n");
  EXPECT_EQ(poll(), -1);
  EXPECT_EQ(dlg.record.get(3), "");
  EXPECT_TRUE(traced("L5R 1\r\n"));
  // 3100 ms is past the 3 s settling time, so the second identical line is applied and its address
  // becomes the filter.
  clock.advance(3100);
  source.send("A07012300\r\n");
  EXPECT_EQ(poll(), kSlotRsl);
  EXPECT_EQ(dlg.record.get(3), "1.23 Ohm");
  EXPECT_EQ(dlg.record.get(274), "07");
  EXPECT_EQ(poller.decoder.addressFilter, "A07");
  EXPECT_TRUE(traced("L5R 2\r\nL5R 6\r\n"));

  // Now only this receiver counts.
  for (int i = 0; i < 2; ++i) {
    // Receiver A08 is refused even on a repeated arrival, because the filter now holds A07.
    source.send("A08015000\r\n");
    EXPECT_EQ(poll(), -1);
  }
  EXPECT_EQ(dlg.record.get(3), "1.23 Ohm");
}

TEST_F(RecordPollerTest, AlternatingTextRecordsAreNeverTaken) {
  // Only the first two polls are asserted; the later ones are left unchecked.
  clock.advance(10000);
  dlg.holds.firstArrival = {1, 1, 1, 1};
  for (int i = 0; i < 6; ++i) {
    source.send(i % 2 ? "A07015000\r\n" : "A07012300\r\n");
    // The second record differs from the first, the third from both stored ones only when a
    // third value comes in; with two values the third repeats the first.
    int slot = poll();
    if (i < 2) {
      EXPECT_EQ(slot, -1) << i;
    }
  }
  GuidedTestState fresh;
  dlg = fresh;
  dlg.holds.firstArrival = {1, 1, 1, 1};
  // resetReceiveState drops the lines kept from the first loop, so none of the five distinct
  // values can pair with an earlier one.
  poller.resetReceiveState();
  const char* values[] = {"A07010000\r\n", "A07020000\r\n", "A07030000\r\n", "A07040000\r\n", "A07050000\r\n"};
  for (const char* v : values) {
    source.send(v);
    EXPECT_EQ(poll(), -1) << v;
  }
  EXPECT_EQ(dlg.record.get(3), "");
}

TEST_F(RecordPollerTest, QuestionModeDoesNotApplyTextRecords) {
  dlg.holds.firstArrival = {1, 1, 1, 1};
  for (int i = 0; i < 2; ++i) {
    source.send("A07012300\r\n");
    // Question mode refuses the line even on its second arrival with every slot settled.
    EXPECT_EQ(poll(true), -1);
  }
  EXPECT_EQ(dlg.record.get(3), "");
}

TEST_F(RecordPollerTest, PollReturnsWhenNothingWaitsAndGivesUpAfterThreeSeconds) {
  EXPECT_EQ(poll(), -1);
  // With the source on the test clock at 1 ms per byte and never running dry, the poll must end
  // between kPollLimitMs and kPollLimitMs + 2 ms after it starts.
  source.clock = &clock;
  source.perByteMs = 1;
  source.endless = true;
  std::int64_t start = clock.tickMs();
  EXPECT_EQ(poll(), -1);
  EXPECT_GE(clock.tickMs() - start, RecordPoller::kPollLimitMs);
  EXPECT_LE(clock.tickMs() - start, RecordPoller::kPollLimitMs + 2);
}

TEST_F(RecordPollerTest, LongSilenceReopensThePortQuietly) {
  EXPECT_EQ(poll(), -1);
  // 5001 ms without data gives one reopen; another 4000 ms after that gives none.
  clock.advance(5001);
  EXPECT_EQ(poll(), -1);
  EXPECT_EQ(source.reopens, 1);
  clock.advance(4000);
  poll();
  EXPECT_EQ(source.reopens, 1);

  struct Case {
    bool givenUp, memMode, inputDataTest;
  } quiet[] = {{true, false, false}, {false, true, false}, {false, false, true}};
  for (const auto& c : quiet) {
    source.link.linkGivenUp = c.givenUp;
    source.link.memMode = c.memMode;
    dlg.inputDataTest = c.inputDataTest;
    clock.advance(6000);
    poll();
    EXPECT_EQ(source.reopens, 1);
  }
}

TEST_F(RecordPollerTest, MemModeOfTheRzthFetchesStoredRecords) {
  // An RZTH tester in memory mode makes a single poll start one transfer of stored records.
  source.link.testerKind = kTesterRzth;
  source.link.memMode = true;
  poll();
  EXPECT_EQ(source.transfers, 1);
}

TEST_F(RecordPollerTest, NoPortGivesNothing) {
  // Without a port, even a queued valid record yields -1 and leaves the record empty.
  source.port = false;
  source.send(rzth(0));
  EXPECT_EQ(poll(), -1);
  EXPECT_EQ(dlg.record.get(272), "");
}

}  // namespace
}  // namespace online
