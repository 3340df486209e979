// The state of the guided appliance test dialog ("LUXATOR 5 FUNK/IR") as a plain class: the record
// under test, the tester choice, class, lists, boxes, marks, stages, captions and visibility. The
// decoders and the evaluation read and change it; the Qt dialog only shows it and forwards what
// the user does.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/link_state.h"
#include "online/slot_table.h"
#include "online/test_record.h"

namespace online {

enum class TesterChoice : int { Luxator5 = 0, Rzt = 1, Rzth = 2 };

// Controls of the dialog. The numbers the dialog resource gives are used as they are; controls
// without a number of their own get one from 9000 up.
namespace ctl {
inline constexpr int kSerial = 1301;
inline constexpr int kHeating = 1361;
inline constexpr int kType = 1367;
inline constexpr int kOrder = 1369;
inline constexpr int kPluginSerial = 1372;
inline constexpr int kPeLength = 1401;
inline constexpr int kValueColumn = 1502;   // + slot
inline constexpr int kLimitColumn = 1601;   // + slot
inline constexpr int kResultColumn = 1701;  // + slot
inline constexpr int kMarkerColumn = 1801;  // + slot
inline constexpr int kVerdict = 2941;
inline constexpr int kMainsPeCaption = 2942;
inline constexpr int kRotation = 2981;
// Without resource numbers of their own:
inline constexpr int kRzthButton = 9000;
inline constexpr int kMemButton = 9001;
inline constexpr int kMemIndicator = 9002;
inline constexpr int kMainsTestBox = 9003;
inline constexpr int kIdiffCaption = 9004;        // "Differenzstrom"
inline constexpr int kCurrentCaption = 9005;      // "Stromaufnahme"
inline constexpr int kSocketCaption = 9006;       // "Netzdose RZT" / "Netzdose LX5"
inline constexpr int kAddressCaption = 9007;      // "LX5-Adr." / "LX5-Ser."
inline constexpr int kEqualisationBox = 9008;     // potential equalisation box (its caption)
inline constexpr int kProbeCaption = 9009;        // "Messsonde RZT"
inline constexpr int kInputNote = 9010;           // "(Eingabe vom Prüfgerät RZT)"
inline constexpr int kTouchableBox = 9011;
inline constexpr int kConnectionList = 9012;
inline constexpr int kFunktionserdeBox = 9013;
inline constexpr int kInspectionBox = 9014;
inline constexpr int kFirstMaxButton = 9015;      // "1.Maxwert"
inline constexpr int kSecondMaxButton = 9016;     // "2.Maxwert"
inline constexpr int kSecondColumn = 9020;        // + slot: second-position value column
inline constexpr int kIeaCaption = 9050;          // "Ersatzableitstrom (...)"
inline constexpr int kMicrowaveField = 9051;
inline constexpr int kRemarks = 9052;             // "Bemerkung"
inline constexpr int kSinglePhaseBlock = 9053;    // single-phase current, voltage, power, microwave
inline constexpr int kThreePhaseBlock = 9054;     // three-phase fields, temperatures, probe caption
inline constexpr int kTouchableBlock = 9055;      // frames and captions of touchable parts
inline constexpr int kSocketBlock = 9056;         // the mains socket block
inline constexpr int kRow = 9100;                 // + slot: a measurement row as a whole
inline constexpr int kEqualisationEnable = 9200;  // whether the equalisation box can be changed
}  // namespace ctl

struct ControlView {
  std::string text;
  bool visible = true;
  bool enabled = true;
};

// Dialogs the state opens by itself during the evaluation and the decoding. The desktop front end
// shows them; the default (headless) answers are "cancel" and "nothing chosen".
class GuidedTestUi {
 public:
  virtual ~GuidedTestUi() = default;
  // "Ersatzableitstrom berechnen": the IEA in mA from a measured capacitance; nullopt on cancel.
  virtual std::optional<double> capacitanceIea() { return std::nullopt; }
  // The reasons dialog for skipped measurements (edits fields 209, 220..228 and the box).
  virtual void reasonsDialog(class GuidedTestState&) {}
  // The defects list "Mängelliste" (edits fields 240..249, 334..338).
  virtual void defectsList(class GuidedTestState&) {}
  // The cooker/converter question: 99 "Keiner", 100 cooker, 200 converter.
  virtual int cookerConverterQuestion(class GuidedTestState&, bool askCooker, bool askConverter) { return 99; }
  // Stores a setting of the settings store (TNAME, MCOMP, MSER).
  virtual void storeSetting(const std::string& key, const std::string& value) {}
  // The link to the plug-in tester: send the settings that changed, discard what was received.
  virtual void sendTestSettings(class GuidedTestState&) {}
  virtual void purgeReceive() {}
};

// The worst values held across records, the settling times and the differential stabiliser.
struct MeasurementHolds {
  std::array<double, 2> rsl{-1.0, -1.0}, is{-1.0, -1.0}, idiff{-1.0, -1.0}, issq{-1.0, -1.0};
  double riso = -1.0, risoLt = -1.0;
  // First-arrival ticks of RSL, IS, IDIFF and ISSQ records; 0 = not yet, 1 = long ago.
  enum Quantity { kRsl = 0, kIs = 1, kIdiff = 2, kIssq = 3 };
  std::array<std::int64_t, 4> firstArrival{0, 0, 0, 0};
  int idiffLastRaw = -1;
  int idiffCount = 0;

