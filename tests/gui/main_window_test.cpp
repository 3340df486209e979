// The main window and the menu dialog: controls, labels, visibility rules of the run (remote
// variant, jobs, ORBELON switch), commands of the command table, the port list and the port choice,
// the recent lists with their status line and the folder watch, and the progress dialog.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "app/commands.h"
#include "app/front_end.h"
#include "app/program.h"
#include "data_world.h"
#include "device/port_selection.h"
#include "device/read_jobs.h"
#include "gui/main_window.h"
#include "gui/port_choice_dialog.h"
#include "gui/qt_host.h"
#include "platform/paths.h"

namespace {

// Saves a grab of the widget as name.png in the folder given by TNV_SCREENSHOTS. When the variable
// is unset or empty, nothing is written or checked, so ordinary runs never fail here. A failed
// save records a failure, but QVERIFY returns only from this helper.
void screenshot(QWidget& w, const char* name) {
  if (const QByteArray dir = qgetenv("TNV_SCREENSHOTS"); !dir.isEmpty())
    QVERIFY(w.grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
}

// Flattens the menu bar into the form the expected lists use: each top-level title, then its
// entries indented by two spaces, with a separator written as "-". Only one level below the bar is
// walked.
QStringList menuTexts(QMenuBar* bar) {
  QStringList texts;
  for (QAction* a : bar->actions()) {
    texts << a->text();
    if (a->menu())
      for (QAction* sub : a->menu()->actions()) texts << (sub->isSeparator() ? QString("-") : "  " + sub->text());
  }
  return texts;
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next folder look; a failure to open is ignored.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

// QtTest calls init before and cleanup after every test function. Each test therefore starts with
// a new program, a new data world, the plain front end installed and an empty fake port list,
// unless it sets its own.
class MainWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<app::ScopedProgram> program_;
  DataWorld world_;
  // Commands posted by clicks wait here until a test calls loop_.run(), so a counter in a
  // registered action only changes after that call.
  app::PlainFrontEnd loop_;
  std::string dir_;

 private Q_SLOTS:
  void init() {
    // Created first and reset last in cleanup, so the data world and the front end are set up and
    // torn down within the program's lifetime.
    program_ = std::make_unique<app::ScopedProgram>();
    world_.enter(QTest::currentTestFunction());
    dir_ = std::filesystem::current_path().string() + "/";
    app::setFrontEnd(&loop_);
    platform::setProgramDirForTesting(std::string(TNV_FAKE_DRIVER_DIR) + "/");
    // An empty list is the default; without ports the list shows a single "- - -" entry and is
    // disabled, as withoutPortsTheListShowsDashesAndIsDisabled checks.
    qputenv("TNV_FAKE_PORTS", "");
  }
  void cleanup() {
    app::setFrontEnd(nullptr);
    world_.leave();
    program_.reset();
  }

  void showsEveryControlOfTheMenuDialog() {
    // Each number is a zero-based port index, shown one higher: "0,2" becomes COM1 and COM3, as
    // checked further down.
    qputenv("TNV_FAKE_PORTS", "0,2");
    // Registering an action, even an empty one, is what enables button 1242; buttons whose
    // commands have no action stay disabled.
    app::RegisterCommand(app::kCmdReadKalo204, [] {});
    gui::MainWindow w;
    w.initialise();
    w.show();
    QCOMPARE(w.windowTitle(), QString("TARNOVW"));
    gui::MenuDialog* menu = w.menuDialog();
    // Controls are looked up by the object name "ctl" followed by their numeric id.
    auto label = [&](int id) { return menu->findChild<QLabel*>(QString("ctl%1").arg(id)); };
    QCOMPARE(label(1221)->text(), QString("TARNOVW V10.0 [S93]"));
    // The tester buttons in the order of the command table, with their labels and accelerators.
    const std::pair<int, const char*> testers[] = {
        {1239, "&DORANEX/MIRALEX ST"}, {1243, "Kalorin QSM"},         {1242, "Kalorin 204"},
        {1244, "Kalorin C"},           {1247, "Kalorin Master / Intro"}, {1241, "N&anovex lesen"},
        {1240, "Nanovex (Online)"},    {1245, "L&X5 Radio (Online)"}, {1246, "LX5 &IR (Online)"},
        {1255, "DORANEX/MIRALEX IQ"},  {1256, "File Import .dora"},   {1213, "&Speicher l\xc3\xb6schen"},
        {1201, "Speicherdatei &\xc3\xb6" "ffnen"}, {1205, "&Protokolldatei \xc3\xb6" "ffnen"},
        {10103, "Excel-Mappe \xc3\xb6" "ffnen"}, {2, "S&chlie\xc3\x9f" "en"}};
    // Each entry must exist, carry its label decoded from UTF-8 with the & accelerator marker, and
    // be visible; QVERIFY2 names a failing entry by its text.
    for (const auto& [id, text] : testers) {
      auto* b = menu->findChild<QPushButton*>(QString("ctl%1").arg(id));
      QVERIFY2(b, text);
      QCOMPARE(b->text(), QString::fromUtf8(text));
      QVERIFY2(b->isVisible(), text);
    }
    // Without the ORBELON switch its button stays hidden; the service button has no label.
    QVERIFY(!menu->button(1252)->isVisible());
    QVERIFY(menu->button(1217)->text().isEmpty());
    for (int id : {1268, 1269, 1270, 1271, 1267, 1283, 1208, 1210, 1211, 1260, 1261, 1262, 1203})
      QVERIFY2(menu->findChild<QWidget*>(QString("ctl%1").arg(id)), qPrintable(QString::number(id)));
    // Only commands with an action are enabled: the 204 here, nothing of a subsystem not built.
    QVERIFY(menu->button(1242)->isEnabled());
    // No action is registered for 1239 or 1213 in this test, so they are shown but disabled, while
    // the close button ctl2 is enabled.
    QVERIFY(!menu->button(1239)->isEnabled());
    QVERIFY(!menu->button(1213)->isEnabled());
    QVERIFY(menu->findChild<QPushButton*>("ctl2")->isEnabled());
    // The port list of the driver library.
    QCOMPARE(menu->portList()->count(), 2);
    QCOMPARE(menu->portList()->itemText(0), QString("COM1"));
    QCOMPARE(menu->portList()->itemText(1), QString("COM3"));
    // The main menu "MMENU".
    QStringList expected = {"&Einstellungen",
                            "  Pfad der &Speicherdateien",
                            "  Pfad der &Protokolldateien",
                            "  Pfad der &Excel-Mappen",
                            "  &Anzeige Installationspfad",
                            "-",
                            "  &Dump Datei erzeugen",
                            "-",
                            QString::fromUtf8("  &Testprogramm Daten\xc3\xbc" "bertragung"),
                            QString::fromUtf8("Einf\xc3\xbc&hrung")};
    QCOMPARE(menuTexts(w.menuBar()), expected);
    QVERIFY(w.menuAction(1008)->isCheckable());
    QVERIFY(!w.menuAction(1008)->isChecked());  // the dump log is off
    screenshot(w, "menu_dialog");
    // A DDE partner's "open" asks for the reading buttons, ORBELON too: they show with the next refresh.
    app::session().ddeOpened = true;
    menu->refresh();
    QVERIFY(menu->button(1252)->isVisible());
  }

  void buttonsRunTheirCommandAndTheDisplayFollows() {
    int runs = 0;
    app::RegisterCommand(app::kCmdReadKaloC, [&] { ++runs; });
    gui::MainWindow w;
    w.initialise();
    w.show();
    QTest::mouseClick(w.menuDialog()->button(1244), Qt::LeftButton);
    // The click only posts the command; running the loop executes it, so runs is checked after
    // this call.
    loop_.run();
    QCOMPARE(runs, 1);
    // A command without action shows disabled and a click does nothing.
    QTest::mouseClick(w.menuDialog()->button(1213), Qt::LeftButton);
    loop_.run();
    // Closing posts the exit command.
    int exits = 0;
    app::RegisterCommand(app::kCmdExit, [&] { ++exits; });
    QTest::mouseClick(w.menuDialog()->findChild<QPushButton*>("ctl2"), Qt::LeftButton);
    w.close();
    loop_.run();
    // Both the close button ctl2 and closing the window post the exit command, so one run of the
    // loop executes it twice.
    QCOMPARE(exits, 2);
  }

  void remoteVariantHasEndAndNoTesterPart() {
    // Set before the window is built so that the first layout already follows it; a later change
    // needs a refresh, as the ddeOpened checks show.
    app::session().remoteVariant = true;
    qputenv("TNV_FAKE_PORTS", "0");
    gui::MainWindow w;
    w.initialise();
    w.show();
    QCOMPARE(menuTexts(w.menuBar()), (QStringList{"&Ende", "&Einstellungen", "  &Anzeige Installationspfad"}));
    gui::MenuDialog* menu = w.menuDialog();
    // Every reading button, 1213, 1201 and the service button 1217 are hidden, along with the port
    // list and the data-file list, while 1205 and the reports list stay.
    for (int id : {1239, 1243, 1242, 1244, 1247, 1241, 1240, 1245, 1246, 1252, 1255, 1256, 1213, 1201, 1217})
      QVERIFY2(!menu->button(id)->isVisible(), qPrintable(QString::number(id)));
    QVERIFY(!menu->portList()->isVisible());
    QVERIFY(!menu->recentList(app::FileGroup::DataFiles)->isVisible());
    QVERIFY(menu->button(1205)->isVisible());
    QVERIFY(menu->recentList(app::FileGroup::Reports)->isVisible());
    screenshot(w, "menu_dialog_remote");
  }

  // Each row gives a read job number, the ORBELON switch and the exact buttons that must be
  // visible. Rows with job 0 are given a batch data file in the test body.
  void jobsShowOnlyTheirButton_data() {
    QTest::addColumn<int>("readJob");
    QTest::addColumn<bool>("orbelon");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("/x") << 1 << false << QList<int>{1245};
    QTest::newRow("/mr") << 2 << false << QList<int>{1247};
    QTest::newRow("/ur") << 3 << false << QList<int>{1252};
    QTest::newRow("/4r") << 4 << false << QList<int>{1255, 1256};
    QTest::newRow("/2r") << 5 << false << QList<int>{1242};
    QTest::newRow("/kr") << 6 << false << QList<int>{1244};
    QTest::newRow("batch with ORBELON") << 0 << true << QList<int>{1252};
    QTest::newRow("batch") << 0 << false << QList<int>{};
  }
  // Every reading button is checked both ways: listed ids must be visible and unlisted ones
  // hidden, so an empty list means none of them shows.
  void jobsShowOnlyTheirButton() {
    QFETCH(int, readJob);
    QFETCH(bool, orbelon);
    QFETCH(QList<int>, shown);
    app::StartOptions& o = app::session().options;
    o.readJob = readJob;
    o.orbelon = orbelon;
    // The two batch rows differ only in the ORBELON switch, and that switch alone brings up button
    // 1252.
    if (readJob == 0) o.batchDataFile = dir_ + "x.ps";
    gui::MainWindow w;
    w.initialise();
    w.show();
    gui::MenuDialog* menu = w.menuDialog();
    for (int id : {1239, 1243, 1242, 1244, 1247, 1241, 1240, 1245, 1246, 1252, 1255, 1256, 1213, 1201, 1205}) {
      bool visible = menu->button(id)->isVisible();
      QVERIFY2(visible == shown.contains(id), qPrintable(QString::number(id)));
    }
    QVERIFY(!menu->portList()->isVisible());
    for (QLabel* l : menu->findChildren<QLabel*>()) QVERIFY(!(l->isVisible() && l->text() == "Schnittstelle"));
    QVERIFY(!w.menuAction(1003)->isEnabled());  // "Einführung" greyed
    if (readJob == 5) screenshot(w, "menu_dialog_job_2r");
  }

  void aDdePartnersOpenShowsTheReadingButtonsEvenInAJob() {
    app::session().options.readJob = 2;  // "/mr": only its button
    gui::MainWindow w;
    w.initialise();
    w.show();
    gui::MenuDialog* menu = w.menuDialog();
    QVERIFY(!menu->button(1201)->isVisible());
    app::session().ddeOpened = true;
    menu->refresh();
    for (int id : {1201, 1213, 1239, 1252, 1255, 1256, 1247}) {
      QVERIFY2(menu->button(id)->isVisible(), qPrintable(QString::number(id)));
      // A button may be visible but disabled only when its command has no action; a command with
      // an action must also be enabled.
      QVERIFY2(menu->button(id)->isEnabled() || !app::commands().find(id)->action, qPrintable(QString::number(id)));
    }
    QVERIFY(menu->portList()->isVisible());
    QVERIFY(menu->recentList(app::FileGroup::DataFiles)->isVisible());
    // The open brings back the general reading buttons but not those of other jobs: 1242, 1244 and
    // 1245 stay hidden.
    for (int id : {1242, 1244, 1245}) QVERIFY2(!menu->button(id)->isVisible(), qPrintable(QString::number(id)));
    screenshot(w, "menu_dialog_job_dde_open");
  }

  void withoutPortsTheListShowsDashesAndIsDisabled() {
    gui::MainWindow w;
    w.initialise();
    w.show();
    QComboBox* ports = w.menuDialog()->portList();
    QCOMPARE(ports->count(), 1);
    QCOMPARE(ports->itemText(0), QString("- - -"));
    QVERIFY(!ports->isEnabled());
  }

  void aNewPortSelectionIsTakenWithoutTest() {
    qputenv("TNV_FAKE_PORTS", "0,4,6");
    app::settings().comPortIndex = 4;
    gui::MainWindow w;
    w.initialise();
    w.show();
    QComboBox* ports = w.menuDialog()->portList();
    QCOMPARE(ports->currentText(), QString("COM5"));
    ports->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
    // signal is emitted by hand; the handler stores the port of row 2, here 6 for COM7.
    Q_EMIT ports->activated(2);
    QCOMPARE(app::settings().comPortIndex, 6);
  }

  void portChoiceDialogTakesOrKeepsThePort() {
    qputenv("TNV_FAKE_PORTS", "1,3");
    app::settings().comPortIndex = 1;
    device::PortSelectionDialog model;
    // The model is opened before the dialog is built on it; the dialog takes its entries and its
    // current choice from the opened model.
    model.open();
    gui::PortChoiceDialog dialog(model);
    dialog.setWindowTitle(dialog.windowTitle());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Schnittstellenauswahl"));
    auto* list = dialog.findChild<QComboBox*>("ctl1203");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentText(), QString("COM2"));
    screenshot(dialog, "port_choice");
    list->setCurrentIndex(1);
    // OK (ctl1) ends the model and stores the port of the chosen row: row 1 is port 3.
    QTest::mouseClick(dialog.findChild<QPushButton*>("ctl1"), Qt::LeftButton);
    QVERIFY(model.ended());
    QCOMPARE(app::settings().comPortIndex, 3);

    // Without a port OK is disabled; cancel leaves no port (ChoosePort restores the old one).
    qputenv("TNV_FAKE_PORTS", "");
    // This second model is opened after the fake list was emptied, so it sees no port at all.
    device::PortSelectionDialog none;
    none.open();
    gui::PortChoiceDialog empty(none);
    empty.show();
    QVERIFY(!empty.findChild<QPushButton*>("ctl1")->isEnabled());
    QCOMPARE(empty.findChild<QComboBox*>("ctl1203")->itemText(0), QString("- - -"));
    empty.reject();
    QVERIFY(none.ended());
  }

  void recentListsShowNamesStatusLineAndMoveToTopOnDoubleClick() {
    app::Settings& s = app::settings();
    std::string a = dir_ + "a.ps", b = dir_ + "b.ps";
    std::filesystem::copy_file(demoFile("Doranex_Werkstatt.ps"), a);
    std::filesystem::copy_file(demoFile("Doranex_Werkstatt.ps"), b);
    // Of the four slots, the list shows only the file entries, in slot order, and by file name
    // without folder.
    s.lfnPP[0] = dir_;
    s.lfnPP[1] = a;
    s.lfnPP[2] = dir_ + "folder/";  // a folder entry leaves the list
    s.lfnPP[3] = b;
    int nextSteps = 0;
    app::RegisterCommand(app::kCmdNextStep, [&] { ++nextSteps; });
    gui::MainWindow w;
    w.initialise();
    w.show();
    QListWidget* list = w.menuDialog()->recentList(app::FileGroup::DataFiles);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("a.ps"));
    QCOMPARE(list->item(1)->text(), QString("b.ps"));
    QCOMPARE(list->currentRow(), 0);
    list->setCurrentRow(1);
    auto* status = w.menuDialog()->findChild<QLabel*>("ctl1283");
    // The status line ctl1283 shows the full path of the current row, not only the name shown in
    // the list.
    QCOMPARE(status->text(), QString::fromStdString(b));
    screenshot(w, "menu_dialog_recent");

    // A double click loads the file and moves it to the front: b goes into slot 1 and row 0,
    // becomes the model's current path, and its name shows in ctl1208, while ctl1211 gets text.
    Q_EMIT list->itemDoubleClicked(list->item(1));
    QCOMPARE(QString::fromStdString(s.lfnPP[1]), QString::fromStdString(b));
    QCOMPARE(list->item(0)->text(), QString("b.ps"));
    QCOMPARE(QString::fromStdString(data::model().currentPath), QString::fromStdString(b));
    QCOMPARE(w.menuDialog()->findChild<QLabel*>("ctl1208")->text(), QString("b.ps"));
    QVERIFY(!w.menuDialog()->findChild<QLabel*>("ctl1211")->text().isEmpty());
    // The load happens while the signal is handled; only the posted next step waits for the loop.
    loop_.run();
    QCOMPARE(nextSteps, 1);

    // A file that vanished: its message, it leaves the list, and the loaded file stays current.
    std::filesystem::remove(a);
    // After b moved to the top, a is in row 1; the list is fetched again from the dialog rather
    // than reused.
    list = w.menuDialog()->recentList(app::FileGroup::DataFiles);
    Q_EMIT list->itemDoubleClicked(list->item(1));
    QCOMPARE(list->count(), 1);
    QCOMPARE(QString::fromStdString(data::model().currentPath), QString::fromStdString(b));
    // The failed load leaves b's records in the model, so a vanished file does not empty the
    // current data.
    QVERIFY(data::model().recordCount() > 0);
  }

