/*
 * Wraps a host progress window with the reader's cancel handling. pump lets the host run and turns
 * a Cancel press into the cancel question, and setPercent passes only changed values through
 * handle. handle either sets cancelled_ or, when the user answers No, reopens the dialog with the
 * same title, text and percentage.
 */
#include "readerc/reader_dialog.h"

#include <cstdio>

#include "device/device_messages.h"

namespace readerc {

void ReaderDialog::open(int resource, const std::string& title) {
  dialog_.reset();
  title_ = title;
  text_ = resource == kDialogSearching ? msg::kSearchingDevice : msg::kReadMemoryTitle;
  dialog_ = ui::host().openProgress(title_, text_);
  // -1 makes the next setPercent redraw the new window.
  lastPercent_ = -1;
}

void ReaderDialog::close() { dialog_.reset(); }

void ReaderDialog::pump() {
  if (dialog_ && !cancelled_ && dialog_->pump()) handle(kCommand, kCancelCommand, 0);
}

void ReaderDialog::setPercent(int percent) {
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  handle(kCommand, kUpdateCommand, percent);
}

std::intptr_t ReaderDialog::handle(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (message == kInitDialog) return 1;
  if (message != kCommand) return 0;
  switch (wparam & 0xFFFF) {
    case kCancelCommand: {
      int answer = ui::host().messageBox(msg::kCancelReadingQuestion, msg::kReadMemoryTitle,
                                         ui::mb::kIconError | ui::mb::kYesNo);
      // Any answer other than No cancels the read.
      if (answer != ui::IDNO) {
        cancelled_ = true;
      } else if (dialog_) {
        // Go on with a fresh dialog: one that stays cancelled once pressed would ask again.
        int percent = lastPercent_;
        open(text_ == msg::kSearchingDevice ? kDialogSearching : kDialogReading, title_);
        if (percent >= 0) setPercent(percent);
      }
      return 1;
    }
    case kUpdateCommand:
      if (dialog_) {
        char text[16];
        // Only the low 16 bits of lparam are used, shown for example as "42%".
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(lparam & 0xFFFF));
        dialog_->setText(text);
        dialog_->setPercent(static_cast<int>(lparam & 0xFFFF));
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace readerc