  void clearStores() {
    rsl = is = idiff = issq = {-1.0, -1.0};
    riso = risoLt = -1.0;
  }
  void clearStabiliser() { idiffLastRaw = -1, idiffCount = 0; }
};

class GuidedTestState {
 public:
  GuidedTestState();

  // ---- The record and how the test runs ----
  TestRecord record;
  bool viewMode = false;
  bool manualMode = false;
  bool irMode = false;               // the run was started in IR mode
  TesterChoice tester = TesterChoice::Luxator5;
  bool pluginTester() const { return tester != TesterChoice::Luxator5; }
  bool inputDataTest = false;        // the developer switch INPUT_DATA_TEST
  char decimalSeparator = '.';       // the system's decimal separator in the remark texts
  GuidedTestUi* ui = nullptr;        // not owned; nullptr: the headless defaults
  const LinkState* link = nullptr;   // the tester link's state, where one runs
  GuidedTestUi& surroundings();

  // ---- Protection class ----
  bool classII = false;
  bool funktionserde = false;

  // ---- Lists (selection indexes) ----
  int heatingIndex = 0;       // 0..22 into heatingPowers()
  int connectionIndex = 0;    // into connectionTexts()
  int phasesIndex = 1;        // "3, N, PE", "1, N, PE", "2,PE", "3,PE"
  int crossSectionIndex = 2;  // "0,75 qmm" .. "16,0 qmm"
  int peLengthIndex = 0;      // 5, 12.5, ... 50 m

  // ---- Boxes ----
  bool mainsPe = false;               // "Netzschutzleiter vorhanden!" (field 215 "0")
  bool touchableParts = false;        // touchable conductive parts not on PE (field 270)
  bool mainsTest = true;              // "Prüfung mit Netzspannung" (field 271)
  bool equalisationNotConnected = false;  // potential equalisation not connected
  bool functionTest = false;
  bool inspection = false;
  bool cooker = false;
  bool converter = false;
  bool maxBox = true;                 // "MAX"
  bool emcFilter = false;             // RZTH option "EMV Filter"
  bool isoMeasurement = false;        // RZTH option "Isomessung"
  bool hardToReach = false;           // "Festanschluss bzw. Netz-Anschluss schwer erreichbar"
  bool microwave = false;             // "Mikrowelle"
  bool secondMaxSelected = false;     // "2.Maxwert" instead of "1.Maxwert"
  bool memButton = false;             // "MEM" pressed in

