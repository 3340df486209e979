/*
 * Builds a desktop window over online::SimpleReadingDialog with the ID field, seven class buttons,
 * the length and cross-section lists, six inspection boxes, a grid of slot values, a function-test
 * box and three exit buttons. Each user action goes to the dialog model first, and then refresh()
 * redraws every widget from dialog_.state(), so the window never keeps state of its own. A timer
 * polls dialog_.tick() and redraws when it reports something. finish() and reject() set code_ and
 * stop the timer before closing, and callers read code() after the window closes.
 */
#include "gui/simple_reading_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "online/guided_test_state.h"
#include "platform/codepage.h"

namespace gui {

namespace {
QString q(const std::string& s) { return QString::fromUtf8(s.c_str()); }
// Record fields pass through platform::ansiToUtf8 before conversion, while fixed texts from the
// model are already UTF-8 and use q directly.
QString fromAnsi(const std::string& s) { return q(platform::ansiToUtf8(s)); }
}  // namespace

SimpleReadingWindow::SimpleReadingWindow(online::SimpleReadingDialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  using online::SimpleReadingState;
  setObjectName(QStringLiteral("simpleReading"));
  setWindowTitle(q(dialog.title()));
  auto* top = new QVBoxLayout(this);
  auto* idRow = new QHBoxLayout;
  idRow->addWidget(new QLabel(QStringLiteral("ID-Nr"), this));
  // The ID starts from record field 27. textEdited fires only on user typing, not on programmatic
  // changes, so the model sees only what the user typed.
  id_ = new QLineEdit(fromAnsi(dialog.state().record.get(27)), this);
  id_->setObjectName(QStringLiteral("id"));
  idRow->addWidget(id_);
  date_ = new QLabel(this);
  idRow->addWidget(date_);
  top->addLayout(idRow);
  connect(id_, &QLineEdit::textEdited, this, [this](const QString& t) {
    dialog_.setId(t.toUtf8().toStdString());
    refresh();
  });

  auto* classBox = new QGroupBox(QStringLiteral("Schutzklasse"), this);
  auto* classLayout = new QHBoxLayout(classBox);
  auto* group = new QButtonGroup(this);
  // The QButtonGroup makes the seven buttons exclusive, with ids 0 to 6. After chooseClass,
  // refresh() checks only the button that equals s.classColumn, so a class the model refuses is
  // unchecked again.
  for (int c = 0; c < 7; ++c) {
    classes_[static_cast<size_t>(c)] = new QRadioButton(q(SimpleReadingState::classTexts()[static_cast<size_t>(c)]), classBox);
    group->addButton(classes_[static_cast<size_t>(c)], c);
    classLayout->addWidget(classes_[static_cast<size_t>(c)]);
    connect(classes_[static_cast<size_t>(c)], &QRadioButton::clicked, this, [this, c] {
      dialog_.chooseClass(c);
      refresh();
    });
  }
  top->addWidget(classBox);

  auto* lead = new QHBoxLayout;
  length_ = new QComboBox(this);
  for (const auto& e : online::SimpleReadingDialog::lengthEntries()) length_->addItem(q(e));
  crossSection_ = new QComboBox(this);
  for (const auto& e : online::SimpleReadingDialog::crossSectionEntries()) crossSection_->addItem(q(e));
  lead->addWidget(new QLabel(QStringLiteral("L <="), this));
  lead->addWidget(length_);
  lead->addWidget(new QLabel(QStringLiteral("m   A ="), this));
  lead->addWidget(crossSection_);
  lead->addWidget(new QLabel(QStringLiteral("qmm"), this));
  lead->addStretch(1);
  top->addLayout(lead);
  // activated fires only on a user choice, not when refresh() sets the index, so it does not loop
  // back into the model.
  connect(length_, &QComboBox::activated, this, [this](int i) {
    dialog_.chooseLength(i);
    refresh();
  });
  connect(crossSection_, &QComboBox::activated, this, [this](int i) {
    dialog_.chooseCrossSection(i);
    refresh();
  });

  auto* inspection = new QGroupBox(QString::fromUtf8("Sichtprüfung"), this);
  auto* inspectionLayout = new QGridLayout(inspection);
  for (int i = 0; i < 6; ++i) {
    items_[static_cast<size_t>(i)] = new QCheckBox(QString::fromUtf8(online::simple::kInspectionItems[i]), inspection);
    // Three boxes go in each grid row: item i sits at row i/3 and column i%3, so item 4 lands at
    // row 1, column 1.
    inspectionLayout->addWidget(items_[static_cast<size_t>(i)], i / 3, i % 3);
    connect(items_[static_cast<size_t>(i)], &QCheckBox::clicked, this, [this, i](bool on) {
      dialog_.setInspection(i, on);
      refresh();
    });
  }
  top->addWidget(inspection);

  auto* values = new QGroupBox(QStringLiteral("Messwerte"), this);
  auto* grid = new QGridLayout(values);
  const char* heads[] = {"", "Messwert", "Grenzwert", "Ergebnis", ""};
  // Row 0 holds the headings, so slot rows start at 1; slot 0 is on grid row 1.
  for (int c = 0; c < 5; ++c) grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), values), 0, c);
  for (int slot = 0; slot < online::kSimpleSlotCount; ++slot) {
    grid->addWidget(new QLabel(q(online::simpleSlotInfo(slot).quantity), values), slot + 1, 0);
    values_[static_cast<size_t>(slot)] = new QLabel(values);
    values_[static_cast<size_t>(slot)]->setObjectName(QStringLiteral("value%1").arg(slot));
    limits_[static_cast<size_t>(slot)] = new QLabel(values);
    results_[static_cast<size_t>(slot)] = new QLabel(values);
    markers_[static_cast<size_t>(slot)] = new QLabel(values);
    grid->addWidget(values_[static_cast<size_t>(slot)], slot + 1, 1);
    grid->addWidget(limits_[static_cast<size_t>(slot)], slot + 1, 2);
    grid->addWidget(results_[static_cast<size_t>(slot)], slot + 1, 3);
    grid->addWidget(markers_[static_cast<size_t>(slot)], slot + 1, 4);
  }
  top->addWidget(values);

  auto* resultRow = new QHBoxLayout;
  function_ = new QCheckBox(QString::fromUtf8("Funktionsprüfung"), this);
  connect(function_, &QCheckBox::clicked, this, [this](bool on) {
    dialog_.setFunctionTest(on);
    refresh();
  });
  resultRow->addWidget(function_);
  resultRow->addStretch(1);
  resultRow->addWidget(new QLabel(QString::fromUtf8("Prüfung"), this));
  overall_ = new QLabel(this);
  overall_->setObjectName(QStringLiteral("overall"));
  QFont bold = overall_->font();
  bold.setBold(true);
  overall_->setFont(bold);
  overall_->setMinimumWidth(40);
  resultRow->addWidget(overall_);
  top->addLayout(resultRow);

  auto* buttons = new QHBoxLayout;
  // Each exit code selects an action: 1 starts a new test, 0 ends, and -1 cancels. The object
  // names use code+1, which gives exit2, exit1 and exit0.
  const std::pair<const char*, int> exits[] = {{online::simple::kNewTest, 1}, {online::simple::kEnd, 0},
                                               {online::simple::kCancel, -1}};
  for (const auto& [text, code] : exits) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    // No exit button becomes the default, so Enter in the ID field presses none of them.
    b->setAutoDefault(false);
    b->setObjectName(QStringLiteral("exit%1").arg(code + 1));
    const int c = code;
    connect(b, &QPushButton::clicked, this, [this, c] {
      if (c < 0) return reject();
      finish(c == 1);
    });
    buttons->addWidget(b);
  }
  top->addLayout(buttons);

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] {
    // A negative tick result skips the redraw; any result of 0 or more redraws the whole window.
    if (dialog_.tick() >= 0) refresh();
  });
  timer_->start(online::simple::kTimerMs);
  // Fills every widget from the model before the window is first shown.
  refresh();
}

