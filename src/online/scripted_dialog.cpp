/*
 * Drives a dialog from script lines. Callers register controls with a caption and a callback;
 * captions are stored normalised by plainLabel. perform parses one action line, finds the control
 * by kind and normalised label, and calls its callback. run consumes every line and stops on a
 * closing button, an unknown line or the end of the script. runOwnLines first checks each line
 * with a dry run and leaves a line it cannot use unread.
 */
#include "online/scripted_dialog.h"

#include <iostream>

#include "platform/ascii.h"

namespace online {

// For example, "&Phasen:\n " becomes "phasen:". The '&' goes, the break becomes a blank, repeated
// blanks collapse, leading and trailing blanks drop, and the result is lower-cased.
std::string ScriptedDialog::plainLabel(const std::string& caption) {
  std::string out;
  for (char c : caption) {
    if (c == '&') continue;
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return platform::asciiLower(out);
}

void ScriptedDialog::text(const std::string& label, std::function<void(const std::string&)> set) {
  // Only the callback for this kind is filled; the others stay empty.
  Control c{Control::Text, plainLabel(label), {}, std::move(set), {}, {}, {}};
  controls_.push_back(std::move(c));
}

void ScriptedDialog::box(const std::string& label, std::function<void(bool)> set) {
  Control c{Control::Box, plainLabel(label), {}, {}, std::move(set), {}, {}};
  controls_.push_back(std::move(c));
}

void ScriptedDialog::list(const std::string& label, std::vector<std::string> entries, std::function<void(int)> select) {
  Control c{Control::List, plainLabel(label), std::move(entries), {}, {}, std::move(select), {}};
  controls_.push_back(std::move(c));
}

void ScriptedDialog::button(const std::string& label, std::function<bool()> press) {
  Control c{Control::Button, plainLabel(label), {}, {}, {}, {}, std::move(press)};
  controls_.push_back(std::move(c));
}

// The first registered control wins when labels repeat. A text and a button may share a caption
// because the kind must match too.
ScriptedDialog::Control* ScriptedDialog::find(Control::Kind kind, const std::string& label) {
  std::string wanted = plainLabel(label);
  // A caption may end in ":" on screen; the script may leave it off.
  for (auto& c : controls_)
    if (c.kind == kind && (c.label == wanted || c.label == wanted + ":")) return &c;
  return nullptr;
}

bool ScriptedDialog::perform(const std::string& line, bool* closed, bool dryRun) {
  *closed = false;
  // "<label>=<value>": a label may hold "=" itself ("L <="), so the first "=" after which the
  // text names a control of the kind splits the line.
  auto split = [this, &line](const std::string& rest, std::string* label, std::string* value) {
    // "set" lines split against text controls; every other caller ("choose") splits against list
    // controls.
    Control::Kind kind = line.rfind("set ", 0) == 0 ? Control::Text : Control::List;
    // For example, "L <==5" first tries label "L <", then label "L <=" with value "5".
    for (size_t eq = rest.find('='); eq != std::string::npos; eq = rest.find('=', eq + 1)) {
      if (find(kind, rest.substr(0, eq))) {
        *label = rest.substr(0, eq);
        *value = rest.substr(eq + 1);
        return true;
      }
    }
    return false;
  };
  std::string label, value;
  if (line == "wait") {
    // Without an onWait callback, "wait" names nothing.
    if (!wait_) return false;
    if (!dryRun) wait_();
    return true;
  }
  if (line.rfind("set ", 0) == 0 && split(line.substr(4), &label, &value)) {
    Control* c = find(Control::Text, label);
    if (!c) return false;
    if (!dryRun) c->set(value);
    return true;
  }
  if (line.rfind("check ", 0) == 0 || line.rfind("uncheck ", 0) == 0) {
    // "check " starts with 'c' and "uncheck " with 'u', which picks both the state and the prefix
    // length.
    bool on = line[0] == 'c';
    Control* c = find(Control::Box, line.substr(on ? 6 : 8));
    if (!c) return false;
    if (!dryRun) c->check(on);
    return true;
  }
  if (line.rfind("choose ", 0) == 0 && split(line.substr(7), &label, &value)) {
    Control* c = find(Control::List, label);
    if (!c) return false;
    // Entries are compared after the same normalisation, and the first equal entry is selected.
    std::string entry = plainLabel(value);
    for (size_t i = 0; i < c->entries.size(); ++i)
      if (plainLabel(c->entries[i]) == entry) {
        if (!dryRun) c->select(static_cast<int>(i));
        return true;
      }
    return false;
  }
  if (line.rfind("press ", 0) == 0) {
    Control* c = find(Control::Button, line.substr(6));
    if (!c) return false;
    // Only a button press can report that the dialog closes.
    if (!dryRun) *closed = c->press();
    return true;
  }
  return false;
}

ScriptedDialog::End ScriptedDialog::runOwnLines(ui::Host& host) {
  std::cerr << "Dialog: " << title_ << std::endl;
  bool closed = false;
  while (auto line = host.peekScriptLine()) {
    // The dry run decides before the line is taken, so a line this dialog cannot use stays for the
    // next dialog.
    if (!perform(*line, &closed, true)) break;
    host.scriptLine();
    std::cerr << "Action: " << *line << std::endl;
    perform(*line, &closed);
    if (closed) return End::Closed;
  }
  std::cerr << "Answer: cancel" << std::endl;
  return End::ScriptEnded;
}

ScriptedDialog::End ScriptedDialog::run(ui::Host& host) {
  std::cerr << "Dialog: " << title_ << std::endl;
  while (auto line = host.scriptLine()) {
    std::cerr << "Action: " << *line << std::endl;
    bool closed = false;
    // An unusable line ends the whole run instead of being skipped.
    if (!perform(*line, &closed)) {
      std::cerr << "Script: '" << *line << "' names no control of the dialog \"" << title_ << "\"; the run ends"
                << std::endl;
      return End::UnknownAction;
    }
    if (closed) return End::Closed;
  }
  std::cerr << "Script: no more actions for the dialog \"" << title_ << "\"; the run ends" << std::endl;
  return End::ScriptEnded;
}

}  // namespace online
