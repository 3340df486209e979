// The value test dialogs and the next-step dialog as a person uses them: what they show (marked
// values italic and underlined), what typing, choosing and the buttons do to the record, and the
// value test inside a real fill with the desktop's dialogs installed.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/data_writer.h"
#include "data_world.h"
#include "gui/next_step_dialog.h"
#include "gui/qt_host.h"
#include "gui/subsystems.h"
#include "gui/value_test_dialog.h"
#include "platform/files.h"
#include "report/data_record_source.h"
#include "report/form_files.h"
#include "report/valuetest/next_step.h"
#include "report/valuetest/value_test.h"
#include "report/valuetest/value_test_form.h"

using namespace std::string_literals;
using namespace report::valuetest;

namespace {

// Builds one installation circuit as field number to text pairs, stored as Latin-1 bytes; the
// literal is split after "\xfc" because a hex escape would otherwise also swallow the "c" of "che"
// and give a different byte.
data::FieldTable circuit() {
  data::FieldTable t;
  const std::pair<int, const char*> values[] = {
      {126, "K\xfc" "che Herd"}, {501, "K\xfc" "che"}, {502, "NYM-J"},   {503, "5"},       {504, "1,5"},
      {505, "B"},                {506, "20"},          {109, "0,42 Ohm"}, {110, "548 A"},   {111, "0,38 Ohm"},
      {128, "605 A"},            {112, ">500 MOhm"},   {113, "500 V"},    {507, "40"},      {101, "N"},
      {117, "50 V"},             {102, "30 mA"},       {103, "3,2 V"},    {106, "21,5 mA"}, {105, "2,9 V"},
      {104, "18,4 ms"},          {107, "230 V"},       {108, "50 Hz"},    {201, "48"}};
  // Sets the fields in table order; a field number that appeared twice would keep its last text.
  for (const auto& [n, v] : values) t.set(n, v);
  return t;
}

}  // namespace

// QtTest runs each private slot in turn with init before and cleanup after it, so every test gets
// its own world from world_ and the same session settings.
class ValueTestDialogTest : public QObject {
  Q_OBJECT

  DataWorld world_;

  // Finds the button by object name. If it is missing, QVERIFY2 marks the test failed and returns
  // from this helper without a click, while the caller goes on.
  static void press(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(button);
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static QString shownText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return QStringLiteral("<none>");
  }
  // A marked value counts only when its font is both italic and underlined; either one alone is
  // not a mark.
  static bool markedFont(QWidget* w) { return w->font().italic() && w->font().underline(); }

 private Q_SLOTS:
  // The registry folder is the config folder beside the working directory, so profile reads and
  // writes such as F100_PPERIOD stay inside the test tree. The word lists are replaced for every
  // test and emptied again in cleanup.
  void init() {
    world_.enter(QTest::currentTestFunction());
    platform::setRegistryFolderForTesting(std::filesystem::current_path().parent_path().string() + "/config");
    app::session().wordLists = app::ValueTestWordLists{
        {"K\xfc" "che", "Bad", "Flur"}, {"NYM-J", "NYY-J", "H07V-K"}, {"3", "5"}, {"1,5", "2,5", "4"}};
  }
  // Clears every runner and hook a test may have installed, so that a dialog runner or value test
  // hook from one test never reaches a later one.
  void cleanup() {
    setValueTestRunner(nullptr);
    setNextStepRunner(nullptr);
    report::SetValueTestHook(nullptr);
    data::setProducerHook(nullptr);
    data::setValueTestHook(nullptr);
    app::session().wordLists = {};
    world_.leave();
  }

