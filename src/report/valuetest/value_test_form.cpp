/*
 * Models the value test dialog for one group. The constructor turns each entry's field into a
 * control's text and selection. The user methods change only the controls. accept writes the
 * controls into the field table and the remembered defaults, while cancel writes nothing. readBack
 * turns a control back into field text: a list gives its selected stored word, a combo box gives
 * the stored word matching its text or else the text itself, and other controls give their trimmed
 * text. runValueTestForm hands the form to an installed presenter, or builds a button-box request
 * and maps the pressed button to accept or cancel.
 */
#include "report/valuetest/value_test_form.h"

#include "app/program.h"
#include "app/settings.h"
#include "platform/codepage.h"
#include "ui/host.h"

namespace report::valuetest {
namespace {

// Strips bytes up to 0x20 from both ends and cuts the rest to kMaxValueLength, so "  12,5 "
// becomes "12,5".
std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, std::min<size_t>(e - b, data::kMaxValueLength));
}

// The match is exact: case-sensitive and untrimmed; -1 when no stored word equals the field's
// text.
int findStored(const WordList& words, std::string_view text) {
  for (size_t i = 0; i < words.size(); ++i)
    if (words[i].stored == text) return static_cast<int>(i);
  return -1;
}

}  // namespace

ValueTestForm::ValueTestForm(GroupTable group, data::FieldTable& fields, long recordNumber)
    : group_(std::move(group)), fields_(fields), recordNumber_(recordNumber) {
  controls_.reserve(group_.entries.size());
  for (const Entry& e : group_.entries) {
    Control c;
    // The pointer goes into group_.entries, which the form owns and never changes, so it lives as
    // long as the form.
    c.entry = &e;
    const std::string value(fields_.get(e.field));
    // Shows the value-test bit left in the field's mark by the last limit check.
    c.marked = (fields_.mark(e.field) & data::kMarkValueTest) != 0;
    if (e.kind == EntryKind::List || e.kind == EntryKind::Combo) {
      c.selection = findStored(e.words, value);
      if (c.selection >= 0) {
        c.text = e.words[static_cast<size_t>(c.selection)].display();
      } else if (e.kind == EntryKind::Combo && !value.empty()) {
        // A value that is not in the list stays as it is: clearing the box would empty the field
        // on OK. (The rated current showed only values starting with a digit.)
        c.text = value;
      } else if (e.control == kFuseControl && e.words.size() > 2) {
        // An unmatched fuse value (an empty combo or any list) starts on word 2 and a rating on
        // word 5; the field gets that word only if OK or Auto accepts it.
        c.selection = 2;  // "B"
        c.text = e.words[2].display();
      } else if (e.control == kRatingControl && e.words.size() > 5) {
        c.selection = 5;  // "10"
        c.text = e.words[5].display();
      }
    } else {
      c.text = value;
    }
    controls_.push_back(std::move(c));
  }
}

ValueTestForm::Control* ValueTestForm::find(int control) {
  for (auto& c : controls_)
    if (c.entry->control == control) return &c;
  return nullptr;
}

void ValueTestForm::setText(int control, const std::string& text) {
  Control* c = find(control);
  // Typing into a combo box drops its selection, so readBack matches the typed text against the
  // words again.
  if (!c || !editable(*c->entry) || c->entry->kind == EntryKind::List) return;
  c->text = text;
  if (c->entry->kind == EntryKind::Combo) c->selection = -1;
}

void ValueTestForm::select(int control, int word) {
  Control* c = find(control);
  if (!c) return;
  const WordList& words = c->entry->words;
  if (c->entry->kind != EntryKind::List && c->entry->kind != EntryKind::Combo) return;
  // An out-of-range word clears the selection; a list also loses its text, while a combo keeps its
  // text and readBack returns it as typed.
  if (word < 0 || word >= static_cast<int>(words.size())) {
    c->selection = -1;
    if (c->entry->kind == EntryKind::List) c->text.clear();
    return;
  }
  c->selection = word;
  c->text = words[static_cast<size_t>(word)].display();
}

void ValueTestForm::listOpened(int control) {
  // Only the shown font changes; the field's mark bit stays until the next limit check.
  if (Control* c = find(control)) c->marked = false;
}

std::string ValueTestForm::readBack(const Control& c) const {
  const Entry& e = *c.entry;
  switch (e.kind) {
    case EntryKind::List:
      // A list without a selection writes an empty field.
      return c.selection >= 0 ? e.words[static_cast<size_t>(c.selection)].stored : std::string();
    case EntryKind::Combo: {
      // The text is cut first, then matched against the display texts: "B/E (L) <0,2s/0,4s" reads
      // back as "B", and an unmatched text is written untrimmed.
      std::string typed = c.text.substr(0, data::kMaxValueLength);
      for (const Word& w : e.words)
        if (w.display() == typed) return w.stored;
      return typed;
    }
    default:
      return trimmed(c.text);
  }
}

void ValueTestForm::accept(Answer answer) {
  // A second accept or a cancel after accepting changes nothing.
  if (finished_) return;
  const bool testerJudged = group_.group == kKaloCVersion4 || group_.group == kKaloCVersion5;
  for (const Control& c : controls_) {
    const Entry& e = *c.entry;
    // Text entries are only shown; in groups 5 and 6 they are written back too, trimmed and cut by
    // readBack.
    if (e.kind == EntryKind::Text && !testerJudged) continue;
    fields_.set(e.field, readBack(c));
  }
  for (const Entry& e : group_.entries)
    if (!e.defaultKey.empty()) app::MyWriteProfile(app::kSection, e.defaultKey, std::string(fields_.get(e.field)));
  answer_ = answer;
  finished_ = true;
}

void ValueTestForm::cancel() {
  if (finished_) return;
  answer_ = kCancelled;
  finished_ = true;
}

void setValueTestRunner(ValueTestRunner r) { app::presenters().install<ValueTestForm>(std::move(r)); }

void runValueTestForm(ValueTestForm& form) {
  if (app::presenters().show(form)) {
    // A presenter that returns with the form unfinished counts as cancel, so the answer is
    // kCancelled.
    if (!form.finished()) form.cancel();
    return;
  }
  // Without a dialog of its own the program asks through the Host: the record's number and the
  // group's title, and the three buttons of the dialog.
  ui::OwnButtonRequest request;
  request.caption = form.group().title;
  request.text = form.group().title + " - Datensatz " + std::to_string(form.recordNumber());
  for (const auto& c : form.controls())
    if (!c.entry->label.empty() && !c.text.empty())
      request.secondText += c.entry->label + " " + platform::ansiToUtf8(c.text) + "\n";
  request.buttons = {{kOk, "&OK", true, false}, {kAuto, form.group().autoText, false, false},
                     {kCancelled, "&Abbrechen", false, true}};
  int chosen = ui::host().ownButtonBox(request).value;
  // Any other reply, the cancel button's 0 included, cancels and writes nothing.
  if (chosen == kOk || chosen == kAuto) form.accept(static_cast<Answer>(chosen));
  else form.cancel();
}

}  // namespace report::valuetest
