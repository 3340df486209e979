/*
 * Shows a data::RecordListModel as a table dialog: a head with file name, kind and record count, a
 * tree view of the rows, and buttons for all, group, OK and cancel. The list model holds the
 * selection, the focused row, the sort order and the column widths. showSelection copies these
 * into the view; takeSelection and the current-row handler write the user's changes back.
 * showingSelection_ is set while the dialog updates the view itself, so those handlers do not echo
 * its own changes into the list. OK closes the dialog only when the list's accept reports Closed.
 */
#include "gui/record_list_dialog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "data/data_messages.h"
#include "data/record_list.h"
#include "platform/codepage.h"

namespace gui {
namespace {

QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A read-only field of the dialog head ("Datei:", "Type:", the record count).
QLabel* headField(const QString& text, const char* name, QWidget* parent) {
  auto* field = new QLabel(text, parent);
  field->setObjectName(QLatin1String(name));
  field->setFrameShape(QFrame::StyledPanel);
  field->setFrameShadow(QFrame::Sunken);
  // The text can be selected and copied but not edited.
  field->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return field;
}

}  // namespace

// The rows of the record list as Qt sees them: cell texts come from the list's row table when the
// view asks for them (converted from the file's ANSI bytes), so 20000 rows cost nothing up front.
class RecordRowsModel : public QAbstractTableModel {
 public:
  RecordRowsModel(data::RecordListModel& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

  int rowCount(const QModelIndex& parent) const override {
    // The table is flat: any valid parent index has no rows beneath it.
    return parent.isValid() ? 0 : static_cast<int>(list_.rowCount());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(list_.columns().size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const auto row = static_cast<size_t>(index.row()), column = static_cast<size_t>(index.column());
    // Each cell is converted whenever the view asks for it; nothing is cached here.
    if (role == Qt::DisplayRole) return utf8(platform::ansiToUtf8(list_.cell(row, column)));
    // Only the first column is aligned right.
    if (role == Qt::TextAlignmentRole && column == 0) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= static_cast<int>(list_.columns().size())) return {};
    return utf8(list_.columns()[static_cast<size_t>(section)].title);
  }
  // The list's rows moved (a sort): the view asks again for everything.
  void rowsMoved() {
    // A reset with nothing in between makes the view drop its selection and current index and ask
    // for all rows again, so callers must show the list's selection afterwards.
    beginResetModel();
    endResetModel();
  }

 private:
  data::RecordListModel& list_;
};

RecordListDialog::RecordListDialog(data::RecordListModel& list, QWidget* parent) : QDialog(parent), list_(list) {
  setObjectName(QStringLiteral("recordListDialog"));
  setWindowTitle(utf8(msg::kRecordListTitle));
  setSizeGripEnabled(true);
  // Only a list in normal mode gets the group button.
  const bool normal = list.mode() == data::RecordListModel::Mode::Normal;

  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(utf8(msg::kLabelFile), this));
  head->addWidget(headField(utf8(list.fileName()), "fileName", this), 3);
  head->addSpacing(12);
  head->addWidget(new QLabel(utf8(msg::kLabelType), this));
  head->addWidget(headField(utf8(list.kindName()), "kindName", this), 3);
  // The file and kind fields take three shares of the spare width each, the record count one.
  head->addWidget(headField(QString::number(list.recordCount()), "recordCount", this), 1);

  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("recordList"));
  rows_ = new RecordRowsModel(list, this);
  view_->setModel(rows_);
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(list.multipleSelection() ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The selection stays visible while a button has the focus.
  QPalette palette = view_->palette();
  // The active highlight colours are copied into the inactive group.
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  view_->setPalette(palette);
  QHeaderView* header = view_->header();
  header->setSectionsClickable(true);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setSortIndicatorShown(false);
  // A click on a header sorts the list itself by that column; the view does no sorting of its own.
  connect(header, &QHeaderView::sectionClicked, this, &RecordListDialog::sortBy);
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RecordListDialog::takeSelection);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The current row becomes the list's focused row, and -1 when there is none.
            if (!showingSelection_) list_.setFocusedRow(current.isValid() ? current.row() : -1);
          });

  auto* buttons = new QHBoxLayout;
  if (list.hasAllButton()) {
    auto* all = new QPushButton(utf8(msg::kButtonAll), this);
    all->setObjectName(QStringLiteral("allButton"));
    // Auto-default is off on every button but OK, so Enter presses OK whichever button has the
    // focus.
    all->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &RecordListDialog::pressAll);
    buttons->addWidget(all);
  }
  if (normal) {
    // "&Gebäude" until a group field names the button; without one it stays disabled.
    auto* group = new QPushButton(list.hasGroup() ? QStringLiteral("&") + utf8(list.groupTitle())
                                                  : QString::fromUtf8("&Gebäude"),
                                  this);
    group->setObjectName(QStringLiteral("groupButton"));
    group->setAutoDefault(false);
    group->setEnabled(list.hasGroup());
    connect(group, &QPushButton::clicked, this, &RecordListDialog::pressGroup);
    buttons->addWidget(group);
  }
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &RecordListDialog::pressOk);
  auto* cancel = new QPushButton(utf8(msg::kButtonCancel), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setAutoDefault(false);
  // Cancel goes through reject, as do Escape and the window frame.
  connect(cancel, &QPushButton::clicked, this, &RecordListDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  // The starting size; the first show may widen the dialog.
  resize(640, 420);

  // The list's starting selection and focused row are shown before the view takes the focus.
  showSelection();
  view_->setFocus();
}

RecordListDialog::~RecordListDialog() = default;

void RecordListDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Widths are applied only at the first show, when the viewport has its real width; later shows
  // keep whatever the user set.
  if (!widthsApplied_) {
    widthsApplied_ = true;
    applyWidths();
  }
}