  void folderWatchListsNewFilesOfTheWatchedFolder() {
    app::Settings& s = app::settings();
    // lfnPP[0] names the data-file folder and lfnRD[0] the reports folder; these are the folders
    // the watch looks at.
    s.lfnPP[0] = dir_;
    s.lfnRD[0] = dir_ + "reports/";
    std::filesystem::create_directories(dir_ + "reports");
    gui::MainWindow w;
    w.initialise();
    w.menuDialog()->lookAtFolders();  // the first look starts the watch
    writeFile(dir_ + "new.ps", "x");
    writeFile(dir_ + "note.txt", "x");
    writeFile(dir_ + "reports/r.rtf", "x");
    // The second look lists the files that appeared after the first: only the .ps file joins the
    // data list and only the .rtf file joins the reports list, so the .txt file is skipped.
    w.menuDialog()->lookAtFolders();
    QListWidget* data = w.menuDialog()->recentList(app::FileGroup::DataFiles);
    QCOMPARE(data->count(), 1);
    QCOMPARE(data->item(0)->text(), QString("new.ps"));
    QCOMPARE(w.menuDialog()->recentList(app::FileGroup::Reports)->count(), 1);
    // An unreadable (vanished) folder is dropped quietly.
    std::filesystem::remove_all(dir_ + "reports");
    w.menuDialog()->lookAtFolders();
    QCOMPARE(data->count(), 1);
  }

