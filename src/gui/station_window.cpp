/*
 * Builds the guided-test window and keeps it in step with the GuidedTestState held by dialog_.
 * build() creates the widgets once and wires each edit, click and list choice to a call on
 * dialog_; refresh() writes the state back into the widgets. A single-shot timer calls
 * dialog_.tick() and rearms itself with dialog_.intervalMs(), so polling stops once that interval
 * is zero or less. Leaving goes through exitWith(), which first takes text still being typed and
 * closes only when dialog_.exitButton() yields a code. The remaining methods open the modal
 * dialogs of station_dialogs.h and hand back their answers.
 */
#include "gui/station_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/station_dialogs.h"
#include "online/evaluation.h"
#include "online/result_sound.h"
#include "online/station_commands.h"
#include "online/slot_table.h"
#include "platform/codepage.h"

namespace gui {

using online::GuidedTestState;
using online::TesterChoice;
namespace ctl = online::ctl;

namespace {
// q converts the dialog's own UTF-8 texts. fromAnsi converts the record's Windows-1252 fields
// through platform::ansiToUtf8. toUtf8 turns typed text into the UTF-8 that dialog_ is given.
QString q(const std::string& utf8) { return QString::fromUtf8(utf8.c_str()); }
QString fromAnsi(const std::string& ansi) { return q(platform::ansiToUtf8(ansi)); }
std::string toUtf8(const QString& s) { return s.toUtf8().toStdString(); }

// The measurement rows in the dialog's order, with their captions.
struct RowCaption {
  int slot;
  const char* caption;
};
// This order sets each measurement's grid row in build() and is where measurementRow() finds the
// caption. A slot that is not listed here gets an empty caption.
constexpr RowCaption kRows[] = {
    {online::kSlotRsl, "Schutzleiterwiderstand"}, {online::kSlotRiso, "Isolationswiderstand"},
    {online::kSlotIea, "Ersatzableitstrom"},      {online::kSlotIs, "Berührungsstrom"},
    {online::kSlotIssq, "Berührungsstrom (Ersatz)"}, {online::kSlotIdiff, "Differenzstrom"},
    {online::kSlotRisoLt, "Isolationswiderstand LT"}, {online::kSlotIeaLt, "Ersatzableitstrom LT"},
};
}  // namespace

// dialog_ is given the window itself along with state and run. The timer is single-shot and is
// rearmed only after tick() returns, so a slow tick never overlaps the next one.
StationWindow::StationWindow(GuidedTestState& state, online::StationRun& run, QWidget* parent)
    : QDialog(parent), dialog_(state, run, *this) {
  setObjectName(QStringLiteral("stationWindow"));
  setWindowTitle(QString::fromUtf8(online::station::kTitle));
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] {
    dialog_.tick();
    if (dialog_.intervalMs() > 0) timer_->start(dialog_.intervalMs());
  });
  build();
}

StationWindow::~StationWindow() = default;

// Returns false and leaves the timer idle when dialog_.open() fails. Otherwise the widgets are
// filled from the opened state before the first tick is scheduled.
bool StationWindow::openTest() {
  if (!dialog_.open()) return false;
  refresh();
  if (dialog_.intervalMs() > 0) timer_->start(dialog_.intervalMs());
  return true;
}

