// The value test dialog ("VDE0100 Tabelle" 3000/3001/3002, "Anwenderdaten" 3200) as a plain model:
// what each control shows, which word it has selected, whether its value is marked (shown in an
// italic underlined font), and what OK, Auto and cancel do with the record's fields and the
// remembered defaults. The desktop shows it through a dialog runner; without one, the Host's button
// box decides.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/field_table.h"
#include "report/valuetest/value_test_table.h"

namespace report::valuetest {

// The dialog's answers.
enum Answer : int { kCancelled = 0, kOk = 1, kAuto = 2 };

class ValueTestForm {
 public:
  struct Control {
    const Entry* entry = nullptr;
    std::string text;       // shown or typed (Windows-1252, as the field holds it)
    int selection = -1;     // lists and combo boxes: the chosen word, -1 none
    bool marked = false;    // the value failed the test: italic and underlined
  };

  // Shows the fields of the record in the group's controls. The fields are written only by OK and
  // Auto.
  ValueTestForm(GroupTable group, data::FieldTable& fields, long recordNumber = 0);
  ValueTestForm(const ValueTestForm&) = delete;  // the controls point into the form's own table
  ValueTestForm& operator=(const ValueTestForm&) = delete;

  const GroupTable& group() const { return group_; }
  long recordNumber() const { return recordNumber_; }  // 1-based, for the title
  std::vector<Control>& controls() { return controls_; }
  const std::vector<Control>& controls() const { return controls_; }
  Control* find(int control);
  // Whether the user may change the control (edit boxes, lists, combo boxes).
  static bool editable(const Entry& e) { return e.kind == EntryKind::Edit || e.kind == EntryKind::List || e.kind == EntryKind::Combo; }

  // What the user does.
  void setText(int control, const std::string& text);  // typed into an edit or combo box
  void select(int control, int word);                  // a word of a list or combo box
  // The list of a combo box was opened: a marked value is shown in the normal font again.
  void listOpened(int control);

  // "&OK" (answer 1) or "Auto" (answer 2): every entry is read back into its field, and each entry
  // with a default key writes its field to that setting. "&Abbrechen": answer 0, nothing written.
  void accept(Answer answer);
  void cancel();
  bool finished() const { return finished_; }
  Answer answer() const { return answer_; }

 private:
  std::string readBack(const Control& c) const;

  GroupTable group_;
  data::FieldTable& fields_;
  long recordNumber_;
  std::vector<Control> controls_;
  bool finished_ = false;
  Answer answer_ = kCancelled;
};

// Shows the form until it is finished.
using ValueTestRunner = std::function<void(ValueTestForm& form)>;
// nullptr restores the default: the Host's button box with "&OK", the Auto button and
// "&Abbrechen" (answer scripts name the button: "ok", "auto", "cancel").
void setValueTestRunner(ValueTestRunner runner);
void runValueTestForm(ValueTestForm& form);

}  // namespace report::valuetest
