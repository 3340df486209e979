// The test dialog "LUXATOR 5 FUNK/IR" on the desktop, against an in-memory RZTH: values arrive on
// the dialog's ticks, rows show and hide, the result turns "OK" with "end.wav", a failing IDIFF
// plays "false.wav"; and the dialogs it opens (reasons, defects, configuration).
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/settings.h"
#include "data_world.h"
#include "gui/station_dialogs.h"
#include "gui/simple_reading_window.h"
#include "gui/station_sounds.h"
#include "online/limits_dialog.h"
#include "gui/station_window.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "online/fake_tester.h"
#include "online/result_sound.h"
#include "online/simulated_records.h"
#include "platform/clock.h"

using namespace online;
using namespace gui;

class StationWindowTest : public QObject {
  Q_OBJECT

  DataWorld world_;
  // The fake clock starts at 100000; playTest moves it forward so the tester's settling times
  // pass.
  platform::FakeClock clock_{100000};
  std::unique_ptr<testing::FakePorts> ports_;
  // The link is built on the fake ports and the poller on the link; cleanup frees them in reverse
  // order.
  std::unique_ptr<TesterLink> link_;
  std::unique_ptr<RecordPoller> poller_;
  StationRun run_;
  GuidedTestState state_;
  // The names the sound player was asked to play, in order; init routes playback here.
  std::vector<std::string> sounds_;

  // Text of a label or line edit; any other widget gives an empty string.
  static QString shown(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    return {};
  }

  // Plays the plug-in tester's whole test into the window, one record per tick.
  void playTest(StationWindow& window, bool pass) {
    window.dialog().tick();  // the first tick finds the tester
    QVERIFY(ports_->current);
    // Each record replaces the port's pending input before the tick that reads it, so every tick
    // sees exactly one record.
    for (const std::string& record : fullTestSequence(RecordFormat::Rzth, 1234, pass)) {
      clock_.advance(3100);  // the tester's pace: the settling times pass
      ports_->current->input.assign(record.begin(), record.end());
      window.dialog().tick();
    }
  }

  // Answers every cooker/converter question with "Keiner", as the inspector of a plain appliance,
  // or by closing it with Escape.
  void answerQuestionsWithNone(bool escape = false) {
    // Each watcher acts on a single dialog, so the handler arms a new one at its end to catch the
    // next question. A cooker question gets "Keiner" unless escape is set; any other dialog, and
    // the cooker question in escape mode, is rejected.
    questionWatcher_ = whenModalShown([this, escape](QDialog* d) {
      questionsSeen_.push_back(d->objectName().toStdString());
      if (d->objectName() == "cookerQuestion" && !escape) {
        for (auto* b : d->findChildren<QPushButton*>())
          if (b->text() == "Keiner") {
            saveScreenshot(d, "station_cooker_question");
            b->click();
          }
      } else {
        d->reject();
      }
      answerQuestionsWithNone(escape);
    });
  }
  // The frames that end the cooker/converter question at the tester ("C", 13, the touch flags with
  // both question bits, CR).
  size_t questionEndsSent() const {
    const std::string sent = ports_->writtenText();
    size_t count = 0;
    // Looks for "C" followed by 0x0D, then needs a third byte with both top bits set and a fourth
    // byte '\r'. For example "C\x0D\xC0\r" counts and "C\x0D\x40\r" does not. The bounds check
    // keeps a frame cut off at the end from being read past the end. Stepping by one also finds
    // matches that start inside a rejected one.
    for (size_t at = 0; (at = sent.find(std::string("C\x0D", 2), at)) != std::string::npos; ++at)
      if (at + 3 < sent.size() && (static_cast<unsigned char>(sent[at + 2]) & 0xC0) == 0xC0 && sent[at + 3] == '\r')
        ++count;
    return count;
  }
  std::vector<std::string> questionsSeen_;
  // QPointer turns null once the watcher is gone, so cleanup's delete then does nothing.
  QPointer<ModalWatcher> questionWatcher_;  // the test's inspector, gone with the test

  // Every box shows its whole caption (the multi-line ones were cut at the top and bottom).
  static void checkCaptionsWhole(QWidget& window) {
    // Only visible boxes are checked, since hidden rows keep whatever size they have.
    for (auto* box : window.findChildren<QCheckBox*>())
      if (box->isVisible()) QVERIFY2(box->height() >= box->sizeHint().height(), qPrintable(box->text()));
  }


