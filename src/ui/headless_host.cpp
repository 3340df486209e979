/*
 * Implements the Host that answers from a queue of script lines instead of a person. The default
 * constructor fills the queue from an environment variable or an answer file, and questions pop
 * their answers from its front. Message boxes are echoed to the output stream and remembered in
 * shown_, then resolved to the default button unless the next line names another. File, folder and
 * text questions share textQuestion, and lines that are scripted-dialog actions stay queued for
 * scriptLine instead of answering a question.
 */
#include "ui/headless_host.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "platform/ascii.h"
#include "platform/files.h"

namespace ui {
namespace {

// Splits on '\n' and drops a trailing '\r', so CRLF scripts work. Empty lines are kept because an
// empty answer cancels a text question, while a final newline adds no extra line.
std::vector<std::string> splitAnswerLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// "&Anderen Pfad auswählen" matches "Anderen Pfad auswählen" and the text with the ampersand.
bool matchesButtonText(const std::string& answer, const std::string& text) {
  // Compares ASCII case-insensitively with both the raw text and the text without any '&': "&OK"
  // matches "ok", "OK" and "&ok".
  std::string plain;
  for (char c : text)
    if (c != '&') plain.push_back(c);
  return platform::asciiLower(answer) == platform::asciiLower(text) || platform::asciiLower(answer) == platform::asciiLower(plain);
}

class HeadlessProgress : public Progress {
 public:
  void setText(const std::string&) override {}
  void setPercent(int) override {}
  // Never reports cancel, so headless progress always runs to the end.
  bool pump() override { return false; }
};

}  // namespace

// Drops '\r' and writes '\n' as a literal backslash-n, so "a\r\nb" becomes the single line a\nb.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c != '\r') out.push_back(c);
  }
  return out;
}

HeadlessHost::HeadlessHost() : out_(&std::cerr) {
  // The variable takes precedence over the file, and an empty value counts as unset; with neither,
  // the queue starts empty.
  if (const char* a = std::getenv("TARNOVW_ANSWERS"); a && *a) {
    for (auto& l : splitAnswerLines(a)) answers_.push_back(l);
  } else if (const char* f = std::getenv("TARNOVW_ANSWERS_FILE"); f && *f) {
    readAnswerFile(f);
  }
}

// Only a regular file is read (a FIFO or device would block the job), and only its first 1 MB.
void HeadlessHost::readAnswerFile(const std::string& path) {
  // Asks for one byte more than the limit so that an oversized file can be told apart from one of
  // exactly 1 MB.
  auto text = platform::readFile(path, kAnswerFileMax + 1);
  if (!text) {
    int e = errno;
    say("Answer file '" + path + "' cannot be read: " +
        (e == EINVAL ? std::string("not a regular file") : platform::systemErrorText(e)));
    return;
  }
  if (text->size() > kAnswerFileMax) {
    say("Answer file '" + path + "' is larger than 1 MB: only its first 1 MB is read");
    text->resize(kAnswerFileMax);
    // The cut falls back to the end of the last full line so that no half line becomes an answer;
    // a kept part without any newline stays whole.
    if (auto lastLine = text->rfind('\n'); lastLine != std::string::npos) text->resize(lastLine + 1);
  }
  for (auto& l : splitAnswerLines(*text)) answers_.push_back(l);
}

void HeadlessHost::remember(const std::string& text) {
  // A long batch job shows many boxes; keep the latest ones only.
  if (shown_.size() >= kShownKept) shown_.erase(shown_.begin(), shown_.begin() + kShownKept / 2);
  shown_.push_back(text);
}

void HeadlessHost::retryStopped(const std::string& question) {
  say("No answer left for the repeated question '" + oneLine(question) + "': the job stops asking");
}

// Uses the given answers without reading the environment; a null stream silences all output.
HeadlessHost::HeadlessHost(std::vector<std::string> answers, std::ostream* out)
    : answers_(answers.begin(), answers.end()), out_(out) {}

std::optional<std::string> HeadlessHost::nextAnswer() {
  if (answers_.empty()) return std::nullopt;
  return popAnswer();
}

std::optional<std::string> HeadlessHost::nextQuestionAnswer() {
  // An action of a scripted dialog stays for the dialog: the question takes its default.
  if (answers_.empty() || isScriptAction(answers_.front())) return std::nullopt;
  return popAnswer();
}

