/*
 * Builds the menu dialog's controls and records each one in controls_ under the id in its
 * "ctl<id>" object name, so MenuRules can show or hide it by id. Command buttons post their ids.
 * After every command run, the afterRun hook calls refresh, which rereads the rules, enables the
 * buttons and updates the file labels and port list. initialise must run once after construction
 * to fill the lists and start the single-shot timer. That timer polls the watched folders, refills
 * the recent lists on a change and then rearms itself.
 */
#include "gui/menu_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/commands.h"
#include "app/front_end.h"
#include "app/menu_commands.h"
#include "app/settings.h"
#include "data/data_kind.h"
#include "data/data_model.h"
#include "data/load_command.h"
#include "device/port_selection.h"
#include "device/read_jobs.h"
#include "gui/port_choice_dialog.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace gui {
namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
// The same "ctl<id>" form the look searches for by object name.
QString name(int id) { return QStringLiteral("ctl%1").arg(id); }

// These arrays are indexed by slotOf, so entry i of each belongs to the recent group whose enum
// value is i.
constexpr std::array<int, 3> kListIds = {app::kCtlDataList, app::kCtlReportList, app::kCtlWorkbookList};
constexpr std::array<int, 3> kOpenIds = {app::kCmdLoadDataFile, app::kCmdOpenReport, app::kCmdOpenWorkbook};
constexpr std::array<int, 3> kGroupIds = {app::kCtlDataGroup, app::kCtlReportGroup, app::kCtlWorkbookGroup};
const char* const kGroupTitles[3] = {"Speicherdateien", "Protokolldateien", "Excel-Mappen"};

// The enum value itself is the index into lists_, shown_ and the arrays above.
int slotOf(app::FileGroup g) { return static_cast<int>(g); }

}  // namespace

MenuDialog::MenuDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MenuProcDlg"));
  auto* layout = new QVBoxLayout(this);

  auto* logo = new QLabel(this);
  logo->setObjectName(name(app::kCtlLogoStrip));
  logo->setMinimumHeight(24);
  controls_[app::kCtlLogoStrip] = logo;
  layout->addWidget(logo);

  // The current data file.
  auto* file = new QGridLayout;
  fileName_ = new QLabel(this);
  fileKind_ = new QLabel(this);
  recordCount_ = new QLabel(this);
  const std::pair<const char*, QLabel*> fileRows[] = {
      {"Datei:", fileName_}, {"Type:", fileKind_}, {"Anzahl ausgew\xc3\xa4hlt:", recordCount_}};
  const int fileIds[] = {app::kCtlFileName, app::kCtlFileKind, app::kCtlRecordCount};
  for (int i = 0; i < 3; ++i) {
    fileRows[i].second->setObjectName(name(fileIds[i]));
    fileRows[i].second->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignoring the horizontal size hint lets a long file name be cut off instead of widening the
    // window.
    fileRows[i].second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    controls_[fileIds[i]] = fileRows[i].second;
    file->addWidget(new QLabel(QString::fromUtf8(fileRows[i].first), this), i, 0);
    file->addWidget(fileRows[i].second, i, 1);
  }
  file->setColumnStretch(1, 1);
  layout->addLayout(file);

  // The testers, the port list and the memory clearing.
  auto* groups = new QHBoxLayout;
  auto* testers = new QGroupBox(QString::fromUtf8("Pr\xc3\xbc" "fger\xc3\xa4te"), this);
  testers->setObjectName(name(app::kCtlTesterGroup));
  controls_[app::kCtlTesterGroup] = testers;
  auto* testerLayout = new QVBoxLayout(testers);
  // One button for each command registered for the tester place, in the registry's order.
  for (const app::CommandEntry* entry : app::commands().at(app::CommandPlace::TesterButton))
    testerLayout->addWidget(addButton(entry->id, testers));
  portLabel_ = new QLabel(QStringLiteral("Schnittstelle"), testers);
  QLabel* portLabel = portLabel_;
  ports_ = new QComboBox(testers);
  ports_->setObjectName(name(app::kCtlPortList));
  portLabel->setBuddy(ports_);
  controls_[app::kCtlPortList] = ports_;
  testerLayout->addSpacing(6);
  testerLayout->addWidget(portLabel);
  testerLayout->addWidget(ports_);
  testerLayout->addWidget(addButton(app::kCmdClearMemory, testers));
  testerLayout->addStretch();
  groups->addWidget(testers);
  // activated fires only on a user's choice, not when code sets the index, so refresh's
  // ShowPortList does not start a port selection.
  connect(ports_, qOverload<int>(&QComboBox::activated), this, [](int index) {
    // A new selection takes the port without testing it.
    device::PortListBox& box = device::MenuPortList();
    box.selection = index;
    device::CheckSelectedPort(box, false);
  });

  // The three recent lists, each with its open button.
  for (app::FileGroup g : app::kRecentGroups) {
    int i = slotOf(g);
    auto* box = new QGroupBox(QString::fromUtf8(kGroupTitles[i]), this);
    box->setObjectName(name(kGroupIds[i]));
    controls_[kGroupIds[i]] = box;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(addButton(kOpenIds[i], box));
    boxLayout->addWidget(addRecentList(g, kListIds[i], box), 1);
    groups->addWidget(box, 1);
  }
  layout->addLayout(groups, 1);

  status_ = new QLabel(this);
  status_->setObjectName(name(app::kCtlStatusLine));
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long path never widens the window
  controls_[app::kCtlStatusLine] = status_;
  layout->addWidget(status_);

  auto* bottom = new QHBoxLayout;
  auto* version = new QLabel(q(app::VersionLine()), this);
  version->setObjectName(name(app::kCtlVersion));
  controls_[app::kCtlVersion] = version;
  QPushButton* service = addButton(app::kCmdService, this);
  service->setFixedSize(24, 24);
  service->setFlat(true);
  auto* close = new QPushButton(QString::fromUtf8("S&chlie\xc3\x9f" "en"), this);
  close->setObjectName(name(app::kCtlClose));
  controls_[app::kCtlClose] = close;
  // The close button posts the exit command, the same as closing the main window.
  connect(close, &QPushButton::clicked, this, [] { app::PostCommand(app::kCmdExit); });
  bottom->addWidget(version);
  bottom->addStretch();
  bottom->addWidget(service);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  folderTimer_.setSingleShot(true);
  connect(&folderTimer_, &QTimer::timeout, this, &MenuDialog::lookAtFolders);
  // afterRun is one global hook, so it refreshes only the dialog that set it last.
  app::commands().afterRun = [this](int) { refresh(); };
}

