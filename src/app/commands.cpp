#include "app/commands.h"

#include <map>

#include "app/dumplog.h"
#include "app/front_end.h"
#include "app/messages.h"
#include "app/msgbox.h"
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
    // A job of the command line that needs it cannot be done (nor retried): it says so and ends
    // as failed.
    Session& s = session();
    if (s.options.job != Job::None && id != kCmdExit) {
      MsgBox(kMbError, msg::kCommandNotAvailable, id);
      s.batchResultFailed = true;
      RunCommand(kCmdExit);
    }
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

int PlainFrontEnd::run() {
  quit_ = false;
  while (!quit_) {
    if (!queue_.empty()) {
      auto work = std::move(queue_.front());
      queue_.pop_front();
      work();
      continue;
    }
    if (timers_.empty()) break;
    auto next = timers_.begin();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due < next->second.due) next = it;
    std::int64_t wait = next->second.due - platform::clock().tickMs();
    if (wait > 0) platform::clock().sleepMs(wait);
    auto fire = std::move(next->second.fire);
    timers_.erase(next);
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