std::optional<std::string> HeadlessHost::popAnswer() {
  std::string a = answers_.front();
  answers_.pop_front();
  return a;
}

void HeadlessHost::say(const std::string& line) {
  if (out_) (*out_) << line << std::endl;
}

int HeadlessHost::messageBox(const std::string& text, const std::string& caption, unsigned style) {
  remember(text);
  say("MsgBox: " + oneLine(text));
  auto buttons = buttonsOf(style);
  int chosen = defaultButtonOf(style);
  // A box with a single button consumes no answer. With several buttons, each button word is
  // distinct, so at most one matches the answer.
  if (buttons.size() > 1) {
    if (auto a = nextQuestionAnswer()) {
      bool matched = false;
      for (int b : buttons)
        if (platform::asciiLower(*a) == buttonWord(b)) {
          chosen = b;
          matched = true;
        }
      if (!matched) say("Answer '" + *a + "' fits no button; the default is taken");
    }
    say(std::string("Answer: ") + buttonWord(chosen));
  }
  return chosen;
}

OwnButtonResult HeadlessHost::ownButtonBox(const OwnButtonRequest& request) {
  std::string text = request.text;
  if (!request.secondText.empty()) text += "\n" + request.secondText;
  remember(text);
  say("MsgBox: " + oneLine(text));
  OwnButtonResult result;
  if (request.buttons.empty()) return result;
  // Starts from the first button marked default, or from the first button when none is marked.
  const OwnButton* chosen = &request.buttons.front();
  for (const auto& b : request.buttons)
    if (b.isDefault) {
      chosen = &b;
      break;
    }
  if (auto a = nextQuestionAnswer()) {
    bool matched = false;
    for (const auto& b : request.buttons) {
      // Besides button texts, "cancel" picks the cancel button and "ok" the default one; the first
      // match in request order wins.
      bool word = (platform::asciiLower(*a) == "cancel" && b.isCancel) || (platform::asciiLower(*a) == "ok" && b.isDefault);
      if (matchesButtonText(*a, b.text) || word) {
        chosen = &b;
        matched = true;
        break;
      }
    }
    if (!matched) say("Answer '" + *a + "' fits no button; the default is taken");
  }
  say("Answer: " + chosen->text);
  result.value = chosen->value;
  return result;
}

std::optional<std::string> HeadlessHost::textQuestion(const std::string& kind, const std::string& title) {
  say(kind + ": " + oneLine(title));
  auto a = nextQuestionAnswer();
  // Cancels on an empty line, on "cancel" in any case, when the script is exhausted, and when a
  // script action is pending, which nextQuestionAnswer leaves in place.
  if (!a || a->empty() || platform::asciiLower(*a) == "cancel") {
    say("Answer: cancel");
    return std::nullopt;
  }
  say("Answer: " + *a);
  return a;
}

std::optional<FileDialogResult> HeadlessHost::openFile(const FileDialogRequest& request) {
  auto a = textQuestion("OpenFile", request.title);
  if (!a) return std::nullopt;
  // The answer becomes the path as given, and the requested filter index is passed back unchanged.
  return FileDialogResult{*a, request.filterIndex};
}

std::optional<FileDialogResult> HeadlessHost::saveFile(const FileDialogRequest& request) {
  auto a = textQuestion("SaveFile", request.title);
  if (!a) return std::nullopt;
  return FileDialogResult{*a, request.filterIndex};
}

std::optional<std::string> HeadlessHost::chooseFolder(const std::string& title, const std::string&) {
  return textQuestion("Folder", title);
}

std::optional<std::string> HeadlessHost::askText(const std::string& title, const std::string& prompt,
                                                 const std::string&) {
  // Joins the prompt to the title so that the logged line carries both.
  return textQuestion("Text", title.empty() ? prompt : title + ": " + prompt);
}

std::unique_ptr<Progress> HeadlessHost::openProgress(const std::string&, const std::string&) {
  return std::make_unique<HeadlessProgress>();
}

void HeadlessHost::beep(unsigned type) { beeps_.push_back(type); }

bool headlessWanted() {
  const char* ui = std::getenv("TARNOVW_UI");
  if (ui && std::string(ui) == "headless") return true;
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // Headless when forced, or when none of the three variables has a non-empty value.
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM");
}

}  // namespace ui
