// Local stream sockets named by a path in the runtime folder: listening, connecting, and telling
// whether the peer is the same user. A path too long for a socket address (deep test folders)
// becomes an abstract socket whose name is derived from the path.
#pragma once
#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace platform {

socklen_t localSocketAddress(const std::string& path, sockaddr_un& addr);

// A non-blocking listening socket at path (an old socket file there is replaced), readable and
// writable by the user only; an abstract one leaves an empty file of that name in the folder.
// -1 on failure (errno set).
int listenLocal(const std::string& path, int backlog);
// A connected socket, or -1 when nobody listens there.
int connectLocal(const std::string& path);
// True when the process at the other end runs as this user.
bool peerIsSameUser(int fd);

}  // namespace platform
