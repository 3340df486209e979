// A script of user actions for end-to-end runs of the desktop program: with TARNOVW_UI_SCRIPT set to
// a file, the program plays its lines as a person would act, through the same widgets (mouse
// events on the named controls, clicks on the buttons of the dialog in front), and ends with exit
// code 97 when a step does not come true in time. Each step waits for its condition.
//
//   wait <name>                 a visible widget of that object name
//   click <name>                a mouse click on it (it must be enabled)
//   dblclick <name> <row>       a double click on a row of a list
//   answer <text>               a click on the button of that text ("&" ignored) in the dialog in front
//   expect <name> <text>        the widget shows the text (label, button, field, combo box, list row 0)
//   expect-count <name> <n>     a list or combo box has n rows
//   wait-item <name> <text>     a list has a row of that text
//   absent <name>               no visible widget of that object name
//   wait-dialog                 a modal dialog (a message box among them) in front
//   signal <path>               writes a file holding the program's process id (tells the test
//                               driving the run, which may send the program a signal)
//   wait-file <path>            the file exists (the test driving the run tells the script)
//   sleep <ms>
//
// Every step is logged to standard error as "ui-script: <line>"; blank lines and "#" lines are skipped.
#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace gui {

class UiScript : public QObject {
  Q_OBJECT
 public:
  // Starts the script named by TARNOVW_UI_SCRIPT; false when none is set.
  static bool startFromEnvironment();

  explicit UiScript(QStringList lines);
  void start();

 private:
  // Tries the current step; true when it is done.
  bool tryStep(const QString& line);
  void tick();
  void fail(const QString& why);

  QStringList lines_;
  int next_ = 0;
  qint64 deadline_ = 0;
  QTimer timer_;
};

}  // namespace gui
