// The library's own progress dialogs ("Gerät wird gesucht" while the tester is looked for, then
// "Speicher lesen" with the percentage), shown through the program's UI, with the cancel question
// "Einlesen abbrechen?" as a system message box.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/host.h"

namespace readerc {

inline constexpr int kDialogSearching = 6001;
inline constexpr int kDialogReading = 6000;

class ReaderDialog {
 public:
  void open(int resource, const std::string& title);
  void close();
  bool exists() const { return dialog_ != nullptr; }
  bool cancelled() const { return cancelled_; }
  void clearCancel() { cancelled_ = false; }
  // Gone or cancelled: every wait of the reader ends early then.
  bool stopped() const { return !dialog_ || cancelled_; }
  // Lets the user act; a Cancel press asks the question.
  void pump();
  void setPercent(int percent);  // once per change
  void resetPercent() { lastPercent_ = -1; }

  // The dialog procedure's work: 1 when the message was handled.
  static constexpr unsigned kInitDialog = 0x0110;
  static constexpr unsigned kCommand = 0x0111;
  static constexpr unsigned kCancelCommand = 2;
  static constexpr unsigned kUpdateCommand = 6;
  std::intptr_t handle(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);

 private:
  std::unique_ptr<ui::Progress> dialog_;
  std::string title_, text_;
  bool cancelled_ = false;
  int lastPercent_ = -1;
};

}  // namespace readerc
