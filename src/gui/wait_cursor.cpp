#include "gui/wait_cursor.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>

namespace gui {

WaitCursor& WaitCursor::instance() {
  static WaitCursor* cursor = new WaitCursor;  // lives as long as the program
  return *cursor;
}

void WaitCursor::begin() {
  if (!filtering_ && qApp) {
    qApp->installEventFilter(this);
    filtering_ = true;
  }
  ++depth_;
  update();
}

void WaitCursor::end() {
  if (depth_ > 0) --depth_;
  update();
}

bool WaitCursor::eventFilter(QObject* watched, QEvent* event) {
  // A window shown or hidden may be a modal dialog coming or going: look again once Qt has taken
  // it into its list of modal windows.
  if (depth_ > 0 && (event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow())
    QTimer::singleShot(0, this, [this] { update(); });
  return false;
}

void WaitCursor::update() {
  if (depth_ == 0) {
    if (overridden_) QApplication::restoreOverrideCursor();
    overridden_ = false;
    return;
  }
  const Qt::CursorShape shape = QApplication::activeModalWidget() ? Qt::ArrowCursor : Qt::WaitCursor;
  if (!overridden_) QApplication::setOverrideCursor(shape);
  else if (QApplication::overrideCursor()->shape() != shape) QApplication::changeOverrideCursor(shape);
  overridden_ = true;
}

}  // namespace gui
