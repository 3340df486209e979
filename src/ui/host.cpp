/*
 * Maps message-box styles to their buttons and button words, and decides whether a retry loop may
 * ask again. It also holds the process-wide Host: the one installed with setHost, or else a
 * headless one created on first use that answers from the environment.
 */
#include "ui/host.h"

#include <memory>

#include "ui/headless_host.h"

namespace ui {

std::vector<int> buttonsOf(unsigned style) {
  switch (style & mb::kButtonMask) {
    case mb::kOkCancel: return {IDOK, IDCANCEL};
    case mb::kAbortRetryIgnore: return {IDABORT, IDRETRY, IDIGNORE};
    case mb::kYesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case mb::kYesNo: return {IDYES, IDNO};
    case mb::kRetryCancel: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int defaultButtonOf(unsigned style) {
  auto buttons = buttonsOf(style);
  // Shifts the default-button bits down to an index: kDefButton2 (0x100) gives 1, the second
  // button. An index past the box's buttons falls back to the first, so kDefButton3 on a Yes/No
  // box gives Yes.
  size_t index = (style & mb::kDefButtonMask) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

const char* buttonWord(int id) {
  switch (id) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDABORT: return "abort";
    case IDRETRY: return "retry";
    case IDIGNORE: return "ignore";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "?";
  }
}

bool RetryLoop::again() {
  if (first_) {
    first_ = false;
    return true;
  }
  // From the second round on, the loop goes on only while the Host has an answer left, and it
  // tells the Host when it stops.
  if (host().answersLeft()) return true;
  host().retryStopped(question_);
  return false;
}

bool isScriptAction(const std::string& line) {
  // rfind(word, 0) tests for a prefix; the trailing space means "set" alone is no action, while
  // "wait" must be the whole line.
  for (const char* word : {"set ", "check ", "uncheck ", "choose ", "press "})
    if (line.rfind(word, 0) == 0) return true;
  return line == "wait";
}

namespace {
Host* g_host = nullptr;
std::unique_ptr<HeadlessHost> g_default;
}  // namespace

Host& host() {
  if (g_host) return *g_host;
  // Created on first use and kept for the rest of the process, so setHost(nullptr) returns to it
  // with its queue as it was left.
  if (!g_default) g_default = std::make_unique<HeadlessHost>();
  return *g_default;
}

void setHost(Host* h) { g_host = h; }

}  // namespace ui
