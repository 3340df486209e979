// The port layer over an in-memory line and the fake clock: reads that never block, bounded
// writes, the byte and line readers with their time-outs, and the saved line settings.
#include <cerrno>
#include <map>

#include "device/comport.h"
#include "device_test_support.h"

namespace {

using devtest::logHas;
using devtest::logLines;

// Every test runs on the fake clock against a memory port opened as COM1. The log is cleared after
// the open, so the tests see only their own lines.
class PortLayer : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    useFakeClock();
    line_ = &useMemoryPort();
    port_ = device::OpenComm32("\\\\.\\COM1");
    ASSERT_TRUE(port_);
    logLines().clear();
  }
  void TearDown() override {
    device::PortClose(port_);
    DeviceTest::TearDown();
  }
  std::int64_t now() { return fakeClock().tickMs(); }

  device::MemoryPort* line_ = nullptr;
  std::unique_ptr<device::ComPort> port_;
};

// A read that returns 0 without using the armed EIO proves no read was started. Passing 0 disarms
// the error. A later read of 2 from "XYZ" leaves 1 byte for the read after it.
TEST_F(PortLayer, ReadTakesOnlyWhatIsQueuedAndNeverStartsAReadOnAnEmptyQueue) {
  std::uint8_t buf[10];
  // An armed read error shows whether a read was started: with nothing queued it is not.
  line_->failNextRead(EIO);
  EXPECT_EQ(device::PortRead(port_.get(), buf, 10), 0);
  line_->failNextRead(0);

  line_->feed("ABC");
  EXPECT_EQ(device::PortRead(port_.get(), buf, 10), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "ABC");
  EXPECT_TRUE(logHas("Rd 'A' 0x41 OK\r\n"));
  EXPECT_TRUE(logHas("Rd 'C' 0x43 OK\r\n"));

  line_->feed("XYZ");
  EXPECT_EQ(device::PortRead(port_.get(), buf, 2), 2);
  EXPECT_EQ(device::PortRead(port_.get(), buf, 10), 1);
}

// A control byte is written as '.' with its hex value. The CR therefore never splits the log line.
TEST_F(PortLayer, ControlBytesKeepTheirLogLineWhole) {
  std::uint8_t buf[4];
  line_->feed(std::string("\0\r", 2));
  ASSERT_EQ(device::PortRead(port_.get(), buf, 4), 2);
  EXPECT_TRUE(logHas("Rd '.' 0x00 OK\r\n"));
  EXPECT_TRUE(logHas("Rd '.' 0x0D OK\r\n"));
}

// A plain read error returns -1 and logs errno 5 in hex with its text. It purges the input once,
// and "AB" goes with it, so the next read returns only the later "C". The line is not marked
// broken.
TEST_F(PortLayer, ReadErrorIsLoggedPurgedAndThePortStaysUsable) {
  std::uint8_t buf[4];
  line_->feed("AB");
  line_->failNextRead(EIO);
  int purges = line_->purges();
  EXPECT_EQ(device::PortRead(port_.get(), buf, 4), -1);
  EXPECT_TRUE(logHas("Rd rdError02 = 0x00000005 Input/output error\r\n"));
  EXPECT_EQ(line_->purges(), purges + 1);
  EXPECT_FALSE(device::PortLineBroken(port_.get()));
  line_->feed("C");
  EXPECT_EQ(device::PortRead(port_.get(), buf, 4), 1);
  EXPECT_EQ(buf[0], 'C');
}

// A line that hung up or vanished never comes back on this port: every later read fails at once,
// and only the first failure is logged (the byte readers ask again on every pass).
TEST_F(PortLayer, ABrokenLineIsLoggedOnceAndEveryLaterReadFailsAtOnce) {
  std::uint8_t buf[4];
  line_->breakLine(EIO);
  EXPECT_FALSE(device::PortLineBroken(port_.get()));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(device::PortRead(port_.get(), buf, 4), -1);
  EXPECT_TRUE(device::PortLineBroken(port_.get()));
  EXPECT_EQ(devtest::logCount("Rd rdError02 = 0x00000005 Input/output error\r\n"), 1);
  EXPECT_EQ(device::PortReadByte(port_.get(), buf), 0);
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(PortLayer, NoPortReadsAndWritesNothing) {
  std::uint8_t b = 'x';
  EXPECT_EQ(device::PortRead(nullptr, &b, 1), 0);
  EXPECT_EQ(device::PortWrite(nullptr, &b, 1), 0);
  EXPECT_TRUE(logLines().empty());
}

// Printable bytes are logged as they are, and every other byte is logged as a space and "0xNN". n
// is the byte count, and an empty write still logs "n=0".
TEST_F(PortLayer, WriteLogsPrintableBytesAndHexForTheRest) {
  struct Case {
    std::string bytes, line;
  } cases[] = {
      {"IDN0?$6E\r", "Wr n=9 <IDN0?$6E 0x0D>\r\n"},
      {std::string("\x84\x00\xF8\x00", 4), "Wr n=4 < 0x84 0x00 0xF8 0x00>\r\n"},
      {std::string("\x11" "A B", 4), "Wr n=4 < 0x11 A B>\r\n"},
      {"", "Wr n=0 <>\r\n"},
  };
  for (const auto& c : cases) {
    logLines().clear();
    int n = static_cast<int>(c.bytes.size());
    EXPECT_EQ(device::PortWrite(port_.get(), reinterpret_cast<const std::uint8_t*>(c.bytes.data()), n), n);
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines()[0], c.line);
  }
  // All 17 bytes of the four writes reach the line in order, the NULs included.
  EXPECT_EQ(line_->written(), std::string("IDN0?$6E\r\x84\x00\xF8\x00\x11" "A B", 17));
}

