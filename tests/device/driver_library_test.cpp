// The driver library's frames, the log of a port read and its conversion, without a line.
#include <gtest/gtest.h>

#include "converters.h"
#include "error_codes.h"
#include "frame_codec.h"
#include "memory_read.h"
#include "platform/files.h"
#include "reader_log.h"
#include "tester_family.h"

namespace {

using drv::frame::Decoder;

// The bytes of a literal, NULs included.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 keeps embedded NULs and drops only that one:
  // bytes("a\0b") has 3 bytes.
  return std::string(text, N - 1);
}

// Feeds bytes; the steps that were not More, in order.
std::vector<Decoder::Step> feed(Decoder& d, const std::string& bytes) {
  // Only the steps that end a frame or report a fault are collected, in order.
  std::vector<Decoder::Step> steps;
  for (unsigned char c : bytes)
    if (auto s = d.feed(c); s != Decoder::Step::More) steps.push_back(s);
  return steps;
}

TEST(Frames, AFrameSurvivesNoiseAndAnyPayloadByte) {
  // The payload holds NULs and control bytes that the frame must carry as plain data.
  static const char kPayload[] = "2,x\0" "27,\x02\x03\xFF\0";
  std::string payload(kPayload, sizeof kPayload - 1);  // 11 bytes, NULs and all
  // Four noise bytes come first, so the frame starts at index 4 and the decoder must skip them.
  std::string bytes = std::string("\x7F#~\x11") + drv::frame::encode('r', payload);
  Decoder d;
  EXPECT_EQ(feed(d, bytes), std::vector<Decoder::Step>{Decoder::Step::Frame});
  EXPECT_EQ(d.type(), 'r');
  EXPECT_EQ(d.payload(), payload);
  // The frame opens with its start byte, the type 'r' and the length "000B", 11 in hex, the
  // payload's length.
  EXPECT_EQ(bytes.substr(4, 6), "\x02r000B");
}

TEST(Frames, DamagedFramesAreToldApart) {
  struct Case {
    const char* what;
    std::string bytes;
    Decoder::Step step;
  } cases[] = {
      {"wrong sum", drv::frame::encodeWithWrongSum('i', "DORANEX"), Decoder::Step::BadSum},
      {"a changed payload byte", [] { auto f = drv::frame::encode('i', "DORANEX"); f[7] = 'X'; return f; }(),
       Decoder::Step::BadSum},
      {"no ETX", [] { auto f = drv::frame::encode('i', "A"); f.back() = 'Z'; return f; }(), Decoder::Step::Malformed},
      {"length digits that are none", "\x02iZZZZ", Decoder::Step::Malformed},
      {"a length over the limit", "\x02i0FA1", Decoder::Step::Malformed},
  };
  // Each case uses a new decoder and must produce exactly one step; decoding a good frame next
  // shows the fault did not leave the decoder stuck.
  for (const auto& c : cases) {
    Decoder d;
    auto steps = feed(d, c.bytes);
    ASSERT_EQ(steps.size(), 1u) << c.what;
    EXPECT_EQ(steps[0], c.step) << c.what;
    // The decoder is ready for the next frame.
    EXPECT_EQ(feed(d, drv::frame::encode('e', "2")), std::vector<Decoder::Step>{Decoder::Step::Frame}) << c.what;
  }
}

TEST(ReaderLog, WritesAndReadsBackEveryByte) {
  drv::ReaderLog log;
  log.device = "DORANEX";
  log.identification = "DORANEX 0701S\\V3";
  log.typeLine = "VDE0701";
  // The lengths are explicit because the literals contain NULs: 7 plus 11 bytes for the first
  // record and 5 for the second.
  log.records = {std::string("2,0610\0" "57,Ger\x84t\tA\0", 18), std::string("27,\x7F\0", 5)};
  std::string text = drv::formatReaderLog(log);
  // NUL is written as \00 and the tab as \09, while the byte 0x84 stays raw.
  EXPECT_NE(text.find("R 2,0610\\0057,Ger\x84t\\09A\\00\r\n"), std::string::npos) << text;
  drv::ReaderLog back;
  int line = 0;
  ASSERT_EQ(drv::parseReaderLog(text, back, &line), drv::kOk);
  EXPECT_EQ(back.identification, log.identification);
  EXPECT_EQ(back.records, log.records);
}

class LogConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without TMPDIR the folder goes under /tmp; target.ps is seeded so each test can see whether
    // the conversion touched it.
    dir_ = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/tnv-log-conversion/";
    ASSERT_TRUE(platform::makeDirs(dir_));
    ASSERT_TRUE(platform::writeFileAtomic(dir_ + "target.ps", bytes("VDE0701\r\n27,ALT\0\r\n")));
  }
  // Every call overwrites read.LOG, so each conversion sees only the text passed in.
  int convert(const std::string& text, int* detail, int* type) {
    EXPECT_TRUE(platform::writeFileAtomic(dir_ + "read.LOG", text));
    return drv::convertReaderLog(dir_ + "read.LOG", dir_ + "target.ps", detail, type, nullptr);
  }
  std::string dir_;
};

const char* kGoodLog =
    "TARNOVWDR READ LOG 1\r\nDEVICE DORANEX\r\nID DORANEX\r\nTYPE VDE0701\r\nCOUNT 1\r\n"
    "R 2,0611000000005001000000000000050021070000\\0027,BM-112\\00\r\nEND 1\r\n";

TEST_F(LogConversion, AGoodLogGivesTheDataFile) {
  int detail = 0, type = 0;
  ASSERT_EQ(convert(kGoodLog, &detail, &type), drv::kOk);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(*platform::readFile(dir_ + "target.ps"),
            bytes("VDE0701\r\n2,0611000000005001000000000000050021070000\0" "27,BM-112\0\r\n"));
}

// Whatever is wrong with the log, the target stays as it was and the detail names the place.
TEST_F(LogConversion, AGarbledLogLeavesTheTargetAlone) {
  std::string good = kGoodLog;
  // Replaces only the first occurrence of from, which must be present in kGoodLog.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string text;
    int code;
    int detail;
  } cases[] = {
      {"no log", bytes("VDE0701\r\n27,X\0\r\n"), drv::kErrLogGarbled, 1},
      {"unknown device", replaced("DORANEX\r\nID", "OTHER\r\nID"), drv::kErrLogGarbled, 2},
      {"no END", replaced("END 1\r\n", ""), drv::kErrLogGarbled, 7},
      {"count differs", replaced("END 1", "END 2"), drv::kErrLogGarbled, 8},
      {"bad escape", replaced("\\0027", "\\0G27"), drv::kErrLogGarbled, 6},
      {"token without its NUL", replaced("BM-112\\00", "BM-112"), drv::kErrLogGarbled, 1},
      {"field 0", replaced("27,BM", "0,BM"), drv::kErrLogGarbled, 1},
      {"an installation type", replaced("TYPE VDE0701", "TYPE VDE0100"), drv::kErrUnexpectedKind, 0},
      {"a finished file's type", replaced("TYPE VDE0701", "TYPE VDE0LX5"), drv::kErrUnexpectedKind, 0},
  };
  // The target must stay byte for byte as SetUp wrote it, for every kind of fault.
  for (const auto& c : cases) {
    int detail = 0, type = 0;
    EXPECT_EQ(convert(c.text, &detail, &type), c.code) << c.what;
    EXPECT_EQ(detail, c.detail) << c.what;
    EXPECT_EQ(*platform::readFile(dir_ + "target.ps"), bytes("VDE0701\r\n27,ALT\0\r\n")) << c.what;
  }
}

TEST_F(LogConversion, TheNanovexConversionTakesNanovexLogsOnly) {
  int detail = 0;
  ASSERT_TRUE(platform::writeFileAtomic(dir_ + "read.LOG", kGoodLog));
  // The DORANEX log is refused, so the conversion checks which device wrote the log.
  EXPECT_EQ(drv::convertLogOf(&drv::nanovexMemory(), dir_ + "read.LOG", dir_ + "t.pm", &detail, nullptr, nullptr),
            drv::kErrUnexpectedKind);
  std::string nanovex = kGoodLog;
  // 14 and 12 are the lengths of "DEVICE DORANEX" and "TYPE VDE0701", so each whole line is
  // replaced.
  nanovex.replace(nanovex.find("DEVICE DORANEX"), 14, "DEVICE NANOVEX");
  nanovex.replace(nanovex.find("TYPE VDE0701"), 12, "TYPE VDE0LX5,2.10");
  ASSERT_TRUE(platform::writeFileAtomic(dir_ + "read.LOG", nanovex));
  int type = 0;
  EXPECT_EQ(drv::convertLogOf(&drv::nanovexMemory(), dir_ + "read.LOG", dir_ + "t.pm", &detail, &type, nullptr),
            drv::kOk);
  EXPECT_EQ(type, 4);
  // The converted file must begin with the log's type line.
  EXPECT_EQ(platform::readFile(dir_ + "t.pm")->rfind("VDE0LX5,2.10\r\n", 0), 0u);
}

}  // namespace
