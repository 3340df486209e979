// The termios line on a real pseudo-terminal: any baud rate (28800 has no B-constant), reads that
// take only what waits, waiting on the line, and a line whose other end went away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "device/tty_port.h"

namespace {

class PtyPair : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
  }
  void send(const std::string& s) { ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }

  int master_ = -1;
  std::string slave_;
};

TEST_F(PtyPair, SetsAnyRateAndPutsTheOldSettingsBack) {
  auto port = device::TtyPort::open(slave_);
  ASSERT_TRUE(port);
  device::LineSettings before;
  ASSERT_TRUE(port->getLineSettings(before));
  auto snap = port->snapshot();
  ASSERT_TRUE(snap.valid);

  device::LineSettings s;
  s.baudRate = 28800;
  s.binary = true;
  s.xonChar = 0;
  s.xoffChar = 0;
  ASSERT_TRUE(port->setLineSettings(s));
  device::LineSettings now;
  ASSERT_TRUE(port->getLineSettings(now));
  EXPECT_EQ(now.baudRate, 28800);
  EXPECT_TRUE(now.binary);
  EXPECT_EQ(now.xonChar, 0);
  EXPECT_FALSE(now.xonXoffOut);

  ASSERT_TRUE(port->restore(snap));
  ASSERT_TRUE(port->getLineSettings(now));
  EXPECT_EQ(now.baudRate, before.baudRate);
  EXPECT_EQ(now.binary, before.binary);
}

TEST_F(PtyPair, ReadsWhatWaitsAndWaitsOnTheLine) {
  auto port = device::TtyPort::open(slave_);
  ASSERT_TRUE(port);
  device::LineSettings s;
  ASSERT_TRUE(port->setLineSettings(s));  // raw, or the line discipline would hold the bytes
  std::uint8_t buf[16];
  EXPECT_EQ(port->bytesWaiting(), 0);
  EXPECT_EQ(port->readWaiting(buf, 16), 0);
  EXPECT_FALSE(port->waitReadable(0));
  send("AB\r");
  EXPECT_TRUE(port->waitReadable(5000));
  // The bytes come through the pty's queue; wait until all three are there.
  while (port->bytesWaiting() < 3) ASSERT_TRUE(port->waitReadable(5000));
  EXPECT_EQ(port->readWaiting(buf, 2), 2);
  EXPECT_EQ(port->readWaiting(buf, 16), 1);
  EXPECT_EQ(buf[0], '\r');

  int written = 0, err = 0;
  const std::uint8_t out[] = {0x84, 0x00};
  EXPECT_EQ(port->write(out, 2, 5000, &written, &err), device::WriteOutcome::Done);
  EXPECT_EQ(written, 2);
  std::uint8_t got[2];
  ASSERT_EQ(read(master_, got, 2), 2);
  EXPECT_EQ(got[0], 0x84);
}

TEST_F(PtyPair, ALineWhoseOtherEndIsGoneIsAnError) {
  auto port = device::TtyPort::open(slave_);
  ASSERT_TRUE(port);
  close(master_);
  master_ = -1;
  EXPECT_EQ(port->bytesWaiting(), -1);
  EXPECT_TRUE(port->waitReadable(1000));  // returns at once, so the caller's read sees it
  std::uint8_t b[4];
  EXPECT_EQ(port->readWaiting(b, 4), -1);  // not an empty read: the hang-up is an error
}

TEST_F(PtyPair, APortIsForOneUserAtATime) {
  auto first = device::TtyPort::open(slave_);
  ASSERT_TRUE(first);
  errno = 0;
  EXPECT_FALSE(device::TtyPort::open(slave_));
  EXPECT_EQ(errno, EBUSY);
  first.reset();
  EXPECT_TRUE(device::TtyPort::open(slave_));
}

TEST(TtyPort, NoTerminalNoPort) {
  errno = 0;
  EXPECT_FALSE(device::TtyPort::open("/dev/null"));
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_FALSE(device::TtyPort::open("/nonexistent/tty"));
}

}  // namespace