// The write blocks on the fake clock for exactly 5000 ms, returns -1, and logs the error as a
// second line.
TEST_F(PortLayer, AWriteThatNeverCompletesFailsAfterFiveSeconds) {
  line_->stallWrites(true);
  std::uint8_t b = 0x55;
  std::int64_t start = now();
  EXPECT_EQ(device::PortWrite(port_.get(), &b, 1), -1);
  EXPECT_EQ(now() - start, 5000);
  ASSERT_EQ(logLines().size(), 2u);
  EXPECT_EQ(logLines()[1].rfind("Wr dwError02 = 0x0000006E ", 0), 0u) << logLines()[1];
}

// A write that fails outright returns -1 without waiting. The log keeps the byte as "W:55" next to
// the error.
TEST_F(PortLayer, AFailingWriteIsAnErrorAtOnce) {
  line_->failWrites(EIO);
  std::uint8_t b = 0x55;
  EXPECT_EQ(device::PortWriteByte(port_.get(), b), -1);
  EXPECT_TRUE(logHas("Wr dwError04 = 0x00000005 Input/output error\r\n"));
  EXPECT_TRUE(logHas("W:55\r\n"));
}

// A byte due at 700 ms is returned after 700 ms and traced as "r:41". A silent line returns 0
// after just over 1000 ms. A byte due at 1500 ms misses the first call's second and is taken by
// the second call.
TEST_F(PortLayer, ReadByteWaitsOnTheLineForOneSecond) {
  std::uint8_t b = 0;
  line_->feed("A", 700);
  std::int64_t start = now();
  EXPECT_EQ(device::PortReadByte(port_.get(), &b), 1);
  EXPECT_EQ(b, 'A');
  EXPECT_EQ(now() - start, 700);
  EXPECT_TRUE(logHas("r:41\r\n"));

  start = now();
  EXPECT_EQ(device::PortReadByte(port_.get(), &b), 0);
  EXPECT_GT(now() - start, 1000);
  EXPECT_LE(now() - start, 1001);

  line_->feed("B", 1500);  // too late for one call
  EXPECT_EQ(device::PortReadByte(port_.get(), &b), 0);
  EXPECT_EQ(device::PortReadByte(port_.get(), &b), 1);
  EXPECT_EQ(b, 'B');
}

// The byte due at 10 ms is never waited for. The read error ends the call with no time passing.
TEST_F(PortLayer, ReadByteGivesUpAtOnceOnAReadError) {
  std::uint8_t b = 0;
  line_->feed("A", 10);
  line_->breakLine(EIO);
  std::int64_t start = now();
  EXPECT_EQ(device::PortReadByte(port_.get(), &b), 0);
  EXPECT_EQ(now(), start);
}

// The line ends at the CR, and the drain that follows swallows "xyz". "late" arrives after the
// drain, so it stays for the next read.
TEST_F(PortLayer, ReadLineStopsAtCrAndSwallowsWhatFollowsClosely) {
  line_->feed("IDN\rxyz");
  line_->feed("late", 700);  // after the 200 ms drain
  EXPECT_EQ(device::PortReadLine(port_.get(), 251), "IDN");
  std::uint8_t buf[8];
  EXPECT_EQ(device::PortRead(port_.get(), buf, 8), 0);  // "xyz" went in the drain
  EXPECT_EQ(device::PortReadByte(port_.get(), buf), 1);
  EXPECT_EQ(buf[0], 'l');
}

// The drain after the line lasts its 200 ms: a byte within them is swallowed, a quiet line ends it
// at 200 ms (not after a whole byte time-out), and a byte after them stays for the next read.
TEST_F(PortLayer, ReadLineDrainLastsTwoHundredMilliseconds) {
  line_->feed("ID\r");
  std::int64_t start = now();
  EXPECT_EQ(device::PortReadLine(port_.get(), 251), "ID");
  EXPECT_GE(now() - start, 200);
  EXPECT_LE(now() - start, 201);

  line_->feed("ID\r");
  line_->feed("x", 150);
  line_->feed("y", 350);
  start = now();
  EXPECT_EQ(device::PortReadLine(port_.get(), 251), "ID");
  EXPECT_LE(now() - start, 201);
  std::uint8_t b = 0;
  EXPECT_EQ(device::PortReadByte(port_.get(), &b), 1);
  EXPECT_EQ(b, 'y');
}

