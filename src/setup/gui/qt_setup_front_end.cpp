/*
 * Runs setup's pages as Qt windows. The directory window lives in directory_ for the whole run and
 * becomes the host's main window, so the license page and later messages sit over it.
 * runDirectoryDialog waits in a local event loop until decided is emitted.
 */
#include "setup/gui/qt_setup_front_end.h"

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include "gui/qt_host.h"
#include "platform/single_instance.h"
#include "setup/directory_dialog.h"
#include "setup/gui/directory_window.h"
#include "setup/gui/license_window.h"
#include "setup/license_page.h"

namespace gui {

QtSetupFrontEnd::QtSetupFrontEnd(QtHost& host) : host_(host) {}

QtSetupFrontEnd::~QtSetupFrontEnd() { closeDirectoryDialog(); }

bool QtSetupFrontEnd::runDirectoryDialog(setup::DirectoryDialog& dialog) {
  directory_ = std::make_unique<DirectoryWindow>(dialog);
  host_.setMainWindow(directory_.get());  // owns the messages of every later step
  directory_->show();
  directory_->raise();
  directory_->activateWindow();
  // A dialog that is already finished would never emit decided, so the loop is skipped.
  if (!dialog.finished()) {
    QEventLoop loop;
    QObject::connect(directory_.get(), &DirectoryWindow::decided, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // True only after OK passed every check; Ende gives false.
  return dialog.accepted();
}

void QtSetupFrontEnd::raiseDirectoryDialog() {
  if (!directory_) return;
  directory_->showNormal();
  directory_->raise();
  directory_->activateWindow();
}

void QtSetupFrontEnd::closeDirectoryDialog() {
  // The notifier's handler raises the directory window, so it is dropped before the window is
  // destroyed.
  secondStarts_.reset();
  host_.setMainWindow(nullptr);
  directory_.reset();
}

bool QtSetupFrontEnd::runLicensePage(setup::LicensePage& page) {
  // The page is parented to the directory window; directory_ is null if no directory dialog ran.
  LicenseWindow window(page, directory_.get());
  window.exec();
  // The installation runs next without a pause for the screen: let it repaint first.
  window.hide();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return page.accepted();
}

void QtSetupFrontEnd::watchSecondStarts(platform::SingleInstance& instance) {
  // Without a listening socket there is nothing to watch, and second starts are ignored.
  if (instance.listenFd() < 0) return;
  secondStarts_ = std::make_unique<QSocketNotifier>(instance.listenFd(), QSocketNotifier::Read);
  QObject::connect(secondStarts_.get(), &QSocketNotifier::activated, [this, &instance] {
    // Each readable event is checked for a show request; instance is captured by reference and
    // must outlive the notifier.
    if (instance.takeShowRequest()) raiseDirectoryDialog();
  });
}

}  // namespace gui
