/*
 * Keeps a message box with a given caption in front. start stores the caption and starts a
 * repeating 500 ms timer; each tick looks through the top-level widgets for a visible box with
 * that caption and, at the first hit, makes its window stay on top, raises and activates it, then
 * stops the timer.
 */
#include "gui/qt_front_keeper.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace gui {

QtFrontKeeper::QtFrontKeeper() {
  timer_.setInterval(500);
  QObject::connect(&timer_, &QTimer::timeout, [this] { lookForTheBox(); });
}

bool QtFrontKeeper::programWindowVisible() const {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("TarNovWClass") && w->isVisible() && !w->isMinimized()) return true;
  return false;
}

void QtFrontKeeper::start(const std::string& caption) {
  ++started_;
  caption_ = QString::fromStdString(caption);
  timer_.start();
}

void QtFrontKeeper::stop() { timer_.stop(); }

void QtFrontKeeper::lookForTheBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->isVisible() || box->windowTitle() != caption_ || !box->windowHandle()) continue;
    // The window's own flags change in place; the widget's would hide the box and end its loop.
    QWindow* window = box->windowHandle();
    window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
    window->raise();
    window->requestActivate();
    timer_.stop();
    return;
  }
}

namespace {
std::unique_ptr<QtFrontKeeper> g_keeper;
}

void InstallFrontKeeper() {
  // A second install reuses the keeper already made.
  if (!g_keeper) g_keeper = std::make_unique<QtFrontKeeper>();
  app::setFrontKeeper(g_keeper.get());
}

void RemoveFrontKeeper() {
  app::setFrontKeeper(nullptr);
  g_keeper.reset();
}

}  // namespace gui