// Column widths follow the list's rules; a list wider than the dialog widens it, centred on the
// screen but never closer than 10 pixels to its left edge.
void RecordListDialog::applyWidths() {
  const QFontMetrics metrics(view_->font());
  auto textWidth = [&](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
  // The list computes the column widths from the given text measure and the viewport width.
  list_.computeWidths(textWidth, view_->viewport()->width());
  const auto& columns = list_.columns();
  for (size_t c = 0; c < columns.size(); ++c) view_->header()->resizeSection(static_cast<int>(c), columns[c].width);
  if (!list_.wantsWideDialog()) return;
  // margins is the room around the columns: the dialog's width minus the view's, plus both frame
  // sides of the view.
  const int margins = width() - view_->width() + 2 * view_->frameWidth();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
  // With columns 900 wide, margins 30 and a scroll bar 16 wide, wanted is 948; on a screen area
  // 1280 wide starting at 0, left is (1280 - 948) / 2 = 166. Columns 1400 wide give 1448, so left
  // would be -84; it becomes 10 and the width 1260.
  int wanted = list_.columnsWidth() + margins + scrollBar + 2;
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    // Without any screen the dialog is only widened, not moved.
    resize(wanted, height());
    return;
  }
  const QRect area = screen->availableGeometry();
  int left = area.left() + (area.width() - wanted) / 2;
  if (left < area.left() + 10) {
    left = area.left() + 10;
    wanted = area.width() - 20;
  }
  resize(wanted, height());
  // The dialog is centred vertically, its top never above the area's top.
  move(left, area.top() + std::max(0, (area.height() - frameGeometry().height()) / 2));
}

void RecordListDialog::showSelection() {
  showingSelection_ = true;
  QItemSelection selection;
  const int rows = static_cast<int>(list_.rowCount());
  const int lastColumn = static_cast<int>(list_.columns().size()) - 1;
  // Each run of consecutive selected rows becomes one range from the first to the last column, so
  // rows 2, 3, 4 and 7 give two ranges rather than four.
  for (int r = 0; r < rows;) {
    if (!list_.isSelected(static_cast<size_t>(r))) {
      ++r;
      continue;
    }
    int end = r;
    while (end + 1 < rows && list_.isSelected(static_cast<size_t>(end + 1))) ++end;
    selection.select(rows_->index(r, 0), rows_->index(end, lastColumn));
    r = end + 1;
  }
  QItemSelectionModel* model = view_->selectionModel();
  // ClearAndSelect replaces the view's whole selection; the guard keeps takeSelection from writing
  // it back.
  model->select(selection, QItemSelectionModel::ClearAndSelect);
  const long focused = list_.focusedRow();
  // A negative focused row leaves the view's current index as it is.
  if (focused >= 0) {
    QModelIndex current = rows_->index(static_cast<int>(focused), 0);
    // NoUpdate moves the current index without touching the selection just set.
    model->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    view_->scrollTo(current);
  }
  showingSelection_ = false;
}

void RecordListDialog::takeSelection(const QItemSelection& selected, const QItemSelection& deselected) {
  // Deselected rows are cleared before selected rows are set, and every row of a range counts
  // whatever its columns.
  if (showingSelection_) return;
  for (const QItemSelectionRange& range : deselected)
    for (int r = range.top(); r <= range.bottom(); ++r) list_.setSelected(static_cast<size_t>(r), false);
  for (const QItemSelectionRange& range : selected)
    for (int r = range.top(); r <= range.bottom(); ++r) list_.setSelected(static_cast<size_t>(r), true);
}

void RecordListDialog::sortBy(int column) {
  if (column < 0) return;
  // The list sorts its own rows; the view is reset after it with the guard set, so the cleared
  // selection is not written to the list.
  list_.sortByColumn(static_cast<size_t>(column));
  showingSelection_ = true;
  rows_->rowsMoved();
  showingSelection_ = false;
  // The section widths are set again from the list's columns after the reset.
  for (size_t c = 0; c < list_.columns().size(); ++c)
    view_->header()->resizeSection(static_cast<int>(c), list_.columns()[c].width);
  // The selection and the focused row are shown again from the list in the new order.
  showSelection();
}

void RecordListDialog::pressAll() {
  // The list decides what toggling does; the view then shows the result.
  list_.toggleAll();
  showSelection();
}

void RecordListDialog::pressGroup() {
  list_.selectGroup();
  showSelection();
}

void RecordListDialog::pressOk() {
  // Only an accept that reports Closed ends the dialog, and it ends accepted.
  if (list_.accept() == data::RecordListModel::OkResult::Closed) {
    done(QDialog::Accepted);
    return;
  }
  showSelection();  // nothing selected, or the table file was not written: the list stays
}

void RecordListDialog::reject() {
  // cancel reaches the list only when it has not finished yet.
  if (!list_.finished()) list_.cancel();
  QDialog::reject();
}

}  // namespace gui
