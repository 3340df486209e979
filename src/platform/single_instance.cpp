#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/local_socket.h"
#include "platform/paths.h"

namespace platform {

SingleInstance::SingleInstance(std::string mutexName) : name_(std::move(mutexName)) {}

SingleInstance::~SingleInstance() { release(); }

std::string SingleInstance::lockPath() const { return joinPath(runtimeDir(), name_ + ".lock"); }
std::string SingleInstance::socketPath() const { return joinPath(runtimeDir(), name_ + ".sock"); }

bool SingleInstance::acquire() {
  if (!takeLock()) return false;
  listen();
  return true;
}

bool SingleInstance::acquireWaiting(std::int64_t waitMs) {
  constexpr std::int64_t kRetryMs = 100;
  const std::int64_t until = clock().tickMs() + waitMs;
  while (!takeLock()) {
    std::int64_t left = until - clock().tickMs();
    if (left <= 0) return false;
    clock().sleepMs(left < kRetryMs ? left : kRetryMs);
  }
  listen();
  return true;
}

// True when this process holds the lock now (or no lock file can be made at all: then the program
// runs without the guard rather than not at all).
bool SingleInstance::takeLock() {
  makeDirs(runtimeDir());
  lockFd_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd_ < 0) return true;
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd_);
    lockFd_ = -1;
    return false;
  }
  return true;
}

void SingleInstance::listen() {
  // We hold the lock, so a socket file left by a crashed run is stale.
  std::string sock = socketPath();
  ::unlink(sock.c_str());
  sockaddr_un addr;
  socklen_t len = localSocketAddress(sock, addr);
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ >= 0 &&
      (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listenFd_, 4) != 0)) {
    ::close(listenFd_);
    listenFd_ = -1;
  }
}

bool SingleInstance::notifyRunningInstance() const {
  sockaddr_un addr;
  socklen_t len = localSocketAddress(socketPath(), addr);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
            ::write(fd, "show\n", 5) == 5;
  ::close(fd);
  return ok;
}

bool SingleInstance::takeShowRequest() {
  if (listenFd_ < 0) return false;
  int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (c < 0) return false;
  // The sender writes its request and closes at once; wait briefly for it on the socket.
  pollfd p{c, POLLIN, 0};
  char buf[16] = {};
  ssize_t n = 0;
  if (::poll(&p, 1, 1000) > 0) n = ::read(c, buf, sizeof buf - 1);
  ::close(c);
  return n >= 4 && std::strncmp(buf, "show", 4) == 0;
}

void SingleInstance::release() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(socketPath().c_str());
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

}  // namespace platform