  // Marks on fields 506 and 109 appear on controls 3010 and 3011 only, while 3012 keeps the normal
  // font. The fuse box shows a longer entry for the stored "B", and the record number passed to
  // the form, 4, appears as "Datensatz 4".
  void installationTableShowsTheCircuitWithItsMarks() {
    data::FieldTable t = circuit();
    t.setMark(506, data::kMarkValueTest);
    t.setMark(109, data::kMarkValueTest);
    ValueTestForm form(GroupTableOf(kInstallation), t, 4);
    gui::ValueTestDialog dialog(form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("VDE0100 Tabelle"));
    QCOMPARE(shownText(dialog.control(3004)), QString::fromUtf8("Küche Herd"));
    QCOMPARE(shownText(dialog.control(3005)), QString::fromUtf8("Küche"));
    QCOMPARE(shownText(dialog.control(3009)), QStringLiteral("B/E (L) <0,2s/0,4s"));
    QCOMPARE(shownText(dialog.control(3010)), QStringLiteral("20"));
    QCOMPARE(shownText(dialog.control(3015)), QStringLiteral(">500 MOhm"));
    QCOMPARE(qobject_cast<QComboBox*>(dialog.control(3009))->count(), 6);
    QCOMPARE(qobject_cast<QComboBox*>(dialog.control(3010))->count(), 19);
    QCOMPARE(dialog.findChild<QPushButton*>("autoButton")->text(), QString::fromUtf8("Auto-Prüfung"));
    QCOMPARE(dialog.findChild<QLabel*>("recordNumber")->text(), QStringLiteral("Datensatz 4"));
    QVERIFY(markedFont(dialog.control(3010)));
    QVERIFY(markedFont(dialog.control(3011)));
    QVERIFY(!markedFont(dialog.control(3012)));
    saveScreenshot(&dialog, "value_test_3000");

    // Opening the marked box's list brings the normal font back.
    auto* rating = qobject_cast<QComboBox*>(dialog.control(3010));
    // Opening the list of one marked box clears only that box's mark; the check on 3011 below
    // shows the mark is per control.
    rating->showPopup();
    QVERIFY(!markedFont(rating));
    rating->hidePopup();
    QVERIFY(markedFont(dialog.control(3011)));  // the others stay marked
  }

