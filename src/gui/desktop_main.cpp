// tarnovw-desktop: the desktop program, which tarnovw hands every start with a display to. It runs
// with Qt when a display is there, and headless (batch jobs, scripts, tests) when
// TARNOVW_UI=headless is set or no display is available, as tarnovw itself does.
#include <QApplication>
#include <QScreen>

#include <clocale>
#include <string>
#include <vector>

#include "app/dumplog.h"
#include "app/front_end.h"
#include "app/program.h"
#include "app/startup.h"
#include "gui/look.h"
#include "gui/qt_front_end.h"
#include "gui/qt_front_keeper.h"
#include "gui/qt_host.h"
#include "gui/service_button.h"
#include "gui/subsystems.h"
#include "gui/ui_script.h"
#include "app/session.h"
#include "office/dde_server.h"
#include "ui/headless_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (ui::headlessWanted()) return gui::RunHeadlessProgram(args);
  // The composition root of this run: settings, session, log, command table, dialog views.
  app::Program program;
  app::setProgram(&program);
  gui::RegisterSubsystems();
  QApplication application(argc, argv);
  // Qt takes the user's locale for every category; numbers are read and written with a point
  // ("0.45 Ohm" against "<=0.3") by the C library's functions, so a German locale would read 0.45
  // as 0 and judge a failing appliance as passed.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("TARNOVW"));
  gui::QtHost host;
  ui::setHost(&host);
  gui::QtFrontEnd frontEnd(host);
  app::setFrontEnd(&frontEnd);
  gui::InstallDesktopDialogs(host);
  gui::InstallLook();
  gui::InstallFrontKeeper();
  gui::InstallServiceButtons();
  // A reading command started with Ctrl held opens the terminal connection first.
  app::session().hooks.ctrlKeyHeld = [] {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
  };
  gui::InstallQuitSignalHandlers();
  // A DDE partner's "open" changes which buttons the menu dialog shows.
  office::setDdeOpenHandler([&frontEnd] {
    if (gui::MainWindow* window = frontEnd.mainWindow()) window->menuDialog()->refresh();
  });
  gui::UiScript::startFromEnvironment();  // end-to-end runs act through the widgets
  if (QScreen* screen = QGuiApplication::primaryScreen())
    app::dumpLog().setScreen(screen->size().width(), screen->size().height(), screen->depth());
  int code = app::RunProgram(args);
  office::setDdeOpenHandler(nullptr);
  gui::RemoveFrontKeeper();
  gui::RemoveLook();
  gui::RemoveDesktopDialogs();
  app::setFrontEnd(nullptr);
  ui::setHost(nullptr);
  app::setProgram(nullptr);
  return code;
}
