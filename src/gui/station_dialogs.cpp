/*
 * Provides the small modal dialogs of the test station: station configuration, skip reasons,
 * defects list, the cooker/converter question, RZTH options, capacitance entry, the limits editor
 * and the help pictures. Each constructor fills its widgets from a model, config or record.
 * Changes are written back only in an overridden accept(), which may keep the dialog open when the
 * model rejects the input. okCancel gives each dialog the same OK/Abbrechen pair. With a read-only
 * flag the inputs are disabled and accept closes without writing.
 */
#include "gui/station_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/msgbox.h"
#include "online/defects_list.h"
#include "online/evaluation.h"
#include "online/guided_test_actions.h"
#include "online/slot_table.h"

namespace gui {

namespace {
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The accepted signal calls the virtual QDialog::accept, so each dialog's own accept override runs
// its checks and write-back.
QDialogButtonBox* okCancel(QDialog* d, bool readOnly) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
  (void)readOnly;
  return buttons;
}
}  // namespace

ConfigurationDialog::ConfigurationDialog(online::StationConfiguration& config, bool readOnly, QWidget* parent)
    : QDialog(parent), config_(config), readOnly_(readOnly) {
  setObjectName(QStringLiteral("configurationDialog"));
  setWindowTitle(q(online::StationConfiguration::kTitle));
  auto* form = new QFormLayout(this);
  company_ = new QLineEdit(q(config.company.c_str()), this);
  company_->setMaxLength(250);
  name_ = new QLineEdit(q(config.testerName.c_str()), this);
  name_->setMaxLength(99);
  serial_ = new QLineEdit(q(config.testerSerial.c_str()), this);
  serial_->setMaxLength(20);
  form->addRow(q("Firma, Standort:"), company_);
  form->addRow(q(online::station::kTesterNamePrompt), name_);
  form->addRow(q("Prüfgerät-Seriennummer:"), serial_);
  auto* portGrid = new QGridLayout;
  for (int p = 0; p < 10; ++p) {
    // USB-COM (index 0) sits alone at row 0. COM1 to COM9 fill rows of five below it: COM7 gives
    // row 1+6/5=2 and column 6%5=1.
    ports_[static_cast<size_t>(p)] = new QRadioButton(p == 0 ? QStringLiteral("USB-COM") : QStringLiteral("COM%1").arg(p), this);
    portGrid->addWidget(ports_[static_cast<size_t>(p)], p == 0 ? 0 : 1 + (p - 1) / 5, p == 0 ? 0 : (p - 1) % 5);
  }
  // A port outside 0 to 9 falls back to COM1, so one button is always checked at start.
  int port = config.port >= 0 && config.port <= 9 ? config.port : 1;
  ports_[static_cast<size_t>(port)]->setChecked(true);
  form->addRow(q("Default Schnittstelle:"), portGrid);
  for (QWidget* w : std::initializer_list<QWidget*>{company_, name_, serial_}) w->setEnabled(!readOnly);
  for (auto* r : ports_) r->setEnabled(!readOnly);
  form->addRow(okCancel(this, readOnly));
}

void ConfigurationDialog::accept() {
  if (!readOnly_) {
    // The config is written only on OK and only when editable, so Cancel leaves it untouched. The
    // radio buttons share a parent and are auto-exclusive, so one port is stored.
    config_.company = company_->text().toUtf8().toStdString();
    config_.testerName = name_->text().toUtf8().toStdString();
    config_.testerSerial = serial_->text().toUtf8().toStdString();
    for (int p = 0; p < 10; ++p)
      if (ports_[static_cast<size_t>(p)]->isChecked()) config_.port = p;
  }
  QDialog::accept();
}

