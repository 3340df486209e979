#include "gui/qt_front_end.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <csignal>

#include "app/commands.h"
#include "app/dumplog.h"

namespace gui {

void QtFrontEnd::post(std::function<void()> work) {
  QMetaObject::invokeMethod(this, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}

void QtFrontEnd::startTimer(int id, int ms, std::function<void()> fire) {
  // A timer may start its own id again from inside its timeout: the old QTimer is then still
  // delivering that signal, so it is only stopped here and deleted once the event loop is back.
  killTimer(id);
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [fire = std::move(fire)] { fire(); });
  timer->start(ms);
  timers_[id] = timer;
}

void QtFrontEnd::killTimer(int id) {
  if (auto it = timers_.find(id); it != timers_.end()) {
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
  }
}

int QtFrontEnd::run() {
  // An end asked for before the loop runs (a quit signal while a start-up box was open) holds:
  // Qt forgets it when a loop starts afresh.
  if (quitAsked_) return quitCode_;
  return QApplication::exec();
}

void QtFrontEnd::quit(int exitCode) {
  quitAsked_ = true;
  quitCode_ = exitCode;
  QApplication::exit(exitCode);
}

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

void QtFrontEnd::watchFd(int fd, std::function<void()> onReadable, bool) {
  if (fd < 0) return;
  unwatchFd(fd);  // a new watch of the same descriptor replaces the old one
  auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  connect(notifier.get(), &QSocketNotifier::activated, this, [onReadable] { onReadable(); });
  fdNotifiers_[fd] = std::move(notifier);
}

void QtFrontEnd::unwatchFd(int fd) {
  auto it = fdNotifiers_.find(fd);
  if (it == fdNotifiers_.end()) return;
  it->second->setEnabled(false);
  // The notifier may be the one whose signal runs now: let Qt delete it afterwards.
  it->second.release()->deleteLater();
  fdNotifiers_.erase(it);
}

bool QtFrontEnd::modalDialogOpen() const { return QApplication::activeModalWidget() != nullptr; }

namespace {

// Closes a dialog as its Escape key would: a box's cancel button when it has one, else a reject,
// which a box without one answers with its "no" (see QtHost::messageBox). Queued, so that a
// dialog that is just being shown has its loop running first.
void closeAsEscapeWould(QDialog* dialog) {
  QTimer::singleShot(0, dialog, [dialog] {
    if (!dialog->isVisible()) return;
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box && box->escapeButton()) box->escapeButton()->click();
    else dialog->reject();
  });
}

// After a quit signal the program is on its way out: every dialog it still shows, or shows on the
// way, is closed at once, so that no question holds up the end (the desktop session that sent the
// signal waits for no answer).
class DialogsCloseWhileEnding : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) closeAsEscapeWould(dialog);
    return false;
  }
};

void endOnQuitSignal() {
  static DialogsCloseWhileEnding* closer = nullptr;
  if (!closer) {
    closer = new DialogsCloseWhileEnding(qApp);
    qApp->installEventFilter(closer);
    app::Log("Quit signal: the program ends\r\n");
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) closeAsEscapeWould(dialog);
  app::RunCommand(app::kCmdExit);
}

int g_signalPipe[2] = {-1, -1};
void onQuitSignal(int) {
  char c = 1;
  if (::write(g_signalPipe[1], &c, 1) < 0) {
  }
}
}  // namespace

void InstallQuitSignalHandlers() {
  if (g_signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char c;
    if (::read(g_signalPipe[0], &c, 1) < 0) {
    }
    endOnQuitSignal();
  });
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace gui
