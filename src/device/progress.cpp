/*
 * Wraps a host progress dialog so that a cancel press is confirmed by the user: on No the dialog
 * is reopened with the title, text and percentage it had. The functions below keep one such dialog
 * in a file-level slot for readers that report progress by position: OpenProgress picks title,
 * cancel question and display mode from the type, ProgressPump shows the position as a percentage
 * or a record count and returns 1 once cancelled, and CloseProgress drops it. After a confirmed
 * cancel each later pump returns 1 without touching the dialog.
 */
#include "device/progress.h"

#include <cstdio>

#include "app/msgbox.h"
#include "device/device_messages.h"

namespace device {

CancellableProgress::CancellableProgress(const std::string& title, const std::string& text, std::string question)
    : dialog_(ui::host().openProgress(title, text)), title_(title), text_(text), question_(std::move(question)) {}

void CancellableProgress::setText(const std::string& text) {
  shownText_ = text;
  if (dialog_) dialog_->setText(text);
}

void CancellableProgress::setPercent(int percent) {
  // An unchanged percentage is not drawn again.
  if (!dialog_ || percent == lastPercent_) return;
  lastPercent_ = percent;
  char text[32];
  std::snprintf(text, sizeof text, "%d%%", percent & 0xFFFF);
  shownText_ = text;
  dialog_->setText(text);
  dialog_->setPercent(percent);
}

bool CancellableProgress::pump() {
  // Without a dialog nothing can be cancelled, so this stays false.
  if (cancelled_ || !dialog_) return cancelled_;
  if (dialog_->pump()) {
    // Any answer but No cancels.
    if (app::MsgBox(app::kMbQuestionYesNo, "%s", question_.c_str()) != ui::IDNO) {
      cancelled_ = true;
    } else {
      // Go on: a fresh dialog, showing what the pressed one showed.
      dialog_.reset();
      dialog_ = ui::host().openProgress(title_, text_);
      if (dialog_ && !shownText_.empty()) dialog_->setText(shownText_);
      if (dialog_ && lastPercent_ >= 0) dialog_->setPercent(lastPercent_);
    }
  }
  return cancelled_;
}

void CancellableProgress::retitle(const std::string& title, const std::string& text) {
  // The old dialog is closed before the new one opens, and lastPercent_ is reset so the next
  // setPercent always draws.
  dialog_.reset();
  title_ = title;
  text_ = text;
  shownText_.clear();
  dialog_ = ui::host().openProgress(title, text);
  lastPercent_ = -1;
}

namespace {

struct ReadingDialog {
  std::unique_ptr<CancellableProgress> progress;
  int mode = 0;  // 1, 3: percentage; 2, 4: record count
  int position = 0;
  int total = 0;
};
ReadingDialog g_dialog;

}  // namespace

void OpenProgress(int type, bool handHeld) {
  if (type == kProgressClose) {
    CloseProgress();
    return;
  }
  std::string title;
  switch (type) {
    case kProgressRead:
    case kProgressConvert:
      title = handHeld ? msg::kReadNanovexTitle : msg::kReadMemoryTitle;
      // Reading shows a percentage (mode 1), converting a record count (mode 2).
      g_dialog.mode = type == kProgressRead ? 1 : 2;
      break;
    case kProgressMasterData:
      title = msg::kMasterDataTitle;
      g_dialog.mode = 1;
      break;
    default:
      title = msg::kPrepareUserDataTitle;
      // Preparing shows a percentage (mode 3); any other type shows a record count (mode 4).
      g_dialog.mode = type == kProgressPrepare ? 3 : 4;
      break;
  }
  const char* question = g_dialog.mode >= 3 ? msg::kCancelPreparingQuestion : msg::kCancelReadingQuestion;
  // The previous dialog is closed before the new one opens.
  g_dialog.progress.reset();
  g_dialog.progress = std::make_unique<CancellableProgress>(title, "", question);
  g_dialog.position = g_dialog.total = 0;
}

int ProgressPump(int position, int total) {
  // Without an open dialog the reader is told to stop.
  if (!g_dialog.progress || g_dialog.progress->cancelled()) return 1;
  g_dialog.position = position;
  g_dialog.total = total;
  // A negative position leaves the display unchanged but still pumps for a cancel press.
  if (position >= 0) {
    if (g_dialog.mode == 1 || g_dialog.mode == 3) {
      g_dialog.progress->setPercent(position);
    } else {
      char text[32];
      // Position 42 shows "N: 42".
      std::snprintf(text, sizeof text, "N: %d", position & 0xFFFF);
      g_dialog.progress->setText(text);
    }
  }
  return g_dialog.progress->pump() ? 1 : 0;
}

void CloseProgress() { g_dialog.progress.reset(); }

bool ProgressOpen() { return g_dialog.progress != nullptr; }

}  // namespace device