 private Q_SLOTS:
  void init() {
    world_.enter(QTest::currentTestFunction());
    // The registry folder is the config folder next to the world's working directory.
    platform::setRegistryFolderForTesting(std::filesystem::current_path().parent_path().string() + "/config");
    platform::setClockForTesting(&clock_);
    app::MyWriteProfile(app::kSection, "TNAME", "Muster");
    app::MyWriteProfile(app::kSection, "MCOMP", "Prüfstelle Nord");
    app::MyWriteProfile(app::kSection, "MSER", "73Q40212");
    ports_ = std::make_unique<testing::FakePorts>(clock_);
    // Port 0 answers the identification with an RZTH reply, which is how the test ends up with
    // TesterChoice::Rzth.
    ports_->tester(0).idnReply = "KORVALIANT RZTH V48E\r\n";
    link_ = std::make_unique<TesterLink>(*ports_);
    link_->pmode = 1;
    link_->currentPort = 1;
    poller_ = std::make_unique<RecordPoller>(*link_);
    run_ = StationRun{};
    run_.link = link_.get();
    run_.poller = poller_.get();
    run_.startSerial = "GER-1";
    run_.startOrder = "4711";
    state_ = GuidedTestState{};
    sounds_.clear();
    questionsSeen_.clear();
    // Sounds are recorded by name instead of played, so the tests can check which files were
    // chosen.
    setSoundPlayer([this](const std::string& name) { sounds_.push_back(name); });
  }
  // The poller and link hold references to the ports, so they are freed before them, and the clock
  // hook is cleared before the world is left.
  void cleanup() {
    delete questionWatcher_;
    setSoundPlayer(nullptr);
    poller_.reset();
    link_.reset();
    ports_.reset();
    platform::setClockForTesting(nullptr);
    world_.leave();
  }

  void aWholeRzthTestTurnsOkWithTheEndSound() {
    StationWindow window(state_, run_);
    // openTest has to succeed before the window is shown; every test here checks it.
    QVERIFY(window.openTest());
    window.show();
    auto* serial = window.findChild<QLineEdit*>("serial");
    QCOMPARE(serial->text(), QStringLiteral("GER-1"));
    // Before the tester: the LUXATOR 5 rows of a class I test on a plug.
    QVERIFY(window.findChild<QLineEdit*>("value0")->isVisible());
    checkCaptionsWhole(window);
    saveScreenshot(&window, "station_window_new");

    playTest(window, true);
    QCOMPARE(state_.tester, TesterChoice::Rzth);
    QCOMPARE(shown(window.findChild<QLineEdit*>("value0")), QStringLiteral("0.120 Ohm"));
    QCOMPARE(shown(window.findChild<QLabel*>("limit0")), QStringLiteral("max 0.300 Ohm"));
    QCOMPARE(shown(window.findChild<QLabel*>("result0")), QStringLiteral("OK"));
    // value4 is the leakage row that fails in the IDIFF test below.
    QCOMPARE(shown(window.findChild<QLineEdit*>("value4")), QStringLiteral("0.50 mA"));
    QCOMPARE(shown(window.findChild<QLabel*>("result")), QStringLiteral("OK"));
    // The RZTH measures no substitute leakage current here: its row is gone.
    QVERIFY(!window.findChild<QLineEdit*>("value2")->isVisible());
    QCOMPARE(sounds_.back(), std::string("end.wav"));
    checkCaptionsWhole(window);
    saveScreenshot(&window, "station_window_rzth_ok");

    // Save: the question, then the dialog closes with the save code.
    world_.host().addAnswer("ok");
    QTest::mouseClick(window.findChild<QPushButton*>("exit1"), Qt::LeftButton);
    QCOMPARE(window.exitCode(), kExitSave | kSaveFirst);
  }

  void restartingTheMeasurementClearsItsValue() {
    StationWindow window(state_, run_);
    QVERIFY(window.openTest());
    window.show();
    QVERIFY(window.findChild<QPushButton*>("amsImport")->isVisible());
    playTest(window, true);
    QVERIFY(window.findChild<QPushButton*>("mem")->isVisible());  // the RZTH has a memory
    // The slot of the last measurement; restarting acts only on that slot.
    const int slot = state_.currentSlot;
    QVERIFY(slot >= 0);
    const int field = slotInfo(slot).valueField;
    QVERIFY(state_.record.hasText(field));
    // "no" to the restart question leaves the value in place; "yes" then clears that one field.
    world_.host().addAnswer("no");
    QTest::mouseClick(window.findChild<QPushButton*>("restartMeasurement"), Qt::LeftButton);
    QVERIFY(state_.record.hasText(field));
    world_.host().addAnswer("yes");
    QTest::mouseClick(window.findChild<QPushButton*>("restartMeasurement"), Qt::LeftButton);
    QCOMPARE(world_.host().shown().back(), std::string("Messung neu starten?"));
    QVERIFY(!state_.record.hasText(field));
    // The RSL value stays, unless RSL was itself the restarted slot.
    QVERIFY(state_.record.hasText(slotInfo(kSlotRsl).valueField) || slot == kSlotRsl);  // the others stay
  }

