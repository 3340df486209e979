// The KALORIN C protocol over an in-memory line with the fake clock: frames, replies with the
// kept-back character, retries, the memory transfer with its end marks and sum, the text mode,
// and every way a read can fail.
#include "app/settings.h"
#include "device/command_frame.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "readerc/modelc_decoder.h"
#include "readerc/modelc_reader.h"
#include "tools/testersim/image_encoder.h"

namespace {

using devtest::logHas;

// A reply as the tester sends it: the text, '$', the checksum of the text, then CR.
std::string frameReply(const std::string& text) { return text + "$" + device::commandChecksum(text) + "\r"; }

// A KALORIN C on the in-memory line.
struct FakeC {
  std::string id = "IDN0=KALORIN C,V3.10,1";
  std::string transfer;
  // With end marks the transfer ends after its last byte. Without them the reader's next byte is
  // taken as the sum.
  bool endMarks = true;
  // A silent tester ignores every write and never answers.
  bool silent = false;
  bool empty = false;
  // When not 0, no byte after this 1-based index is sent, so the transfer breaks off.
  long breakAfter = 0;
  bool wrongSum = false;
  // No '>' or '?' is sent after the sum, so the reader runs into a time-out.
  bool noConfirm = false;
  std::vector<std::string> textLines;
  std::vector<std::string> frames;  // what came, with the CR that ends it
  std::string pending;
  long next = 0;  // 1-based byte sent last; 0 outside the transfer
  // The transfer bytes summed modulo 256, computed when AWE0? is answered.
  std::uint8_t sum = 0;
  // Milliseconds on the line before each reply arrives.
  std::int64_t replyDelay = 30;

  // Past breakAfter, next is reset to 0 so later writes are parsed as frames again. An index
  // beyond the transfer feeds nothing.
  void sendByte(device::MemoryPort& line, long i) {
    next = i;
    if (breakAfter && i > breakAfter) {
      next = 0;
      return;
    }
    if (i <= static_cast<long>(transfer.size())) line.feedByte(static_cast<std::uint8_t>(transfer[i - 1]));
  }

  // Any byte the reader writes during the transfer is taken as its acknowledgement and releases
  // the next byte. In the sum state the byte is compared with sum. Otherwise bytes gather in
  // pending until a CR ends a frame.
  void onWrite(device::MemoryPort& line, const std::uint8_t* bytes, int n) {
    if (silent) return;
    for (int k = 0; k < n; ++k) {
      std::uint8_t b = bytes[k];
      if (next > 0) {
        // With a 3-byte transfer, writes after bytes 1 and 2 send bytes 2 and 3. After byte 3,
        // next equals the size, so the sum state or idle follows.
        if (next < static_cast<long>(transfer.size())) {
          sendByte(line, next + 1);
        } else if (!endMarks) {
          next = -1;  // the sum comes next
        } else {
          next = 0;
        }
        continue;
      }
      if (next < 0) {
        next = 0;
        if (!noConfirm) line.feedByte(b == sum && !wrongSum ? '>' : '?');
        continue;
      }
      if (b != '\r') {
        pending += static_cast<char>(b);
        continue;
      }
      frames.push_back(pending + "\r");
      // Only the text before the last '$' counts. Without any '$' the whole frame is taken.
      std::string text = pending.substr(0, pending.rfind('$'));
      pending.clear();
      // The reader sends a lone CR before identifying.
      if (text.empty()) continue;  // the lone CR
      if (text == "IDN0?") {
        line.feed(frameReply(id), replyDelay);
      } else if (text == "AWE0?") {
        line.feed(frameReply(empty ? "N0" : "Y0"), replyDelay);
        if (!empty) {
          sum = 0;
          for (char c : transfer) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
          // Y0 is queued first, then the first transfer byte follows at once.
          sendByte(line, 1);
        }
      } else if (text == "WERTE0?") {
        for (const auto& l : textLines) line.feed(frameReply(l), replyDelay);
      } else {
        line.feed(frameReply("SYNTAX OR TRANSMISSION ERROR"), replyDelay);
      }
    }
  }
};

class ProtocolC : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Every test runs on the fake clock against the example tester, with its image, end marks and
    // text lines. The data file starts empty so that its removal can be seen.
    useFakeClock();
    line_ = &useMemoryPort();
    std::string error;
    auto desc = testersim::parseDescription(devtest::exampleDescription("kalorinc.txt"), &error);
    ASSERT_TRUE(desc) << error;
    auto image = testersim::encodeModelCImage(*desc, &error);
    tester_.transfer = image->transfer;
    tester_.endMarks = image->endMarks;
    tester_.textLines = testersim::modelCTextLines(*desc);
    line_->setPeer([this](device::MemoryPort& l, const std::uint8_t* b, int n) { tester_.onWrite(l, b, n); });
    image_ = tmp_ + "data/KALOC.BIN";
    data_ = tmp_ + "tmp/TNVc";
    ASSERT_TRUE(platform::writeFileAtomic(data_, ""));
  }
  int read() { return readerc::ModelCReader().read(0, image_, data_); }
  devtest::DataFile dataFile() { return devtest::parseDataFile(devtest::readText(data_)); }

  device::MemoryPort* line_ = nullptr;
  FakeC tester_;
  std::string image_, data_;
};

