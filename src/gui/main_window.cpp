/*
 * Hosts the MenuDialog as the central widget and builds the menu bar from app::MenuRules. Each
 * action posts its command id through app::PostCommand instead of acting itself. initialise must
 * run before showForRun, because it reads the setting that decides whether the window shows
 * normally or stays small and minimised. changeEvent then keeps the window that way, and a close
 * request is turned into the exit command.
 */
#include "gui/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/menu_rules.h"
#include "app/settings.h"

namespace gui {
namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

QString MainWindow::versionLine() { return q(app::VersionLine()); }

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("TARNOVW"));
  setObjectName(QStringLiteral("TarNovWClass"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  menu_ = new MenuDialog(this);
  setCentralWidget(menu_);
}

void MainWindow::initialise() {
  buildMainMenu();
  menu_->initialise();
  luxatorMode_ = app::settings().pmode == 1;
  adjustSize();
}

void MainWindow::buildMainMenu() {
  // Clearing both the bar and actions_ lets the menu be built again without stale actions.
  menuBar()->clear();
  actions_.clear();
  app::MenuRules rules;
  auto addItem = [this](QMenu* menu, const app::MainMenuItem& item) {
    QAction* a = menu ? menu->addAction(q(item.label)) : menuBar()->addAction(q(item.label));
    a->setObjectName(QStringLiteral("cmd%1").arg(item.id));
    a->setCheckable(item.checkable);
    a->setChecked(item.checked);
    a->setEnabled(!item.greyed);
    const int id = item.id;
    connect(a, &QAction::triggered, this, [id] { app::PostCommand(id); });
    actions_[id] = a;
  };
  for (const app::MainMenuItem& item : rules.mainMenu()) {
    // An item with an id goes straight onto the bar. An id of -1 marks a popup whose sub-items go
    // under it, with an id of 0 giving a separator.
    if (item.id != -1) {
      addItem(nullptr, item);
      continue;
    }
    QMenu* popup = menuBar()->addMenu(q(item.label));
    popup->setObjectName(QStringLiteral("settingsMenu"));
    // The popup refreshes enabled and checked states each time it opens, since command
    // availability can change between openings.
    connect(popup, &QMenu::aboutToShow, this, &MainWindow::refreshMainMenu);
    for (const app::MainMenuItem& sub : item.items) {
      if (sub.id == 0) popup->addSeparator();
      else addItem(popup, sub);
    }
  }
  refreshMainMenu();
}

void MainWindow::refreshMainMenu() {
  app::MenuRules rules;
  // walk recurses into sub-items before handling each item. An item is enabled only if the rules
  // don't grey it and its command is registered and available. Every checkable item mirrors
  // whether the dump log is on.
  std::function<void(const std::vector<app::MainMenuItem>&)> walk = [&](const auto& items) {
    for (const app::MainMenuItem& item : items) {
      walk(item.items);
      auto it = actions_.find(item.id);
      if (it == actions_.end()) continue;
      const app::CommandEntry* entry = app::commands().find(item.id);
      it->second->setEnabled(!item.greyed && entry && entry->available());
      if (item.checkable) it->second->setChecked(app::dumpLog().enabled());
    }
  };
  walk(rules.mainMenu());
}

QAction* MainWindow::menuAction(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::showForRun() {
  if (!luxatorMode_) {
    showNormal();
    raise();
    activateWindow();
    menu_->setFocus();
    return;
  }
  keepSmallAndMinimised();
}

void MainWindow::keepSmallAndMinimised() {
  // placing_ marks the window's own state changes, so changeEvent ignores them instead of
  // scheduling another shrink.
  placing_ = true;
  setCentralWidget(menu_);
  setMinimumSize(0, 0);
  menu_->hide();
  menuBar()->hide();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QPoint centre = screen->geometry().center();
    // A 40 by 40 window whose top-left corner is 20 pixels up and left of the screen centre, so it
    // sits centred.
    setGeometry(centre.x() - 20, centre.y() - 20, 40, 40);
  }
  showNormal();
  showMinimized();
  placing_ = false;
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // In LUXATOR 5 mode a restore or maximise puts the window back small and minimised.
  if (luxatorMode_ && !placing_ && event->type() == QEvent::WindowStateChange && !isMinimized())
    QTimer::singleShot(0, this, [this] { keepSmallAndMinimised(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window is the exit command; the program ends through it.
  event->ignore();
  app::PostCommand(app::kCmdExit);
}

}  // namespace gui
