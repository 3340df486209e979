// The main window "TARNOVW" (class "TarNovWClass") with the main menu "MMENU", hosting the menu
// dialog. In LUXATOR 5 mode it stays a small minimised window at the screen centre; the guided
// test shows its own window.
#pragma once
#include <QMainWindow>
#include <QMenu>
#include <map>

#include "gui/menu_dialog.h"

namespace gui {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  // "TARNOVW V10.0 [S93]": name, version and the first word of the build text.
  static QString versionLine();

  MenuDialog* menuDialog() const { return menu_; }
  // Builds the main menu and initialises the menu dialog for this run (rules, lists, ports).
  void initialise();
  // The action of a main menu command (tests, the e2e hook).
  QAction* menuAction(int id) const;
  // Shows the window as the run asks: normally, or in LUXATOR 5 mode small and minimised.
  void showForRun();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildMainMenu();
  void refreshMainMenu();
  void keepSmallAndMinimised();

  MenuDialog* menu_;
  std::map<int, QAction*> actions_;
  bool luxatorMode_ = false;
  bool placing_ = false;
};

}  // namespace gui
