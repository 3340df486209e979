// The wait cursor of the desktop: shown over the program's windows while long work runs (a file
// loads, a form fills, a tester is read), the arrow while a modal dialog is in front meanwhile (a
// box, a file dialog, a progress), so that it can be answered. The application's override cursor
// holds one entry of ours whose shape changes; it is never stacked.
#pragma once
#include <QObject>

namespace gui {

class WaitCursor : public QObject {
 public:
  static WaitCursor& instance();

  void begin();
  void end();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void update();

  int depth_ = 0;
  bool overridden_ = false;
  bool filtering_ = false;
};

}  // namespace gui
