// Message boxes of a run without a visible window (a batch job, "/h", the LUXATOR 5 station) must
// not hide behind other programs: while such a box is up, a keeper looks for it and puts it in
// front. Only the outermost box starts one; a box opened while another is up (from a timer) never
// starts a second keeper.
#pragma once
#include <string>

namespace app {

class FrontKeeper {
 public:
  virtual ~FrontKeeper() = default;
  // Whether a visible main window of the program owns the boxes (then no keeper is needed).
  virtual bool programWindowVisible() const = 0;
  // Looks for the box with this caption until it is found and put in front, or until stop().
  virtual void start(const std::string& caption) = 0;
  virtual void stop() = 0;
};

// The front end's keeper (not owned); none in headless runs.
void setFrontKeeper(FrontKeeper* keeper);

// Held around showing one message box.
class KeptInFront {
 public:
  explicit KeptInFront(const std::string& caption);
  ~KeptInFront();
  KeptInFront(const KeptInFront&) = delete;
  KeptInFront& operator=(const KeptInFront&) = delete;

 private:
  bool outermost_ = false;
  FrontKeeper* started_ = nullptr;
};

}  // namespace app
