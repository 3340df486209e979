// The keeper of message boxes on the desktop: while a box of a run without a visible main window
// is up, it looks every 500 ms for the box captioned "TARNOVW" and keeps it above all windows.
#pragma once
#include <QTimer>
#include <string>

#include "app/front_keeper.h"

namespace gui {

class QtFrontKeeper : public app::FrontKeeper {
 public:
  QtFrontKeeper();
  bool programWindowVisible() const override;
  void start(const std::string& caption) override;
  void stop() override;
  // How many keepers have been started (tests).
  int started() const { return started_; }

 private:
  void lookForTheBox();

  QTimer timer_;
  QString caption_;
  int started_ = 0;
};

// Installs the keeper for the program's message boxes (the desktop front end, once).
void InstallFrontKeeper();
void RemoveFrontKeeper();

}  // namespace gui
