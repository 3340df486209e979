/*
 * Plays a text script of user actions against the running Qt program. A QTimer fires tick every 50
 * ms; tick skips blank and '#' lines and hands the current line to tryStep, which either completes
 * the step or returns false so that the same line is tried again on the next tick. next_ and
 * deadline_ are the shared state: each completed step advances next_ and resets the 60-second
 * deadline. A step still pending past the deadline goes to fail, which dumps the visible windows
 * and the modal dialog's texts and buttons, then ends the application with exit code 97.
 */
#include "gui/ui_script.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

namespace gui {
namespace {

constexpr int kStepTimeoutMs = 60000;
constexpr int kTickMs = 50;

// Visible top-level windows are searched in Qt's order, the window itself before its children; the
// first visible match wins, so a repeated object name resolves to the earliest one found.
QWidget* findVisible(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (top->objectName() == name) return top;
    for (QWidget* w : top->findChildren<QWidget*>(name))
      if (w->isVisible()) return w;
  }
  return nullptr;
}

void mouse(QWidget* target, QPoint at, QEvent::Type type) {
  QPointF local(at);
  QPointF global(target->mapToGlobal(at));
  // For the release the buttons state is NoButton, the state after the button went up, while the
  // button that causes the event stays LeftButton.
  auto* event = new QMouseEvent(type, local, global, Qt::LeftButton,
                                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  // postEvent takes ownership of the heap-allocated event and delivers it later from the event
  // loop, after the current step has returned.
  QCoreApplication::postEvent(target, event);
}

void click(QWidget* target, QPoint at) {
  mouse(target, at, QEvent::MouseButtonPress);
  mouse(target, at, QEvent::MouseButtonRelease);
}

QString shownText(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  // For a list, row 0 stands for the shown text; an empty list shows an empty string.
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->count() ? list->item(0)->text() : QString();
  return {};
}

int rowCount(QWidget* w) {
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->count();
  // Any other widget gives -1, so expect-count on it only comes true for -1.
  return -1;
}

}  // namespace

bool UiScript::startFromEnvironment() {
  const QString path = qEnvironmentVariable("TARNOVW_UI_SCRIPT");
  if (path.isEmpty()) return false;
  QFile file(path);
  // An unreadable file is reported, and the program then runs without a script.
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "ui-script: cannot read %s\n", qPrintable(path));
    return false;
  }
  auto* script = new UiScript(QString::fromUtf8(file.readAll()).split('\n'));
  // Parenting to qApp keeps the script alive for the application's lifetime, since nothing else
  // holds the pointer.
  script->setParent(qApp);
  script->start();
  return true;
}

UiScript::UiScript(QStringList lines) : lines_(std::move(lines)) {
  connect(&timer_, &QTimer::timeout, this, &UiScript::tick);
}

void UiScript::start() {
  // The first step's deadline counts from start(), not from the first tick.
  deadline_ = QDateTime::currentMSecsSinceEpoch() + kStepTimeoutMs;
  timer_.start(kTickMs);
}

void UiScript::fail(const QString& why) {
  std::fprintf(stderr, "ui-script: FAILED at line %d: %s\n", next_ + 1, qPrintable(why));
  // What the person would see: the windows shown and the dialog in front.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible())
      std::fprintf(stderr, "ui-script: shown %s \"%s\" \"%s\"\n", top->metaObject()->className(),
                   qPrintable(top->objectName()), qPrintable(top->windowTitle()));
  if (QWidget* front = QApplication::activeModalWidget()) {
    std::fprintf(stderr, "ui-script: in front %s \"%s\"\n", front->metaObject()->className(),
                 qPrintable(front->objectName()));
    for (QLabel* l : front->findChildren<QLabel*>()) std::fprintf(stderr, "ui-script:   text \"%s\"\n", qPrintable(l->text()));
    for (QAbstractButton* b : front->findChildren<QAbstractButton*>())
      std::fprintf(stderr, "ui-script:   button \"%s\"\n", qPrintable(b->text()));
  }
  std::fflush(stderr);
  timer_.stop();
  QApplication::exit(97);
}

