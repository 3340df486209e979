/*
 * Builds a Qt dialog from a ValueTestForm's controls and feeds every user action back into the
 * form: typed text through setText, chosen rows through select, an opened list through listOpened.
 * The widgets are laid out in a grid of labelled rows and kept in controls_ by control id.
 * takeTexts walks them once more before OK or Auto to hand the form the final contents. accept,
 * acceptAuto and reject finish the form with kOk, kAuto or cancel before the dialog closes.
 */
#include "gui/value_test_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "data/data_messages.h"
#include "platform/codepage.h"
#include "report/valuetest/value_test_form.h"

namespace gui {
namespace {

using report::valuetest::Entry;
using report::valuetest::EntryKind;
using report::valuetest::ValueTestForm;

// Labels, titles and button texts are read as UTF-8, while the form's control texts and words pass
// through the ANSI code page conversion in both directions.
QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString ansi(const std::string& s) { return utf8(platform::ansiToUtf8(s)); }
std::string toAnsi(const QString& s) { return platform::utf8ToAnsi(s.toStdString()); }

// A combo box that says when its list is opened: a marked value then takes the normal font.
class WordBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> onPopup;
  // onPopup runs before the list opens, so the form hears of it first.
  void showPopup() override {
    if (onPopup) onPopup();
    QComboBox::showPopup();
  }
};

// Marking sets italic and underline together, and unmarking clears both; the rest of the font is
// kept.
void markFont(QWidget* w, bool marked) {
  QFont f = w->font();
  f.setItalic(marked);
  f.setUnderline(marked);
  w->setFont(f);
}

}  // namespace

ValueTestDialog::ValueTestDialog(ValueTestForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("valueTestDialog%1").arg(form.group().dialog));
  setWindowTitle(utf8(form.group().title));

  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(8);
  // row starts at -1 so that the first control always opens a row, even without a label; column
  // counts the controls within the current row.
  int row = -1, column = 1;
  QHBoxLayout* rowBox = nullptr;
  for (auto& c : form.controls()) {
    const Entry& e = *c.entry;
    // A control with an empty label joins the row of the control before it. For example, labels
    // "A", "" and "B" give two rows, the first holding two controls.
    if (!e.label.empty() || row < 0) {
      ++row;
      column = 1;
      auto* label = new QLabel(utf8(e.label), this);
      grid->addWidget(label, row, 0);
      rowBox = new QHBoxLayout;
      rowBox->setSpacing(6);
      grid->addLayout(rowBox, row, 1);
    }
    QWidget* w = nullptr;
    switch (e.kind) {
      case EntryKind::Text: {
        auto* shown = new QLabel(ansi(c.text), this);
        shown->setFrameShape(QFrame::StyledPanel);
        shown->setFrameShadow(QFrame::Sunken);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown->setMinimumWidth(70);
        w = shown;
        break;
      }
      case EntryKind::Edit:
      case EntryKind::ReadOnly: {
        auto* edit = new QLineEdit(ansi(c.text), this);
        edit->setReadOnly(e.kind == EntryKind::ReadOnly);
        edit->setMaxLength(250);
        const int control = e.control;
        connect(edit, &QLineEdit::textEdited, this,
                [this, control](const QString& t) { form_.setText(control, toAnsi(t)); });
        w = edit;
        break;
      }
      case EntryKind::List:
      case EntryKind::Combo: {
        auto* box = new WordBox(this);
        box->setEditable(e.kind == EntryKind::Combo);
        for (const auto& word : e.words) box->addItem(ansi(word.display()));
        // c.selection is the form's chosen row; -1 leaves the box with no current row.
        box->setCurrentIndex(c.selection);
        if (e.kind == EntryKind::Combo) {
          box->setEditText(ansi(c.text));
          // NoInsert keeps typed text out of the word list, so the items always mirror e.words.
          box->setInsertPolicy(QComboBox::NoInsert);
        }
        const int control = e.control;
        box->onPopup = [this, box, control] {
          form_.listOpened(control);
          // Opening the list drops the marked font on this box, and the form is told through
          // listOpened.
          markFont(box, false);
        };
        connect(box, QOverload<int>::of(&QComboBox::activated), this,
                [this, control](int index) { form_.select(control, index); });
        if (e.kind == EntryKind::Combo)
          connect(box, &QComboBox::editTextChanged, this, [this, box, control](const QString& t) {
            // A typed text; choosing a word sets the same text and then its selection.
            if (box->currentIndex() < 0 || box->itemText(box->currentIndex()) != t) form_.setText(control, toAnsi(t));
          });
        w = box;
        break;
      }
    }
    w->setObjectName(QStringLiteral("c%1").arg(e.control));
    if (c.marked) markFont(w, true);
    // The first control of a row gets stretch 2 and later ones get 1, so the first takes twice the
    // spare width of each neighbour.
    rowBox->addWidget(w, column == 1 ? 2 : 1);
    // Control ids are the map keys; with a repeated id, only the last widget is reachable through
    // control() and takeTexts.
    controls_[e.control] = w;
    ++column;
  }

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  // OK is the default button, so Enter in a field accepts the dialog; Auto and Cancel are kept
  // from becoming the default when they get focus.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &ValueTestDialog::accept);
  auto* autoButton = new QPushButton(utf8(form.group().autoText), this);
  autoButton->setObjectName(QStringLiteral("autoButton"));
  autoButton->setAutoDefault(false);
  connect(autoButton, &QPushButton::clicked, this, &ValueTestDialog::acceptAuto);
  auto* cancel = new QPushButton(utf8(msg::kButtonCancel), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &ValueTestDialog::reject);

  auto* record = new QLabel(QStringLiteral("Datensatz %1").arg(form.recordNumber()), this);
  record->setObjectName(QStringLiteral("recordNumber"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(record);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(autoButton);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(buttons);
  // The user-data dialog (3200) gets a narrower minimum width than the circuit tables.
  setMinimumWidth(form.group().dialog == 3200 ? 420 : 560);
}

QWidget* ValueTestDialog::control(int id) const {
  auto it = controls_.find(id);
  // An id for which no control was built gives nullptr.
  return it == controls_.end() ? nullptr : it->second;
}

void ValueTestDialog::takeTexts() {
  // Edit boxes report every key; this picks up what came in by other ways (paste, tests).
  for (auto& [id, w] : controls_) {
    // Read-only fields are skipped here, and non-editable lists are not read at all: they reach
    // the form only through activated.
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->isReadOnly()) form_.setText(id, toAnsi(edit->text()));
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->isEditable()) {
      // Text equal to the current word counts as a selection of that word; any other text, an
      // empty one included, goes to the form as typed.
      if (box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == box->currentText())
        form_.select(id, box->currentIndex());
      else
        form_.setText(id, toAnsi(box->currentText()));
    }
  }
}

void ValueTestDialog::accept() {
  // takeTexts must run before form_.accept so that the form decides on the final field contents.
  takeTexts();
  form_.accept(report::valuetest::kOk);
  QDialog::accept();
}

void ValueTestDialog::acceptAuto() {
  takeTexts();
  form_.accept(report::valuetest::kAuto);
  QDialog::accept();
}

void ValueTestDialog::reject() {
  // The form is cancelled without takeTexts, so edits that were not sent yet are dropped.
  form_.cancel();
  QDialog::reject();
}

}  // namespace gui