void StationWindow::build() {
  GuidedTestState& s = dialog_.state();
  auto* top = new QVBoxLayout(this);
  heading_ = new QLabel(QStringLiteral("TARNOVW V10.0 [S93]  ") + QString::fromUtf8(online::station::kHeading), this);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  firmware_ = new QLabel(QString::fromUtf8("(nur für Prüfgeräte LX5 und RZT(H) ab V00042 )"), this);
  top->addWidget(heading_);
  top->addWidget(firmware_);

  // Identification.
  auto* ident = new QGroupBox(this);
  auto* identGrid = new QGridLayout(ident);
  serial_ = new QLineEdit(ident);
  serial_->setObjectName(QStringLiteral("serial"));
  // Serial and order number are capped at 20 characters; the type field has no cap.
  serial_->setMaxLength(20);
  type_ = new QLineEdit(ident);
  type_->setObjectName(QStringLiteral("type"));
  order_ = new QLineEdit(ident);
  order_->setObjectName(QStringLiteral("order"));
  order_->setMaxLength(20);
  date_ = new QLabel(ident);
  testerName_ = new QLabel(ident);
  identGrid->addWidget(new QLabel(QStringLiteral("Fabr.-Nr."), ident), 0, 0);
  identGrid->addWidget(serial_, 0, 1);
  identGrid->addWidget(new QLabel(QStringLiteral("Typ"), ident), 0, 2);
  identGrid->addWidget(type_, 0, 3);
  identGrid->addWidget(new QLabel(QStringLiteral("Auftrag-Nr."), ident), 0, 4);
  identGrid->addWidget(order_, 0, 5);
  identGrid->addWidget(new QLabel(QStringLiteral("Datum"), ident), 1, 0);
  identGrid->addWidget(date_, 1, 1);
  identGrid->addWidget(new QLabel(QString::fromUtf8("Prüfer"), ident), 1, 2);
  identGrid->addWidget(testerName_, 1, 3);
  auto* ams = new QPushButton(QString::fromUtf8(online::station::kAmsButton), ident);
  ams->setObjectName(QStringLiteral("amsImport"));
  ams->setAutoDefault(false);
  identGrid->addWidget(ams, 1, 5);
  connect(ams, &QPushButton::clicked, this, [this] { dialog_.importAmsOrder(); });
  top->addWidget(ident);
  // Record fields 27, 211 and 217 hold serial, type and order number; refresh() and commitEdits()
  // use the same numbers. editingFinished fires only on Return or loss of focus, so text still
  // being typed at exit is taken by commitEdits().
  connect(serial_, &QLineEdit::editingFinished, this, [this] { dialog_.setField(27, toUtf8(serial_->text())); });
  connect(type_, &QLineEdit::editingFinished, this, [this] { dialog_.setField(211, toUtf8(type_->text())); });
  connect(order_, &QLineEdit::editingFinished, this, [this] { dialog_.setField(217, toUtf8(order_->text())); });

  // Configuration.
  auto* config = new QGroupBox(QString::fromUtf8("Prüfgerät und Prüfling"), this);
  auto* cg = new QGridLayout(config);
  auto* testerGroup = new QButtonGroup(this);
  const char* testerTexts[] = {"LUXATOR 5", "RZT", "RZTH"};
  // The button index is cast straight to TesterChoice, and refresh() checks the button whose index
  // equals the state's tester. The order of testerTexts therefore follows that enum's first three
  // values.
  for (int i = 0; i < 3; ++i) {
    testerButtons_[i] = new QRadioButton(QString::fromUtf8(testerTexts[i]), config);
    testerGroup->addButton(testerButtons_[i], i);
    cg->addWidget(testerButtons_[i], 0, i);
    connect(testerButtons_[i], &QRadioButton::clicked, this, [this, i] { dialog_.chooseTester(static_cast<TesterChoice>(i)); });
  }
  testerList_ = new QComboBox(config);
  // Display only. refresh() selects the tester index plus 3 in manual mode; for example, RZT in
  // manual mode is 1 + 3 = 4, "RZT manuell".
  testerList_->addItems({"LX5 auto", "RZT auto", "RZTH auto", "LX5 manuell", "RZT manuell", "RZTH manuell"});
  testerList_->setEnabled(false);
  cg->addWidget(testerList_, 0, 3);
  manual_ = new QCheckBox(QStringLiteral("manuell"), config);
  manual_->setObjectName(QStringLiteral("manual"));
  cg->addWidget(manual_, 0, 4);
  connect(manual_, &QCheckBox::clicked, this, [this](bool on) { dialog_.setManualMode(on); });
  rzthButton_ = new QPushButton(QStringLiteral("RZTH"), config);
  cg->addWidget(rzthButton_, 0, 5);
  connect(rzthButton_, &QPushButton::clicked, this, [this] {
    GuidedTestState& st = dialog_.state();
    // The options are editable only outside view mode and once measurementPhase is above zero.
    // When the dialog is read-only, its result is dropped even on OK.
    bool readOnly = st.viewMode || st.measurementPhase <= 0;
    RzthOptionsDialog options(st.emcFilter, st.isoMeasurement, readOnly, st.hardToReach, this);
    if (options.exec() == QDialog::Accepted && !readOnly) {
      dialog_.setBox(&GuidedTestState::emcFilter, options.emcFilter());
      dialog_.setBox(&GuidedTestState::isoMeasurement, options.isoMeasurement());
    }
  });

  memButton_ = new QPushButton(QString::fromUtf8(online::station::kMemButton), config);
  memButton_->setObjectName(QStringLiteral("mem"));
  // Checkable so its pressed look can show s.memButton. The refresh() right after the click sets
  // it back to the state's value, whatever dialog_.memButton() decided.
  memButton_->setCheckable(true);
  memButton_->setAutoDefault(false);
  cg->addWidget(memButton_, 1, 6);
  connect(memButton_, &QPushButton::clicked, this, [this] {
    dialog_.memButton();
    refresh();
  });

  // When select is given, the chosen index goes to that GuidedTestState member through
  // dialog_.chooseList. Lists passed nullptr are wired by hand (class) or not at all (PE length).
  // activated fires only on a user's choice, not on setCurrentIndex.
  auto addList = [&](const char* caption, QComboBox*& box, const QStringList& entries, int row, int column,
                     void (GuidedTestState::*select)(int)) {
    cg->addWidget(new QLabel(QString::fromUtf8(caption), config), row, column);
    box = new QComboBox(config);
    box->addItems(entries);
    cg->addWidget(box, row, column + 1);
    if (select)
      connect(box, &QComboBox::activated, this, [this, select](int i) { dialog_.chooseList(select, i); });
  };
  QStringList heating, lengths, sections, phases;
  // Each list index matches the position in its source table, which refresh() selects by index.
  // For example, 2 kW shows as "2.0 kW" and 1.5 m as "1.5 m".
  for (double kw : GuidedTestState::heatingPowers()) heating << q(online::format("%.1lf kW", kw));
  for (double m : GuidedTestState::peLengths()) lengths << q(online::format("%g m", m));
  for (const char* t : GuidedTestState::crossSections()) sections << t;
  for (const char* t : GuidedTestState::phasesTexts()) phases << t;
  addList("Schutzklasse", classList_, {"SK1", "SK2", "SK2+Funktionserde"}, 1, 0, nullptr);
  connect(classList_, &QComboBox::activated, this, [this](int i) { dialog_.chooseClass(i); });
  addList("Schutzleiterlänge", peLength_, lengths, 1, 2, nullptr);
  peLength_->setEnabled(false);
  addList("Heizleistung", heating_, heating, 1, 4, &GuidedTestState::selectHeating);
  // Starts empty; refresh() fills it from s.connectionTexts().
  addList("Anschluss", connection_, {}, 2, 0, &GuidedTestState::selectConnection);
  addList("Phasen", phases_, phases, 2, 2, &GuidedTestState::selectPhases);
  addList("Querschnitt", crossSection_, sections, 2, 4, &GuidedTestState::selectCrossSection);

  // Boxes span two grid columns. With a member pointer, a click sets that flag through
  // dialog_.setBox; with nullptr, the caller adds its own handler.
  auto addBox = [&](const char* caption, QCheckBox*& box, int row, int column, bool GuidedTestState::*member) {
    box = new QCheckBox(QString::fromUtf8(caption), config);
    cg->addWidget(box, row, column, 1, 2);
    if (member) connect(box, &QCheckBox::clicked, this, [this, member](bool on) { dialog_.setBox(member, on); });
  };
  addBox("Prüfung mit Netzspannung", mainsTest_, 3, 0, &GuidedTestState::mainsTest);
  addBox("Netzschutzleiter\nvorhanden!\nWarnhinweis\nPrüfgerät beachten!", mainsPe_, 3, 2, &GuidedTestState::mainsPe);
  mainsPe_->setObjectName(QStringLiteral("mainsPe"));
  // Goes through dialog_.hardToReachBox() instead of setBox, and refreshes at once because
  // refresh() takes the checked state back from s.hardToReach.
  addBox(online::station::kHardToReachBox, hardToReach_, 3, 4, nullptr);
  connect(hardToReach_, &QCheckBox::clicked, this, [this] {
    dialog_.hardToReachBox();
    refresh();
  });
  addBox("Berührbare, leitfähige Teile, die nicht am Schutzleiter angeschlossen sind", touchable_, 4, 0,
         &GuidedTestState::touchableParts);
  addBox("Funktionserde", funktionserde_, 4, 2, &GuidedTestState::funktionserde);
  addBox(online::texts::kEqualisationCaption, equalisation_, 4, 4, &GuidedTestState::equalisationNotConnected);
  addBox("Sichtprüfung", inspection_, 5, 0, &GuidedTestState::inspection);
  addBox("Funktionsprüfung", functionTest_, 5, 2, &GuidedTestState::functionTest);
  addBox("MAX", maxBox_, 5, 4, &GuidedTestState::maxBox);
  top->addWidget(config);

  // Measurements.
  auto* values = new QGroupBox(QStringLiteral("Messwerte"), this);
  auto* vg = new QGridLayout(values);
  // Nine headings, one per cell that measurementRow() places, in the same column order.
  const char* heads[] = {"", "", "Messwert", "Istwert", "Grenzwert", "Ergebnis", "", "inkl. Messfehler", "2.Maxwert"};
  for (int c = 0; c < 9; ++c) vg->addWidget(new QLabel(QString::fromUtf8(heads[c]), values), 0, c);
  int row = 1;
  for (const auto& r : kRows) measurementRow(r.slot, vg, row++);
  firstMax_ = new QRadioButton(QStringLiteral("1.Maxwert"), values);
  secondMax_ = new QRadioButton(QStringLiteral("2.Maxwert"), values);
  vg->addWidget(firstMax_, row, 0);
  vg->addWidget(secondMax_, row, 1);
  // Only the choice of the second maximum is sent to the state. refresh() sets both buttons'
  // checked state from secondMaxSelected and enables one of them according to touchCurrentStage.
  connect(secondMax_, &QRadioButton::clicked, this, [this] { dialog_.setBox(&GuidedTestState::secondMaxSelected, true); });
  microwave_ = new QCheckBox(QStringLiteral("Mikrowelle"), values);
  vg->addWidget(microwave_, row, 2);
  connect(microwave_, &QCheckBox::clicked, this, [this](bool on) { dialog_.setBox(&GuidedTestState::microwave, on); });
  auto* restart = new QPushButton(QString::fromUtf8(online::station::kRestartButton), values);
  restart->setObjectName(QStringLiteral("restartMeasurement"));
  restart->setAutoDefault(false);
  vg->addWidget(restart, row, 4, 1, 3);
  connect(restart, &QPushButton::clicked, this, [this] { dialog_.restartMeasurement(); });
  top->addWidget(values);

  // Result and remarks.
  auto* resultBox = new QHBoxLayout;
  // "Prüfung bestanden" / "Teilprüfung bestanden" names the result beside it.
  verdict_ = new QLabel(QString::fromUtf8("Prüfung bestanden"), this);
  resultBox->addWidget(verdict_);
  result_ = new QLabel(this);
  result_->setObjectName(QStringLiteral("result"));
  result_->setFont(bold);
  result_->setMinimumWidth(40);
  resultBox->addWidget(result_, 1);
  auto* defects = new QPushButton(QString::fromUtf8("Mängelliste"), this);
  connect(defects, &QPushButton::clicked, this, [this] {
    // dataChanged is set however the list was closed, OK or Cancel.
    defectsList(dialog_.state());
    dialog_.state().dataChanged = true;
    refresh();
  });
  resultBox->addWidget(defects);
  auto* limits = new QPushButton(QStringLiteral("Grenzwerte"), this);
  connect(limits, &QPushButton::clicked, this, [this] {
    // After the limits editor, the whole test is evaluated again (with -1 as EvaluateTest's second
    // argument), so limits, results and verdict follow the edited limits.
    online::RunLimitsEditor();
    online::EvaluateTest(dialog_.state(), -1);
    refresh();
  });
  resultBox->addWidget(limits);
  auto* configure = new QPushButton(QStringLiteral("Konfiguration"), this);
  connect(configure, &QPushButton::clicked, this, [this] { dialog_.configure(); });
  resultBox->addWidget(configure);
  top->addLayout(resultBox);
  remarks_ = new QLabel(this);
  remarks_->setWordWrap(true);
  remarks_->setObjectName(QStringLiteral("remarks"));
  top->addWidget(new QLabel(QStringLiteral("Bemerkung"), this));
  top->addWidget(remarks_);

  // The developer's "Test" input.
  auto* testRow = new QHBoxLayout;
  // Shown only while s.inputDataTest is set (see refresh()). The field's text goes to
  // dialog_.testInput unchanged apart from conversion to UTF-8.
  testField_ = new QLineEdit(QStringLiteral("A99022010"), this);
  testButton_ = new QPushButton(QStringLiteral("Test"), this);
  connect(testButton_, &QPushButton::clicked, this, [this] { dialog_.testInput(toUtf8(testField_->text())); });
  testRow->addWidget(testField_);
  testRow->addWidget(testButton_);
  top->addLayout(testRow);

  // The five exit buttons.
  auto* exits = new QHBoxLayout;
  // This sets the display order only. The exit code itself names the button object ("exit" plus
  // the code), picks its caption from kExitButtons and is what exitWith() receives.
  const int order[] = {online::kExitSave, online::kExitHistory, online::kExitPrint, online::kExitNewTest,
                       online::kExitClose};
  for (int button : order) {
    auto* b = new QPushButton(QString::fromUtf8(online::station::kExitButtons[button]), this);
    b->setObjectName(QStringLiteral("exit%1").arg(button));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, button] { exitWith(button); });
    exits->addWidget(b);
  }
  top->addLayout(exits);
  (void)s;
}

