// The record list dialog as a person uses it: what it shows, and what the record table holds after
// clicks on headers, rows and buttons.
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <memory>

#include "data/data_writer.h"
#include "data_world.h"
#include "gui/record_list_dialog.h"
#include "platform/files.h"

using namespace std::string_literals;

namespace {

// Four appliances of a workshop (ANSI text as the program holds it); the last has no customer.
std::string workshop() {
  data::DataFileWriter w("VDE0701", "4.0");
  auto appliance = [&](const char* customer, const char* id, const char* device, const char* date, const char* result) {
    w.record();
    // A customer is written only when it is not empty, so the last appliance has no customer field
    // at all; the group button test relies on that.
    if (*customer) w.field(28, customer);
    w.field(27, id).field(24, device).field(22, date).field(159, result);
  };
  // The dates come in mixed forms, and one is plain text; the date sort puts the text first,
  // "1.1.99" before the 2018 date, and "15.03.2019" last.
  appliance("Kanzlei Dr. Wei\xDF", "BM-112", "Bohrmaschine", "15.03.2019", "Passed");
  appliance("B\xE4" "ckerei Huber", "WK-7", "Wasserkocher", "nicht gepr\xFC" "ft", "Failed");
  appliance("Kanzlei Dr. Wei\xDF", "KA-3", "Kaffeemaschine", "2018-12-01", "Passed");
  appliance("", "LS-1", "Laubsauger", "1.1.99", "Passed");
  return w.bytes();
}

}  // namespace

class RecordListDialogTest : public QObject {
  Q_OBJECT

  DataWorld world_;
  // Declared before the dialog that refers to it; cleanup and open still reset the dialog first,
  // so it never outlives the list it shows.
  std::unique_ptr<data::RecordListModel> list_;
  std::unique_ptr<gui::RecordListDialog> dialog_;

  data::DataModel& m() { return data::model(); }

  // Loads the bytes as the file being loaded and opens the list in a shown dialog.
  void open(const std::string& bytes, data::RecordListModel::Mode mode = data::RecordListModel::Mode::Normal,
            int filterIndex = 3, const std::string& path = "/home/anna/Messungen/Werkstatt.ps") {
    // The old dialog goes first, before the image and the list it shows are replaced, so open can
    // run twice in one test.
    dialog_.reset();
    // The image must load as Ok before a list can be built; filterIndex is passed through as
    // given, 3 unless a test chooses another.
    QCOMPARE(m().setImage(bytes, filterIndex), data::DataModel::ImageResult::Ok);
    m().loadingPath = path;
    list_ = std::make_unique<data::RecordListModel>(m(), mode);
    QVERIFY(list_->open());
    dialog_ = std::make_unique<gui::RecordListDialog>(*list_);
    dialog_->show();
    // Waiting for exposure gives the view its laid-out size, so clicks hit rows and the width
    // checks use real pixels.
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
  }

