#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <chrono>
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

std::optional<InstanceRequest> ParseInstanceRequest(std::string_view bytes) {
  if (bytes == "show" || bytes == "show\n") return InstanceRequest{};
  constexpr std::string_view open = "open ";
  if (bytes.size() < open.size() + 2 || bytes.substr(0, open.size()) != open || bytes.back() != '\n') return std::nullopt;
  std::string_view path = bytes.substr(open.size(), bytes.size() - open.size() - 1);
  if (path.size() > kMaxRequestPath || path[0] != '/') return std::nullopt;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  return InstanceRequest{InstanceRequest::Kind::Open, std::string(path)};
}

bool SingleInstance::send(const std::string& request) const {
  sockaddr_un addr;
  socklen_t len = localSocketAddress(socketPath(), addr);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
  for (size_t done = 0; ok && done < request.size();) {
    ssize_t n = ::write(fd, request.data() + done, request.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

bool SingleInstance::notifyRunningInstance() const { return send("show\n"); }

bool SingleInstance::askRunningInstanceToOpen(const std::string& absolutePath) const {
  if (!ParseInstanceRequest("open " + absolutePath + "\n")) return false;  // the receiver would refuse it
  return send("open " + absolutePath + "\n");
}

std::optional<InstanceRequest> SingleInstance::takeRequest() {
  if (listenFd_ < 0) return std::nullopt;
  int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (c < 0) return std::nullopt;
  // Only this user's own starts may ask (the socket may live in a shared temporary folder).
  ucred peer{};
  socklen_t peerLen = sizeof peer;
  if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &peerLen) != 0 || peer.uid != ::geteuid()) {
    ::close(c);
    return std::nullopt;
  }
  // The sender writes its request and closes at once; read it up to its end, at most one request
  // long, waiting at most a second in all.
  std::string bytes;
  const size_t limit = 5 + kMaxRequestPath + 1;
  char buf[1024];
  using std::chrono::steady_clock;
  const auto deadline = steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now()).count();
    pollfd p{c, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    ssize_t n = ::read(c, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > limit) break;
  }
  ::close(c);
  return ParseInstanceRequest(bytes);
}

bool SingleInstance::takeShowRequest() {
  auto request = takeRequest();
  return request && request->kind == InstanceRequest::Kind::Show;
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
