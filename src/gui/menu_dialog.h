// The menu dialog (1200): the current data file, the port list, one button per tester of the
// command table, the three recent lists with the status line, and the close button. Every button
// runs its command of the command table; a command whose subsystem is not built shows disabled.
// Controls are named "ctl<number>" after their numbers, so the look and the tests find them.
#pragma once
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <map>

#include "app/menu_rules.h"
#include "app/recent_lists.h"

namespace gui {

class MenuDialog : public QWidget {
  Q_OBJECT
 public:
  explicit MenuDialog(QWidget* parent = nullptr);
  ~MenuDialog() override;

  // The initialisation: rules of this run, recent lists, port list, folder watch.
  void initialise();
  // Shows the current data file, the visibility and enabled states and the port list again.
  void refresh();
  // Fills the recent lists from the settings (the first row selected).
  void fillRecentLists();
  // One look of the folder watch (the timer calls it every 2000 ms).
  void lookAtFolders();

  QPushButton* button(int id) const;
  QListWidget* recentList(app::FileGroup group) const;
  QComboBox* portList() const { return ports_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* addButton(int id, QWidget* parent);
  QListWidget* addRecentList(app::FileGroup group, int id, QWidget* parent);
  void applyRules();
  void onRecentActivated(app::FileGroup group, int row);
  void showStatus(app::FileGroup group, int row);

  app::MenuRules rules_;
  std::map<int, QPushButton*> buttons_;
  std::map<int, QWidget*> controls_;  // every numbered control
  std::array<QListWidget*, 3> lists_{};
  std::array<std::vector<std::string>, 3> shown_;  // full paths behind the rows
  QComboBox* ports_ = nullptr;
  QLabel* portLabel_ = nullptr;
  QLabel* fileName_ = nullptr;
  QLabel* fileKind_ = nullptr;
  QLabel* recordCount_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer folderTimer_;
  app::FolderWatch watch_;
};

}  // namespace gui
