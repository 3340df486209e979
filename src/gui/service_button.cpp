#include "gui/service_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include "app/commands.h"
#include "app/service_commands.h"

namespace gui {
namespace {

// X11 key symbols (xcb) and evdev key codes plus 8 (xcb and Wayland) of the right-hand keys.
constexpr quint32 kShiftRSym = 0xffe2, kControlRSym = 0xffe4;
constexpr quint32 kShiftRCode = 62, kControlRCode = 105;

constexpr const char* kServiceButtonName = "ctl1217";

// The button's click posts the service command only while the keys are held; whatever else its
// dialog connected to the click (the plain command of a menu button) is taken off.
void attach(QAbstractButton* button) {
  if (button->property("tnvServiceAttached").toBool()) return;
  button->setProperty("tnvServiceAttached", true);
  QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
  QObject::connect(button, &QAbstractButton::clicked, button, [] {
    if (RightShiftAndControlHeld()) app::PostCommand(app::kCmdService);
  });
}

}  // namespace

RightModifierKeys& RightModifierKeys::instance() {
  static RightModifierKeys* keys = [] {
    auto* k = new RightModifierKeys;
    k->setParent(qApp);
    qApp->installEventFilter(k);
    return k;
  }();
  return *keys;
}

void RightModifierKeys::note(const QKeyEvent& event) {
  bool down = event.type() == QEvent::KeyPress;
  if (event.key() == Qt::Key_Shift &&
      (event.nativeVirtualKey() == kShiftRSym || event.nativeScanCode() == kShiftRCode))
    rightShift_ = down;
  if (event.key() == Qt::Key_Control &&
      (event.nativeVirtualKey() == kControlRSym || event.nativeScanCode() == kControlRCode))
    rightControl_ = down;
}

bool RightModifierKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Polish:
      if (watched->objectName() == QLatin1String(kServiceButtonName))
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) attach(button);
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      note(*static_cast<QKeyEvent*>(event));
      break;
    case QEvent::ApplicationStateChange:
      // Keys released while another program had the keyboard never reach us.
      if (QGuiApplication::applicationState() != Qt::ApplicationActive) reset();
      break;
    default:
      break;
  }
  return false;
}

bool RightShiftAndControlHeld() { return RightModifierKeys::instance().bothHeld(); }

bool AttachServiceButton(QWidget* dialog) {
  auto* button = dialog ? dialog->findChild<QAbstractButton*>(QLatin1String(kServiceButtonName)) : nullptr;
  if (!button) return false;
  RightModifierKeys::instance();
  attach(button);
  return true;
}

void InstallServiceButtons() { RightModifierKeys::instance(); }

}  // namespace gui
