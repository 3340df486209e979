// The runner of a build with the desktop front end: Qt dialogs when a display is there (the rule
// of tarnovw), else headless.
#include <QApplication>
#include <QScreen>

#include <clocale>

#include "app/dumplog.h"
#include "gui/qt_host.h"
#include "setup/gui/qt_setup_front_end.h"
#include "setup/program_runner.h"
#include "setup/setup_front_end.h"
#include "ui/headless_host.h"

namespace setup {

int RunKitProgram(int argc, char** argv, int (*program)()) {
  if (ui::headlessWanted()) return RunHeadless(program);
  QApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // numbers keep their point, as in the program
  QApplication::setApplicationName(QStringLiteral("TARNOVW Setup"));
  // The kit's programs end when their run ends, not when a dialog closes.
  QApplication::setQuitOnLastWindowClosed(false);
  gui::QtHost host;
  ui::setHost(&host);
  gui::QtSetupFrontEnd frontEnd(host);
  setFrontEnd(&frontEnd);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    app::dumpLog().setScreen(screen->size().width(), screen->size().height(), screen->depth());
  int code = program();
  setFrontEnd(nullptr);
  ui::setHost(nullptr);
  return code;
}

}  // namespace setup
