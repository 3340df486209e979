// The hidden service button 1217 of the menu dialog: a click runs the service functions only while
// the right Shift and the right Control key are both held down; otherwise it does nothing.
#pragma once
#include <QObject>

class QKeyEvent;
class QWidget;

namespace gui {

// Hooks the child "ctl1217" of the menu dialog (or any dialog) to the service command, once however
// often it is called. False when the dialog has no such button.
bool AttachServiceButton(QWidget* dialog);

// From now on every button named "ctl1217" is hooked when it is first shown (the desktop front
// end calls this once at start).
void InstallServiceButtons();

// Whether the right Shift and the right Control key are both held down now.
bool RightShiftAndControlHeld();

// Watches the keys of the whole program to tell the right Shift and Control keys from the left
// ones (Qt's modifiers do not). Installed by AttachServiceButton.
class RightModifierKeys : public QObject {
 public:
  static RightModifierKeys& instance();
  bool bothHeld() const { return rightShift_ && rightControl_; }
  // What one key event means for the two keys (tests send synthetic events through here too).
  void note(const QKeyEvent& event);
  void reset() { rightShift_ = rightControl_ = false; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool rightShift_ = false;
  bool rightControl_ = false;
};

}  // namespace gui