  void aFailingIdiffPlaysTheFalseSound() {
    StationWindow window(state_, run_);
    QVERIFY(window.openTest());
    window.show();
    // Armed before the test plays, because the cooker question opens during one of the ticks.
    answerQuestionsWithNone();
    playTest(window, false);
    QCOMPARE(questionsSeen_.front(), std::string("cookerQuestion"));
    // Answering the question sends exactly one frame that ends it to the tester.
    QCOMPARE(questionEndsSent(), size_t{1});
    QCOMPARE(shown(window.findChild<QLabel*>("result4")), QStringLiteral("F"));
    QCOMPARE(shown(window.findChild<QLabel*>("result")), QStringLiteral("F"));
    QVERIFY(std::find(sounds_.begin(), sounds_.end(), "false.wav") != sounds_.end());
    // A failing test plays false.wav and never end.wav.
    QVERIFY(std::find(sounds_.begin(), sounds_.end(), "end.wav") == sounds_.end());
    saveScreenshot(&window, "station_window_rzth_failed");
  }

  // Escape on the cooker/converter question answers "Keiner" and tells the tester, as the button.
  void escapeOnTheCookerQuestionTellsTheTester() {
    StationWindow window(state_, run_);
    QVERIFY(window.openTest());
    window.show();
    answerQuestionsWithNone(true);
    playTest(window, false);
    QCOMPARE(questionsSeen_.front(), std::string("cookerQuestion"));
    QCOMPARE(questionEndsSent(), size_t{1});
    QCOMPARE(shown(window.findChild<QLabel*>("result")), QStringLiteral("F"));
  }

