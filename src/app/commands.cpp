#include "app/commands.h"

#include <poll.h>

#include <map>
#include <vector>

#include "app/dumplog.h"
#include "app/front_end.h"
#include "app/session.h"
#include "platform/clock.h"

namespace app {
namespace {

std::map<int, CommandHandler>& handlers() {
  static std::map<int, CommandHandler> h;
  return h;
}

}  // namespace

void RegisterCommand(int id, CommandHandler handler) { handlers()[id] = std::move(handler); }

bool HasCommand(int id) { return handlers().count(id) != 0; }

void RunCommand(int id) {
  auto it = handlers().find(id);
  if (it == handlers().end()) {
    Log("Command %d not available in this build\r\n", id);
    if (!session().options.batchDataFile.empty() && id != kCmdExit) RunCommand(kCmdExit);
    return;
  }
  it->second();
}

void PostCommand(int id) {
  frontEnd().post([id] { RunCommand(id); });
}

void PlainFrontEnd::startTimer(int id, int ms, std::function<void()> fire) {
  timers_[id] = Timer{platform::clock().tickMs() + ms, std::move(fire)};
}

void PlainFrontEnd::watchFd(int fd, std::function<void()> onReadable, bool keepAlive) {
  if (fd >= 0) watches_[fd] = Watch{std::move(onReadable), keepAlive};
}

void PlainFrontEnd::pollWatches(std::int64_t timeoutMs) {
  std::vector<pollfd> fds;
  for (const auto& [fd, w] : watches_) fds.push_back(pollfd{fd, POLLIN, 0});
  int ready = ::poll(fds.data(), fds.size(), static_cast<int>(timeoutMs));
  if (ready <= 0) return;
  for (const auto& p : fds) {
    if (!p.revents) continue;
    auto it = watches_.find(p.fd);  // an earlier call may have dropped it
    if (it == watches_.end()) continue;
    auto onReadable = it->second.onReadable;
    onReadable();
  }
}

int PlainFrontEnd::run() {
  quit_ = false;
  while (!quit_) {
    if (!queue_.empty()) {
      auto work = std::move(queue_.front());
      queue_.pop_front();
      work();
      continue;
    }
    bool keptAlive = false;
    for (const auto& [fd, w] : watches_) keptAlive = keptAlive || w.keepAlive;
    if (timers_.empty() && !keptAlive) break;
    if (timers_.empty()) {
      pollWatches(-1);
      continue;
    }
    auto next = timers_.begin();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due < next->second.due) next = it;
    std::int64_t wait = next->second.due - platform::clock().tickMs();
    if (wait > 0) {
      // Descriptors are served while the timer is not due.
      if (!watches_.empty()) {
        pollWatches(wait);
        continue;
      }
      platform::clock().sleepMs(wait);
    }
    int id = next->first;
    auto fire = std::move(next->second.fire);
    timers_.erase(id);
    fire();
  }
  return exitCode_;
}

namespace {
PlainFrontEnd g_plain;
FrontEnd* g_frontEnd = nullptr;
}  // namespace

FrontEnd& frontEnd() { return g_frontEnd ? *g_frontEnd : g_plain; }
void setFrontEnd(FrontEnd* f) { g_frontEnd = f; }

}  // namespace app