MenuDialog::~MenuDialog() {
  // Destroying the menu dialog ends the folder watch and its notifications.
  app::commands().afterRun = nullptr;
  folderTimer_.stop();
  watch_.closeAll();
}

QPushButton* MenuDialog::addButton(int id, QWidget* parent) {
  const app::CommandEntry* entry = app::commands().find(id);
  auto* b = new QPushButton(entry ? q(entry->label) : QString(), parent);
  b->setObjectName(name(id));
  // With autoDefault off, Enter does not press whichever button last had focus.
  b->setAutoDefault(false);
  buttons_[id] = b;
  controls_[id] = b;
  connect(b, &QPushButton::clicked, this, [id] { app::PostCommand(id); });
  return b;
}

QListWidget* MenuDialog::addRecentList(app::FileGroup group, int id, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name(id));
  list->setMinimumWidth(150);
  // The filter lets eventFilter see the lists' focus changes and update the status line.
  list->installEventFilter(this);
  lists_[slotOf(group)] = list;
  controls_[id] = list;
  // Moving through a list shows the full path of the current entry in the status line.
  connect(list, &QListWidget::currentRowChanged, this, [this, group](int row) { showStatus(group, row); });
  connect(list, &QListWidget::itemDoubleClicked, this,
          [this, group, list](QListWidgetItem* item) { onRecentActivated(group, list->row(item)); });
  return list;
}

QPushButton* MenuDialog::button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

QListWidget* MenuDialog::recentList(app::FileGroup group) const { return lists_[slotOf(group)]; }

void MenuDialog::initialise() {
  fillRecentLists();
  device::FillPortListBox(device::MenuPortList());
  refresh();
  folderTimer_.start(app::kFolderWatchMs);
}

void MenuDialog::applyRules() {
  // Visibility comes from the rules for each id. portLabel_ has no id of its own, so it follows
  // the port list.
  for (auto& [id, widget] : controls_) widget->setVisible(rules_.control(id).visible);
  portLabel_->setVisible(rules_.control(app::kCtlPortList).visible);
}

