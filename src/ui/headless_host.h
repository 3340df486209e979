// The Host for tests, batch jobs and administrators' scripts: never waits for a person.
// Every message box is one line "MsgBox: <text>" on standard error (line breaks shown as "\n").
// Questions take the next line of the answer script: TARNOVW_ANSWERS (one answer per line) or the
// file named by TARNOVW_ANSWERS_FILE. An answer is a button word (ok, cancel, yes, no, retry,
// abort, ignore) or a button's own text; for a file, folder or text question the text itself (an
// empty line or "cancel" cancels). When the answers run out, message boxes take their default
// button and file, folder and text questions are cancelled, and a question that a retry loop would
// ask again is not asked (the job fails instead of looping). The answer file must be a regular
// file; at most its first 1 MB is read; a file that cannot be used is reported.
#pragma once
#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "ui/host.h"

namespace ui {

class HeadlessHost : public Host {
 public:
  HeadlessHost();  // reads the answer script from the environment
  explicit HeadlessHost(std::vector<std::string> answers, std::ostream* out = nullptr);

  bool interactive() const override { return false; }
  int messageBox(const std::string& text, const std::string& caption, unsigned style) override;
  OwnButtonResult ownButtonBox(const OwnButtonRequest& request) override;
  std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
  std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override;
  std::optional<std::string> chooseFolder(const std::string& title, const std::string& initial) override;
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& initial) override;
  std::unique_ptr<Progress> openProgress(const std::string& title, const std::string& text) override;
  void beep(unsigned type) override;
  // A line that is an action of a scripted dialog answers no question: a retry loop whose next line
  // is one would take its default for ever.
  bool answersLeft() const override { return !answers_.empty() && !isScriptAction(answers_.front()); }
  void retryStopped(const std::string& question) override;
  std::optional<std::string> scriptLine() override { return nextAnswer(); }
  std::optional<std::string> peekScriptLine() override {
    if (answers_.empty()) return std::nullopt;
    return answers_.front();
  }

  void addAnswer(const std::string& answer) { answers_.push_back(answer); }
  // Whether the answer script has lines left (an unattended installer takes its proposals when not).
  bool hasAnswers() const { return !answers_.empty(); }
  // What was shown, for tests: one entry per message box ("<text>"), the latest kShownKept only.
  static constexpr size_t kShownKept = 1000;
  static constexpr size_t kAnswerFileMax = 1024 * 1024;
  const std::vector<std::string>& shown() const { return shown_; }
  const std::vector<unsigned>& beeps() const { return beeps_; }

 private:
  std::optional<std::string> nextAnswer();
  std::optional<std::string> nextQuestionAnswer();
  std::optional<std::string> popAnswer();
  std::optional<std::string> textQuestion(const std::string& kind, const std::string& title);
  void say(const std::string& line);
  void remember(const std::string& text);
  void readAnswerFile(const std::string& path);

  std::deque<std::string> answers_;
  std::ostream* out_;
  std::vector<std::string> shown_;
  std::vector<unsigned> beeps_;
};

// Whether a program runs headless: TARNOVW_UI=headless, or no display (neither DISPLAY,
// WAYLAND_DISPLAY nor QT_QPA_PLATFORM is set).
bool headlessWanted();

// "a\nb" for a text with a line break, as the one-line report shows it.
std::string oneLine(const std::string& text);

}  // namespace ui