// Bytes below 0x20, LF included, are dropped, so the line is empty when the CR comes. A size of 5
// yields at most 4 characters.
TEST_F(PortLayer, ReadLineDropsControlBytesAndKeepsToItsSize) {
  line_->feed(std::string("\x01\x02\x1F\n\r", 5));
  EXPECT_EQ(device::PortReadLine(port_.get(), 251), "");
  line_->feed("KALORIN204,V2\r");
  EXPECT_EQ(device::PortReadLine(port_.get(), 5), "KALO");
}

TEST_F(PortLayer, ReadLineOnASilentLineEndsAfterItsTimeOuts) {
  std::int64_t start = now();
  EXPECT_EQ(device::PortReadLine(port_.get(), 251), "");
  // Two seconds of line time (the last wait started before) and the drain's 200 ms.
  EXPECT_GE(now() - start, 2000);
  EXPECT_LE(now() - start, 2000 + 1001 + 201);
}

// Each delay takes 50 ms more than asked, 0 included.
TEST_F(PortLayer, BusyDelayAddsFiftyMilliseconds) {
  for (int ms : {0, 200, 1000}) {
    std::int64_t start = now();
    device::BusyDelay(ms);
    EXPECT_EQ(now() - start, ms + 50);
  }
}

class PortOpening : public devtest::DeviceTest {};

// A name outside COM1 to COM256 logs "err2" without calling the opener. Only the valid COM3
// reached it.
TEST_F(PortOpening, LogsTheNameAndOnlyValidPortNamesOpen) {
  int opened = 0;
  device::setPortOpenerForTesting([&](const std::string&) {
    ++opened;
    return std::make_unique<device::MemoryPort>();
  });
  auto port = device::OpenComm32("\\\\.\\COM3");
  ASSERT_TRUE(port);
  EXPECT_EQ(devtest::logLines()[0], "OpenComm32 <\\\\.\\COM3>\r\n");
  EXPECT_EQ(devtest::logLines()[1], "OpenComm32 OK\r\n");
  device::PortClose(port);

  for (const char* bad : {"\\\\.\\COM0", "\\\\.\\COM257", "\\\\.\\COM-1", "\\\\.\\LPT1", ""}) {
    devtest::logLines().clear();
    EXPECT_FALSE(device::OpenComm32(bad)) << bad;
    EXPECT_TRUE(logHas("OpenComm32 err2\r\n")) << bad;
  }
  EXPECT_EQ(opened, 1);
}

TEST_F(PortOpening, AMissingDeviceFailsWithErr2) {
  writeIni("[PORTS]\nCOM7=" + tmp_ + "no-such-tty\n");
  EXPECT_FALSE(device::OpenComm32("\\\\.\\COM7"));
  EXPECT_TRUE(logHas("OpenComm32 err2\r\n"));
}

// The ini file exists but is a regular file, so the open is refused.
TEST_F(PortOpening, APlainFileIsNoPort) {
  writeIni("[PORTS]\nCOM7=" + tmp_ + "config/TARNOVW.INI\n");
  EXPECT_FALSE(device::OpenComm32("\\\\.\\COM7"));
}

// Only the port opened last has its line settings saved. Closing A therefore leaves A's 9600 in
// place and clears the saved record, and closing B afterwards leaves B at 4800.
TEST_F(PortOpening, CloseRestoresTheSettingsOnlyOfThePortOpenedLast) {
  auto lineA = std::make_shared<device::MemoryPort>();
  auto lineB = std::make_shared<device::MemoryPort>();
  device::LineSettings s;
  s.baudRate = 1200;
  lineA->setLineSettings(s);
  s.baudRate = 2400;
  lineB->setLineSettings(s);
  std::map<std::string, std::shared_ptr<device::MemoryPort>> lines{{"/dev/ttyS0", lineA}, {"/dev/ttyS1", lineB}};
  device::setPortOpenerForTesting([&](const std::string& path) {
    return devtest::shareLine(lines.at(path));
  });
  auto a = device::OpenComm32("\\\\.\\COM1");
  device::LineSettings fast;
  fast.baudRate = 9600;
  device::PortSetLineSettings(a.get(), fast);
  auto b = device::OpenComm32("\\\\.\\COM2");
  fast.baudRate = 4800;
  device::PortSetLineSettings(b.get(), fast);

  device::PortClose(a);  // B was opened last: A keeps what it was set to
  EXPECT_EQ(lineA->settings().baudRate, 9600);
  EXPECT_EQ(device::savedLineSettingsOwner(), 0);
  device::PortClose(b);  // the record was cleared by the first close
  EXPECT_EQ(lineB->settings().baudRate, 4800);

  b = device::OpenComm32("\\\\.\\COM2");
  device::PortSetLineSettings(b.get(), fast);
  fast.baudRate = 300;
  device::PortSetLineSettings(b.get(), fast);
  device::PortClose(b);
  // B was reopened last, so its close puts back 4800, not the 300 set just before it.
  EXPECT_EQ(lineB->settings().baudRate, 4800);

  std::unique_ptr<device::ComPort> none;
  device::PortClose(none);  // accepted
}

}  // namespace
