// The test station as an automated test line runs it: the real tarnovw, headless, as a station
// (pmode 1) with a valid limits file, the tester simulator playing an RZTH on a pseudo-terminal,
// and an answer script that works the test dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "online/limits_table.h"
#include "online/test_data_file.h"
#include "station_run_support.h"

namespace online {
namespace {

TEST_F(StationCli, APassingRzthTestIsSavedWithItsValuesAndTheOrderResult) {
  Simulator sim(tmp, {"--online", "rzth", "--repeats", "6", "--interval", "300"});
  ASSERT_FALSE(sim.device().empty());
  auto script = opening("GER-1");
  waits(script, 10);
  add(script, {"press Speichern", "ok", "press Schließen"});
  EXPECT_EQ(run(sim.device(), script), 0) << errText;

  std::string file = platform::readFile(data + "GER-1.pm").value_or("");
  ASSERT_EQ(file.rfind("VDE0LX5,2.01\r\n", 0), 0u) << errText;
  auto records = recordsOf(file);
  ASSERT_EQ(records.size(), 1u);
  auto& r = records[0];
  EXPECT_EQ(r[3], "0.120 Ohm");
  EXPECT_EQ(r[4], "max 0.300 Ohm");
  EXPECT_EQ(r[7], "2.50 MOhm");
  EXPECT_EQ(r[8], "min 1.0 MOhm");
  EXPECT_EQ(r[19], "0.50 mA");
  EXPECT_EQ(r[20], "max 3.5 mA");
  EXPECT_EQ(r[151], "OK");
  EXPECT_EQ(r[157], "OK");
  EXPECT_EQ(r[159], "OK");
  EXPECT_EQ(r[208], "Muster");
  EXPECT_EQ(r[217], "4711");
  EXPECT_EQ(r[320], ansiValueToOem(ansi("Prüfstelle Nord")));  // data files hold OEM text
  std::string ams = platform::readFile(data + "AMS/VDE/4711.vde").value_or("");
  EXPECT_EQ(ams.rfind("1;\r\nErgebnis:OK;\r\nAuftrags-Nr.:4711;\r\nFabr.-Nr.:GER-1;", 0), 0u) << ams;
  EXPECT_NE(errText.find("Sound: end.wav"), std::string::npos) << errText;
}

TEST_F(StationCli, AFailingRzthTestIsSavedAsFailedWithItsDefects) {
  Simulator sim(tmp, {"--online", "rzth", "--fail", "--repeats", "6", "--interval", "300"});
  ASSERT_FALSE(sim.device().empty());
  auto script = opening("GER-2");
  waits(script, 10);
  // Saving a failed appliance offers the defects list.
  add(script, {"press Speichern", "ok", "check Gefahr vor elektrischen Schlag",
               "set Weitere Mängel:=Stecker; gebrochen", "press OK", "press Schließen"});
  EXPECT_EQ(run(sim.device(), script), 0) << errText;

  auto records = recordsOf(platform::readFile(data + "GER-2.pm").value_or(""));
  ASSERT_EQ(records.size(), 1u) << errText;
  auto& r = records[0];
  EXPECT_EQ(r[151], "F");
  EXPECT_EQ(r[159], "F");
  EXPECT_EQ(r[242], "Gefahr vor elektrischen Schlag");
  EXPECT_EQ(r[248], ansiValueToOem(ansi("Weitere Mängel: Stecker, gebrochen")));
  EXPECT_NE(errText.find("Sound: false.wav"), std::string::npos) << errText;
  EXPECT_EQ(platform::readFile(data + "AMS/VDE/4711.vde").value_or("?")[0], '0');
}

TEST_F(StationCli, WithoutATesterTheValuesAreTypedAndAPathInTheSerialNeverLeavesTheDataFolder) {
  auto script = opening("../../draussen");
  // No tester on COM1: the dialog goes on in manual mode; the failed record is saved after the
  // defects list was offered, then its history is shown.
  add(script, {"wait", "set RSL=0.2", "press Speichern", "ok", "press OK", "press Schließen"});
  EXPECT_EQ(run("", script), 0) << errText;
  EXPECT_FALSE(platform::fileExists(tmp + "/draussen.pm"));
  EXPECT_FALSE(platform::fileExists(tmp + "/data/draussen.pm"));
  auto records = recordsOf(platform::readFile(data + ".._.._draussen.pm").value_or(""));
  ASSERT_EQ(records.size(), 1u) << errText;
  EXPECT_EQ(records[0][27], ".._.._draussen");
  EXPECT_EQ(records[0][3], "0.2 Ohm");
  EXPECT_EQ(records[0][210], "1");  // typed in
  EXPECT_EQ(records[0][159], "F");
}

TEST_F(StationCli, SavingNothingHistoryWithoutSerialAndCancelKeepTheDialog) {
  EXPECT_EQ(run("", {"Muster", "press Speichern", "press Historie", "set Typ=Bohrer", "press Schließen", "cancel",
                     "press Historie", "cancel", "press Schließen", "no"}),
            0);
  size_t nothing = errText.find("MsgBox: Keine Daten zum Speichern.");
  size_t noSerial = errText.find("MsgBox: Feld Fabr.No. angeben!");
  size_t changed = errText.find("MsgBox: Daten wurden geändert.\\nAktuellen Datensatz speichern?\nAnswer: cancel");
  EXPECT_NE(nothing, std::string::npos) << errText;
  EXPECT_LT(nothing, noSerial) << errText;
  EXPECT_NE(changed, std::string::npos) << errText;
  EXPECT_NE(errText.find("Action: press Historie", changed), std::string::npos) << errText;  // still open
  EXPECT_EQ(errText.find("Script:"), std::string::npos) << errText;
  EXPECT_TRUE(std::filesystem::is_empty(data));
}

// A read job into a named target fails (exit code 1) when nothing reached the target: the station
// closed without a save, or the simple dialog without a record or without a port.
TEST_F(StationCli, AReadJobThatSavedNothingIsNoSuccess) {
  const std::string target = tmp + "/ziel.pm";
  struct Case {
    int pmode;
    std::vector<std::string> script;
  } cases[] = {{1, {"Muster", "press Schließen"}}, {0, {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(run("", c.script, c.pmode, "/x '" + target + "'"), 1) << c.pmode << errText;
    EXPECT_FALSE(platform::fileExists(target)) << c.pmode;
  }
}

TEST_F(StationCli, ATesterUnpluggedInTheMiddleKeepsWhatWasMeasured) {
  // The tester goes silent after the first steps.
  Simulator sim(tmp, {"--online", "rzth", "--silence-after", "20", "--repeats", "4", "--interval", "300"});
  ASSERT_FALSE(sim.device().empty());
  auto script = opening("GER-5");
  waits(script, 5);
  add(script, {"set Typ=Bohrer", "press Speichern", "ok", "press OK", "press Schließen"});
  EXPECT_EQ(run(sim.device(), script), 0) << errText;
  auto records = recordsOf(platform::readFile(data + "GER-5.pm").value_or(""));
  ASSERT_EQ(records.size(), 1u) << errText;
  EXPECT_EQ(records[0][7], "2.50 MOhm");  // measured before the line went quiet
  EXPECT_EQ(records[0][159], "F");         // the rest of the test is missing
  EXPECT_EQ(records[0][211], "Bohrer");
}

TEST_F(StationCli, ADataFileThatCannotBeWrittenKeepsTheRecordInTheDialog) {
  // A folder stands where the appliance's file would go: it cannot be written.
  platform::makeDirs(data + "GER-6.pm");
  auto script = opening("GER-6");
  add(script, {"wait", "set RSL=0.1", "press Speichern", "ok", "press OK", "press Speichern", "cancel",
               "press Schließen", "no"});
  EXPECT_EQ(run("", script), 0) << errText;
  size_t failed = errText.find("MsgBox: Die Datei");
  ASSERT_NE(failed, std::string::npos) << errText;
  // The dialog came back with the record still to be saved: Save asks again.
  EXPECT_NE(errText.find("Aktuellen Datensatz speichern?\nAnswer: cancel", failed), std::string::npos) << errText;
}

TEST_F(StationCli, ALineThatNamesNoControlEndsTheRunWithAMessage) {
  auto script = opening("GER-4");
  add(script, {"press Weiter"});
  EXPECT_EQ(run("", script), 2);
  EXPECT_NE(errText.find("Script: 'press Weiter' names no control of the dialog \"LUXATOR 5 FUNK/IR\""),
            std::string::npos)
      << errText;
  EXPECT_FALSE(platform::fileExists(data + "GER-4.pm"));
}

TEST_F(StationCli, SetlimitOpensTheEditorAndAConfirmedValueIsThereAtTheNextStart) {
  std::string before = platform::readFile(prog + "TARNOVWL1.DAT").value_or("");
  // A limit without its operator is refused and the dialog stays; Cancel leaves the file alone.
  EXPECT_EQ(run("", {"set RSL I=0.4", "press OK", "press Abbrechen"}, 1, "/setlimit"), 0) << errText;
  EXPECT_NE(errText.find("MsgBox: Unzulässiger Grenzwert. '<' oder '>' und einen Wert eingeben."), std::string::npos)
      << errText;
  EXPECT_EQ(platform::readFile(prog + "TARNOVWL1.DAT").value_or(""), before);

  EXPECT_EQ(run("", {"set RSL I=<= 0,4", "set IDIFF IHz<=3,5kW=<=5", "press OK"}, 1, "/setlimit"), 0) << errText;
  EXPECT_EQ(errText.find("Dialog: LUXATOR 5 FUNK/IR"), std::string::npos) << errText;  // only the editor
  LimitsTable table;
  ASSERT_EQ(LoadLimitsFile(table, prog + "TARNOVWL1.DAT"), 1);
  EXPECT_EQ(table.cell(0, kColumnI), "<=0,4");
  EXPECT_EQ(table.cell(4, kColumnHeatingUpTo3k5), "<=5");
  EXPECT_EQ(table.cell(1, kColumnII), ">=2");
}

TEST_F(StationCli, HistoryOfTheOrderAndThePrintedProtocolOpenedInTheEditor) {
  ASSERT_TRUE(platform::writeFileAtomic(
      prog + "MWS.FRM",
      platform::readFile(std::string(TNV_SOURCE_DIR) + "/tests/online/fixtures/MWS.FRM").value_or("")));
  auto script = opening("GER-9");
  // Saved by hand (no tester), then a new test of the same appliance shows its history for the
  // order and prints the protocol from there.
  add(script, {"wait", "set RSL=0.2", "press Speichern", "ok", "press OK", "press Neue Prüfung", "press Historie", "yes",
               "press Drucken", "press Schließen"});
  EXPECT_EQ(run("", script), 0) << errText;
  EXPECT_NE(errText.find("MsgBox: Soll die Historie nur für die selektierte Auftragsnummer ausgeführt werden?\n"
                         "Answer: yes"),
            std::string::npos)
      << errText;
  size_t edit = errText.find("\nEdit: ");
  ASSERT_NE(edit, std::string::npos) << errText;
  EXPECT_NE(errText.find(prog + "GER-9.000", edit), std::string::npos) << errText;
  // A protocol of the station is a scratch file: it goes when the program ends.
  EXPECT_FALSE(platform::fileExists(prog + "GER-9.000"));
  EXPECT_EQ(recordsOf(platform::readFile(data + "GER-9.pm").value_or("")).size(), 1u);
}

TEST_F(StationCli, TheOrderFromAmsAndTheReasonsForAHardToReachConnection) {
  platform::makeDirs(data + "AMS/VDE");
  ASSERT_TRUE(platform::writeFileAtomic(data + "AMS/VDE/CurrentOrder.vde",
                                        "O.NO_INT=4800\r\nO.PRODDESCR=Bohrer\r\nO.SERIALNO=AMS-1\r\n"));
  std::vector<std::string> script = {"Muster", "press AMS-Import", "press Konfiguration",
                                     "set Firma, Standort:=Prüfstelle Nord", "press OK",
                                     // OK without a reason keeps the dialog; with one it asks.
                                     "check Festanschluss bzw. Netz-Anschluss schwer erreichbar", "press OK",
                                     "check Anschlusskabel zu kurz", "press OK", "yes", "wait", "set RSL=0.1",
                                     "press Speichern", "ok", "press OK", "press Schließen"};
  EXPECT_EQ(run("", script), 0) << errText;
  EXPECT_NE(errText.find("MsgBox: Sie verzichten auf eine der in dieser Norm"), std::string::npos) << errText;
  auto records = recordsOf(platform::readFile(data + "AMS-1.pm").value_or(""));
  ASSERT_EQ(records.size(), 1u) << errText;
  EXPECT_EQ(records[0][217], "4800");
  EXPECT_EQ(records[0][211], "Bohrer");
  EXPECT_TRUE(platform::fileExists(data + "AMS/VDE/4800.vde"));
}

TEST_F(StationCli, MemTakesTheStoredRecordOfTheRzth) {
  Simulator sim(tmp, {"--online", "rzth", "--repeats", "6", "--interval", "300"});
  ASSERT_FALSE(sim.device().empty());
  auto script = opening("GER-M");
  waits(script, 2);
  add(script, {"press MEM", "yes"});
  // The stored test comes whole: nothing changes after it and the waits end. A loaded machine may
  // deliver it a poll later, so a few waits more cost nothing once it is there.
  waits(script, 6);
  add(script, {"press Speichern", "ok", "press Schließen"});
  EXPECT_EQ(run(sim.device(), script), 0) << errText;
  EXPECT_NE(errText.find("MsgBox: Speicher übertragen?\nAnswer: yes"), std::string::npos) << errText;
  auto records = recordsOf(platform::readFile(data + "GER-M.pm").value_or(""));
  ASSERT_EQ(records.size(), 1u) << errText;
  EXPECT_EQ(records[0][3], "0.120 Ohm") << errText;
  EXPECT_EQ(records[0][159], "OK") << errText;
}

// Outside a test station the same command runs the simple reading dialog. With pmode 0 the
// receiver sends its plain records (the value and its type, no address); with any other pmode the
// records carry the tester's address.
class SimpleCli : public StationCli {
 protected:
  // Runs the simple dialog into a read target file and returns its records.
  std::vector<std::map<int, std::string>> runSimple(const std::string& device, const std::vector<std::string>& script,
                                                    int pmode) {
    std::string target = tmp + "/lx5.pm";
    EXPECT_EQ(run(device, script, pmode, "/x '" + target + "'"), 0) << errText;
    targetText = platform::readFile(target).value_or("");
    // A read target separates its fields with CR; make it a data file line for recordsOf.
    std::string file = targetText;
    for (char& c : file)
      if (c == '\r') c = '\0';
    for (size_t at = 0; (at = file.find(std::string("\0\n", 2), at)) != std::string::npos;) file.replace(at, 2, "\r\n");
    if (file.find('\n') == std::string::npos) return {};
    return recordsOf("VDE0LX5,2.01\r\n" + file.substr(file.find('\n') + 1));
  }
  std::string targetText;
};

TEST_F(SimpleCli, PlainRecordsReceivedTwiceAreTakenAndEachEndAppendsOneRecord) {
  // The dialog reads every 200 ms and drops what came in the same read as a taken record (the
  // receiver's further repeats). Records 200 ms apart may share a read on a loaded machine, and a
  // value sent only twice is then lost; 500 ms apart that takes a read more than 300 ms late.
  Simulator sim(tmp, {"--online", "lx5-plain", "--repeats", "2", "--interval", "500"});
  ASSERT_FALSE(sim.device().empty());
  std::vector<std::string> script = {"set ID-Nr=ABC"};
  waits(script, 5);  // RSL, RISO, IEA, IS, IDIFF
  add(script, {"press Neue Prüfung", "set ID-Nr=DEF", "check II", "press Ende"});
  auto records = runSimple(sim.device(), script, 0);
  ASSERT_EQ(records.size(), 2u) << errText;
  EXPECT_EQ(records[0][27], "ABC");
  EXPECT_EQ(records[0][3], "0.12 Ohm");
  EXPECT_EQ(records[0][4], "max 0.3 Ohm");
  EXPECT_EQ(records[0][7], "2.50 MOhm");
  EXPECT_EQ(records[0][11], "0.50 mA");
  EXPECT_EQ(records[0][13], "0.100 mA");
  EXPECT_EQ(records[0][19], "0.50 mA");
  EXPECT_EQ(records[0][159], "OK");
  // The second appliance, without waiting for values: class II without RISO and IDIFF does not
  // pass.
  EXPECT_EQ(records[1][27], "DEF");
  EXPECT_EQ(records[1][110], "II");
  EXPECT_EQ(records[1][159], "F");
}

TEST_F(SimpleCli, ARecordReceivedOnlyOnceIsNeverTaken) {
  Simulator sim(tmp, {"--online", "lx5-plain", "--repeats", "1", "--interval", "200"});
  ASSERT_FALSE(sim.device().empty());
  auto records = runSimple(sim.device(), {"set ID-Nr=ONCE", "wait", "press Ende"}, 0);
  ASSERT_EQ(records.size(), 1u) << errText;
  for (int field : {3, 7, 11, 13, 19}) EXPECT_EQ(records[0].count(field), 0u) << field << " " << records[0][field];
  EXPECT_EQ(records[0][159], "F");
}

TEST_F(SimpleCli, WithAddressesTheFirstTakenRecordChoosesTheTesterAndOthersAreIgnored) {
  // A second receiver nearby (address 08) reports another appliance's values after each of ours.
  Simulator sim(tmp, {"--online", "lx5", "--foreign-address", "08", "--repeats", "3", "--interval", "200"});
  ASSERT_FALSE(sim.device().empty());
  std::vector<std::string> script = {"set ID-Nr=ADR"};
  waits(script, 6);  // each wait ends with a taken value: RSL, RISO, IEA, IS, IDIFF
  add(script, {"press Ende"});
  auto records = runSimple(sim.device(), script, 2);
  ASSERT_EQ(records.size(), 1u) << errText;
  EXPECT_EQ(records[0][3], "0.12 Ohm");  // 0.45 Ohm is the other tester's
  EXPECT_EQ(records[0][7], "2.50 MOhm");
  EXPECT_EQ(records[0][13], "0.100 mA");
  EXPECT_EQ(records[0][19], "0.50 mA");
  EXPECT_EQ(records[0][159], "OK");
}

TEST_F(SimpleCli, AnExtensionLeadOf15mHasTheRslLimitOfHalfAnOhm) {
  Simulator sim(tmp, {"--online", "lx5-plain", "--repeats", "2", "--interval", "200"});
  runSimple(sim.device(), {"set ID-Nr=LTG-1", "check Verl.Ltg", "choose L <==15", "choose A ==1.5", "press Ende"}, 0);
  EXPECT_NE(targetText.find("\r4,max 0.5 Ohm\r"), std::string::npos) << targetText << errText;
  EXPECT_NE(targetText.find("\r201,15\r"), std::string::npos) << targetText;
  EXPECT_NE(targetText.find("\r110,Verl.Ltg\r"), std::string::npos) << targetText;
}

}  // namespace
}  // namespace online