// Places the nine cells of one measurement row into grid at the given row and stores them in rows_
// under slot. refresh() and the value edit's handler reach the cells there. Returns the caption
// label.
QWidget* StationWindow::measurementRow(int slot, QGridLayout* grid, int row) {
  QWidget* parent = grid->parentWidget();
  Row r{};
  const char* caption = "";
  for (const auto& rc : kRows)
    if (rc.slot == slot) caption = rc.caption;
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  r.caption = label;
  r.help = new QPushButton(QStringLiteral("?"), parent);
  r.help->setFixedWidth(24);
  r.help->setVisible(HelpPictureDialog::hasPicture(slot));
  connect(r.help, &QPushButton::clicked, this, [this, slot] { HelpPictureDialog(slot, this).exec(); });
  r.value = new QLineEdit(parent);
  r.value->setObjectName(QStringLiteral("value%1").arg(slot));
  // refreshing_ drops editingFinished signals that arrive while refresh() is updating widgets. The
  // typed text is compared, as UTF-8, with the stored value field, so leaving an unchanged field
  // does not send the value again.
  connect(r.value, &QLineEdit::editingFinished, this, [this, slot] {
    if (refreshing_) return;
    QString typed = rows_[slot].value->text();
    if (toUtf8(typed) == platform::ansiToUtf8(dialog_.state().record.get(online::slotInfo(slot).valueField))) return;
    dialog_.setValue(slot, toUtf8(typed));
    refresh();
  });
  r.live = new QLabel(parent);
  r.limit = new QLabel(parent);
  r.limit->setObjectName(QStringLiteral("limit%1").arg(slot));
  r.result = new QLabel(parent);
  r.result->setObjectName(QStringLiteral("result%1").arg(slot));
  r.marker = new QLabel(parent);
  r.withError = new QLabel(parent);
  // Read-only; refresh() fills it and shows it only for rows with a second maximum.
  r.second = new QLineEdit(parent);
  r.second->setReadOnly(true);
  QWidget* cells[] = {r.caption, r.help, r.value, r.live, r.limit, r.result, r.marker, r.withError, r.second};
  for (int c = 0; c < 9; ++c) grid->addWidget(cells[c], row, c);
  // Stored by value, so the map holds copies of the widget pointers. A slot given twice replaces
  // its earlier entry in rows_.
  rows_[slot] = r;
  return label;
}