  void luxatorModeKeepsTheMainWindowSmallAndMinimised() {
    // pmode is set before initialise; with it, the single fake port 0 is listed as "USB-COM"
    // instead of COM1.
    app::settings().pmode = 1;
    qputenv("TNV_FAKE_PORTS", "0");
    gui::MainWindow w;
    w.initialise();
    QCOMPARE(w.menuDialog()->portList()->itemText(0), QString("USB-COM"));
    // showForRun, not show, applies the mode: the window ends up minimised and at most 60 pixels
    // wide.
    w.showForRun();
    QVERIFY(w.isMinimized());
    QVERIFY(w.width() <= 60);
  }

  void progressDialogIsAWindowWithCancel() {
    gui::QtHost host;
    auto progress = host.openProgress("Kalorin Speicher lesen", "Gerät wird gesucht");
    progress->setPercent(42);
    // pump lets Qt process pending events, so the dialog is shown with the value 42 before it is
    // looked up among the top-level widgets.
    progress->pump();
    QProgressDialog* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<QProgressDialog*>(top); p && p->isVisible()) dialog = p;
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Kalorin Speicher lesen"));
    QCOMPARE(dialog->value(), 42);
    screenshot(*dialog, "progress");
  }
};

// Builds the QApplication that these widget tests need and runs every private slot in declaration
// order.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
