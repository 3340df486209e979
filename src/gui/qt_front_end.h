// The message loop of the desktop: Qt's event loop, with posted commands as queued calls and the
// program's timers as single-shot QTimers.
#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>

#include "app/front_end.h"
#include "gui/main_window.h"
#include "gui/qt_host.h"

namespace gui {

class QtFrontEnd : public QObject, public app::FrontEnd {
  Q_OBJECT
 public:
  explicit QtFrontEnd(QtHost& host) : host_(host) {}
  void post(std::function<void()> work) override;
  void startTimer(int id, int ms, std::function<void()> fire) override;
  void killTimer(int id) override;
  int run() override;
  void quit(int exitCode) override;
  void createMainWindow() override;
  void showMainWindow() override;
  void destroyMainWindow() override;
  void watchInstanceSocket(int fd, std::function<void()> onReadable) override;
  void watchFd(int fd, std::function<void()> onReadable, bool keepAlive) override;
  void unwatchFd(int fd) override;
  bool modalDialogOpen() const override;

  MainWindow* mainWindow() const { return window_.get(); }

 private:
  QtHost& host_;
  std::unique_ptr<MainWindow> window_;
  std::map<int, QTimer*> timers_;  // children of this object; deleted through deleteLater
  std::unique_ptr<QSocketNotifier> instanceNotifier_;
  std::map<int, std::unique_ptr<QSocketNotifier>> fdNotifiers_;
  bool quitAsked_ = false;
  int quitCode_ = 0;
};

// Ends the event loop cleanly on SIGTERM and SIGINT, so that settings are written back; also while
// a dialog is open, which is closed as its Escape key would close it (as is every dialog shown on
// the way out).
void InstallQuitSignalHandlers();

}  // namespace gui
