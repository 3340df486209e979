// How setup shows its two pages. The default front end asks through the UI host: an answer
// script names the directory and answers the agreement, every message goes to standard error.
// The desktop installs one with real dialogs (src/setup/gui).
#pragma once

namespace platform {
class SingleInstance;
}

namespace setup {

class DirectoryDialog;
class LicensePage;

class SetupFrontEnd {
 public:
  virtual ~SetupFrontEnd() = default;

  // State 1: shows the directory dialog until its OK took a directory (true) or the user ended
  // (false). On the desktop the dialog stays on screen, OK disabled, while the later states run
  // behind it, until closeDirectoryDialog().
  virtual bool runDirectoryDialog(DirectoryDialog& dialog) = 0;
  // State 4 brings the directory dialog to the top before the final message.
  virtual void raiseDirectoryDialog() {}
  virtual void closeDirectoryDialog() {}

  // The agreement page over the directory dialog; true when accepted.
  virtual bool runLicensePage(LicensePage& page) = 0;

  // A second start asks the running setup to come forward (through this instance's socket).
  virtual void watchSecondStarts(platform::SingleInstance& instance) {}
};

// Through ui::host(): the directory as a text question (an unattended run without an answer
// takes the proposal; "ok" in a script presses OK on it), the agreement as a button box.
class HostFrontEnd : public SetupFrontEnd {
 public:
  bool runDirectoryDialog(DirectoryDialog& dialog) override;
  bool runLicensePage(LicensePage& page) override;
};

SetupFrontEnd& frontEnd();
void setFrontEnd(SetupFrontEnd* f);  // not owned; nullptr restores the host front end

}  // namespace setup
