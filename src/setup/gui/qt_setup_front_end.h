// setup's pages as Qt dialogs: the directory dialog as a window that stays up behind the
// agreement page, the installation and its messages until the run ends; a second start brings
// it forward.
#pragma once
#include <memory>

#include "setup/setup_front_end.h"

class QSocketNotifier;

namespace gui {

class QtHost;
class DirectoryWindow;

class QtSetupFrontEnd : public setup::SetupFrontEnd {
 public:
  explicit QtSetupFrontEnd(QtHost& host);
  ~QtSetupFrontEnd() override;

  bool runDirectoryDialog(setup::DirectoryDialog& dialog) override;
  void raiseDirectoryDialog() override;
  void closeDirectoryDialog() override;
  bool runLicensePage(setup::LicensePage& page) override;
  void watchSecondStarts(platform::SingleInstance& instance) override;

  DirectoryWindow* directoryWindow() const { return directory_.get(); }

 private:
  QtHost& host_;
  std::unique_ptr<DirectoryWindow> directory_;
  std::unique_ptr<QSocketNotifier> secondStarts_;
};

}  // namespace gui
