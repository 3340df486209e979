// The Host of the desktop: real Qt message boxes and file dialogs. A message box of a run without
// a visible window (batch job, "/h") stays on top of every window so that it is never hidden.
#pragma once
#include <QWidget>

#include "ui/host.h"

namespace gui {

class QtHost : public ui::Host {
 public:
  bool interactive() const override { return true; }
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override;
  ui::OwnButtonResult ownButtonBox(const ui::OwnButtonRequest& request) override;
  std::optional<ui::FileDialogResult> openFile(const ui::FileDialogRequest& request) override;
  std::optional<ui::FileDialogResult> saveFile(const ui::FileDialogRequest& request) override;
  std::optional<std::string> chooseFolder(const std::string& title, const std::string& initial) override;
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& initial) override;
  std::unique_ptr<ui::Progress> openProgress(const std::string& title, const std::string& text) override;
  void beep(unsigned type) override;
  void beginWait() override;
  void endWait() override;

  void setMainWindow(QWidget* w) { main_ = w; }
  // The window that owns a dialog shown now: the active one, else the visible main window, else
  // none (a batch job or "/h").
  QWidget* owner() const;

 private:
  QWidget* main_ = nullptr;
};

}  // namespace gui
