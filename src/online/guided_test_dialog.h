// The test dialog "LUXATOR 5 FUNK/IR" as the station runs it, without a window: opening a new
// test or the view of a saved record, the timer tick that polls the tester, the user's commands
// and the five exit buttons with their checks. A Qt window and the scripted station both show
// this one class; what only a window can do (ask for the tester's name, the configuration, the
// reasons and defects dialogs, play a sound) comes from its GuidedTestView.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "online/guided_test_state.h"
#include "online/record_poller.h"
#include "online/tester_link.h"

namespace online {

// The exit buttons and the codes the dialog leaves with; kSaveFirst is added when the record is
// to be saved before.
enum ExitCode : int { kExitClose = 0, kExitSave = 1, kExitHistory = 2, kExitPrint = 3, kExitNewTest = 4 };
inline constexpr int kSaveFirst = 0x100;

// The texts of the dialog and its questions (UTF-8).
namespace station {
inline constexpr const char* kTitle = "LUXATOR 5 FUNK/IR";
inline constexpr const char* kHeading = "BGV A3 Prüfung nach DIN VDE 0701-0702";
inline constexpr const char* kNoDataToSave = "Keine Daten zum Speichern.";
inline constexpr const char* kChangedQuestion = "Daten wurden geändert.\nAktuellen Datensatz speichern?";
inline constexpr const char* kInvalidValue = "Unzulässiger oder leerer Wert.";
inline constexpr const char* kNeedSerial = "Feld Fabr.No. angeben!";
inline constexpr const char* kHistoryOrderQuestion =
    "Soll die Historie nur für die selektierte Auftragsnummer ausgeführt werden?";
inline constexpr const char* kPrintWithPower = "Drucken mit Leistung ?";
inline constexpr const char* kAskManualOn = "Manuell Daten eingeben?";
inline constexpr const char* kAskManualOff = "Gemessene Daten übertragen?";
inline constexpr const char* kTesterNamePrompt = "Namen des Prüfers eingeben:";
inline constexpr const char* kAskMemory = "Speicher übertragen?";
inline constexpr const char* kHardToReachBox = "Festanschluss bzw.\nNetz-Anschluss\nschwer erreichbar";
inline constexpr const char* kRestartButton = "Messung neu starten";
inline constexpr const char* kMemButton = "MEM";
inline constexpr const char* kAmsButton = "AMS-Import";
inline constexpr const char* kExitButtons[5] = {"S&chließen", "&Speichern", "&Historie", "&Drucken", "&Neue Prüfung"};
}  // namespace station

// The configuration dialog "MConfDlg": company, tester name, tester serial, default port.
struct StationConfiguration {
  std::string company;       // "Firma, Standort:" at most 250 characters (UTF-8 as typed)
  std::string testerName;    // "Namen des Prüfers eingeben:" at most 99
  std::string testerSerial;  // "Prüfgerät-Seriennummer:" at most 20
  int port = 1;              // "Default Schnittstelle:" 0 "USB-COM", 1..9 COM1..COM9
  static constexpr const char* kTitle = "Konfiguration";
};

class GuidedTestDialog;

// What only the window that shows the dialog can do. The defaults are those of a station without
// a person: no answers, no sounds.
class GuidedTestView {
 public:
  virtual ~GuidedTestView() = default;
  // "Namen des Prüfers eingeben:"; nullopt on cancel.
  virtual std::optional<std::string> askTesterName() { return std::nullopt; }
  // Shows the configuration; true on OK (the dialog then checks and takes the values).
  virtual bool editConfiguration(StationConfiguration&, bool readOnly) { return false; }
  virtual void reasonsDialog(GuidedTestState&) {}
  virtual void defectsList(GuidedTestState&) {}
  virtual int cookerConverterQuestion(GuidedTestDialog&, bool askCooker, bool askConverter) { return 99; }
  virtual std::optional<double> capacitanceIea() { return std::nullopt; }
  virtual void playSound(const std::string& name) {}
  // The state changed outside a command of the window (a tick, a question): show it again.
  virtual void refresh() {}
};

// What lasts between the dialogs of one run of the test loop.
struct StationRun {
  TesterLink* link = nullptr;
  RecordPoller* poller = nullptr;
  bool portToOpen = true;        // connect on the first tick
  bool firstTest = true;         // the command line's serial, type and order go into the first test
  std::string startSerial, startType, startOrder;
  std::string remembered[4];     // serial, type, order number, tester name of the last test
  bool restrictHistory = false;  // the history shows the records of the order number only
  bool keepRecord = false;       // the save failed: the next dialog shows the same record
  std::string dataFolder;        // with trailing '/': where the AMS files are
};

class GuidedTestDialog : public GuidedTestUi {
 public:
  GuidedTestDialog(GuidedTestState& state, StationRun& run, GuidedTestView& view);
  ~GuidedTestDialog() override;
  GuidedTestDialog(const GuidedTestDialog&) = delete;
  GuidedTestDialog& operator=(const GuidedTestDialog&) = delete;

