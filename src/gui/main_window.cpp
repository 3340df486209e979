#include "gui/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/commands.h"
#include "app/dumplog.h"

namespace gui {

QString MainWindow::versionLine() {
  QString build = QString::fromLatin1(app::DumpLog::kVersionText).section(' ', 0, 0);
  return QStringLiteral("%1 %2 [%3]").arg("TARNOVW", "V10.0", build);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("TARNOVW"));
  setObjectName(QStringLiteral("TarNovWClass"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* version = new QLabel(versionLine(), central);
  version->setObjectName(QStringLiteral("versionLine"));
  auto* close = new QPushButton(QString::fromUtf8("S&chließen"), central);
  close->setObjectName(QStringLiteral("closeButton"));
  layout->addWidget(version);
  layout->addStretch();
  layout->addWidget(close);
  setCentralWidget(central);
  resize(420, 240);
  connect(close, &QPushButton::clicked, this, [] { app::PostCommand(app::kCmdExit); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window is the exit command; the program ends through it.
  event->ignore();
  app::PostCommand(app::kCmdExit);
}

}  // namespace gui