  // Each edit replaces the whole text because it is selected first. OK writes every change back:
  // fuse "B" becomes "C", rating "20" becomes "16", the UTF-8 "Dachgeschoß" is stored as Latin-1
  // in field 501, and the interval goes to field 201 and also to the profile key F100_PPERIOD.
  void typingAndChoosingWriteTheRecordOnOk() {
    data::FieldTable t = circuit();
    ValueTestForm form(GroupTableOf(kInstallation), t, 1);
    gui::ValueTestDialog dialog(form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* fuse = qobject_cast<QComboBox*>(dialog.control(3009));
    fuse->setFocus();
    QTest::keyClick(fuse, Qt::Key_Down);  // the next fuse type: "C"
    auto* rating = qobject_cast<QComboBox*>(dialog.control(3010));
    rating->lineEdit()->selectAll();
    QTest::keyClicks(rating->lineEdit(), "16");
    auto* place = qobject_cast<QComboBox*>(dialog.control(3005));
    place->lineEdit()->selectAll();
    QTest::keyClicks(place->lineEdit(), QString::fromUtf8("Dachgeschoß"));
    auto* interval = qobject_cast<QLineEdit*>(dialog.control(3212));
    interval->selectAll();
    QTest::keyClicks(interval, "12");
    press(&dialog, "okButton");
    QCOMPARE(form.answer(), kOk);
    QCOMPARE(std::string(t.get(505)), "C"s);
    QCOMPARE(std::string(t.get(506)), "16"s);
    QCOMPARE(std::string(t.get(501)), "Dachgescho\xdf"s);
    QCOMPARE(std::string(t.get(201)), "12"s);
    QCOMPARE(app::MyReadProfileStr(app::kSection, "F100_PPERIOD", 250, false), "12"s);
  }

  // Without a record number the form still runs. Auto ends with kAuto even before the window is
  // exposed. Escape ends with kCancelled and leaves field 501 as it was, although the place box
  // had been edited, so edits reach the record only through OK.
  void autoAndCancel() {
    data::FieldTable t = circuit();
    {
      ValueTestForm form(GroupTableOf(kInstallation), t);
      gui::ValueTestDialog dialog(form);
      dialog.show();
      press(&dialog, "autoButton");
      QCOMPARE(form.answer(), kAuto);
    }
    {
      ValueTestForm form(GroupTableOf(kInstallation), t);
      gui::ValueTestDialog dialog(form);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      qobject_cast<QComboBox*>(dialog.control(3005))->setEditText(QStringLiteral("Dach"));
      QTest::keyClick(&dialog, Qt::Key_Escape);
      QVERIFY(form.finished());
      QCOMPARE(form.answer(), kCancelled);
      QCOMPARE(std::string(t.get(501)), "K\xfc" "che"s);
    }
  }

  // A different group table gives a different dialog: its own title, a shorter Auto label and
  // other controls. The customer number in 3202 goes to field 50 and to the profile key
  // F700_KNUMMER.
  void userDataOfAnAppliance() {
    data::FieldTable t;
    t.set(51, "A-2019-031");
    t.set(28, "Schreinerei Huber");
    t.set(31, "Rosenheim");
    t.set(24, "Bohrmaschine");
    t.set(25, "Hilti");
    t.set(26, "TE 6");
    t.set(110, "I");
    t.set(27, "WZ-0815");
    t.set(312, "24");
    ValueTestForm form(GroupTableOf(kApplianceUser), t, 1);
    gui::ValueTestDialog dialog(form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Anwenderdaten"));
    QCOMPARE(dialog.findChild<QPushButton*>("autoButton")->text(), QStringLiteral("Auto"));
    QCOMPARE(shownText(dialog.control(3203)), QStringLiteral("Schreinerei Huber"));
    saveScreenshot(&dialog, "value_test_3200");
    auto* customer = qobject_cast<QLineEdit*>(dialog.control(3202));
    QTest::keyClicks(customer, "K-17");
    press(&dialog, "okButton");
    QCOMPARE(std::string(t.get(50)), "K-17"s);
    QCOMPARE(app::MyReadProfileStr(app::kSection, "F700_KNUMMER", 250, false), "K-17"s);
  }

  // Loads a demo file into the data model and shows its first record, record 0. In this table only
  // the place is an editable line, and the fuse is a read-only label.
  void kaloCVersion4ShowsTheTestersJudgedValues() {
    auto bytes = platform::readFile(demoFile("Kalorin_C_Verwaltung.pt"));
    QVERIFY(bytes);
    report::valuetest::InstallValueTest();
    QCOMPARE(data::model().setImage(*bytes, 2), data::DataModel::ImageResult::Ok);
    data::model().parseRecord(0);
    ValueTestForm form(GroupTableOf(kKaloCVersion4), data::model().fields(), 1);
    gui::ValueTestDialog dialog(form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(qobject_cast<QLineEdit*>(dialog.control(3005)));  // only the place is edited
    QVERIFY(qobject_cast<QLabel*>(dialog.control(3009)));
    saveScreenshot(&dialog, "value_test_3001");
    press(&dialog, "cancelButton");
  }

  // A real fill of three records through the desktop dialogs. The first dialog arms the handler
  // again and presses OK. The second presses Auto, so the third record passes without any dialog.
  void aFillShowsTheDialogForEachRecordUntilAuto() {
    // Two circuits of a default KALORIN C file; the form asks for the value test.
    data::DataFileWriter w("VDE0101", "2.04");
    w.record().field(9, "0,42 Ohm").field(10, "548 A").field(26, "Flur");
    w.record().field(9, "1,2 Ohm").field(10, "70 A").field(26, "Herd");
    w.record().field(9, "0,5 Ohm").field(10, "460 A").field(26, "Bad");
    report::valuetest::InstallValueTest();
    QCOMPARE(data::model().setImage(w.bytes(), 2), data::DataModel::ImageResult::Ok);
    // The template names version 101 and value test 1 and places the fields 126, 109 and 202 in
    // hidden codes, so each record goes through the value test during the fill.
    const std::string form = "{\\rtf1 ##V101 ##VT1 {\\v ##B}{\\v #@(126,20)}K {\\v #@(109,10)}Z {\\v #@(202,5+)}E{\\v ##C}}";
    QVERIFY(platform::writeFileAtomic("form.frm", form));

    gui::QtHost host;
    gui::InstallDesktopDialogs(host);
    QStringList seen;
    std::function<void(QDialog*)> act = [&](QDialog* d) {
      auto* dialog = qobject_cast<gui::ValueTestDialog*>(d);
      QVERIFY(dialog);
      seen << shownText(dialog->control(3004));
      auto* place = qobject_cast<QComboBox*>(dialog->control(3005));
      place->setEditText(QStringLiteral("Flur"));
      auto* cable = qobject_cast<QComboBox*>(dialog->control(3006));
      cable->setCurrentIndex(0);
      cable->setEditText(QStringLiteral("NYM-J"));
      qobject_cast<QComboBox*>(dialog->control(3007))->setEditText(QStringLiteral("3"));
      qobject_cast<QComboBox*>(dialog->control(3008))->setEditText(QStringLiteral("2,5"));
      qobject_cast<QComboBox*>(dialog->control(3010))->setEditText(QStringLiteral("16"));
      qobject_cast<QLineEdit*>(dialog->control(3019))->setText(QStringLiteral("40"));
      if (seen.size() == 1) {
        whenModalShown(act);  // the second record comes too
        press(dialog, "okButton");
      } else {
        press(dialog, "autoButton");
      }
    };
    whenModalShown(act);
    // The queued "yes" answers the question that the failing second circuit raises, so the fill
    // goes on to the third record.
    world_.host().addAnswer("yes");  // the second circuit fails: go on
    report::DataRecordSource source;
    report::TranRtfOptions options;
    options.chooseFiles = false;
    options.templatePath = "form.frm";
    options.reportPath = "bericht.rtf";
    QVERIFY(report::TranRtfFile(source, options));
    gui::RemoveDesktopDialogs();
    QCOMPARE(seen, QStringList({"Flur", "Herd"}));  // the third went by Auto
    std::string report;
    // Line breaks are dropped so that the searches below match the report text even where the
    // writer split it across lines.
    for (char c : platform::readFile("bericht.rtf").value_or(""))
      if (c != '\r' && c != '\n') report.push_back(c);
    // The failing circuit's loop impedance, 1,2 Ohm, is written double-underlined with "F" in
    // field 202, while the passing 0,42 Ohm gets "OK".
    QVERIFY2(report.find("{\\v #@(109,10)}\\uldb 1,2 Ohm{\\v #@(202,5+)}F{") != std::string::npos, report.c_str());
    QVERIFY(report.find("{\\v #@(109,10)}0,42 Ohm{\\v #@(202,5+)}OK{") != std::string::npos);
    // The values typed in the dialogs changed the records, so the model is marked changed.
    QVERIFY(data::model().changed);
  }

  // Next-step choice 9 disables the 10101 and 10102 steps. Pressing step 1204 records
  // kStepFillForm and closes the dialog. Choice 1 enables step 10101, and Escape leaves the choice
  // at -1.
  void nextStepOffersItsSteps() {
    NextStepChoice choice(9);
    gui::NextStepDialog dialog(choice);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Wählen Sie den nächsten Schritt"));
    QVERIFY(!dialog.findChild<QPushButton*>("step10101")->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton*>("step10102")->isEnabled());
    QCOMPARE(dialog.findChild<QPushButton*>("step1204")->text(), QString::fromUtf8("&Formularvorlage füllen"));
    saveScreenshot(&dialog, "next_step_204");
    press(&dialog, "step1204");
    QCOMPARE(choice.chosen(), kStepFillForm);
    QVERIFY(!dialog.isVisible());

    NextStepChoice other(1);
    gui::NextStepDialog second(other);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QVERIFY(second.findChild<QPushButton*>("step10101")->isEnabled());
    saveScreenshot(&second, "next_step");
    QTest::keyClick(&second, Qt::Key_Escape);
    QCOMPARE(other.chosen(), -1);
  }
};

// QTEST_MAIN creates the application object and a main that runs every private slot of the class.
QTEST_MAIN(ValueTestDialogTest)
#include "value_test_dialog_test.moc"
