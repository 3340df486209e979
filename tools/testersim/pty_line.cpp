// Uses termios2 through the asm headers (as the program's port does) to read a rate such as
// 28800 that has no B-constant.
#include "tools/testersim/pty_line.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// ioctl is declared here, since this file does not include <sys/ioctl.h>.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept;

namespace testersim {

// The slave hold is closed before the master.
PtyLine::~PtyLine() {
  if (slaveHold_ >= 0) ::close(slaveHold_);
  if (master_ >= 0) ::close(master_);
}

// A failure after posix_openpt leaves descriptors open; the destructor closes them.
bool PtyLine::open(std::string* error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    if (error) *error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  char name[256];
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    if (error) *error = std::string("no pseudo-terminal name: ") + std::strerror(errno);
    return false;
  }
  slavePath_ = name;
  // Holding the slave open here keeps the pair alive before the program first opens the device.
  slaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveHold_ < 0) {
    if (error) *error = std::string("cannot open ") + name + ": " + std::strerror(errno);
    return false;
  }
  // Raw from the start: a terminal in cooked mode would echo the tester's bytes back to it.
  termios2 t;
  // If TCGETS2 fails the line keeps its settings, and open still succeeds.
  if (::ioctl(slaveHold_, TCGETS2, &t) == 0) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB);
    t.c_cflag |= CS8;
    // VMIN 1 with VTIME 0 makes a read on the slave return as soon as one byte is there.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::ioctl(slaveHold_, TCSETS2, &t);
  }
  // A non-blocking master lets readByte and writeByte do their waiting in poll, bounded by their
  // timeouts.
  int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  return true;
}

int PtyLine::lineRate() const {
  termios2 t;
  if (::ioctl(master_, TCGETS2, &t) != 0) return 0;
  // termios2 keeps the speed as a plain number, so a rate such as 28800 comes back as 28800.
  return static_cast<int>(t.c_ospeed);
}

bool PtyLine::readByte(std::uint8_t& b, int timeoutMs) {
  for (;;) {
    ssize_t r = ::read(master_, &b, 1);
    if (r == 1) return true;
    if (r < 0 && errno == EINTR) continue;
    // EAGAIN means no byte yet, so the code moves on to poll; any other error fails the read.
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd p{master_, POLLIN, 0};
    int n = ::poll(&p, 1, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    timeoutMs = 0;  // the byte is there now; read it without waiting again
  }
}

bool PtyLine::writeByte(std::uint8_t b, int timeoutMs) {
  for (;;) {
    ssize_t w = ::write(master_, &b, 1);
    if (w == 1) return true;
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd p{master_, POLLOUT, 0};
    int n = ::poll(&p, 1, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    // Once poll reports room, the loop tries the write again, and each further wait gets the full
    // timeoutMs.
    if (n <= 0) return false;
  }
}

}  // namespace testersim