ReasonsDialog::ReasonsDialog(online::GuidedTestState& state, QWidget* parent)
    : QDialog(parent), state_(state), model_(state) {
  setObjectName(QStringLiteral("reasonsDialog"));
  setWindowTitle(q(online::SkipReasons::kTitle));
  auto* layout = new QVBoxLayout(this);
  complete_ = new QCheckBox(q(model_.completeText.c_str()), this);
  complete_->setObjectName(QStringLiteral("complete"));
  layout->addWidget(complete_);
  // Toggling complete changes only the model and triggers no redraw.
  connect(complete_, &QCheckBox::toggled, this, [this](bool on) { model_.complete = on; });
  for (size_t i = 0; i < lines_.size(); ++i) {
    lines_[i] = new QCheckBox(q(model_.lineTexts[i].c_str()), this);
    lines_[i]->setObjectName(QStringLiteral("line%1").arg(i));
    layout->addWidget(lines_[i]);
    // After each line or reason click, showModel() redraws all boxes from the model, so any change
    // the model makes to other boxes appears.
    connect(lines_[i], &QCheckBox::clicked, this, [this, i](bool on) {
      model_.setLine(i, on);
      showModel();
    });
  }
  for (size_t i = 0; i < reasons_.size(); ++i) {
    reasons_[i] = new QCheckBox(q(online::SkipReasons::reasons()[i].text), this);
    reasons_[i]->setObjectName(QStringLiteral("reason%1").arg(online::SkipReasons::reasons()[i].field));
    layout->addWidget(reasons_[i]);
    connect(reasons_[i], &QCheckBox::clicked, this, [this, i](bool on) {
      model_.chooseReason(i, on);
      showModel();
    });
  }
  layout->addWidget(new QLabel(q(online::SkipReasons::kFurtherCaption), this));
  further_ = new QLineEdit(QString::fromUtf8(model_.further.c_str()), this);
  further_->setMaxLength(static_cast<int>(online::SkipReasons::kFurtherMax));
  further_->setReadOnly(model_.readOnly);
  layout->addWidget(further_);
  layout->addWidget(okCancel(this, model_.readOnly));
  showModel();
}

// Visibility, check state and enabled state come from the model. complete_ is only enabled or
// disabled here, and further_ is never touched.
void ReasonsDialog::showModel() {
  complete_->setEnabled(!model_.readOnly);
  for (size_t i = 0; i < lines_.size(); ++i) {
    lines_[i]->setVisible(model_.lineShown[i]);
    lines_[i]->setChecked(model_.lines[i]);
    lines_[i]->setEnabled(!model_.readOnly);
  }
  for (size_t i = 0; i < reasons_.size(); ++i) {
    reasons_[i]->setChecked(model_.chosen[i]);
    reasons_[i]->setEnabled(!model_.readOnly);
  }
}

void ReasonsDialog::accept() {
  model_.further = further_->text().toUtf8().toStdString();
  // NeedReason beeps and sends focus to the further-reasons field. Declined stays open silently.
  // Only Taken closes the dialog.
  switch (model_.ok(state_)) {
    case online::SkipReasons::Ok::NeedReason:
      QApplication::beep();
      further_->setFocus();
      return;
    case online::SkipReasons::Ok::Declined: return;
    case online::SkipReasons::Ok::Taken: QDialog::accept();
  }
}

DefectsListDialog::DefectsListDialog(online::TestRecord& record, bool readOnly, QWidget* parent)
    : QDialog(parent), record_(record), readOnly_(readOnly) {
  setObjectName(QStringLiteral("defectsList"));
  setWindowTitle(q(online::DefectsList::kTitle));
  // The ten boxes and the further text are read from the record through a temporary DefectsList.
  online::DefectsList list(record);
  auto* layout = new QVBoxLayout(this);
  for (size_t i = 0; i < 10; ++i) {
    boxes_[i] = new QCheckBox(q(online::DefectsList::texts()[i]), this);
    boxes_[i]->setChecked(list.checked[i]);
    boxes_[i]->setEnabled(!readOnly);
    layout->addWidget(boxes_[i]);
  }
  layout->addWidget(new QLabel(q(online::DefectsList::kFurtherCaption), this));
  further_ = new QLineEdit(QString::fromUtf8(list.further.c_str()), this);
  further_->setMaxLength(static_cast<int>(online::DefectsList::kFurtherMax));
  further_->setReadOnly(readOnly);
  layout->addWidget(further_);
  layout->addWidget(okCancel(this, readOnly));
}

void DefectsListDialog::accept() {
  if (!readOnly_) {
    // A fresh DefectsList from the record receives all ten box states and the text, then apply()
    // writes them back into the record.
    online::DefectsList list(record_);
    for (size_t i = 0; i < 10; ++i) list.checked[i] = boxes_[i]->isChecked();
    list.further = further_->text().toUtf8().toStdString();
    list.apply(record_);
  }
  QDialog::accept();
}