// Writes the whole state into the widgets. Programmatic changes are made under QSignalBlocker or
// with refreshing_ set, so no handler from build() echoes the state back into dialog_.
void StationWindow::refresh() {
  GuidedTestState& s = dialog_.state();
  const auto& rec = s.record;
  refreshing_ = true;
  // Leaves a field alone while it has focus, so a refresh from a tick does not overwrite what the
  // user is typing. Equal text is skipped so the cursor is not reset.
  auto setLine = [](QLineEdit* e, const QString& t) {
    if (!e->hasFocus() && e->text() != t) e->setText(t);
  };
  setLine(serial_, fromAnsi(rec.get(27)));
  setLine(type_, fromAnsi(rec.get(211)));
  setLine(order_, fromAnsi(rec.get(217)));
  for (QLineEdit* e : {serial_, type_, order_}) e->setReadOnly(s.viewMode);
  date_->setText(fromAnsi(rec.get(22)));
  testerName_->setText(fromAnsi(rec.get(208)));
  for (int i = 0; i < 3; ++i) {
    QSignalBlocker block(testerButtons_[i]);
    testerButtons_[i]->setChecked(static_cast<int>(s.tester) == i);
    testerButtons_[i]->setEnabled(!s.viewMode);
  }
  testerList_->setCurrentIndex(static_cast<int>(s.tester) + (s.manualMode ? 3 : 0));
  // A box is enabled only when the state enables its control and the window is not in view mode.
  auto setBox = [&](QCheckBox* box, bool on, bool enabled = true) {
    QSignalBlocker block(box);
    box->setChecked(on);
    box->setEnabled(enabled && !s.viewMode);
  };
  setBox(manual_, s.manualMode);
  setBox(mainsTest_, s.mainsTest, s.enabled(ctl::kMainsTestBox));
  setBox(mainsPe_, s.mainsPe);
  // The caption is replaced only by a non-empty state text; otherwise the four-line caption from
  // build() stays.
  if (!s.text(ctl::kMainsPeCaption).empty()) mainsPe_->setText(q(s.text(ctl::kMainsPeCaption)));
  setBox(hardToReach_, s.hardToReach);
  setBox(touchable_, s.touchableParts, s.enabled(ctl::kTouchableBox));
  setBox(funktionserde_, s.funktionserde);
  setBox(equalisation_, s.equalisationNotConnected, s.enabled(ctl::kEqualisationEnable));
  setBox(inspection_, s.inspection, s.enabled(ctl::kInspectionBox));
  setBox(functionTest_, s.functionTest);
  setBox(maxBox_, s.maxBox);
  setBox(microwave_, s.microwave);
  {
    QSignalBlocker b1(classList_), b2(heating_), b3(phases_), b4(crossSection_), b5(peLength_), b6(connection_);
    // classII with Funktionserde gives 2 (SK2+Funktionserde), classII alone gives 1 (SK2),
    // otherwise 0 (SK1).
    classList_->setCurrentIndex(s.classII ? (s.funktionserde ? 2 : 1) : 0);
    heating_->setCurrentIndex(s.heatingIndex);
    heating_->setEnabled(s.enabled(ctl::kHeating) && !s.viewMode);
    phases_->setCurrentIndex(s.phasesIndex);
    crossSection_->setCurrentIndex(s.crossSectionIndex);
    peLength_->setCurrentIndex(s.peLengthIndex);
    QStringList connections;
    for (const auto& t : s.connectionTexts()) connections << q(t);
    // The list is rebuilt only when its count or first entry differs, so refreshes from ticks do
    // not reset it. A list whose later entries alone change keeps its old texts.
    if (connection_->count() != connections.size() || connection_->itemText(0) != connections.value(0)) {
      connection_->clear();
      connection_->addItems(connections);
    }
    connection_->setCurrentIndex(s.connectionIndex);
    for (QComboBox* c : {classList_, phases_, crossSection_, connection_}) c->setEnabled(!s.viewMode);
  }
  // These two buttons exist only for the RZTH tester.
  rzthButton_->setVisible(s.tester == TesterChoice::Rzth);
  memButton_->setVisible(s.tester == TesterChoice::Rzth);
  memButton_->setChecked(s.memButton);
  memButton_->setEnabled(!s.viewMode);
  for (auto& [slot, r] : rows_) {
    // Row visibility comes from the control ctl::kRow + slot. The help button also needs a
    // picture, and the second-maximum cell is decided separately below.
    bool shown = s.visible(ctl::kRow + slot);
    for (QWidget* w : std::initializer_list<QWidget*>{r.caption, r.value, r.live, r.limit, r.result, r.marker, r.withError})
      w->setVisible(shown);
    r.help->setVisible(shown && HelpPictureDialog::hasPicture(slot));
    setLine(r.value, fromAnsi(rec.get(online::slotInfo(slot).valueField)));
    r.value->setReadOnly(s.viewMode);
    // liveText is indexed by slot number.
    r.live->setText(fromAnsi(s.liveText[static_cast<size_t>(slot)]));
    // The dialog's own texts are UTF-8; the record's fields Windows-1252.
    r.limit->setText(q(s.text(ctl::kLimitColumn + slot)));
    r.result->setText(q(s.text(ctl::kResultColumn + slot)));
    r.marker->setText(q(s.text(ctl::kMarkerColumn + slot)));
    int errorField = online::slotInfo(slot).errorField;
    // Slots whose errorField is 0 or less have no value including measuring error and show an
    // empty cell.
    r.withError->setText(errorField > 0 ? fromAnsi(rec.get(errorField)) : QString());
    bool twoPositionSlot = slot == online::kSlotIs || slot == online::kSlotIssq || slot == online::kSlotIdiff;
    // Only the Is, Issq and Idiff rows can show a second maximum. The control's presence in
    // s.controls is checked before its visibility is asked.
    bool second = shown && twoPositionSlot && s.controls.count(ctl::kSecondColumn + slot) && s.visible(ctl::kSecondColumn + slot);
    r.second->setVisible(second);
    if (second) r.second->setText(q(s.text(ctl::kSecondColumn + slot)));
  }
  // The IEA caption is replaced only when the state supplies a non-empty text.
  if (auto it = rows_.find(online::kSlotIea); it != rows_.end() && !s.text(ctl::kIeaCaption).empty())
    static_cast<QLabel*>(it->second.caption)->setText(q(s.text(ctl::kIeaCaption)));
  bool twoPositions = s.controls.count(ctl::kFirstMaxButton) && s.visible(ctl::kFirstMaxButton);
  firstMax_->setVisible(twoPositions);
  secondMax_->setVisible(twoPositions);
  {
    QSignalBlocker b1(firstMax_), b2(secondMax_);
    secondMax_->setChecked(s.secondMaxSelected);
    firstMax_->setChecked(!s.secondMaxSelected);
    // While touchCurrentStage is below 1 only the first button is enabled; from 1 on only the
    // second.
    firstMax_->setEnabled(s.touchCurrentStage < 1);
    secondMax_->setEnabled(s.touchCurrentStage >= 1);
  }
  result_->setText(fromAnsi(rec.get(159)));
  // Green only for exactly "OK"; any other text, an empty field included, is shown red.
  result_->setStyleSheet(rec.get(159) == "OK" ? QStringLiteral("color: #006400") : QStringLiteral("color: #b00000"));
  verdict_->setText(q(s.text(ctl::kVerdict)));
  remarks_->setText(fromAnsi(s.remarks));
  testField_->setVisible(s.inputDataTest);
  testButton_->setVisible(s.inputDataTest);
  // Rows and captions came and went: lay out now, so no caption is drawn into a cell of the old
  // size until the event loop gets to it (a tick's refresh runs without one in between).
  layout()->activate();
  refreshing_ = false;
}

