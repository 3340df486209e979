// The seam for everything that asks or tells the user. The core calls ui::host(); the desktop
// front end installs a Qt Host, tests and batch jobs the headless Host. Texts are UTF-8.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Message box style flags (the low 16 bits of the Windows flags the program passes).
namespace mb {
constexpr unsigned kOk = 0x0;
constexpr unsigned kOkCancel = 0x1;
constexpr unsigned kAbortRetryIgnore = 0x2;
constexpr unsigned kYesNoCancel = 0x3;
constexpr unsigned kYesNo = 0x4;
constexpr unsigned kRetryCancel = 0x5;
constexpr unsigned kButtonMask = 0xF;
constexpr unsigned kIconError = 0x10;        // 16
constexpr unsigned kIconQuestion = 0x20;     // 32
constexpr unsigned kIconExclamation = 0x30;  // 48
constexpr unsigned kIconInformation = 0x40;  // 64
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kDefButton2 = 0x100;
constexpr unsigned kDefButton3 = 0x200;
constexpr unsigned kDefButtonMask = 0xF00;
}  // namespace mb

// Buttons a message box returns.
enum ButtonId : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The buttons of a style, in the order shown, and the one taken by default.
std::vector<int> buttonsOf(unsigned style);
int defaultButtonOf(unsigned style);
const char* buttonWord(int id);  // "ok", "cancel", "yes", ...

// A message box with buttons of the program's own choice.
struct OwnButton {
  int value = 0;          // returned when chosen
  std::string text;       // "&OK", "&Anderen Pfad auswählen", ...
  bool isDefault = false;
  bool isCancel = false;
};
struct OwnButtonRequest {
  std::string caption = "TARNOVW";
  std::string text;
  std::string secondText;  // smaller text below, may be empty
  unsigned iconFlags = 0;  // mb::kIcon...
  std::string checkBoxText;  // empty: no check box
  std::vector<OwnButton> buttons;  // at most 10
};
struct OwnButtonResult {
  int value = 0;
  bool checked = false;
};

struct FileFilter {
  std::string name;     // "MS-WORD-Formularvorlage"
  std::string pattern;  // "*.frm" (several separated by ';')
};
struct FileDialogRequest {
  std::string title;
  std::string initialPath;  // folder or file
  std::vector<FileFilter> filters;
  int filterIndex = 1;  // 1-based, as the settings remember it
  bool mustExist = true;
  // A save dialog asks "Datei '%s' schon vorhanden. Überschreiben?" before it returns a file that
  // exists, and a No lets the person choose again (the desktop dialogs; headless, the core asks
  // where the script expects the question).
  bool confirmOverwrite = false;
};
struct FileDialogResult {
  std::string path;
  int filterIndex = 1;
};

// A progress dialog with its cancel flag.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void setText(const std::string& text) = 0;
  virtual void setPercent(int percent) = 0;
  // Lets the user act (paint, press cancel); true once cancel was pressed.
  virtual bool pump() = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual bool interactive() const = 0;

  // Shows the text with the caption and style; returns the button pressed.
  virtual int messageBox(const std::string& text, const std::string& caption, unsigned style) = 0;
  virtual OwnButtonResult ownButtonBox(const OwnButtonRequest& request) = 0;
  virtual std::optional<FileDialogResult> openFile(const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> chooseFolder(const std::string& title, const std::string& initial) = 0;
  virtual std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                             const std::string& initial) = 0;
  virtual std::unique_ptr<Progress> openProgress(const std::string& title, const std::string& text) = 0;
  // The wait cursor over the program's windows while long work runs; calls nest. A dialog shown
  // meanwhile has the arrow.
  virtual void beginWait() {}
  virtual void endWait() {}
  // Plays a sound or a beep (the headless Host records it).
  virtual void beep(unsigned type) {}
  // Whether a question asked again would get a considered answer: always for a person; for a
  // script only while it has answers left.
  virtual bool answersLeft() const { return true; }
  // Told when a retry loop stops because nobody is left to answer (see RetryLoop).
  virtual void retryStopped(const std::string& question) {}
  // The next action line of the answer script for a scripted dialog (the test station); nullopt
  // when the Host has no script or it ran out.
  virtual std::optional<std::string> scriptLine() { return std::nullopt; }
  // The line scriptLine() would give next, left in the script.
  virtual std::optional<std::string> peekScriptLine() { return std::nullopt; }
};

// A question asked again after a failed attempt: the data folder that cannot be created, a file
// question that was cancelled, a write that failed. A person answers each round; a script that has
// run out of answers would be asked the same question for ever, so there the loop stops and the
// caller reports the failure.
class RetryLoop {
 public:
  explicit RetryLoop(std::string question) : question_(std::move(question)) {}
  // True for the first round and for every round the Host can still answer.
  bool again();

 private:
  std::string question_;
  bool first_ = true;
};

// Whether an answer-script line is an action of a scripted dialog ("set", "check", "uncheck",
// "choose", "press", "wait"): such a line is never taken as the answer to a question.
bool isScriptAction(const std::string& line);

// The Host in use. Until one is installed, a headless Host answering from the environment.
Host& host();
void setHost(Host* h);  // not owned; nullptr restores the default headless Host

// The wait cursor for the life of the object: a file loads, a form fills, a tester is read.
class WaitCursor {
 public:
  WaitCursor() : host_(host()) { host_.beginWait(); }
  ~WaitCursor() { host_.endWait(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  Host& host_;  // the one that began it ends it
};

}  // namespace ui
