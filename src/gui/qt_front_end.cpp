#include "gui/qt_front_end.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <csignal>

#include "app/commands.h"
#include "app/dumplog.h"

namespace gui {

void QtFrontEnd::post(std::function<void()> work) {
  QMetaObject::invokeMethod(this, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}

void QtFrontEnd::startTimer(int id, int ms, std::function<void()> fire) {
  auto timer = std::make_unique<QTimer>();
  timer->setSingleShot(true);
  connect(timer.get(), &QTimer::timeout, this, [this, id, fire = std::move(fire)] {
    fire();
    (void)id;
  });
  timer->start(ms);
  timers_[id] = std::move(timer);
}

void QtFrontEnd::killTimer(int id) {
  if (auto it = timers_.find(id); it != timers_.end()) {
    it->second->stop();
    it->second.release()->deleteLater();
    timers_.erase(it);
  }
}

int QtFrontEnd::run() { return QApplication::exec(); }

void QtFrontEnd::quit(int exitCode) { QApplication::exit(exitCode); }

void QtFrontEnd::createMainWindow() {
  window_ = std::make_unique<MainWindow>();
  window_->initialise();
  host_.setMainWindow(window_.get());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = screen->availableGeometry();
    QRect w = window_->frameGeometry();
    window_->move(std::max(r.left(), r.center().x() - w.width() / 2), std::max(r.top(), r.center().y() - w.height() / 2));
  }
}

void QtFrontEnd::showMainWindow() {
  if (!window_) return;
  window_->showForRun();
  app::Log("Main window shown\r\n");
  app::Log("@");  // the line reaches the file now: a second start can be traced at once
}

void QtFrontEnd::destroyMainWindow() {
  host_.setMainWindow(nullptr);
  if (window_) window_.release()->deleteLater();
}

void QtFrontEnd::watchInstanceSocket(int fd, std::function<void()> onReadable) {
  if (fd < 0) return;
  instanceNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(instanceNotifier_.get(), &QSocketNotifier::activated, this, [onReadable] { onReadable(); });
}

namespace {
int g_signalPipe[2] = {-1, -1};
void onQuitSignal(int) {
  char c = 1;
  if (::write(g_signalPipe[1], &c, 1) < 0) {
  }
}
}  // namespace

void InstallQuitSignalHandlers() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char c;
    if (::read(g_signalPipe[0], &c, 1) < 0) {
    }
    app::RunCommand(app::kCmdExit);
  });
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace gui