  GuidedTestState& state() { return dlg_; }
  StationRun& run() { return run_; }

  // Opens a new test (or, with viewMode set in the state, the view of the record in it). False
  // when the tester-name question was cancelled: the dialog and the loop end.
  bool open();
  // The poll interval: 200 ms, 1000 ms while the RZTH sends its memory; 0 in view mode (no timer).
  int intervalMs() const;
  // One timer tick: poll the tester, show what came and play the result sound. Returns the slot
  // the tester reported, or -1.
  int tick();

  // One of the exit buttons (kExit...). Returns the code the dialog closes with, or nullopt when
  // it stays open.
  std::optional<int> exitButton(int button);

  // User commands. Each evaluates and, outside manual mode, sends the changed settings.
  void setField(int field, const std::string& utf8Text);  // serial, type, order, remarks ...
  void setValue(int slot, const std::string& utf8Text);   // a measured value typed in
  void setManualMode(bool on);
  void chooseTester(TesterChoice tester);
  void chooseClass(int index);  // 0 "SK1", 1 "SK2", 2 "SK2+Funktionserde"
  void setBox(bool GuidedTestState::*box, bool on);
  void chooseList(void (GuidedTestState::*select)(int), int index);
  void configure();             // the configuration button
  void restartMeasurement();    // "Messung neu starten"
  void hardToReachBox();        // "Festanschluss bzw. Netz-Anschluss schwer erreichbar": the reasons
  void memButton();             // "MEM" (RZTH): its stored records instead of live values
  void importAmsOrder();        // the AMS import: order number, type and serial of AMS's order
  void testInput(const std::string& text);  // the "Test" button

  // GuidedTestUi: what the evaluation opens, forwarded to the view and the link.
  std::optional<double> capacitanceIea() override { return view_.capacitanceIea(); }
  void reasonsDialog(GuidedTestState& s) override { view_.reasonsDialog(s); }
  void defectsList(GuidedTestState& s) override { view_.defectsList(s); }
  int cookerConverterQuestion(GuidedTestState&, bool askCooker, bool askConverter) override;
  void storeSetting(const std::string& key, const std::string& value) override;
  void sendTestSettings(GuidedTestState& s) override;
  void purgeReceive() override;

  // The configuration dialog's OK: checks and takes the values; false keeps it open.
  bool takeConfiguration(const StationConfiguration& config);
  StationConfiguration currentConfiguration() const;
  // The cooker/converter question's buttons: 99, 100, 200; a tick of its own poll.
  void answerQuestion(int answer);
  int questionTick();

  // Whether the record has any defect listed (fields 240..244, 334..338, 248).
  bool hasDefect() const;

 private:
  void evaluate(int slot = -1);
  void changed();
  bool checkBeforeSave();
  void playResultSound();
  void record210();  // the manual-entry mark

  GuidedTestState& dlg_;
  StationRun& run_;
  GuidedTestView& view_;
};

// The settings of the station (TNAME, MCOMP, MSER) as Windows-1252 field texts.
std::string stationSetting(const char* key);

}  // namespace online
