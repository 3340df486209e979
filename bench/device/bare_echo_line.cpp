// Uses termios2 through the asm headers to set 28800 baud, which has no B-constant.
#include "device/bare_echo_line.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

namespace benchline {
namespace {

bool setRawRate(int fd, unsigned rate) {
  termios2 t;
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | CBAUD);
  t.c_cflag |= CS8 | BOTHER | CLOCAL | CREAD;
  t.c_ispeed = t.c_ospeed = rate;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return ::ioctl(fd, TCSETS2, &t) == 0;
}

bool writeAll(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// One byte within the time-out, sleeping in poll.
bool readByte(int fd, std::uint8_t& b, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1 && ::read(fd, &b, 1) == 1;
}

}  // namespace

double bareEchoTransfer(const std::string& devicePath, const std::string& startFrame) {
  constexpr int kImageSize = 29696;
  int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  double seconds = -1;
  // The start key at the command rate; the tester needs a moment before it listens at the other.
  if (setRawRate(fd, 9600) && writeAll(fd, startFrame)) {
    ::usleep(100000);
    if (setRawRate(fd, 28800)) {
      auto start = std::chrono::steady_clock::now();
      bool ok = writeAll(fd, std::string("\x84\x00\xF8\x00", 4));
      std::uint8_t sum = 0, b = 0;
      for (int i = 0; ok && i < kImageSize; ++i) {
        ok = readByte(fd, b, 3000) && ::write(fd, &b, 1) == 1;
        sum = static_cast<std::uint8_t>(sum + b);
      }
      std::uint8_t answer = 0;
      ok = ok && ::write(fd, &sum, 1) == 1 && readByte(fd, answer, 3000) && answer == '>';
      if (ok) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  ::close(fd);
  return seconds;
}

}  // namespace benchline