// If dialog_.exitButton() gives no code, the window stays open and shows the state that the
// attempt left. With a code, polling stops before done(Accepted), and exitCode_ keeps that code.
void StationWindow::exitWith(int button) {
  // A field being typed in is taken first, as leaving it would.
  commitEdits();
  if (auto code = dialog_.exitButton(button)) {
    exitCode_ = *code;
    timer_->stop();
    done(Accepted);
  } else {
    refresh();
  }
}

void StationWindow::commitEdits() {
  // Same fields as in build(). Only text that differs from the record is sent, so an unchanged
  // field causes no setField call.
  const std::pair<QLineEdit*, int> texts[] = {{serial_, 27}, {type_, 211}, {order_, 217}};
  for (const auto& [edit, field] : texts)
    if (toUtf8(edit->text()) != platform::ansiToUtf8(dialog_.state().record.get(field)))
      dialog_.setField(field, toUtf8(edit->text()));
}

// Escape and the window's close button act as the close exit button, so they also pass through
// dialog_.exitButton() and can be refused.
void StationWindow::reject() { exitWith(online::kExitClose); }

void StationWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window opens at the layout's minimum, where the word-wrapped remarks take their height
  // from the four-line mains PE caption: open it at least as tall as the layout wants it.
  resize(size().expandedTo(sizeHint()));
}