void UiScript::tick() {
  while (next_ < lines_.size()) {
    const QString line = lines_[next_].trimmed();
    if (line.isEmpty() || line.startsWith('#')) {
      ++next_;
      continue;
    }
    if (!tryStep(line)) {
      // A pending step fails only once its 60 s have passed; until then the line is retried on
      // every tick.
      if (QDateTime::currentMSecsSinceEpoch() > deadline_) fail(line);
      return;
    }
    std::fprintf(stderr, "ui-script: %s\n", qPrintable(line));
    std::fflush(stderr);
    ++next_;
    // The next step gets a fresh 60 s from now, and the sleep step also uses this moment as its
    // start time.
    deadline_ = QDateTime::currentMSecsSinceEpoch() + kStepTimeoutMs;
    return;  // one step per tick: the program reacts in between
  }
  // Past the last line only the timer stops; the script does not end the program.
  timer_.stop();
}

bool UiScript::tryStep(const QString& line) {
  const QString verb = line.section(' ', 0, 0);
  const QString name = line.section(' ', 1, 1);
  const QString rest = line.section(' ', 2);
  if (verb == "sleep") {
    // deadline_ minus the timeout is the moment the step began. For example, a step begun at
    // t=1000 with "sleep 200" stays pending until the clock reaches 1200.
    if (deadline_ - kStepTimeoutMs + name.toInt() > QDateTime::currentMSecsSinceEpoch()) return false;
    return true;
  }
  if (verb == "signal") {
    // The path is everything after the verb, so it may contain spaces; a failed open or write
    // leaves the step pending, to be retried.
    QFile marker(line.section(' ', 1));
    return marker.open(QIODevice::WriteOnly) &&
           marker.write(QByteArray::number(static_cast<qint64>(QCoreApplication::applicationPid()))) > 0;
  }
  if (verb == "wait-dialog") return QApplication::activeModalWidget() != nullptr;
  if (verb == "answer") {
    const QString text = line.section(' ', 1);
    QWidget* front = QApplication::activeModalWidget();
    if (!front) return false;
    for (QAbstractButton* b : front->findChildren<QAbstractButton*>()) {
      // Both texts lose their '&' mnemonic markers before the comparison, so "answer OK" matches a
      // button labelled "&OK". Only visible, enabled buttons count, and the first match in
      // findChildren order is clicked.
      if (b->isVisible() && b->isEnabled() && QString(b->text()).remove('&') == QString(text).remove('&')) {
        click(b, b->rect().center());
        return true;
      }
    }
    return false;
  }
  if (verb == "wait-file") return QFile::exists(line.section(' ', 1));
  if (verb == "absent") return findVisible(name) == nullptr;
  // Every remaining verb needs the named widget to be visible, so the step stays pending until it
  // is; an unknown verb is reported only once such a widget exists.
  QWidget* w = findVisible(name);
  if (!w) return false;
  if (verb == "wait") return true;
  if (verb == "click") {
    if (!w->isEnabled()) return false;
    click(w, w->rect().center());
    return true;
  }
  if (verb == "dblclick") {
    auto* list = qobject_cast<QListWidget*>(w);
    if (!list || !list->item(rest.toInt())) return false;
    QWidget* viewport = list->viewport();
    QPoint at = list->visualItemRect(list->item(rest.toInt())).center();
    click(viewport, at);
    // Qt expects press, release, double-click and release for a double click, so a second release
    // follows the double-click event.
    mouse(viewport, at, QEvent::MouseButtonDblClick);
    mouse(viewport, at, QEvent::MouseButtonRelease);
    return true;
  }
  if (verb == "expect") return shownText(w) == rest;
  if (verb == "expect-count") return rowCount(w) == rest.toInt();
  if (verb == "wait-item") {
    auto* list = qobject_cast<QListWidget*>(w);
    return list && !list->findItems(rest, Qt::MatchExactly).isEmpty();
  }
  // fail stops the timer and exits the application, so this false return does not lead to a retry.
  fail("unknown step");
  return false;
}

}  // namespace gui
