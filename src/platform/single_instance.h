// One running instance per mutex name. The first start holds an flock on
// "$XDG_RUNTIME_DIR/<name>.lock" and listens on the local socket "<name>.sock"; a second start
// finds the lock taken, sends "show" over the socket (the first window then shows itself) or
// "open <absolute path>" (it shows itself and opens the file) and ends.
// A batch job instead waits for the running batch job to end (acquireWaiting).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a second start asks of the running instance.
struct InstanceRequest {
  enum class Kind { Show, Open };
  Kind kind = Kind::Show;
  std::string path;  // Open: an absolute path
};

// The longest path an "open" request carries.
inline constexpr size_t kMaxRequestPath = 4096;

// "show" (with or without its line end) or "open /absolute/path\n"; anything else (a relative or
// overlong path, control characters, a missing line end, other words) is refused.
std::optional<InstanceRequest> ParseInstanceRequest(std::string_view bytes);

class SingleInstance {
 public:
  explicit SingleInstance(std::string mutexName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is now the one instance (lock taken, socket listening).
  bool acquire();
  // The same, waiting at most waitMs for the running instance to let go of the lock; sleeps on the
  // program's clock between tries. False when the lock is still taken after the wait.
  bool acquireWaiting(std::int64_t waitMs);
  // For a second start: asks the running instance to show itself. False when nobody answers.
  bool notifyRunningInstance() const;
  // For a second start: asks the running instance to show itself and open the file.
  bool askRunningInstanceToOpen(const std::string& absolutePath) const;
  // The listening socket of the first instance (-1 when none); readable when a request came.
  int listenFd() const { return listenFd_; }
  // Accepts and reads one pending request of this user; nothing when it was refused.
  std::optional<InstanceRequest> takeRequest();
  // As takeRequest; true when it asked to show the window.
  bool takeShowRequest();
  void release();

  std::string lockPath() const;
  std::string socketPath() const;

 private:
  bool takeLock();
  void listen();

  bool send(const std::string& request) const;
  std::string name_;
  int lockFd_ = -1;
  int listenFd_ = -1;
};

}  // namespace platform
