#include "platform/local_socket.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace platform {

socklen_t localSocketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() < sizeof addr.sun_path) {
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return sizeof addr;
  }
  std::string name = "tarnovw-" + std::to_string(std::hash<std::string>{}(path));
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

int listenLocal(const std::string& path, int backlog) {
  sockaddr_un addr;
  socklen_t len = localSocketAddress(path, addr);
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // The socket file is created with the user's bits only.
  mode_t old = ::umask(0177);
  bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, backlog) != 0) {
    ::close(fd);
    return -1;
  }
  // An abstract socket has no file: an empty file of the path's name stands in the folder instead,
  // so the socket is found by listing the folder all the same.
  if (len != sizeof addr) {
    int marker = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (marker >= 0) ::close(marker);
  }
  return fd;
}

int connectLocal(const std::string& path) {
  sockaddr_un addr;
  socklen_t len = localSocketAddress(path, addr);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool peerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

}  // namespace platform