void MenuDialog::refresh() {
  // The rules are read afresh: a DDE partner may have asked for the ORBELON button meanwhile.
  rules_ = app::MenuRules();
  applyRules();
  for (auto& [id, b] : buttons_) {
    const app::CommandEntry* entry = app::commands().find(id);
    // A button is enabled only when the rules allow it and its command is registered and
    // available; an id without a command stays disabled.
    b->setEnabled(rules_.control(id).enabled && entry && entry->available());
  }
  const data::DataModel& m = data::model();
  // With no current data file, all three labels are cleared.
  if (m.currentPath.empty()) {
    fileName_->clear();
    fileKind_->clear();
    recordCount_->clear();
  } else {
    fileName_->setText(QString::fromLocal8Bit(platform::fileNamePart(m.currentPath).c_str()));
    fileKind_->setText(q(data::kindName(m.fileKind())));
    recordCount_->setText(QString::number(m.recordCount()));
  }
  ShowPortList(*ports_, device::MenuPortList());
  // The rules' disabling is applied after ShowPortList, so it has the last word.
  if (!rules_.control(app::kCtlPortList).enabled) ports_->setEnabled(false);
}

void MenuDialog::fillRecentLists() {
  app::Settings& s = app::settings();
  for (app::FileGroup g : app::kRecentGroups) {
    int i = slotOf(g);
    QListWidget* list = lists_[i];
    // The blocker keeps clear and setCurrentRow from emitting currentRowChanged, so refilling does
    // not rewrite the status line.
    QSignalBlocker quiet(list);
    list->clear();
    // shown_ keeps the full paths in display order, so a row number maps back to its path.
    shown_[i] = app::ShownRecentEntries(s.list(g));
    int widest = 0;
    for (const std::string& path : shown_[i]) {
      QString text = QString::fromLocal8Bit(app::RecentEntryName(path).c_str());
      list->addItem(text);
      widest = std::max(widest, list->fontMetrics().horizontalAdvance(text));
    }
    // The minimum width is the widest name plus 10, held between 150 and 400: a name 100 wide
    // gives 150, 300 gives 310 and 500 gives 400.
    list->setMinimumWidth(std::max(150, std::min(widest + 10, 400)));
    if (!shown_[i].empty()) list->setCurrentRow(0);
  }
}

void MenuDialog::showStatus(app::FileGroup group, int row) {
  const auto& paths = shown_[slotOf(group)];
  // A row of -1, as when nothing is current, or any row past the end clears the line.
  if (row < 0 || row >= static_cast<int>(paths.size())) status_->clear();
  else status_->setText(QString::fromLocal8Bit(paths[static_cast<size_t>(row)].c_str()));
}

bool MenuDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut)
    for (QListWidget* list : lists_)
      if (watched == list) status_->clear();  // leaving a list clears the status line
  if (event->type() == QEvent::FocusIn)
    for (app::FileGroup g : app::kRecentGroups)
      if (watched == lists_[slotOf(g)]) showStatus(g, lists_[slotOf(g)]->currentRow());
  // The event is always passed on; the filter only watches.
  return QWidget::eventFilter(watched, event);
}

void MenuDialog::onRecentActivated(app::FileGroup group, int row) {
  const auto& paths = shown_[slotOf(group)];
  if (row < 0 || row >= static_cast<int>(paths.size())) return;
  // A copy, because fillRecentLists reassigns shown_ and the reference paths would then dangle.
  const std::string path = paths[static_cast<size_t>(row)];
  app::RecentList& list = app::settings().list(group);
  app::AddRecentFile(list, path, true);  // first to the top, then act
  // Refilling at once keeps shown_ in step with the reordered settings list before the open runs.
  fillRecentLists();
  bool done = false;
  switch (group) {
    case app::FileGroup::DataFiles: done = data::LoadChosenDataFile(path); break;
    case app::FileGroup::Reports: done = app::OpenReportFile(path); break;
    case app::FileGroup::Workbooks: done = app::OpenWorkbookFile(path); break;
    default: break;
  }
  // Only a failed open of a file that no longer exists changes the list again; a failed open of an
  // existing file keeps its entry at the top.
  if (!done && !platform::fileExists(path)) {
    app::AddRecentFile(list, std::string(), false);  // a vanished file leaves its list
    fillRecentLists();
  }
  // Refreshing after the open shows the newly loaded file's name, kind and record count.
  refresh();
}

void MenuDialog::lookAtFolders() {
  // The timer stays off while the work runs.
  unsigned changed = watch_.look(app::settings());
  // A nonzero result refills all three lists; zero leaves them as they are.
  if (changed) fillRecentLists();
  folderTimer_.start(app::kFolderWatchMs);
}

}  // namespace gui
