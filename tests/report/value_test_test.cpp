// The value test: the limits of DIN VDE 0100 on circuits, the field preparation, the dialog's
// model, Test record with its run state and write back, and its place in a fill and a batch job.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "app/commands.h"
#include "app/front_end.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/data_writer.h"
#include "report/data_record_source.h"
#include "report/form_files.h"
#include "report/support/fill_fixture.h"
#include "report/valuetest/installation_limits.h"
#include "report/valuetest/next_step.h"
#include "report/valuetest/prepare_fields.h"
#include "report/valuetest/value_test.h"
#include "report/valuetest/value_test_form.h"

namespace report::valuetest {
namespace {

using Values = std::map<int, std::string>;

data::FieldTable tableOf(const Values& values) {
  data::FieldTable t;
  for (const auto& [n, v] : values) t.set(n, v);
  return t;
}

// Lists, in ascending order, the fields among all kFieldSlots slots that carry the value-test
// mark, so an expected list can be compared directly.
std::vector<int> markedFields(const data::FieldTable& t) {
  std::vector<int> out;
  for (int n = 0; n < data::kFieldSlots; ++n)
    if (t.mark(n) & data::kMarkValueTest) out.push_back(n);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Limit tables and checks

TEST(InstallationLimits, Tables) {
  // 2 lies between the 1,5 and 2,5 rows and gets 16, like 1,5, so a cross-section between two rows
  // is looked up in the row below it.
  EXPECT_EQ(LargestRatingForCable(1.5), 16);
  EXPECT_EQ(LargestRatingForCable(2), 16);
  EXPECT_EQ(LargestRatingForCable(2.5), 20);
  EXPECT_EQ(LargestRatingForCable(0.5), 6);  // below every row: the first one
  EXPECT_EQ(LargestRatingForCable(300), 400);
  // AllowedRating maps a fuse type and a current to a rating: type B allows 13 at 70 A, 16 at 85 A
  // and 0 at 5 A. An unknown type gives a value that tests false.
  EXPECT_EQ(AllowedRating("B", 70), 13);
  EXPECT_EQ(AllowedRating("B", 85), 16);
  EXPECT_EQ(AllowedRating("B", 5), 0);
  EXPECT_EQ(AllowedRating("gL04", 10000), 63);  // the type has no larger ratings
  EXPECT_EQ(AllowedRating("K", 10000), 160);
  EXPECT_FALSE(AllowedRating("LS B 16A", 100));
}

// One circuit-check row: the input fields, the fields expected to carry the mark afterwards in
// ascending order, and the expected outcome.
struct LimitCase {
  const char* name;
  Values in;
  std::vector<int> marked;
  Outcome outcome;
};

TEST(InstallationLimits, CircuitRules) {
  const LimitCase cases[] = {
      {"NYM-J 1,5 mm2 with 20 A", {{502, "NYM-J"}, {504, "1,5"}, {506, "20"}}, {506}, Outcome::Failed},
      {"NYM-J 1,5 mm2 with 16 A", {{502, "NYM-J"}, {504, "1,5"}, {506, "16"}}, {}, Outcome::Passed},
      {"nym in small letters", {{502, "nym-o"}, {504, "0,5"}, {506, "10 A"}}, {506}, Outcome::Failed},
      {"other cables are not checked", {{502, "NYY-J"}, {504, "1,5"}, {506, "20"}}, {}, Outcome::Passed},
      {"B 16 A with Ik 70 A", {{505, "B"}, {506, "16"}, {109, "3,2 Ohm"}, {110, "70 A"}}, {109, 110}, Outcome::Failed},
      {"B 16 A with Ik 85 A", {{505, "B"}, {506, "16"}, {109, "2,7 Ohm"}, {110, "85 A"}}, {}, Outcome::Passed},
      {"Ik from 230 V and 1,15 Ohm is 200 A: B 35 passes",
       {{505, "B"}, {506, "35"}, {107, "230"}, {109, "1,15"}}, {}, Outcome::Passed},
      {"Ik 192 A from 230 V and 1,2 Ohm is too small for B 40",
       {{505, "B"}, {506, "40"}, {107, "230"}, {109, "1,2"}}, {109, 110}, Outcome::Failed},
      {"line impedance: C 16 with 150 A", {{505, "C"}, {506, "16"}, {111, "1,5 Ohm"}, {128, "150 A"}}, {111, 128},
       Outcome::Failed},
      {"line from voltage and impedance", {{505, "gL5"}, {506, "80"}, {107, "400 V"}, {111, "0,8 Ohm"}}, {},
       Outcome::Passed},
      {"a fuse type not in the table", {{505, "LS B 16A"}, {506, "16"}, {110, "20 A"}}, {}, Outcome::Passed},
      {"insulation 499000 Ohm", {{112, "499000"}}, {112}, Outcome::Failed},
      {"insulation 500000 Ohm", {{112, "500000"}}, {}, Outcome::Passed},
      {"insulation 0,4 MOhm", {{112, "0,4 MOhm"}}, {112}, Outcome::Failed},
      {"insulation >500 MOhm", {{112, ">500 MOhm"}}, {}, Outcome::Passed},
      {"touch voltage at UL", {{103, "52 V"}, {105, "50 V"}, {117, "50 V"}}, {103, 105}, Outcome::Failed},
      {"touch voltage below UL", {{103, "3,2 V"}, {105, "49 V"}, {117, "50 V"}}, {}, Outcome::Passed},
      {"trip current at the rated one", {{102, "30 mA"}, {106, "30 mA"}}, {106}, Outcome::Failed},
      {"trip current below the rated one", {{102, "30 mA"}, {106, "21,5 mA"}}, {}, Outcome::Passed},
      {"selective RCD 0,15 s", {{101, "S"}, {104, "0,15 s"}}, {104}, Outcome::Failed},
      {"selective RCD 0,3 s", {{101, "S"}, {104, "0,3 s"}}, {}, Outcome::Passed},
      {"selective RCD 0,5 s", {{101, "SRCD"}, {104, "500 ms"}}, {104}, Outcome::Failed},
      {"normal RCD 0,3 s", {{101, "N"}, {104, "0,3 s"}}, {104}, Outcome::Failed},
      {"normal RCD 18,4 ms", {{101, "N"}, {104, "18,4 ms"}}, {}, Outcome::Passed},
      {"other RCD 0,2 s", {{101, "O"}, {104, "0,2"}}, {104}, Outcome::Failed},
      {"RCD type not named", {{101, "RCD"}, {104, "0,9 s"}}, {}, Outcome::Passed},
      {"unreadable values are not checked",
       {{502, "NYM"}, {504, "---"}, {506, "viel"}, {112, "Ohm"}, {104, ""}, {101, "N"}}, {}, Outcome::Passed},
  };
  for (const auto& c : cases) {
    data::FieldTable t = tableOf(c.in);
    // The check marks fields in the table it is given. The case of 192 A marks 110 even though
    // only 109 was given, so a derived value can mark a field that holds no text.
    EXPECT_EQ(CheckInstallationLimits(t), c.outcome) << c.name;
    EXPECT_EQ(markedFields(t), c.marked) << c.name;
    for (const auto& [n, v] : c.in) EXPECT_EQ(t.get(n), v) << c.name << ": the value stays as it was";
  }
}

TEST(InstallationLimits, TesterResultsOfVersion4AndAnythingOfVersion5) {
  // The outcome follows the tester's judgement fields: the single "F" fails the record and marks
  // only 104. A judgement with no measured value gives NotTested, and field 201 alone does not
  // count as a measurement while 114 does.
  data::FieldTable t = tableOf({{103, "3,2 V"}, {327, "OK"}, {104, "18 ms"}, {328, "F"}, {109, "0,4 Ohm"},
                                {112, ">500 MOhm"}, {342, ""}});
  EXPECT_EQ(CheckTesterResults(t), Outcome::Failed);
  EXPECT_EQ(markedFields(t), std::vector<int>{104});
  t = tableOf({{103, "3,2 V"}, {327, "OK"}});
  EXPECT_EQ(CheckTesterResults(t), Outcome::Passed);
  t = tableOf({{327, "F"}});
  EXPECT_EQ(CheckTesterResults(t), Outcome::NotTested);
  EXPECT_EQ(CheckAnythingMeasured(tableOf({{201, "24"}})), Outcome::NotTested);
  EXPECT_EQ(CheckAnythingMeasured(tableOf({{114, "x"}})), Outcome::Passed);
}

// ---------------------------------------------------------------------------------------------
// Tables, preparation and the dialog's model, with private settings

class ValueTestWorld : public test::FillFixture {
 protected:
  // Each test runs in the fixture's folder with fresh start options and settings, an ini file
  // inside that folder, an empty data model and the value test installed again.
  void SetUp() override {
    FillFixture::SetUp();
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);  // record edit files land here
    platform::makeDirs(dir_ + "/config");
    app::session().options = app::StartOptions{};
    // Four word lists that the dialog offers. "NYM-J" being first in the second list is why
    // selecting index 0 of control 3006 picks it later.
    app::session().wordLists = app::ValueTestWordLists{{"K\xfc" "che", "Bad"}, {"NYM-J", "NYY-J"}, {"3", "5"},
                                                       {"1,5", "2,5"}};
    app::settings() = app::Settings{};
    app::settings().iniPath = dir_ + "/TARNOVW.INI";
    data::model().clear();
    InstallValueTest();
  }
  // Clears every hook and runner a test may have set, so no lambda that captures a finished test's
  // locals stays registered for the next test. Then it restores the folder.
  void TearDown() override {
    data::setProducerHook(nullptr);
    data::setValueTestHook(nullptr);
    SetValueTestHook(nullptr);
    setValueTestRunner(nullptr);
    setNextStepRunner(nullptr);
    data::model().clear();
    app::session().options = app::StartOptions{};
    app::session().wordLists = {};
    std::filesystem::current_path(oldDir_);
    FillFixture::TearDown();
  }

  // Reads a key from the program's section of the private ini file, up to 250 characters.
  static std::string setting(const char* key) { return app::MyReadProfileStr(app::kSection, key, 250, false); }

  // Loads a data file image; a batch job takes every record and fields up to 550.
  void load(const std::string& bytes, int filterIndex, bool batch) {
    // A batch data file in the start options makes the run a batch job. The batch test relies on
    // this to go without the dialog.
    if (batch) app::session().options.batchDataFile = dir_ + "/daten.pt";
    ASSERT_EQ(data::model().setImage(bytes, filterIndex), data::DataModel::ImageResult::Ok);
  }

  // The folder that was current before SetUp changed it. TearDown changes back to it.
  std::filesystem::path oldDir_;
};

// KALORIN C circuits in the default layout (version 2): fields 1..27 become 101..127.
std::string circuits(const std::vector<Values>& records) {
  // Each map becomes one record, and std::map keeps its fields in ascending number order.
  data::DataFileWriter w("VDE0101", "2.04");
  for (const auto& r : records) {
    w.record();
    for (const auto& [n, v] : r) w.field(n, v);
  }
  return w.bytes();
}

// A complete circuit: NYM-J 1,5 mm² behind B 16 A, loop 0,42 Ohm, RCD 30 mA.
Values goodCircuit(const char* name) {
  // Under the version 2 mapping, field 26 becomes 126, the circuit name the form shows. The loop
  // value of 0,42 Ohm and the 548 A are well above the 85 A that B 16 needs.
  return {{1, "N"},         {2, "30 mA"},  {3, "3,2 V"},   {4, "18,4 ms"}, {6, "21,5 mA"}, {7, "230 V"},
          {8, "50 Hz"},     {9, "0,42 Ohm"}, {10, "548 A"}, {12, ">500 MOhm"}, {13, "500 V"}, {17, "50 V"},
          {26, name},       {501, "K\xfc" "che"}, {502, "NYM-J"}, {503, "3"}, {504, "1,5"}, {505, "B"},
          {506, "16"},      {507, "40"}};
}

TEST_F(ValueTestWorld, GroupsByKindAndVersion) {
  // Kind 9 has no group, so GroupFor returns -1 for it.
  EXPECT_EQ(GroupFor(0, "", 0), kInstallation);
  EXPECT_EQ(GroupFor(1, "2.0", 0), kInstallation);
  EXPECT_EQ(GroupFor(1, "4.01", 4), kKaloCVersion4);
  EXPECT_EQ(GroupFor(1, "5.0", 5), kKaloCVersion5);
  EXPECT_EQ(GroupFor(4, "", 0), kApplianceUser);
  EXPECT_EQ(GroupFor(8, "4.0", 0), kApplianceVersion4);
  EXPECT_EQ(GroupFor(15, "S4_1.0", 0), kDoranex4User);
  EXPECT_EQ(GroupFor(11, "", 0), kMedicalUser);
  EXPECT_EQ(GroupFor(9, "", 0), -1);
  // A group table ties a dialog number and title to entries. Each entry names a control, a field,
  // its list words and possibly a default settings key.
  const GroupTable g0 = GroupTableOf(kInstallation);
  EXPECT_EQ(g0.dialog, 3000);
  EXPECT_EQ(g0.title, "VDE0100 Tabelle");
  ASSERT_EQ(g0.entries[2].control, 3006);
  EXPECT_EQ(g0.entries[2].words.size(), 2u);  // list "A"
  EXPECT_EQ(GroupTableOf(kKaloCVersion4).dialog, 3001);
  EXPECT_EQ(GroupTableOf(kApplianceUser).entries.size(), 12u);
  EXPECT_EQ(GroupTableOf(kMedicalUser).entries[2].field, 61);
  // Groups 2 and 3 remember only the order number and the test interval.
  int keyed = 0;
  // Counts the entries that have a default settings key. An empty key means the entry remembers no
  // default.
  for (const Entry& e : GroupTableOf(kDoranex4User).entries) keyed += !e.defaultKey.empty();
  EXPECT_EQ(keyed, 2);
}

TEST_F(ValueTestWorld, PrepareFieldsCopiesSourcesAndFillsDefaults) {
  const GroupTable g = GroupTableOf(kApplianceUser);
  data::FieldTable t = tableOf({{301, "A-2019-031"}, {51, "alt"}, {303, "-"}, {28, "Huber"}, {27, "WZ-1"}});
  // Copy moves each entry's source field into its field: 301 overwrites "alt" in 51, the "-" in
  // 303 empties 28, and 27 keeps its value.
  PrepareFields(g, t, PrepareMode::Copy);
  EXPECT_EQ(t.get(51), "A-2019-031");
  EXPECT_EQ(t.get(28), "");  // "-" in the source field empties it
  EXPECT_EQ(t.get(27), "WZ-1");

  // The stored customer name carries spaces that are trimmed when it becomes a default. The "nie"
  // under F700_IDN is not used, because 27 is already filled.
  app::MyWriteProfile(app::kSection, "F700_KNAME", "  Schreinerei Huber ");
  app::MyWriteProfile(app::kSection, "F700_IDN", "nie");
  PrepareFields(g, t, PrepareMode::Defaults);
  EXPECT_EQ(t.get(28), "Schreinerei Huber");
  EXPECT_EQ(t.get(27), "WZ-1");   // only empty fields take a default
  EXPECT_EQ(t.get(312), "24");    // the test interval without a setting
  app::MyWriteProfile(app::kSection, "F100_PPERIOD", "12");
  // A fresh table for the installation group shows that a stored F100_PPERIOD replaces the
  // built-in 24.
  data::FieldTable c;
  PrepareFields(GroupTableOf(kInstallation), c, PrepareMode::Defaults);
  EXPECT_EQ(c.get(201), "12");
}

TEST_F(ValueTestWorld, FormShowsTheFieldsAndReadsThemBack) {
  data::FieldTable t = tableOf({{126, "K\xfc" "che Herd"}, {501, "Keller"}, {502, "NYM-J"}, {504, "4"},
                                {505, ""}, {506, "16A"}, {109, "0,42 Ohm"}, {507, "40"}});
  // Marks set before the dialog opens show as marked controls: 109 on 3011 and 502 on 3006.
  t.setMark(109, data::kMarkValueTest);
  t.setMark(502, data::kMarkValueTest);
  ValueTestForm form(GroupTableOf(kInstallation), t, 3);
  EXPECT_EQ(form.find(3004)->text, "K\xfc" "che Herd");
  EXPECT_EQ(form.find(3005)->text, "Keller");  // not in list "O": shown as it is
  EXPECT_EQ(form.find(3005)->selection, -1);
  EXPECT_EQ(form.find(3006)->selection, 0);    // "NYM-J" of list "A"
  EXPECT_EQ(form.find(3008)->text, "4");       // kept although list "Q" lacks it
  EXPECT_EQ(form.find(3009)->selection, 2);    // no fuse type: "B" preselected
  EXPECT_EQ(form.find(3009)->text, "B/E (L) <0,2s/0,4s");
  EXPECT_EQ(form.find(3010)->text, "16A");     // starts with a digit: shown
  EXPECT_EQ(form.find(3010)->selection, -1);
  EXPECT_TRUE(form.find(3011)->marked);
  EXPECT_TRUE(form.find(3006)->marked);
  form.listOpened(3006);
  EXPECT_FALSE(form.find(3006)->marked);  // the normal font comes back

  form.select(3009, 3);                                   // "C (G/U) ..."
  form.setText(3010, "20");
  form.setText(3007, "5");
  form.setText(3004, "versucht");                         // text only: stays
  form.setText(3212, " 12 ");
  // Accepting writes each control back into its field. A chosen list entry stores its stored text,
  // "C" rather than the shown label. The " 12 " typed into 3212 is trimmed into 201 and also saved
  // as F100_PPERIOD.
  form.accept(kAuto);
  EXPECT_EQ(form.answer(), kAuto);
  EXPECT_EQ(t.get(505), "C");      // the stored text of the chosen fuse type
  EXPECT_EQ(t.get(506), "20");
  EXPECT_EQ(t.get(503), "5");
  EXPECT_EQ(t.get(126), "K\xfc" "che Herd");
  EXPECT_EQ(t.get(201), "12");
  EXPECT_EQ(t.get(501), "Keller");
  EXPECT_EQ(setting("F100_PPERIOD"), "12");

  // A typed text equal to a shown text stores that word's stored text.
  data::FieldTable u;
  ValueTestForm typed(GroupTableOf(kInstallation), u);
  EXPECT_EQ(typed.find(3010)->text, "10");  // nothing stored: "10" preselected
  // The typed text equals the shown label of entry "K", so 505 gets "K", and 506 keeps the
  // preselected "10".
  typed.setText(3009, "K <0,1s");
  typed.accept(kOk);
  EXPECT_EQ(u.get(505), "K");
  EXPECT_EQ(u.get(506), "10");

  data::FieldTable v = tableOf({{501, "Keller"}});
  // Cancelling discards the "Dach" typed into 3005.
  ValueTestForm cancelled(GroupTableOf(kInstallation), v);
  cancelled.setText(3005, "Dach");
  cancelled.cancel();
  EXPECT_EQ(cancelled.answer(), kCancelled);
  EXPECT_EQ(v.get(501), "Keller");
}

TEST_F(ValueTestWorld, TesterJudgedGroupsReadTheirShownTextsBack) {
  data::FieldTable t = tableOf({{501, " Flur "}, {109, " 0,42 Ohm "}, {506, "16A"}});
  // Some controls are read-only in a tester-judged group. On accept, the shown texts still go back
  // trimmed: " Flur " and " 0,42 Ohm " lose their spaces, and "16A" stays as it is.
  ValueTestForm form(GroupTableOf(kKaloCVersion4), t);
  EXPECT_FALSE(ValueTestForm::editable(*form.find(3010)->entry));
  EXPECT_TRUE(ValueTestForm::editable(*form.find(3005)->entry));
  form.accept(kOk);
  EXPECT_EQ(t.get(501), "Flur");
  EXPECT_EQ(t.get(109), "0,42 Ohm");
  EXPECT_EQ(t.get(506), "16A");
}

// ---------------------------------------------------------------------------------------------
// Test record

TEST_F(ValueTestWorld, BatchJobChecksWithoutDialogAndWarnsOnce) {
  Values bad = goodCircuit("Herd");
  bad[506] = "20";        // too large for 1,5 mm²
  bad[10] = "70 A";       // and B 20 does not trip at 70 A
  Values alsoBad = goodCircuit("Bad");
  alsoBad[12] = "0,3 MOhm";
  // Three circuits in a batch job; the runner fails the test if the dialog ever opens.
  load(circuits({goodCircuit("Flur"), bad, alsoBad}), 2, true);
  setValueTestRunner([](ValueTestForm&) { FAIL() << "no dialog in a batch job"; });
  ValueTest& vt = TheValueTest();
  vt.beginRun(nullptr);

  data::model().parseRecord(0);
  EXPECT_EQ(vt.TestRecord(0), kAuto);
  EXPECT_EQ(data::model().fields().get(202), "OK");
  EXPECT_TRUE(markedFields(data::model().fields()).empty());
  EXPECT_TRUE(shown().empty());

  data::model().parseRecord(1);
  EXPECT_EQ(vt.TestRecord(1), kAuto);
  // Field 202 gets the record's result, "OK" for the good circuit and "F" here, and 520 also gets
  // "F". The marks fall on 506 for the cable and on 109 and 110 for the short circuit.
  EXPECT_EQ(markedFields(data::model().fields()), (std::vector<int>{109, 110, 506}));
  EXPECT_EQ(data::model().fields().get(202), "F");
  EXPECT_EQ(data::model().fields().get(520), "F");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Werte werden zum Teil als inkorrekt gekennzeichnet.");

  data::model().parseRecord(2);
  EXPECT_EQ(vt.TestRecord(2), kAuto);
  EXPECT_EQ(markedFields(data::model().fields()), std::vector<int>{112});
  EXPECT_EQ(shown().size(), 1u);  // once per fill
  // Accepting incorrect values is kept in the run state, which is why the third record's failure
  // shows no second message.
  EXPECT_TRUE(vt.state().incorrectAccepted);
}

TEST_F(ValueTestWorld, InteractiveQuestionsSendTheUserBackToTheDialog) {
  // Outside a batch job a default KALORIN C record has no fields above 500: the user enters the
  // place, the cable and the fuse in the dialog.
  Values fails = goodCircuit("Bad");
  fails[17] = "2 V";  // touch voltage above UL
  load(circuits({goodCircuit("Herd"), fails, goodCircuit("Flur")}), 2, false);

  int shownDialogs = 0;
  // Answers for the four dialogs in order: two for record 0, because its first one leaves
  // everything empty, and two for record 1, because "no" to the incorrect question reopens the
  // dialog. Record 2 under Auto opens none.
  const std::vector<Answer> choices = {kOk, kOk, kAuto, kAuto};
  setValueTestRunner([&](ValueTestForm& form) {
    ASSERT_LT(static_cast<size_t>(shownDialogs), choices.size());
    if (shownDialogs > 0) {  // the first time the user leaves everything empty
      form.setText(3005, "Keller");
      form.select(3006, 0);
      form.setText(3007, "3");
      form.setText(3008, "1,5");
      form.select(3009, 2);
      form.setText(3010, "16");
      form.setText(3019, "40");
    }
    form.accept(choices[static_cast<size_t>(shownDialogs++)]);
  });
  ValueTest& vt = TheValueTest();
  vt.beginRun(nullptr);

  answer("no");  // "nicht vollständig": back to the dialog
  EXPECT_EQ(vt.TestRecord(0), kOk);
  EXPECT_EQ(shownDialogs, 2);
  ASSERT_EQ(shown().size(), 1u);
  // The question text is UTF-8: "\xc3\xa4" is the ä of "vollständig".
  EXPECT_EQ(shown()[0], "Werte wurden nicht vollst\xc3\xa4ndig eingegeben.\nWeiter?");
  EXPECT_EQ(data::model().fields().get(505), "B");
  EXPECT_EQ(data::model().fields().get(202), "OK");
  EXPECT_NE(data::model().image().find("505,B"), std::string::npos);  // written back

  answer("no");   // "inkorrekt": back to the dialog, which takes Auto again
  answer("yes");  // then yes under Auto: no more questions for such values
  EXPECT_EQ(vt.TestRecord(1), kAuto);
  EXPECT_EQ(shownDialogs, 4);
  ASSERT_EQ(shown().size(), 3u);
  EXPECT_EQ(shown()[1], "Werte werden zum Teil als inkorrekt gekennzeichnet.\nWeiter?");
  EXPECT_EQ(shown()[2], shown()[1]);
  EXPECT_TRUE(vt.state().incorrectAccepted);
  // The UL of 2 V in 117 is below the 3,2 V in 103, so only 103 is marked.
  EXPECT_EQ(markedFields(data::model().fields()), (std::vector<int>{103}));

  answer("yes");  // Auto: no dialog, but the empty fields are asked about once more
  EXPECT_EQ(vt.TestRecord(2), kAuto);
  EXPECT_EQ(shownDialogs, 4);
  ASSERT_EQ(shown().size(), 4u);
  EXPECT_EQ(shown()[3], shown()[0]);
  EXPECT_TRUE(vt.state().incompleteAccepted);
  EXPECT_EQ(data::model().fields().get(202), "OK");

  vt.beginRun(nullptr);  // a new fill starts afresh
  EXPECT_EQ(vt.state().answer, kCancelled);
  EXPECT_FALSE(vt.state().incorrectAccepted);
  EXPECT_FALSE(vt.state().incompleteAccepted);
}

TEST_F(ValueTestWorld, CancelLeavesTheImageAsItWas) {
  load(circuits({goodCircuit("Flur")}), 2, false);
  // A copy of the image from before the run. A cancel must leave it unchanged byte for byte and
  // must not set changed.
  const std::string before(data::model().image());
  setValueTestRunner([](ValueTestForm& form) {
    form.setText(3005, "Dach");
    form.cancel();
  });
  TheValueTest().beginRun(nullptr);
  EXPECT_EQ(TheValueTest().TestRecord(0), kCancelled);
  EXPECT_EQ(data::model().image(), before);
  EXPECT_FALSE(data::model().changed);
}

TEST_F(ValueTestWorld, EditedValuesGoBackIntoTheImage) {
  data::DataFileWriter w("VDE0701", "");
  w.record().field(2, std::string(40, '0')).field(60, "WZ-0815").field(61, "Huber").field(301, "A-17");
  load(w.bytes(), 3, false);
  data::model().setFileKind(data::kDoranex0701_0702);
  app::MyWriteProfile(app::kSection, "F700_ORT", "Rosenheim");
  setValueTestRunner([](ValueTestForm& form) {
    EXPECT_EQ(form.group().dialog, 3200);
    EXPECT_EQ(form.find(3201)->text, "A-17");      // copied from its source field
    EXPECT_EQ(form.find(3206)->text, "Rosenheim");  // the remembered default
    EXPECT_EQ(form.find(3211)->text, "WZ-0815");
    form.setText(3202, "K-4711");
    form.accept(kOk);
  });
  data::model().parseRecord(0);
  // This mark is set by hand to show that the run removes it.
  data::model().fields().setMark(27, data::kMarkValueTest);
  TheValueTest().beginRun(nullptr);
  EXPECT_EQ(TheValueTest().TestRecord(0), kOk);
  EXPECT_TRUE(markedFields(data::model().fields()).empty());  // appliances carry no marks
  EXPECT_TRUE(data::model().changed);
  // The order number typed into 3202 is also remembered under F700_KNUMMER.
  EXPECT_EQ(setting("F700_KNUMMER"), "K-4711");
  // The next parse copies the values back from their source fields.
  data::model().forgetCurrentRecord();
  // After the record is forgotten, getField parses it again from the image, so these values show
  // what the accepted dialog wrote into it.
  EXPECT_EQ(data::model().getField(1, 50), "K-4711");
  EXPECT_EQ(data::model().getField(1, 31), "Rosenheim");
  EXPECT_EQ(data::model().getField(1, 302), "K-4711");
  EXPECT_EQ(data::model().getField(1, 303), "Huber");
}

TEST_F(ValueTestWorld, NoValueTestInTheGuidedTestOrForThe204) {
  load(circuits({goodCircuit("Flur")}), 2, true);
  // Setting pmode to 1, or choosing the kKalo204 file kind, makes TestRecord return kCancelled at
  // once, even in a batch job.
  app::settings().pmode = 1;
  EXPECT_EQ(TheValueTest().TestRecord(0), kCancelled);
  app::settings().pmode = 0;
  data::model().setFileKind(data::kKalo204);
  EXPECT_EQ(TheValueTest().TestRecord(0), kCancelled);
}

// ---------------------------------------------------------------------------------------------
// In a fill

const char* kCircuitForm =
    "{\\rtf1 ##V101 ##VT1 {\\v ##B}{\\v #@(126,20)}Kreis {\\v #@(506,5)}In {\\v #@(109,10)}Zs {\\v #@(202,5+)}E {\\v ##C}}";

TEST_F(ValueTestWorld, BatchFillMarksFailedValuesInTheReport) {
  Values bad = goodCircuit("Herd");
  bad[506] = "20";
  bad[10] = "70 A";
  load(circuits({goodCircuit("Flur"), bad}), 2, true);
  data::model().selection().assign(2, true);
  DataRecordSource source;
  FillRequest request;
  request.valueTest = &TheValueTest();
  test::writeAll(templatePath(), kCircuitForm);
  request.templatePath = templatePath();
  request.reportPath = reportPath();
  request.header = &header_;
  request.systemDateFormat = "dd.MM.yyyy";
  // allShown is printed on failure to show which message stopped the fill.
  ASSERT_TRUE(FillReport(source, request)) << allShown();
  const std::string out = test::flat(test::readAll(reportPath()));
  EXPECT_NE(out.find("{\\v #@(506,5)}16"), std::string::npos) << out;
  EXPECT_NE(out.find("{\\v #@(202,5+)}OK"), std::string::npos) << out;
  EXPECT_NE(out.find("{\\v #@(506,5)}\\uldb 20"), std::string::npos) << out;
  EXPECT_NE(out.find("{\\v #@(109,10)}\\uldb 0,42 Ohm"), std::string::npos) << out;
  EXPECT_NE(out.find("{\\v #@(202,5+)}F"), std::string::npos) << out;
  EXPECT_EQ(allShown(), "Werte werden zum Teil als inkorrekt gekennzeichnet.\n---\n");
}

TEST_F(ValueTestWorld, CancelStopsTheFillAndKeepsTheImage) {
  load(circuits({goodCircuit("Flur"), goodCircuit("Herd")}), 2, false);
  const std::string before(data::model().image());
  const std::string secondLine(data::model().recordLine(1));
  int dialogs = 0;
  // The first dialog accepts an edit and the second cancels. The fill then stops, no report file
  // is written, and only the first record's line in the image changes.
  setValueTestRunner([&](ValueTestForm& form) {
    if (dialogs++ == 0) {
      form.setText(3005, "Dach");
      form.accept(kOk);
    } else {
      form.setText(3005, "Keller");
      form.cancel();
    }
  });
  DataRecordSource source;
  TranRtfOptions options;
  options.chooseFiles = false;
  test::writeAll(templatePath(), kCircuitForm);
  options.templatePath = templatePath();
  options.reportPath = reportPath();
  // TranRtfFile reaches the value test through this hook rather than through an options field.
  SetValueTestHook(&TheValueTest());
  EXPECT_FALSE(TranRtfFile(source, options));
  EXPECT_EQ(shown().back(), "Erstellung der RTF-Datei wurde beendet.");
  EXPECT_FALSE(platform::fileExists(reportPath()));
  // The first record took its edit; the cancelled one is as it was.
  const std::string_view image = data::model().image();
  EXPECT_NE(image, before);
  EXPECT_NE(image.find("501,Dach"), std::string::npos);
  EXPECT_EQ(image.find("Keller"), std::string::npos);
  EXPECT_EQ(data::model().recordLine(1), secondLine);
}

// ---------------------------------------------------------------------------------------------
// The next step

TEST_F(ValueTestWorld, NextStepOffersWorkbooksExceptForThe204) {
  NextStepChoice c(1);
  EXPECT_TRUE(c.enabled(kStepNewWorkbook));
  c.press(kStepAppendWorkbook);
  EXPECT_EQ(c.chosen(), kStepAppendWorkbook);

  NextStepChoice k204(9);
  EXPECT_FALSE(k204.enabled(kStepNewWorkbook));
  EXPECT_FALSE(k204.enabled(kStepAppendWorkbook));
  // Kind 9 disables both workbook steps. Pressing one leaves the choice unfinished, and cancel
  // then ends it with -1.
  k204.press(kStepNewWorkbook);  // disabled: nothing happens
  EXPECT_FALSE(k204.finished());
  k204.press(kStepCancel);
  EXPECT_EQ(k204.chosen(), -1);
  EXPECT_FALSE(NextStepChoice(-1).enabled(kStepNewWorkbook));
}

TEST_F(ValueTestWorld, NextStepCommandPostsTheChoice) {
  load(circuits({goodCircuit("Flur")}), 2, false);
  std::vector<int> ran;
  app::RegisterCommand(kStepFillForm, [&] { ran.push_back(kStepFillForm); });
  app::RegisterCommand(kStepNewWorkbook, [&] { ran.push_back(kStepNewWorkbook); });
  app::RegisterCommand(app::kCmdNextStep, NextStepCommand);
  // answer supplies the button text that the next-step choice reads, so the command leads to
  // kStepNewWorkbook. The front end's loop must run for the posted work to execute, and the quit
  // posted afterwards ends that loop.
  answer("In einer neuen Excel-Mappe speichern");
  app::RunCommand(app::kCmdNextStep);
  app::frontEnd().post([] { app::frontEnd().quit(0); });
  app::frontEnd().run();
  EXPECT_EQ(ran, std::vector<int>{kStepNewWorkbook});
}

}  // namespace
}  // namespace report::valuetest