  // ---- Marks armed for one test ----
  bool askCooker = false, askConverter = false;  // the cooker/converter question may be asked
  bool halvingArmed = false;
  bool defectOfferArmed = false;
  bool hardToReachArmed = false;
  bool updateWarningShown = false;    // the firmware update warning of this dialog
  bool idiffTaken = false;            // the differential current was taken
  bool pluginSeen = false;            // plug-in data arrived since the port was opened
  bool idiffClampReported = false;    // the plug-in tester measures IDIFF with a clamp
  bool printWithPower = false;        // answer to "Drucken mit Leistung ?"

  // ---- Stages ----
  int currentSlot = -2;
  int touchCurrentStage = -1;
  int questionState = 0;
  int measurementPhase = 0;
  int lastMeasurementType = -1;      // of the previous plug-in record
  int lastPeInstallation = -1;       // installation PE value of the shown information
  bool dataChanged = false;
  bool busy = false;
  bool mainsTestWasOn = true;        // for the question when it is switched off
  int markerToggle = 0;              // the row marker alternates at each evaluation
  int beepSeries = 0;                // queued beeps: negative warnings, positive information
  int focus = 0;                     // the control the dialog puts the focus on
  int lastBeepSlot = -1;             // slot and value of the last beep (IR repeats stay quiet)
  std::string lastBeepValue;

  MeasurementHolds holds;

  // ---- What the dialog shows besides the record ----
  std::array<std::string, kSlotCount> liveText;   // "Istwert" of RSL, IS, IDIFF, ISSQ
  std::string radioAddress;          // characters 2 and 3 of the last radio record
  std::optional<std::string> peInstallationInfo;  // "PE-Anlage = ..." while shown
  std::array<bool, kSlotCount> soundMarks{};      // slots whose value changed in this poll
  int soundResultBefore = 0;         // overall result at the sound reset: 1 OK, -1 failed, 0 none
  std::string remarks;               // "Bemerkung" (Windows-1252)
  std::map<int, ControlView> controls;

  ControlView& control(int id) { return controls[id]; }
  const std::string& text(int id) { return controls[id].text; }
  void setText(int id, const std::string& t) { controls[id].text = t; }
  void show(int id, bool on) { controls[id].visible = on; }
  void enable(int id, bool on) { controls[id].enabled = on; }
  bool visible(int id) { return controls[id].visible; }
  bool enabled(int id) { return controls[id].enabled; }

  // ---- Lists and their texts ----
  static const std::array<double, 23>& heatingPowers();       // kW
  static const std::array<double, 7>& peLengths();            // m
  static const std::array<const char*, 8>& crossSections();   // "0,75 qmm", ...
  static const std::array<int, 8>& crossSectionFactors();     // 3111, 2333, ...
  static const std::array<const char*, 4>& phasesTexts();
  // The entries of the connection list for a tester (the RZTH knows four connections).
  static std::vector<std::string> connectionTextsFor(TesterChoice t);
  std::vector<std::string> connectionTexts() const { return connectionTextsFor(tester); }

  // Selecting a list entry also writes its text into the record.
  void selectHeating(int index);
  void selectPhases(int index);
  void selectCrossSection(int index);
  void selectPeLength(int index);
  void selectConnection(int index);  // against the list of the chosen tester
  void selectConnectionOf(TesterChoice t, int index);
  // The class of a length in m as the plug-in tester counts it (0..6).
  static int peLengthClass(double metres);

  // A field changed by a decoder: marks the slot's sound and the record as changed.
  void markChanged(int slot);

  // Starts a new test in the dialog: lists, boxes and marks as a new test has them (the parts of
  // the dialog opening that do not ask anything).
  void startNewTest(const std::tm& today);
  // A new test of the plug-in tester (its "new test" record, or the "MEM" button): the held values,
  // the values of its slots and the live texts go, the cooker/converter question may come again,
  // and with clearSkips the skip entries go too. Returns whether anything shown changed.
  bool startPluginTest(bool clearSkips);
  // Resets the measurement state as the dialog does on opening and when a new record starts.
  void resetMeasurements();
  // Clears the skip entries: the hard-to-reach box, the defects, the reasons and their flags.
  void clearSkipEntries();
};

}  // namespace online