void SimpleReadingWindow::refresh() {
  const auto& s = dialog_.state();
  date_->setText(fromAnsi(s.record.get(22)));
  for (int c = 0; c < 7; ++c) {
    // The blocker keeps the redraw from emitting signals back into the model while the boxes are
    // set.
    QSignalBlocker block(classes_[static_cast<size_t>(c)]);
    classes_[static_cast<size_t>(c)]->setChecked(s.classColumn == c);
  }
  for (int i = 0; i < 6; ++i) {
    QSignalBlocker block(items_[static_cast<size_t>(i)]);
    items_[static_cast<size_t>(i)]->setChecked(s.inspectionItems[static_cast<size_t>(i)]);
  }
  {
    QSignalBlocker b1(function_), b2(length_), b3(crossSection_);
    function_->setChecked(s.functionTest);
    length_->setCurrentIndex(dialog_.lengthIndex);
    crossSection_->setCurrentIndex(dialog_.crossSectionIndex);
  }
  // An id missing from s.controls yields a default-constructed ControlView, so an absent control
  // gets that type's defaults instead of failing.
  auto control = [&s](int id) {
    auto it = s.controls.find(id);
    return it == s.controls.end() ? online::ControlView{} : it->second;
  };
  length_->setEnabled(control(online::simplectl::kLengthList).enabled);
  crossSection_->setEnabled(control(online::simplectl::kCrossSectionList).enabled);
  for (int slot = 0; slot < online::kSimpleSlotCount; ++slot) {
    values_[static_cast<size_t>(slot)]->setText(fromAnsi(s.record.get(online::simpleSlotInfo(slot).valueField)));
    limits_[static_cast<size_t>(slot)]->setText(fromAnsi(s.record.get(online::simpleSlotInfo(slot).limitField)));
    results_[static_cast<size_t>(slot)]->setText(fromAnsi(s.record.get(online::simpleSlotInfo(slot).resultField)));
    // Marker texts come from consecutive control ids; for example, slot 2 reads control
    // kMarkerColumn + 2.
    markers_[static_cast<size_t>(slot)]->setText(q(control(online::ctl::kMarkerColumn + slot).text));
  }
  overall_->setText(fromAnsi(s.record.get(159)));
  // The result is green only when field 159 is exactly "OK"; any other text, empty included, is
  // red.
  overall_->setStyleSheet(s.record.get(159) == "OK" ? QStringLiteral("color: #006400") : QStringLiteral("color: #b00000"));
}

void SimpleReadingWindow::finish(bool another) {
  // The ID is copied again so the model has the field's current text even if no edit signal
  // carried it.
  dialog_.setId(id_->text().toUtf8().toStdString());
  // The model returns an exit code when the test may close. With no code, the window stays open
  // with focus on the ID for correction.
  if (auto c = dialog_.finish(another)) {
    code_ = *c;
    timer_->stop();
    done(Accepted);
  } else {
    id_->setFocus();
    refresh();
  }
}

void SimpleReadingWindow::reject() {
  // Escape, the close button and Cancel all end here with code -1, and stopping the timer keeps
  // tick() from running after close.
  code_ = -1;
  timer_->stop();
  QDialog::reject();
}

}  // namespace gui
