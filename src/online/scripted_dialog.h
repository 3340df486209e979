// A dialog as an automated test line drives it: its controls are named by their captions as the
// screen shows them (without the "&" of the accelerator), and the answer script says what to do,
// one action a line: "set <label>=<text>", "check <label>", "uncheck <label>",
// "choose <label>=<entry>", "press <button text>" and "wait". The dialog's own code does the rest;
// the script only stands in for the hand on the mouse.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/host.h"

namespace online {

class ScriptedDialog {
 public:
  explicit ScriptedDialog(std::string title) : title_(std::move(title)) {}

  void text(const std::string& label, std::function<void(const std::string&)> set);
  void box(const std::string& label, std::function<void(bool)> set);
  void list(const std::string& label, std::vector<std::string> entries, std::function<void(int)> select);
  // A button; its action returns true when the dialog closes.
  void button(const std::string& label, std::function<bool()> press);
  // What "wait" does (poll the tester); without it "wait" names nothing.
  void onWait(std::function<void()> wait) { wait_ = std::move(wait); }

  enum class End { Closed, ScriptEnded, UnknownAction };
  // Takes the script's lines until a button closes the dialog. A line that names no control of
  // this dialog ends the run with a message on standard error, as does the end of the script.
  End run(ui::Host& host);
  // A dialog the script may leave out (one the program opens by itself): it takes the lines while
  // they name its controls; the first line that does not stays for the dialog below, and this one
  // ends as cancelled (ScriptEnded).
  End runOwnLines(ui::Host& host);
  // Carries out one action line; false when it names nothing here. *closed tells a closing button.
  // With dryRun nothing is done: only whether the line names a control here.
  bool perform(const std::string& line, bool* closed, bool dryRun = false);

  // The caption as a script names it: no "&", line breaks as blanks, trimmed, any case.
  static std::string plainLabel(const std::string& caption);

 private:
  struct Control {
    enum Kind { Text, Box, List, Button } kind;
    std::string label;  // plain
    std::vector<std::string> entries;
    std::function<void(const std::string&)> set;
    std::function<void(bool)> check;
    std::function<void(int)> select;
    std::function<bool()> press;
  };
  Control* find(Control::Kind kind, const std::string& label);

  std::string title_;
  std::vector<Control> controls_;
  std::function<void()> wait_;
};

}  // namespace online