CookerQuestionDialog::CookerQuestionDialog(online::GuidedTestDialog& dialog, bool askCooker, bool askConverter,
                                           QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setObjectName(QStringLiteral("cookerQuestion"));
  setWindowTitle(QStringLiteral("TARNOVW"));
  auto* grid = new QGridLayout(this);
  auto* cooker = new QPushButton(QStringLiteral("Ja"), this);
  auto* converter = new QPushButton(QStringLiteral("Ja"), this);
  auto* none = new QPushButton(QStringLiteral("Keiner"), this);
  cooker->setEnabled(askCooker);
  converter->setEnabled(askConverter);
  grid->addWidget(new QLabel(q("Ist Prüfling ein Herd?"), this), 0, 0);
  grid->addWidget(cooker, 0, 1);
  grid->addWidget(new QLabel(q("Gerät mit FU-Antrieb?"), this), 1, 0);
  grid->addWidget(converter, 1, 1);
  grid->addWidget(none, 2, 1);
  // The answers are 100 for cooker, 200 for converter and 99 for neither. A button press reports
  // the answer to the model and stops polling.
  connect(cooker, &QPushButton::clicked, this, [this] { answerWith(100); });
  connect(converter, &QPushButton::clicked, this, [this] { answerWith(200); });
  connect(none, &QPushButton::clicked, this, [this] { answerWith(99); });
  // The plug-in tester may answer by itself.
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] {
    int state = dialog_.questionTick();
    // The tester polls the question every 200 ms and treats any state of 99 or more as the answer,
    // closing the dialog with it.
    if (state >= 99) {
      answer_ = state;
      accept();
    }
  });
  timer_->start(200);
}

void CookerQuestionDialog::answerWith(int answer) {
  answer_ = answer;
  dialog_.answerQuestion(answer);
  timer_->stop();
  accept();
}

RzthOptionsDialog::RzthOptionsDialog(bool emcFilter, bool isoMeasurement, bool readOnly, bool hardToReach, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("rzthOptions"));
  setWindowTitle(QStringLiteral("RZTH"));
  auto* layout = new QVBoxLayout(this);
  emc_ = new QCheckBox(QStringLiteral("EMV Filter"), this);
  iso_ = new QCheckBox(QStringLiteral("Isomessung"), this);
  emc_->setChecked(emcFilter);
  iso_->setChecked(isoMeasurement);
  emc_->setEnabled(!readOnly);
  // The isolation measurement cannot be changed when read-only or when hardToReach is set. Callers
  // read both boxes through the getters below.
  iso_->setEnabled(!readOnly && !hardToReach);
  layout->addWidget(emc_);
  layout->addWidget(iso_);
  layout->addWidget(okCancel(this, readOnly));
}

bool RzthOptionsDialog::emcFilter() const { return emc_->isChecked(); }
bool RzthOptionsDialog::isoMeasurement() const { return iso_->isChecked(); }

