// The main window with the menu dialog. For now it shows the version line and the close button;
// the tester buttons, the port list and the recent lists come with the menu dialog.
#pragma once
#include <QMainWindow>

namespace gui {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  // "TARNOVW V10.0 [S93]": name, version and the first word of the build text.
  static QString versionLine();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace gui
