// termios2 (TCGETS2/TCSETS2) is used instead of <termios.h> because the 204 runs at 28800 baud,
// which has no B-constant; BOTHER takes any rate. The two headers cannot be mixed, so this file
// talks to the kernel through the asm headers only.
#include "device/tty_port.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <asm/termios.h>  // TIOCM_DTR, TIOCM_RTS
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

namespace device {
namespace {

std::int64_t monotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int pollFor(int fd, short events, std::int64_t timeoutMs, short* revents) {
  std::int64_t deadline = monotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    std::int64_t left = deadline - monotonicMs();
    if (left < 0) left = 0;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(left > 0x7fffffff ? 0x7fffffff : left));
    if (r < 0 && errno == EINTR) continue;
    if (revents) *revents = p.revents;
    return r;
  }
}

}  // namespace

std::unique_ptr<TtyPort> TtyPort::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios2 t;
  if (::ioctl(fd, TCGETS2, &t) != 0) {
    int e = errno;
    ::close(fd);
    errno = e == EINVAL ? ENOTTY : e;
    return nullptr;
  }
  // Without sharing: a second user of the same port (this program or another that locks its
  // ports the same way) is turned away instead of stealing bytes.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    errno = EBUSY;
    return nullptr;
  }
  ::ioctl(fd, TIOCEXCL);
  return std::unique_ptr<TtyPort>(new TtyPort(fd, path));
}

TtyPort::~TtyPort() {
  if (fd_ >= 0) {
    // The exclusive mark stays on the tty while anybody else keeps it open (a simulator does).
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
  }
}

int TtyPort::bytesWaiting() {
  int n = 0;
  if (::ioctl(fd_, FIONREAD, &n) != 0) return -1;
  if (n > 0) return n;
  // Nothing queued: tell an empty line from a broken one (unplugged adapter, closed pty).
  short rev = 0;
  if (pollFor(fd_, POLLIN, 0, &rev) > 0 && (rev & (POLLHUP | POLLERR | POLLNVAL))) {
    errno = EIO;
    return -1;
  }
  return 0;
}

int TtyPort::readWaiting(std::uint8_t* buffer, int n) {
  if (n <= 0) return 0;
  for (;;) {
    ssize_t r = ::read(fd_, buffer, static_cast<size_t>(n));
    if (r > 0) return static_cast<int>(r);
    if (r == 0) {
      // Raw mode without a minimum count: nothing there, or the other end hung up.
      short rev = 0;
      if (pollFor(fd_, POLLIN, 0, &rev) > 0 && (rev & (POLLHUP | POLLERR | POLLNVAL))) {
        errno = EIO;
        return -1;
      }
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return -1;
  }
}

bool TtyPort::waitReadable(std::int64_t timeoutMs) {
  short rev = 0;
  return pollFor(fd_, POLLIN, timeoutMs, &rev) > 0 && rev != 0;
}

WriteOutcome TtyPort::write(const std::uint8_t* bytes, int n, std::int64_t timeoutMs, int* written, int* error) {
  *written = 0;
  *error = 0;
  std::int64_t deadline = monotonicMs() + timeoutMs;
  bool waited = false;
  while (*written < n) {
    ssize_t w = ::write(fd_, bytes + *written, static_cast<size_t>(n - *written));
    if (w > 0) {
      *written += static_cast<int>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      *error = errno;
      return waited ? WriteOutcome::FailedAfterWait : WriteOutcome::FailedAtOnce;
    }
    std::int64_t left = deadline - monotonicMs();
    if (left <= 0) {
      *error = ETIMEDOUT;
      return WriteOutcome::TimedOut;
    }
    waited = true;
    short rev = 0;
    int r = pollFor(fd_, POLLOUT, left, &rev);
    if (r < 0) {
      *error = errno;
      return WriteOutcome::WaitFailed;
    }
    if (r == 0) {
      *error = ETIMEDOUT;
      return WriteOutcome::TimedOut;
    }
  }
  return WriteOutcome::Done;
}

void TtyPort::purge() { ::ioctl(fd_, TCFLSH, TCIOFLUSH); }

bool TtyPort::getLineSettings(LineSettings& out) {
  termios2 t;
  if (::ioctl(fd_, TCGETS2, &t) != 0) return false;
  out.baudRate = static_cast<int>(t.c_ospeed);
  switch (t.c_cflag & CSIZE) {
    case CS5: out.dataBits = 5; break;
    case CS6: out.dataBits = 6; break;
    case CS7: out.dataBits = 7; break;
    default: out.dataBits = 8; break;
  }
  out.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'O' : 'E') : 'N';
  out.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
  out.binary = !(t.c_lflag & ICANON) && !(t.c_oflag & OPOST);
  out.parityCheck = (t.c_iflag & INPCK) != 0;
  out.xonXoffOut = (t.c_iflag & IXON) != 0;
  out.xonXoffIn = (t.c_iflag & IXOFF) != 0;
  out.nullStrip = nullStrip_;
  out.xonLimit = xonLimit_;
  out.xoffLimit = xoffLimit_;
  out.xonChar = t.c_cc[VSTART];
  out.xoffChar = t.c_cc[VSTOP];
  return true;
}