TEST(ReplyError, SyntaxErrorsAndShortErrorReplies) {
  struct Case {
    const char* reply;
    int error;
  } cases[] = {{"SYNTAX OR TRANSMISSION ERROR", 10}, {"syntax or transmission error!", 10}, {"X.E", 10},
               {"AWE0.N", 11},                       {".E", 10},                            {"Y0", 0},
               {"IDN0=KALORIN C.E,V3", 0},           {"E", 0},                              {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(readerc::replyError(c.reply), c.error) << c.reply;
}

TEST_F(ProtocolC, FramesIdentifyWithALeadingCrAndSilenceAndAskWithout) {
  readerc::ModelCReader reader;
  ASSERT_TRUE(reader.openPort(0));
  reader.dialog().open(readerc::kDialogSearching, "x");
  std::string reply;
  std::int64_t start = fakeClock().tickMs();
  // true sends a leading CR and waits before the frame. The reply keeps '$' and the checksum but
  // not the CR.
  ASSERT_EQ(reader.sendCommand("IDN0?", true, reply), 0);
  EXPECT_EQ(reply, "IDN0=KALORIN C,V3.10,1$" + device::commandChecksum("IDN0=KALORIN C,V3.10,1"));
  EXPECT_EQ(line_->written(), "\r" + device::commandFrame("IDN0?"));
  // 400 ms before, the CR, then 2000 ms of silence (each pause 50 ms longer), then the answer.
  EXPECT_GE(fakeClock().tickMs() - start, 450 + 2050 + 30);
  line_->clearWritten();
  ASSERT_EQ(reader.sendCommand("AWE0?", false, reply), 0);
  // Without true the frame comes first, with no CR in front.
  EXPECT_EQ(line_->written().substr(0, 9), device::commandFrame("AWE0?"));
  // Each written byte is logged separately.
  EXPECT_TRUE(logHas("Wr'A'\r\n"));
}

TEST_F(ProtocolC, ACharacterAfterTheChecksumBeginsTheNextReply) {
  readerc::ModelCReader reader;
  ASSERT_TRUE(reader.openPort(0));
  reader.dialog().open(readerc::kDialogSearching, "x");
  line_->feed(std::string("\x11" "AB$12Z\n\x13" "CD\r\r$xy\rEF$9") + "9\r");
  std::string reply;
  ASSERT_EQ(reader.readReply(reply), 0);
  // The reply ends two characters after '$'. The 'Z' after them is kept for the next reply.
  EXPECT_EQ(reply, "AB$12");
  ASSERT_EQ(reader.readReply(reply), 0);
  EXPECT_EQ(reply, "ZCD");  // XON, XOFF and LF are dropped
  ASSERT_EQ(reader.readReply(reply), 0);
  EXPECT_EQ(reply, "EF$99");  // the stale "$xy" line was thrown away
  EXPECT_EQ(reader.readReply(reply), 4);  // nothing more: a silent line
  line_->feed("partial");
  EXPECT_EQ(reader.readReply(reply), 5);  // a reply that breaks off
}

TEST_F(ProtocolC, AMemoryReadEndsAtTheEndMarksWithoutTheSumExchange) {
  EXPECT_EQ(read(), readerc::kReadOk);
  EXPECT_EQ(dataFile().records.size(), 2u);
  EXPECT_EQ(dataFile().records[0][21], "230 mOhm");
  EXPECT_EQ(devtest::readText(image_), tester_.transfer);
  // next back at 0 means the transfer ended at the marks and no sum state was entered.
  EXPECT_EQ(tester_.next, 0);
  const std::string& w = line_->written();
  EXPECT_EQ(w.substr(w.size() - 4), "\xFF\xFF\xFF\xFF");
  // After the last echo only the closing bytes: no sum was sent.
  EXPECT_EQ(static_cast<unsigned char>(w[w.size() - 5]), static_cast<unsigned char>(tester_.transfer.back()));
  // bl.len is read from the two bytes after the last record's offset, and rd.len is the transfer
  // size. Both are shown as four-digit upper-case hex.
  EXPECT_TRUE(logHas("EOD bl.len = 0x" + [&] {
    char b[8];
    size_t last = ((static_cast<unsigned char>(tester_.transfer[2]) << 8) |
                   static_cast<unsigned char>(tester_.transfer[3])) - 0x8D00;
    std::snprintf(b, sizeof b, "%04X", (static_cast<unsigned char>(tester_.transfer[last + 1]) << 8) |
                                           static_cast<unsigned char>(tester_.transfer[last + 2]));
    return std::string(b);
  }() + ", rd.len = 0x" + [&] {
    char b[8];
    std::snprintf(b, sizeof b, "%04lX", static_cast<long>(tester_.transfer.size()));
    return std::string(b);
  }() + "\r\n"));
  EXPECT_TRUE(logHas("DR Close COM port\r\n"));
}

// A tester whose pointer table is longer than the first 768 bytes: the whole memory comes, and
// then the sum.
class ProtocolCFull : public ProtocolC {
 protected:
  void SetUp() override {
    ProtocolC::SetUp();
    testersim::TesterDescription d;
    d.model = testersim::Model::KalorinC;
    testersim::StoredRecord r;
    r.name = "R";
    r.items = {{6, {}, ""}};
    // 400 records, numbered modulo 256, make a pointer table too long for end marks.
    for (int i = 0; i < 400; ++i) {
      r.number = i % 256;
      d.records.push_back(r);
    }
    auto image = testersim::encodeModelCImage(d, nullptr);
    ASSERT_TRUE(image);
    ASSERT_FALSE(image->endMarks);
    tester_.transfer = image->transfer;
    tester_.endMarks = false;
  }
};

TEST_F(ProtocolCFull, AFullTransferEndsWithTheConfirmedSum) {
  EXPECT_EQ(read(), readerc::kReadOk);
  EXPECT_EQ(dataFile().records.size(), 400u);
  // A full transfer is the whole image size.
  EXPECT_EQ(tester_.transfer.size(), static_cast<size_t>(readerc::kModelCImageSize));
}

TEST_F(ProtocolCFull, ARejectedSumIsResultMinus23AndNoDataFile) {
  tester_.wrongSum = true;
  EXPECT_EQ(read(), readerc::kSumRejected);
  // 63 is the code of the '?' the tester answers.
  EXPECT_TRUE(logHas("chk err1 (63)\r\n"));
  EXPECT_FALSE(platform::fileExists(data_));
}

TEST_F(ProtocolCFull, AMissingConfirmationIsAnIncompleteTransfer) {
  tester_.noConfirm = true;
  EXPECT_EQ(read(), readerc::kTransferBrokeOff);
  EXPECT_TRUE(logHas("timeout1\r\n"));
}

TEST_F(ProtocolC, ABreakOffFallsBackToTheTextMode) {
  // The break after 500 bytes sends the reader to the text mode, and the image file then keeps the
  // text lines.
  tester_.breakAfter = 500;
  EXPECT_EQ(read(), readerc::kReadOk);
  auto file = dataFile();
  EXPECT_EQ(file.header, "VDE0101,3.01");
  ASSERT_EQ(file.records.size(), 2u);
  // Loop impedance (code 10 -> field 21) and its current, the RCD trip current, the voltages.
  EXPECT_EQ(file.records[0][21], "230 mOhm");
  EXPECT_EQ(file.records[0][22], "16.5 A");
  EXPECT_EQ(file.records[0][11], "230 V");
  EXPECT_EQ(file.records[1][35], "21 ms");
  EXPECT_TRUE(logHas("Kalo-C - try the text mode\r\n"));
  EXPECT_EQ(tester_.frames.back(), device::commandFrame("WERTE0?"));
  // The image file keeps the text lines.
  EXPECT_EQ(devtest::readText(image_).rfind("WERTE0=", 0), 0u);
}

TEST_F(ProtocolC, ABreakOffOfAnotherModelIsATransferError) {
  tester_.breakAfter = 500;
  tester_.id = "IDN0=KALORIN X";
  // Only a model C falls back to the text mode. Another model's break-off fails, and no data file
  // is left.
  EXPECT_EQ(read(), readerc::kTransferBrokeOff);
  EXPECT_TRUE(logHas("ERR=4\r\n"));
  EXPECT_FALSE(platform::fileExists(data_));
}

TEST_F(ProtocolC, TextModeValuesAndItsErrors) {
  struct Case {
    std::vector<std::string> lines;
    int result;
    std::string data;  // the data file after the header, "" for none
  } cases[] = {
      {{"WERTE0=14, 2.300E+02V"}, 0, "11,230 V\r\n"},
      {{"WERTE0=14, 2.300E+02V;15, 5.000E-01s", "WERTE0=10,---------- Ohm"}, 0,
       std::string("11,230 V\0" "13,500 ms\r\n21,---------- Ohm\r\n", 39)},
      {{"WERTE0=14,short"}, -22, ""},          // a value text below 11 characters
      {{"WERTE0=101, 2.300E+02V"}, -22, ""},  // a code outside 1..100
      {{"WERTE0=99, 2.300E+02V;14, 2.300E+02V"}, -22, ""},  // unknown code, then read from ';'
      {{"WERTE0=14, 2.300E+02V;99, 2.300E+02V"}, 0, "11,230 V\r\n"},  // unknown code at the end
      {{"VALUES=14, 2.300E+02V"}, -22, ""},
      {{"WERTE0=", "WERTE0="}, 0, ""},  // lines without values
      {{}, -14, ""},               // no answer at all
  };
  for (const auto& c : cases) {
    tester_.textLines = c.lines;
    // Both files are removed before each case, so the checks below refer to this case only.
    platform::removeFile(data_);
    platform::removeFile(image_);
    readerc::ModelCReader reader;
    ASSERT_TRUE(reader.openPort(0));
    reader.dialog().open(readerc::kDialogReading, "x");
    EXPECT_EQ(reader.readTextMode(image_, data_), c.result) << (c.lines.empty() ? "" : c.lines[0]);
    if (c.data.empty()) {
      EXPECT_FALSE(platform::fileExists(data_));
    } else {
      EXPECT_EQ(devtest::readText(data_), "VDE0101,3.01\r\n" + c.data);
    }
    if (c.result) {
      EXPECT_FALSE(platform::fileExists(image_));
    }
  }
}

TEST_F(ProtocolC, TextModeWithoutValuesCountsAsAnEmptyMemory) {
  // Breaking off after 10 bytes forces the text mode.
  tester_.breakAfter = 10;
  tester_.textLines = {"WERTE0="};
  EXPECT_EQ(read(), readerc::kMemoryEmpty);
  EXPECT_FALSE(platform::fileExists(data_));
}

TEST_F(ProtocolC, AnEmptyMemoryAnswersN0) {
  tester_.empty = true;
  EXPECT_EQ(read(), readerc::kMemoryEmpty);
  EXPECT_FALSE(platform::fileExists(image_));
}

TEST_F(ProtocolC, AnotherTestersIdentificationInAnyCaseIsRefused) {
  // Anything other than a model C, in any case, is refused.
  for (const char* id : {"DORANEX 4", "doranex4 v1", "KALORIN QSM", "OhMiRa 2"}) {
    tester_.id = id;
    EXPECT_EQ(read(), readerc::kWrongTester) << id;
  }
}

TEST_F(ProtocolC, ASilentTesterIsAWrongTesterAfterItsRetries) {
  tester_.silent = true;
  std::int64_t start = fakeClock().tickMs();
  EXPECT_EQ(read(), readerc::kWrongTester);
  // IDN0? twice (a time-out allows one more attempt), AWE0? twice with 4 s each.
  int idn = 0, awe = 0;
  const std::string& w = line_->written();
  for (size_t p = 0; (p = w.find("IDN0?", p)) != std::string::npos; ++p) ++idn;
  for (size_t p = 0; (p = w.find("AWE0?", p)) != std::string::npos; ++p) ++awe;
  EXPECT_EQ(idn, 2);
  EXPECT_EQ(awe, 2);
  EXPECT_GE(fakeClock().tickMs() - start, 2 * 4000 + 2 * 1000);
  EXPECT_TRUE(logHas("AWE0 err 4\r\n"));
}

TEST_F(ProtocolC, AnErrorReplyToTheMemoryQuestionIsAWrongTester) {
  tester_.id = "IDN0=KALORIN C";
  // Every AWE0 frame gets a syntax error: the peer answers unknown commands that way.
  line_->setPeer([this](device::MemoryPort& l, const std::uint8_t* b, int n) {
    std::string s(reinterpret_cast<const char*>(b), static_cast<size_t>(n));
    // The reader writes byte by byte, so a write of exactly "A" starts AWE0?. The prefixed 'X'
    // makes the tester reply with its syntax error, which is code 10.
    if (s == "A") tester_.pending = "X";  // turn AWE0? into an unknown command
    tester_.onWrite(l, b, n);
  });
  EXPECT_EQ(read(), readerc::kWrongTester);
  EXPECT_TRUE(logHas("AWE0 err 10\r\n"));
}

TEST_F(ProtocolC, BadEndMarksAreAnImageError) {
  // The last pointer names an offset inside the pointer table.
  tester_.transfer[0] = static_cast<char>(0x8D);
  tester_.transfer[1] = 0x01;
  tester_.transfer[2] = 0;
  tester_.transfer[3] = 0;
  EXPECT_EQ(read(), readerc::kImageFileError);
  EXPECT_TRUE(logHas("EOD err\r\n"));
}

TEST_F(ProtocolC, CancellingTheTransferBreaksItOff) {
  // The host cancels when the progress text "0%" appears. The "yes" confirms, and the text mode is
  // not tried.
  host().cancelOnText = "0%";  // the first pump after the transfer started
  answers({"yes"});
  EXPECT_EQ(read(), readerc::kTransferBrokeOff);  // the text mode stops at once as well
  EXPECT_EQ(shown().front(), "Einlesen abbrechen?");
  EXPECT_FALSE(platform::fileExists(data_));
}

TEST_F(ProtocolC, AnsweringNoToTheCancelQuestionGoesOn) {
  host().cancelOnText = "0%";
  host().stickyCancel = true;
  // With "no" the read goes on to success, and the question is the only message shown.
  answers({"no"});
  EXPECT_EQ(read(), readerc::kReadOk);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Einlesen abbrechen?");
}

TEST_F(ProtocolC, APortThatDoesNotOpenIsResultMinus4) {
  // The opener gives no port, so the read fails before anything is written. Port index 0 is logged
  // as COM1.
  device::setPortOpenerForTesting([](const std::string&) { return nullptr; });
  EXPECT_EQ(read(), readerc::kPortError);
  EXPECT_TRUE(logHas("PC Open port <\\\\.\\COM1> ERR\r\n"));
  // Port index 256 also ends in kPortError.
  EXPECT_EQ(readerc::ModelCReader().read(256, image_, data_), readerc::kPortError);
}

TEST_F(ProtocolC, AnImageFileThatCannotBeWrittenIsResultMinus2) {
  // The image file's folder does not exist, so the image cannot be written.
  image_ = tmp_ + "no-such-folder/KALOC.BIN";
  EXPECT_EQ(read(), readerc::kImageFileError);
}

}  // namespace
