#include "app/front_keeper.h"


namespace app {
namespace {
FrontKeeper* g_keeper = nullptr;
bool g_boxShowing = false;  // one box is up: boxes opened meanwhile start no keeper
}  // namespace

void setFrontKeeper(FrontKeeper* keeper) { g_keeper = keeper; }

KeptInFront::KeptInFront(const std::string& caption) {
  if (g_boxShowing) return;
  g_boxShowing = outermost_ = true;
  if (g_keeper && !g_keeper->programWindowVisible()) {
    started_ = g_keeper;
    started_->start(caption);
  }
}

KeptInFront::~KeptInFront() {
  if (started_) started_->stop();
  if (outermost_) g_boxShowing = false;
}

}  // namespace app