CapacitanceDialog::CapacitanceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("capacitanceDialog"));
  setWindowTitle(QStringLiteral("Ersatzableitstrom berechnen"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(q("Kapazität zwischen L/N und PE mit einem Multimeter messen (Bereich 30 nF bis 30 µF) "
                            "und eingeben:"),
                          this);
  text->setWordWrap(true);
  layout->addWidget(text);
  value_ = new QLineEdit(this);
  layout->addWidget(value_);
  auto* nano = new QRadioButton(QStringLiteral("nF"), this);
  microfarad_ = new QRadioButton(q("µF"), this);
  nano->setChecked(true);
  layout->addWidget(nano);
  layout->addWidget(microfarad_);
  auto* help = new QPushButton(QStringLiteral("?"), this);
  // Opens the help picture for the equivalent leakage slot, modal over this dialog.
  connect(help, &QPushButton::clicked, this, [this] { HelpPictureDialog(online::kSlotIea, this).exec(); });
  layout->addWidget(help);
  layout->addWidget(okCancel(this, false));
}

void CapacitanceDialog::accept() {
  bool ok = false;
  // Replacing the comma lets "4,7" parse as 4.7. Text that is not a number, or a value
  // ieaFromCapacitance rejects, shows the error and keeps the dialog open.
  double v = value_->text().replace(',', '.').toDouble(&ok);
  auto iea = ok ? online::ieaFromCapacitance(v, microfarad_->isChecked()) : std::nullopt;
  if (!iea) {
    app::MsgBox(app::kMbError, "%s", online::kWrongCapacitance);
    return;
  }
  iea_ = *iea;
  QDialog::accept();
}

LimitsEditorDialog::LimitsEditorDialog(online::LimitsDialog& limits, QWidget* parent) : QDialog(parent), limits_(limits) {
  setObjectName(QStringLiteral("limitsEditor"));
  setWindowTitle(q(online::LimitsDialog::kTitle));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Each limit column takes two grid columns, edit then unit: column 2 puts its edit at grid
  // column 5 and its unit at 6, under header row 0.
  for (int column = 0; column < 4; ++column)
    grid->addWidget(new QLabel(q(online::LimitsDialog::columnCaption(column)), this), 0, 1 + column * 2);
  for (int row = 0; row < 5; ++row) grid->addWidget(new QLabel(q(online::LimitsDialog::rowCaption(row)), this), 1 + row, 0);
  for (const auto& cell : online::LimitsDialog::cells()) {
    auto* edit = new QLineEdit(q(limits.edits[cell.editId].c_str()), this);
    edit->setObjectName(QStringLiteral("limit%1").arg(cell.editId));
    edit->setMaximumWidth(90);
    auto* unit = new QLabel(q(limits.units[cell.editId + 100].c_str()), this);
    grid->addWidget(edit, 1 + cell.row, 1 + cell.column * 2);
    grid->addWidget(unit, 1 + cell.row, 2 + cell.column * 2);
    // Hidden cells are still built and kept in edits_, so accept() writes their text back as well.
    edit->setVisible(!cell.hidden);
    unit->setVisible(!cell.hidden);
    edits_[cell.editId] = edit;
  }
  layout->addLayout(grid);
  layout->addWidget(okCancel(this, false));
}

void LimitsEditorDialog::accept() {
  // Every edit is copied into the model before ok(). On failure, focus moves to the edit whose id
  // is limits_.focus, if one exists, and the dialog stays open.
  for (auto& [id, edit] : edits_) limits_.edits[id] = edit->text().toUtf8().toStdString();
  if (!limits_.ok()) {
    if (auto it = edits_.find(limits_.focus); it != edits_.end()) it->second->setFocus();
    return;
  }
  QDialog::accept();
}

bool HelpPictureDialog::hasPicture(int slot) {
  // Five slots are listed here. The constructor draws the differential-current picture for any
  // other slot through its default branch.
  return slot == online::kSlotRsl || slot == online::kSlotRiso || slot == online::kSlotIea ||
         slot == online::kSlotIs || slot == online::kSlotIdiff;
}

HelpPictureDialog::HelpPictureDialog(int slot, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("helpPicture"));
  setWindowTitle(QStringLiteral("Hilfe"));
  // The tester on the left, the appliance on the right, and how they are connected for the
  // measurement.
  QPixmap picture(420, 220);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2));
  p.drawRect(20, 40, 120, 140);
  p.drawText(QRect(20, 40, 120, 30), Qt::AlignCenter, QString::fromUtf8("Prüfgerät"));
  p.drawRect(280, 40, 120, 140);
  p.drawText(QRect(280, 40, 120, 30), Qt::AlignCenter, QStringLiteral("Gerät"));
  p.drawEllipse(QPoint(80, 130), 22, 22);  // the mains socket of the tester
  const char* title = "";
  switch (slot) {
    case online::kSlotRsl:
      title = "Schutzleiterwiderstand: Stecker einstecken, Sonde an berührbare Metallteile";
      p.drawLine(102, 130, 280, 130);
      p.setPen(QPen(Qt::darkGreen, 2, Qt::DashLine));
      p.drawLine(140, 70, 320, 90);
      break;
    case online::kSlotRiso:
      title = "Isolationswiderstand: L/N gegen PE, Gerät eingeschaltet";
      p.drawLine(102, 120, 280, 120);
      p.drawLine(102, 140, 280, 140);
      p.drawText(200, 112, QStringLiteral("500 V"));
      break;
    case online::kSlotIea:
      title = "Ersatzableitstrom: L/N kurzgeschlossen gegen PE";
      p.drawLine(102, 130, 280, 130);
      p.drawText(190, 122, QStringLiteral("~ 230 V"));
      break;
    case online::kSlotIs:
      title = "Berührungsstrom: Sonde an berührbare leitfähige Teile, Gerät in Betrieb";
      p.drawLine(102, 130, 280, 130);
      p.setPen(QPen(Qt::red, 2, Qt::DashLine));
      p.drawLine(140, 70, 320, 90);
      break;
    default:
      title = "Differenzstrom: Gerät in Betrieb an der Prüfdose, beide Steckerstellungen";
      p.drawLine(102, 125, 280, 125);
      p.drawLine(102, 135, 280, 135);
      p.drawEllipse(QPoint(190, 130), 18, 18);
      break;
  }
  p.setPen(Qt::black);
  // The caption is word-wrapped into the band from y 190 to 218, below both boxes.
  p.drawText(QRect(10, 190, 400, 28), Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(title));
  // Painting ends before the pixmap goes to the label, so the label shows the finished picture.
  p.end();
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(this);
  label->setPixmap(picture);
  layout->addWidget(label);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok);
}

}  // namespace gui