// Returns nullopt on Cancel; OK with an empty field gives an empty string, not nullopt.
std::optional<std::string> StationWindow::askTesterName() {
  bool ok = false;
  QString name = QInputDialog::getText(this, QStringLiteral("TARNOVW"), QString::fromUtf8(online::station::kTesterNamePrompt),
                                       QLineEdit::Normal, QString(), &ok);
  if (!ok) return std::nullopt;
  return toUtf8(name);
}

// Returns true only when the configuration dialog was accepted.
bool StationWindow::editConfiguration(online::StationConfiguration& config, bool readOnly) {
  ConfigurationDialog d(config, readOnly, this);
  return d.exec() == QDialog::Accepted;
}

void StationWindow::reasonsDialog(GuidedTestState& state) {
  ReasonsDialog d(state, this);
  d.exec();
  refresh();
}

void StationWindow::defectsList(GuidedTestState& state) {
  // In view mode the defects list opens read-only.
  DefectsListDialog d(state.record, state.viewMode, this);
  d.exec();
  refresh();
}

// Returns 99 unless a button gave another answer; closing or Escape also answers 99, as
// CookerQuestionDialog::reject() does.
int StationWindow::cookerConverterQuestion(online::GuidedTestDialog& dialog, bool askCooker, bool askConverter) {
  CookerQuestionDialog d(dialog, askCooker, askConverter, this);
  d.exec();
  return d.answer();
}

// Returns nullopt unless the dialog was accepted; otherwise returns the IEA it computed.
std::optional<double> StationWindow::capacitanceIea() {
  CapacitanceDialog d(this);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.iea();
}

void StationWindow::playSound(const std::string& name) { online::PlayStationSound(name); }

}  // namespace gui