  void savingNothingAndCancelKeepTheDialog() {
    StationWindow window(state_, run_);
    QVERIFY(window.openTest());
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("exit1"), Qt::LeftButton);
    // -1 means the dialog stays open: with nothing measured, saving only shows the message.
    QCOMPARE(window.exitCode(), -1);
    QCOMPARE(world_.host().shown().back(), std::string("Keine Daten zum Speichern."));
    auto* type = window.findChild<QLineEdit*>("type");
    type->setFocus();
    QTest::keyClicks(type, "Bohrer");
    world_.host().addAnswer("cancel");
    QTest::mouseClick(window.findChild<QPushButton*>("exit0"), Qt::LeftButton);
    QCOMPARE(window.exitCode(), -1);
    // "cancel" on exit0 keeps both the dialog and the typed type, which is stored in record field
    // 211.
    QCOMPARE(state_.record.get(211), std::string("Bohrer"));
    QCOMPARE(type->text(), QStringLiteral("Bohrer"));
    auto* serial = window.findChild<QLineEdit*>("serial");
    serial->setFocus();
    serial->clear();
    world_.host().addAnswer("no");
    QTest::mouseClick(window.findChild<QPushButton*>("exit2"), Qt::LeftButton);
    // With the serial emptied, exit2 stops at the missing serial number.
    QCOMPARE(world_.host().shown().back(), std::string("Feld Fabr.No. angeben!"));
  }

  // The program folder's file is used only when it starts with "RIFF" and has a plausible length:
  // 54 bytes is too short, 504 is taken and 200004 is too long. In every other case the built-in
  // resource is used.
  void aSoundFileOverridesOnlyWhenItLooksLikeASound() {
    InstallStationSounds();
    QVERIFY(QFile::exists(":/sounds/end.wav"));
    std::string dir = std::filesystem::current_path().string() + "/prog/";
    platform::makeDirs(dir);
    platform::setProgramDirForTesting(dir);
    QCOMPARE(stationSoundSource("ok.wav"), std::string("qrc:/sounds/ok.wav"));  // none there
    platform::writeFileAtomic(dir + "ok.wav", "RIFF" + std::string(50, 'x'));   // too short
    QCOMPARE(stationSoundSource("ok.wav"), std::string("qrc:/sounds/ok.wav"));
    platform::writeFileAtomic(dir + "ok.wav", "JUNK" + std::string(500, 'x'));  // no "RIFF"
    QCOMPARE(stationSoundSource("ok.wav"), std::string("qrc:/sounds/ok.wav"));
    platform::writeFileAtomic(dir + "ok.wav", "RIFF" + std::string(500, 'x'));
    QCOMPARE(stationSoundSource("ok.wav"), dir + "ok.wav");
    platform::writeFileAtomic(dir + "ok.wav", "RIFF" + std::string(200000, 'x'));  // too long
    QCOMPARE(stationSoundSource("ok.wav"), std::string("qrc:/sounds/ok.wav"));
    platform::setProgramDirForTesting("");
    RemoveStationSounds();
  }

  void theSimpleDialogShowsWhatItReadsAndItsLimits() {
    SimpleReadingState s;
    SimpleLineReader reader;
    SimpleReadingDialog dialog(s, reader, nullptr, true);
    SimpleReadingWindow window(dialog);
    window.show();
    bool purge = false;
    // The same reading line arrives twice; the reader takes the bytes and reports through purge.
    reader.takeBytes(s, "A07012300\r\nA07012300\r\n", &purge);
    EvaluateSimpleTest(s, 0);
    window.refresh();
    QCOMPARE(shown(window.findChild<QLabel*>("value0")), QStringLiteral("1.23 Ohm"));
    // The value is shown, and the overall result is F.
    QCOMPARE(shown(window.findChild<QLabel*>("overall")), QStringLiteral("F"));
    saveScreenshot(&window, "simple_reading");
    // "&Ende" without an ID number: the message, and the dialog stays.
    QTest::mouseClick(window.findChild<QPushButton*>("exit1"), Qt::LeftButton);
    QCOMPARE(world_.host().shown().back(), std::string("Unzulässiger oder leerer Wert."));
    // The code stays -1 while the dialog is open; after an ID is typed, End gives 0 and the ID
    // lands in record field 27.
    QCOMPARE(window.code(), -1);
    QTest::keyClicks(window.findChild<QLineEdit*>("id"), "GER-9");
    QTest::mouseClick(window.findChild<QPushButton*>("exit1"), Qt::LeftButton);
    QCOMPARE(window.code(), 0);
    QCOMPARE(s.record.get(27), std::string("GER-9"));
  }

  void theLimitsEditor() {
    LimitsTable table;
    std::string path = std::filesystem::current_path().string() + "/TARNOVWL1.DAT";
    LimitsDialog limits(table, path);
    LimitsEditorDialog editor(limits, nullptr);
    editor.show();
    saveScreenshot(&editor, "limits_editor");
    auto* rsl = editor.findChild<QLineEdit*>("limit5100");
    rsl->setText("0.4");
    editor.accept();
    // A bare number without a comparison is refused and nothing is written; "<=0.4" is kept in row
    // 0 of column kColumnI and the table file is written.
    QCOMPARE(world_.host().shown().back(), std::string("Unzulässiger Grenzwert. '<' oder '>' und einen Wert eingeben."));
    QVERIFY(!platform::fileExists(path));
    rsl->setText("<=0.4");
    editor.accept();
    QCOMPARE(table.cell(0, kColumnI), std::string("<=0.4"));
    QVERIFY(platform::fileExists(path));
  }

  void theReasonsAndDefectsDialogs() {
    StationWindow window(state_, run_);
    QVERIFY(window.openTest());
    ReasonsDialog reasons(state_, &window);
    reasons.show();
    saveScreenshot(&reasons, "station_reasons");
    // OK without a reason stays; a reason and the confirmation write it into the record.
    reasons.accept();
    // OK without any reason keeps the dialog open and writes nothing.
    QVERIFY(reasons.isVisible());
    QVERIFY(!state_.record.hasText(222));
    reasons.findChild<QCheckBox*>("reason222")->click();
    reasons.findChild<QCheckBox*>("reason224")->click();
    QVERIFY(reasons.findChild<QCheckBox*>("line2")->isChecked());  // the PE line comes with its reason
    // The "yes" answers the confirmation that accept asks for before writing.
    world_.host().addAnswer("yes");
    reasons.accept();
    QCOMPARE(state_.record.get(222), std::string("- Anschlusskabel zu kurz"));
    QCOMPARE(state_.record.get(226), std::string("6"));
    QVERIFY(state_.hardToReach);
    DefectsListDialog defects(state_.record, false, &window);
    auto boxes = defects.findChildren<QCheckBox*>();
    // The defects list has exactly 10 boxes; the third one writes its text into record field 242
    // on accept.
    QCOMPARE(boxes.size(), 10);
    boxes[2]->setChecked(true);
    defects.show();
    saveScreenshot(&defects, "station_defects");
    defects.accept();
    QCOMPARE(state_.record.get(242), std::string("Gefahr vor elektrischen Schlag"));
    {
      StationConfiguration config = window.dialog().currentConfiguration();
      ConfigurationDialog dialog(config, false, &window);
      dialog.show();
      saveScreenshot(&dialog, "station_configuration");
    }
    HelpPictureDialog help(kSlotRsl, &window);
    help.show();
    saveScreenshot(&help, "station_help_rsl");
  }
};

QTEST_MAIN(StationWindowTest)
#include "station_window_test.moc"
