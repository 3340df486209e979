// What the program needs of its front end: a message loop with posted work and timers, and the
// main window. The desktop front end implements it with Qt; batch jobs and tests with the plain
// loop below, which sleeps on the clock while it waits for a timer.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <deque>

namespace app {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void post(std::function<void()> work) = 0;
  virtual void startTimer(int id, int ms, std::function<void()> fire) = 0;  // one-shot
  virtual void killTimer(int id) = 0;
  virtual int run() = 0;              // until quit()
  virtual void quit(int exitCode) = 0;
  // The main window with the menu dialog; shown per the start command.
  virtual void createMainWindow() = 0;
  virtual void showMainWindow() = 0;
  virtual void destroyMainWindow() = 0;
  // Requests to show the window from a second start arrive on this socket (-1: none).
  virtual void watchInstanceSocket(int fd, std::function<void()> onReadable) {}
  // Calls onReadable whenever fd can be read (or was closed) until unwatchFd. A plain loop keeps
  // running while a keepAlive watch exists (a DDE partner in mid-conversation), not for the others.
  virtual void watchFd(int fd, std::function<void()> onReadable, bool keepAlive) {}
  virtual void unwatchFd(int fd) {}
  // A modal dialog is open (its own loop runs; work arriving now must wait for it).
  virtual bool modalDialogOpen() const { return false; }
};

class PlainFrontEnd : public FrontEnd {
 public:
  void post(std::function<void()> work) override { queue_.push_back(std::move(work)); }
  void startTimer(int id, int ms, std::function<void()> fire) override;
  void killTimer(int id) override { timers_.erase(id); }
  // Runs posted work in order; when none is left, sleeps until the next timer; ends when quit()
  // was called or nothing is left to wait for.
  int run() override;
  void quit(int exitCode) override {
    quit_ = true;
    exitCode_ = exitCode;
  }
  void createMainWindow() override {}
  void showMainWindow() override {}
  void destroyMainWindow() override {}
  void watchFd(int fd, std::function<void()> onReadable, bool keepAlive) override;
  void unwatchFd(int fd) override { watches_.erase(fd); }

 private:
  struct Watch {
    std::function<void()> onReadable;
    bool keepAlive = false;
  };
  // Waits at most timeoutMs (-1: no limit) for a watched descriptor and serves the ready ones.
  void pollWatches(std::int64_t timeoutMs);
  std::map<int, Watch> watches_;
  struct Timer {
    std::int64_t due;
    std::function<void()> fire;
  };
  std::deque<std::function<void()>> queue_;
  std::map<int, Timer> timers_;
  bool quit_ = false;
  int exitCode_ = 0;
};

FrontEnd& frontEnd();
void setFrontEnd(FrontEnd* f);  // not owned; nullptr restores a plain one

}  // namespace app