  QTreeView* view() { return dialog_->view(); }
  // Reads through the view's model, so rows come in the order shown after a header click, not in
  // file order.
  QString text(int row, int column) { return view()->model()->index(row, column).data().toString(); }
  QStringList columnTexts(int column) {
    QStringList out;
    for (int r = 0; r < view()->model()->rowCount(); ++r) out << text(r, column);
    return out;
  }
  // The rows the view shows selected, by their identifier.
  QStringList selectedIds() {
    QStringList out;
    for (int r = 0; r < view()->model()->rowCount(); ++r)
      if (view()->selectionModel()->isRowSelected(r, {})) out << text(r, 2);
    return out;
  }
  void press(const char* button) {
    auto* b = dialog_->findChild<QPushButton*>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  QString label(const char* name) {
    auto* l = dialog_->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<none>");
  }

 private Q_SLOTS:
  void init() { world_.enter(QTest::currentTestFunction()); }
  void cleanup() {
    // Dialog first, then the list it shows, then the world: the reverse of how init and open build
    // them.
    dialog_.reset();
    list_.reset();
    world_.leave();
  }

  void showsTheRecordsOfTheFile() {
    open(workshop());
    QCOMPARE(dialog_->windowTitle(), QString::fromUtf8("Protokolle auswählen"));
    QCOMPARE(label("fileName"), QStringLiteral("Werkstatt.ps"));
    QCOMPARE(label("kindName"), QStringLiteral("DORANEX/MIRALEX 0701S"));
    QCOMPARE(label("recordCount"), QStringLiteral("4"));
    QStringList titles;
    for (int c = 0; c < view()->model()->columnCount(); ++c)
      titles << view()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, QString::fromUtf8("N.|Kunde|Id-Nr|Gerät|Datum|Result").split('|'));
    QCOMPARE(columnTexts(0), QStringList({"   1", "   2", "   3", "   4"}));
    QCOMPARE(text(0, 1), QString::fromUtf8("Kanzlei Dr. Weiß"));  // the file's ANSI text, shown right
    QCOMPARE(text(1, 4), QString::fromUtf8("nicht geprüft"));
    QCOMPARE(dialog_->findChild<QPushButton*>("groupButton")->text(), QStringLiteral("&Kunde"));
    QCOMPARE(dialog_->findChild<QPushButton*>("allButton")->text(), QStringLiteral("Al&le"));
    QCOMPARE(view()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The last row starts selected and focused.
    QCOMPARE(selectedIds(), QStringList({"LS-1"}));
    QCOMPARE(view()->currentIndex().row(), 3);
    // Widths as the list decided them; the shared columns fill the list.
    int sum = 0;
    for (size_t c = 0; c < list_->columns().size(); ++c) {
      QCOMPARE(view()->header()->sectionSize(int(c)), list_->columns()[c].width);
      QVERIFY(list_->columns()[c].width > 0);
      sum += list_->columns()[c].width;
    }
    QVERIFY(sum <= view()->viewport()->width());
    QVERIFY(sum >= view()->viewport()->width() - 4);
    saveScreenshot(dialog_.get(), "record_list");
  }

  void clickingDateTwiceSortsUpThenDownWithTextsFirst() {
    open(workshop());
    // Column 4 holds the dates; the first click sorts ascending with the text entry first, then
    // 1.1.99, then the 2018 and 2019 dates, and the selected LS-1 moves to row 1.
    clickHeader(view(), 4);
    QCOMPARE(columnTexts(2), QStringList({"WK-7", "LS-1", "KA-3", "BM-112"}));
    QCOMPARE(selectedIds(), QStringList({"LS-1"}));  // the selection moved with its record
    QCOMPARE(view()->currentIndex().row(), 1);
    clickHeader(view(), 4);
    QCOMPARE(columnTexts(2), QStringList({"BM-112", "KA-3", "LS-1", "WK-7"}));
    clickHeader(view(), 1);  // text, without regard to case: "Bäckerei" before "Kanzlei"
    QCOMPARE(columnTexts(2), QStringList({"LS-1", "WK-7", "BM-112", "KA-3"}));
    // The header keeps the widths the list decided.
    QCOMPARE(view()->header()->sectionSize(5), list_->columns()[5].width);
  }

  void theSelectedRowsAreTheRecordsThatStay() {
    open(workshop());
    clickHeader(view(), 2);  // by identifier: BM-112, KA-3, LS-1, WK-7
    // After the sort, row 3 is WK-7 and row 0 is BM-112; the Ctrl click adds to the selection
    // instead of replacing it.
    clickRow(view(), 3);
    clickRow(view(), 0, Qt::ControlModifier);
    QCOMPARE(selectedIds(), QStringList({"BM-112", "WK-7"}));
    QCOMPARE(list_->selectedCount(), size_t(2));
    press("okButton");
    QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    QVERIFY(!dialog_->isVisible());
    QVERIFY(list_->finished() && !list_->cancelled());
    // The records stay in file order, whatever the list's order was.
    QCOMPARE(m().recordCount(), size_t(2));
    QCOMPARE(m().getField(1, 27), "BM-112"s);
    QCOMPARE(m().getField(2, 27), "WK-7"s);
    QCOMPARE(m().selection(), std::vector<bool>(2, true));
  }

  void shiftClickSelectsARange() {
    open(workshop());
    clickRow(view(), 0);
    // Shift extends the selection from row 0 to row 2 in file order, taking all three records in
    // that range.
    clickRow(view(), 2, Qt::ShiftModifier);
    QCOMPARE(selectedIds(), QStringList({"BM-112", "WK-7", "KA-3"}));
    press("okButton");
    QCOMPARE(m().recordCount(), size_t(3));
  }

  void allButtonTogglesAndOkWithoutSelectionStays() {
    open(workshop());
    press("allButton");
    QCOMPARE(selectedIds().size(), 4);
    press("allButton");
    QCOMPARE(selectedIds(), QStringList());
    // With nothing selected, OK only beeps once; the dialog stays open and the model keeps all
    // four records.
    press("okButton");
    QVERIFY(dialog_->isVisible());
    QCOMPARE(world_.host().beeps().size(), size_t(1));
    QVERIFY(!list_->finished());
    QCOMPARE(m().recordCount(), size_t(4));
    press("allButton");
    QCOMPARE(selectedIds().size(), 4);
    // Cancel after reselecting everything still discards the records, so a cancel ignores the
    // selection.
    press("cancelButton");
    QCOMPARE(dialog_->result(), int(QDialog::Rejected));
    QVERIFY(list_->cancelled());
    QCOMPARE(m().recordCount(), size_t(0));  // loading fails
  }

  void groupButtonSelectsTheFocusedRowsCustomer() {
    open(workshop());
    // Row 2 is KA-3; the group button selects every record sharing its customer, here BM-112 and
    // KA-3.
    clickRow(view(), 2);
    press("groupButton");
    QCOMPARE(selectedIds(), QStringList({"BM-112", "KA-3"}));
    // The appliance without customer: the message, and the selection stays as it is.
    clickRow(view(), 3, Qt::ControlModifier);
    QCOMPARE(selectedIds(), QStringList({"BM-112", "KA-3", "LS-1"}));
    // The focus is now on LS-1, which has no customer field, so the message is shown and all three
    // rows stay selected.
    press("groupButton");
    QCOMPARE(world_.host().shown().back(), "Selektierung nicht möglich, keine Kundebeschreibung"s);
    QCOMPARE(selectedIds(), QStringList({"BM-112", "KA-3", "LS-1"}));
    press("okButton");
    QCOMPARE(m().recordCount(), size_t(3));
  }

  void escapeAndTheWindowsCloseButtonCancel() {
    open(workshop());
    // Escape goes to the view, not the dialog, and still closes the dialog as a cancel.
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(!dialog_->isVisible());
    QVERIFY(list_->cancelled());
    QCOMPARE(m().recordCount(), size_t(0));

    open(workshop());
    dialog_->close();
    QVERIFY(list_->cancelled());
    QCOMPARE(m().recordCount(), size_t(0));
  }

  void luxator5ModeTakesTheOneRowClicked() {
    const std::string file =
        "VDE0LX5,2.10\r\n27,L1\0" "217,A-1\0" "22,01.02.2020\0\r\n27,L2\0" "217,A-2\0\r\n27,L3\0" "217,A-1\0\r\n"s;
    // Set before open; only records whose field 217 equals this order number are listed, so L2
    // with A-2 is left out.
    data::luxator5List().orderNumber = "A-1";
    open(file, data::RecordListModel::Mode::Luxator5, 4, "/home/anna/Messungen/Lager.pm");
    QVERIFY(!dialog_->findChild<QPushButton*>("allButton"));
    QVERIFY(!dialog_->findChild<QPushButton*>("groupButton"));
    QCOMPARE(view()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(columnTexts(1), QStringList({"L1", "L3"}));
    QCOMPARE(columnTexts(2), QStringList({"A-1", "A-1"}));
    saveScreenshot(dialog_.get(), "record_list_luxator5");
    clickRow(view(), 0);
    clickRow(view(), 1, Qt::ControlModifier);
    // In single selection, Ctrl clicks do not add rows; after the last click only row 0 is
    // selected and focused.
    clickRow(view(), 0, Qt::ControlModifier);
    QCOMPARE(list_->selectedCount(), size_t(1));
    QCOMPARE(list_->focusedRow(), 0L);
    press("okButton");
    QCOMPARE(m().recordCount(), size_t(1));
    QCOMPARE(m().getField(1, 27), "L1"s);
    // The model keeps just the chosen record L1, and chosenRecord reads 0.
    QCOMPARE(data::luxator5List().chosenRecord, 0L);
  }

  void kaloCVersion4WidensTheDialogToItsColumns() {
    auto bytes = platform::readFile(demoFile("Kalorin_C_Verwaltung.pt"));
    QVERIFY(bytes);
    // filterIndex 2 and the demo file's own path are passed, so the label shows that file's name.
    open(*bytes, data::RecordListModel::Mode::Normal, 2, demoFile("Kalorin_C_Verwaltung.pt"));
    QCOMPARE(label("fileName"), QStringLiteral("Kalorin_C_Verwaltung.pt"));
    QVERIFY(list_->wantsWideDialog());
    QCOMPARE(view()->model()->columnCount(), 10);
    QCOMPARE(dialog_->findChild<QPushButton*>("groupButton")->text(), QString::fromUtf8("&Gebäude"));
    for (size_t c = 0; c < list_->columns().size(); ++c)
      QCOMPARE(view()->header()->sectionSize(int(c)), list_->columns()[c].width);
    const QRect screen = dialog_->screen()->availableGeometry();
    // margins is the dialog's width outside the view, plus the view's two frame borders.
    const int margins = dialog_->width() - view()->width() + 2 * view()->frameWidth();
    const int scrollBar = dialog_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
    // The wanted width is the columns plus margins, a scroll bar and 2 pixels. For example, on a
    // 1920-pixel screen starting at 0, a wanted 1000 is centred at x 460, while anything over 1900
    // is cut to 1900 and placed at x 10.
    const int wanted = list_->columnsWidth() + margins + scrollBar + 2;
    if (wanted <= screen.width() - 20) {
      QCOMPARE(dialog_->width(), wanted);
      QCOMPARE(dialog_->x(), screen.left() + (screen.width() - wanted) / 2);
    } else {
      QCOMPARE(dialog_->width(), screen.width() - 20);
      QCOMPARE(dialog_->x(), screen.left() + 10);
    }
    saveScreenshot(dialog_.get(), "record_list_kalo_c");
  }
};

QTEST_MAIN(RecordListDialogTest)
#include "record_list_dialog_test.moc"