bool TtyPort::setLineSettings(const LineSettings& s) {
  termios2 t;
  if (::ioctl(fd_, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ospeed = t.c_ispeed = static_cast<speed_t>(s.baudRate);
  t.c_cflag &= ~CSIZE;
  t.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
  t.c_cflag &= ~(PARENB | PARODD);
  if (s.parity == 'E') t.c_cflag |= PARENB;
  if (s.parity == 'O') t.c_cflag |= PARENB | PARODD;
  if (s.stopBits == 2) t.c_cflag |= CSTOPB;
  else t.c_cflag &= ~CSTOPB;
  t.c_cflag |= CREAD | CLOCAL;  // modem status lines do not gate the data, as on the testers' cables
  if (s.binary) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
  }
  if (s.parityCheck) t.c_iflag |= INPCK;
  else t.c_iflag &= ~INPCK;
  if (s.xonXoffOut) t.c_iflag |= IXON;
  else t.c_iflag &= ~IXON;
  if (s.xonXoffIn) t.c_iflag |= IXOFF;
  else t.c_iflag &= ~IXOFF;
  t.c_cc[VSTART] = s.xonChar;
  t.c_cc[VSTOP] = s.xoffChar;
  waitForOutputToDrain(2000);
  if (::ioctl(fd_, TCSETS2, &t) != 0) return false;
  xonLimit_ = s.xonLimit;
  xoffLimit_ = s.xoffLimit;
  nullStrip_ = s.nullStrip;
  return true;
}

// Bytes still on their way out would be garbled by a new rate; give them a bounded time to go.
void TtyPort::waitForOutputToDrain(std::int64_t boundMs) {
  std::int64_t deadline = monotonicMs() + boundMs;
  int queued = 0;
  while (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && monotonicMs() < deadline) {
    timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
  }
}

LineSnapshot TtyPort::snapshot() {
  LineSnapshot snap;
  termios2 t;
  if (::ioctl(fd_, TCGETS2, &t) != 0) return snap;
  snap.bytes.assign(reinterpret_cast<const char*>(&t), sizeof t);
  snap.valid = true;
  return snap;
}

bool TtyPort::restore(const LineSnapshot& snap) {
  if (!snap.valid || snap.bytes.size() != sizeof(termios2)) return false;
  termios2 t;
  std::memcpy(&t, snap.bytes.data(), sizeof t);
  waitForOutputToDrain(2000);
  return ::ioctl(fd_, TCSETS2, &t) == 0;
}

bool TtyPort::setModemLine(ModemLine line, bool on) {
  int bits = line == ModemLine::Dtr ? TIOCM_DTR : TIOCM_RTS;
  return ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

}  // namespace device
