// The evaluation of the guided test, in the order its steps depend on each other: configuration,
// identifiers, class, connection, offers of the defects list and the reasons dialog, power,
// heating and PE length, the limits, the judgement, the order of the measurements, the overall
// result and the texts of the record.
#include "online/evaluation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "app/msgbox.h"
#include "online/limits_table.h"
#include "online/slot_table.h"
#include "platform/codepage.h"

namespace online {

namespace {

// The leakage texts, piece by piece (one field each, joined without separator).
const std::vector<std::vector<const char*>>& leakagePieces() {
  static const char* kCooker1 =
      "Dieser Prüfling gehört zur Gruppe 'Herde, Backöfen, Kochmulden'. Herde, Backöfen, Kochmulden können hohe "
      "Ableitströme erzeugen. Ist der gemessene Ableitstrom größer 3,5 mA bzw. 1 mA/kW, gi";
  static const char* kCooker2 =
      "lt das Gerät dennoch als einwandfrei, wenn der max. zulässige Ableitstrom 10 mA nicht überschreitet. Es ist "
      "auf eine besonders niederohmige Schutzleiterverbindung zu achten!";
  static const char* kEqualisation1 =
      "Der geräteseitige Potentialausgleichanschluss ist nicht angeschlossen. Der Auftraggeber (Errichter, "
      "Betreiber) hat zu prüfen, ob dieser Anschluss nach den gesetzlichen Grundlagen, den Unfal";
  static const char* kEqualisation2 =
      "lverhütungsvorschriften und den gültigen Normen, hergestellt werden muss!";
  // The index is the leakage case that leakageCase picks: 0 cooker, 1 cooker without potential
  // equalisation, 2 cooker over its limit, 3 converter, 4 converter without equalisation, 5
  // converter over its limit, 6 equalisation not connected. No entry has more pieces than there
  // are leakage fields.
  static const std::vector<std::vector<const char*>> kPieces = {
      {kCooker1, kCooker2},
      {kCooker1, kCooker2, kEqualisation1, kEqualisation2},
      {"Der Ableitstrom für Herde, Backöfen und Kochmulden liegt über den Grenzwert über 10 mA. Es bestehen "
       "erhebliche sicherheitstechische Mängel! Es besteht Gefahr vor elektrischem Schlag!"},
      {"ACHTUNG! Da dieses Gerät mit einem Frequenzumformer ausgestattet ist, können hohe Ab",
       "leitströme erzeugt werden. Der gemessene Ableitstrom ist größer 3,5 mA bzw. 1 mA/kW. Das Gerät gilt "
       "dennoch als einwandfrei, wenn der max. werkseitig zulässige Ableitstrom für diese Geräte 15 mA nicht üb",
       "erschreitet. Aus diesem Grund ist bei Geräten mit Frequenzumformern auf eine besonders niederohmige "
       "Schutzleiterverbindung zu achte",
       "n! Anderenfalls besteht Gefahr vor elektrischem Schlag! Für die Sicherheit einer Elektroanlage, "
       "einschließlich des bauseitigen Elektroanschlusses, sowie falls vorhanden auch des  Anschlusses  eines Pote",
       "ntialausgleiches am Gerät, ist nicht der Gerätehersteller verantwortlich, sondern nach den gesetzlichen "
       "Grundlagen, den Unfallverhütungsvorschriften und den gültigen Normen, der Auftraggeber (Errichter, "
       "Betreiber)."},
      {"ACHTUNG! Der Potentialausgleich am Gerät ist nicht angeschlossen! Da dieses Gerät mit einem "
       "Frequenzumformer ausgestattet ist, können hohe Ablei",
       "tströme erzeugt werden. Der gemessene Ableitstrom ist größer 3,5 mA bzw. 1 mA/kW. Das Gerät gilt dennoch "
       "als einwandfrei, wenn der max. werkseitig zulässige Ableitstrom für diese Geräte 15 mA nicht übersch",
       "reitet. Aus diesem Grund muss jedoch der vorhandene Potentialausgleichanschluss am Gerät an einen "
       "bauseitigen Potentialanschluss angeschlossen werden! Anderenfalls besteht Gefahr vor elektrischem Schlag! F",
       "ür die Sicherheit einer Elektroanlage, einschließlich des bauseitigen Elektroanschlusses, sowie falls "
       "vorhanden, auch des Anschlusses  eines Potentialausgleiches am Gerät, ist nicht der Gerätehersteller ve",
       "rantwortlich, sondern nach den gesetzlichen Grundlagen, den Unfallverhütungsvorschriften und den gültigen "
       "Normen, der Auftraggeber (Errichter, Betreiber)."},
      {"Der Ableitstrom für Geräte mit FU-Antrieb liegt über den Grenzwert über 15mA. Es bestehen erhebliche "
       "sicherheitstechische Mängel! Es besteht Gefahr vor elektrischem Schlag!"},
      {kEqualisation1, kEqualisation2},
  };
  return kPieces;
}

// The pieces fill these five fields in order; fields without a piece are emptied.
constexpr int kLeakageFields[] = {245, 246, 247, 330, 331};

// Stored in fields 251..254 when the test failed; kPartialPieces fill 251..256 when a passed test
// skipped measurements.
const char* kFailedPieces[] = {"Das Gerät, bzw. die Anlage entspricht nicht den ein",
                               "schlägigen Sicherheitsvorschriften und darf nicht be",
                               "trieben werden! Vor Gebrauch von einer Fach", "kraft instandsetzen lassen."};
const char* kPartialPieces[] = {
    "Es konnte keine vollständige Prüfung durchgeführt werden, weil der Elektroanschluss nicht erre",
    "ichbar ist. Es wurden jedoch folgende Teilprüfungen durchgeführt:\r\nSichtprüfung, Prüfung de",
    "s Netzanschlusses bezüglich Schutzleiter, Anschlussart, Netzspannung, Drehfeld bei Drehstromans",
    "chluss, falls vorhanden auch die der benachbarten Steckdosen im Handbereich, Schutzleiterwiderstan",
    "dsmessung, Berührungsstrommessung falls erforderlich, Funktionsprüfung, falls erforderlich auch Pr",
    "üfung der Aufschriften die der Sicherheit dienen."};

// Stored in fields 351..353 when the user does not answer yes to the question about the
// switched-off mains test.
const char* kMainsTestOffPieces[] = {
    "Es wurden nicht alle Prüfgänge nach dieser Norm geprüft. Grund: Das Gerät hat netzspannungsabhängige "
    "Schalteinrichtungen. Desh",
    "alb konnte keine vollständige Isolationswiderstands- und Ersatzableitstrommessung durchgeführt werden. Der "
    "Prüfer (Elektrofach",
    "kraft) bestätigt hiermit die Sicherheit des Elektrogerätes, obwohl nicht alle Prüfgänge in dieser Norm "
    "durchgeführt werden konnten!"};

// The longest remarks text, including the "..." that marks a cut.
constexpr size_t kRemarksLimit = 13889;
// Any text in one of these fields counts as a given reason for a hard-to-reach connection.
constexpr int kReasonFields[] = {220, 221, 222, 224, 227, 228, 209};

// The rows the evaluation judges, with their masks for the box "touchable conductive parts".
struct RowMask {
  int slot;
  int maskBoxOff;  // -1: the row is not in the mask table
  int maskBoxOn;
};
// rowVisibility tests a mask against the mode bits: 1 without mains test, 2 with mains test, 4
// RZTH. A mask of -1 always shows the row when it has a limit. Example: kSlotIs shows with either
// mode (mask 3) when the box is ticked, and only with the mains test (mask 2) when it is not.
constexpr RowMask kRowMasks[] = {
    {kSlotRsl, -1, -1},     {kSlotRiso, -1, -1}, {kSlotIea, -1, -1},  {kSlotIs, 2, 3},
    {kSlotIdiff, 2, 2},     {kSlotRisoLt, 5, 4}, {kSlotIeaLt, 1, 0},  {kSlotIssq, -1, -1},
};

// The number of a limit text or of its shown form ("<=0.3 Ohm", "max 0.3 Ohm").
std::optional<double> numberInLimit(const std::string& text) {
  // The number starts at the first digit, point, comma or minus. Example: "max 0.3 Ohm" is read
  // from "0.3 Ohm".
  size_t i = text.find_first_of("0123456789.,-");
  if (i == std::string::npos) return std::nullopt;
  return readLeadingNumber(text.substr(i));
}

// Path characters and blanks become "_". The return value tells identifiers that the entry was not
// valid as typed. Example: "A 1" becomes "A_1" and is reported.
bool replaceUnsafe(std::string& text) {
  bool replaced = false;
  for (char& c : text)
    if (std::string_view("\\/:*?\"<>| ").find(c) != std::string_view::npos) {
      c = '_';
      replaced = true;
    }
  return replaced;
}

// Only blanks and tabs are trimmed.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The decimal point of a number inside a text, shown with the system's separator.
std::string withDecimalSeparator(std::string text, char separator) {
  // Only a point between two digits is changed. Example: "1.5 mW." with "," gives "1,5 mW."; the
  // closing full stop stays.
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 1])))
      text[i] = separator;
  return text;
}

// Line breaks inside a field of the record become blanks.
std::string blankLineBreaks(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

// Runs all steps of one evaluation. run calls them in a fixed order because later steps read
// members that earlier ones fill: column_ comes from heating and is used by limits, and limit_
// drives judge, rowVisibility and orderRules.
class Evaluation {
 public:
  Evaluation(GuidedTestState& dlg, int slot) : dlg_(dlg), r_(dlg.record), slot_(slot) {}
  int run();

 private:
  // A slot of kEvaluateQuietly means no message boxes, questions or dialogs.
  bool quiet() const { return slot_ == kEvaluateQuietly; }
  bool asks() const { return !dlg_.viewMode && !quiet(); }
  // Only the first invalid control is kept; run returns it, and 0 means every entry was valid.
  void invalid(int control) {
    if (!invalid_) invalid_ = control;
  }
  void showField(int control, const std::string& ansiText) { dlg_.setText(control, platform::ansiToUtf8(ansiText)); }
  // Field 226 holds the skip flags: 1 insulation and substitute leakage, 2 differential current, 4
  // protective conductor, 8 potential equalisation (see flagHeading).
  int skipFlags() const { return static_cast<int>(r_.number(226).value_or(0)); }
  bool anyReason() const {
    for (int f : kReasonFields)
      if (r_.hasText(f)) return true;
    return false;
  }

  void configuration();
  void identifiers();
  void protectionClass();
  void equalisationOffer();
  void hardToReach();
  void power();
  void heating();
  void peLength();
  void limits();
  std::optional<std::string> limitFor(int slot);
  void valueDisplay();
  void halving();
  void judge();
  void beeps();
  void microwave();
  void orderRules();
  void overall();
  void leakageCase();
  void verdict();
  void rowVisibility();
  void twoPositionStage();
  void remarkFields();
  void remarksText();
  void cookerConverterQuestion();
  bool rowShown(int slot) const { return rowShown_[static_cast<size_t>(slot)]; }

  GuidedTestState& dlg_;
  TestRecord& r_;
  int slot_;
  int invalid_ = 0;
  bool plugin_ = false, rzth_ = false;
  // The value from connectionClass: 0 plug, 1 fixed, 2 connection not reachable. A value of 2
  // makes the verdict a partial test.
  int connection_ = 0;
  // Set when the touch and differential currents are measured in two plug positions.
  bool twoPosition_ = false;
  double heatingKw_ = 0;
  int column_ = kColumnI;
  double peLength_ = 0;
  std::array<std::string, kSlotCount> limit_{};     // the limit texts ("<=0.3 Ohm"), "" none
  // Holds the judgement of the first position only; judge folds the second position into failed_
  // and the result fields.
  std::array<int, kSlotCount> judgement_{};         // of the first position
  std::array<bool, kSlotCount> failed_{};
  std::array<bool, kSlotCount> rowShown_{};
  bool microwaveFailed_ = false;
};

int Evaluation::run() {
  configuration();
  identifiers();
  protectionClass();
  connection_ = connectionClass(dlg_);
  if (!dlg_.viewMode) equalisationOffer();
  if (!dlg_.viewMode) hardToReach();

  // Rotation field and potential equalisation.
  bool rotation = dlg_.phasesIndex == 0 || dlg_.phasesIndex == 3;
  dlg_.enable(ctl::kRotation, rotation);
  if (!rotation) {
    r_.clear(273);
    dlg_.setText(ctl::kRotation, "");
  } else {
    showField(ctl::kRotation, r_.get(273));
  }
  const int flags = skipFlags();
  // Flag 8 forces the "equalisation not connected" box off and disables it.
  if (flags & 8) dlg_.equalisationNotConnected = false;
  dlg_.enable(ctl::kEqualisationEnable, !(flags & 8));
  // Two positions apply only to a single-phase appliance without the plug-in tester. They are
  // excluded when the differential current is skipped, for class II without mains test, and for a
  // connection that cannot be reached.
  twoPosition_ = !plugin_ && dlg_.phasesIndex == 1 && !(flags & 2) && !(dlg_.classII && !dlg_.mainsTest) &&
                 connection_ != 2;

  r_.set(210, dlg_.manualMode ? "1" : "");
  power();
  heating();
  peLength();
  limits();
  valueDisplay();
  halving();
  judge();
  beeps();
  microwave();
  // Which rows are shown is known once the limits are: the order rules count only shown rows.
  rowVisibility();
  if (!dlg_.viewMode) orderRules();
  overall();
  leakageCase();

  // Fields 278 and 279 follow the leakage text in field 245, so this step has to come after
  // leakageCase. Which of the two fields gets the mark depends on the equalisation box.
  r_.clear(278);
  r_.clear(279);
  if (r_.hasText(245)) r_.set(dlg_.equalisationNotConnected ? 278 : 279, "X");

  verdict();
  if (!dlg_.viewMode) twoPositionStage();
  // remarkFields reads the overall result that overall wrote, and remarksText reads the fields
  // that remarkFields fills.
  remarkFields();
  remarksText();
  dlg_.setText(ctl::kMainsPeCaption, r_.hasText(332) ? "Netzschutzleiter\nDurchgangsprüfung\nPE < 1 Ohm\nbestanden"
                                                     : "Netzschutzleiter\nvorhanden!\nWarnhinweis\nPrüfgerät beachten!");
  // The question may run a whole evaluation again through EvaluateTest, so it comes last.
  if (asks()) cookerConverterQuestion();
  return invalid_;
}

void Evaluation::configuration() {
  plugin_ = dlg_.pluginTester();
  rzth_ = dlg_.tester == TesterChoice::Rzth;

  for (int id : {ctl::kRzthButton, ctl::kMemButton, ctl::kMemIndicator}) dlg_.show(id, rzth_);
  if (rzth_) {
    r_.set(362, dlg_.emcFilter ? "Messung mit EMV Filter" : "");
    r_.set(363, dlg_.isoMeasurement ? "" : "Messung des Isolationswiderstand kann nicht durchgeführt werden");
  } else {
    r_.clear(362);
    r_.clear(363);
  }

  // The plug-in tester always tests with mains voltage. Its captions carry the clamp texts from
  // fields 348 and 349. The single-phase power fields 86, 87 and 112 are emptied, so power leaves
  // 112 empty as well.
  if (plugin_) {
    dlg_.mainsTest = true;
    dlg_.enable(ctl::kMainsTestBox, false);
    dlg_.setText(ctl::kIdiffCaption, "Differenzstrom" + platform::ansiToUtf8(r_.get(348)));
    dlg_.setText(ctl::kCurrentCaption, "Stromaufnahme" + platform::ansiToUtf8(r_.get(349)));
    r_.set(272, "X");
    for (int f : {86, 87, 112}) r_.clear(f);
    dlg_.setText(ctl::kSocketCaption, "Netzdose RZT");
    r_.set(360, rzth_ ? "X" : "");
  } else {
    dlg_.enable(ctl::kMainsTestBox, !dlg_.viewMode);
    r_.clear(348);
    r_.clear(349);
    dlg_.setText(ctl::kIdiffCaption, "Differenzstrom");
    dlg_.setText(ctl::kCurrentCaption, "Stromaufnahme");
    // Without the plug-in tester, the three manual power triples are emptied.
    for (int f = 280; f <= 288; ++f) r_.clear(f);
    r_.clear(272);
    r_.clear(360);
    dlg_.setText(ctl::kSocketCaption, "Netzdose LX5");
  }
  if (!rzth_) r_.clear(261);
  r_.clear(264);

  bool radioAddress = false;
  if (!dlg_.viewMode) {
    // Without the plug-in tester, field 274 takes the serial from 321. In manual mode, 275 takes
    // it. In automatic mode, a different 275 replaces 321 and is stored as the setting "MSER", and
    // 274 gets the radio address.
    if (!plugin_) {
      r_.set(274, r_.get(321));
      r_.clear(275);
    } else if (dlg_.manualMode) {
      r_.set(275, r_.get(321));
      r_.clear(274);
    } else {
      radioAddress = true;
      if (r_.hasText(275) && r_.get(275) != r_.get(321)) {
        r_.set(321, r_.get(275));
        dlg_.surroundings().storeSetting("MSER", r_.get(321));
      }
      r_.set(274, dlg_.radioAddress);
    }
  }
  dlg_.setText(ctl::kAddressCaption, radioAddress ? "LX5-Adr." : "LX5-Ser.");

  // The question is asked only once after the mains test is switched off, because mainsTestWasOn
  // follows mainsTest after each evaluation in edit mode. The stored explanation stays until the
  // mains test is switched on again.
  if (!dlg_.mainsTest && dlg_.mainsTestWasOn && asks()) {
    if (app::MsgBox(app::kMbQuestionYesNo, "%s", texts::kMainsTestOffQuestion) != ui::IDYES)
      for (int i = 0; i < 3; ++i) r_.set(351 + i, ansi(kMainsTestOffPieces[i]));
  }
  if (dlg_.mainsTest)
    for (int f : {351, 352, 353}) r_.clear(f);
  if (!dlg_.viewMode) dlg_.mainsTestWasOn = dlg_.mainsTest;
  if (dlg_.mainsTest) {
    r_.set(271, "X");
  } else {
    // Without the mains test, field 19 is emptied.
    r_.clear(19);
    r_.clear(271);
  }
}

void Evaluation::identifiers() {
  std::string serial = trim(r_.get(27));
  // An empty serial, or one with replaced characters, is invalid. The trimmed and replaced text is
  // stored either way.
  if (replaceUnsafe(serial)) invalid(ctl::kSerial);
  if (serial.empty()) invalid(ctl::kSerial);
  r_.set(27, serial);
  std::string order = trim(r_.get(217));
  if (replaceUnsafe(order)) invalid(ctl::kOrder);
  r_.set(217, order);
  // In manual mode the plug-in tester needs its serial in field 275.
  if (dlg_.manualMode && plugin_ && !r_.hasText(275)) invalid(ctl::kPluginSerial);
}

void Evaluation::protectionClass() {
  // Functional earth is not kept for the plug-in tester; the appliance becomes class II without
  // functional earth.
  if (plugin_ && dlg_.funktionserde) {
    dlg_.funktionserde = false;
    dlg_.classII = true;
  }
  if (!dlg_.classII) dlg_.funktionserde = false;
  if (dlg_.classII && dlg_.funktionserde) r_.set(277, "X");
  else r_.clear(277);

  bool classIIPlugin = dlg_.classII && plugin_;
  dlg_.setText(ctl::kEqualisationBox, classIIPlugin ? texts::kEqualisationCaptionClassII : texts::kEqualisationCaption);
  dlg_.setText(ctl::kProbeCaption, classIIPlugin ? "Externes Isolationsmessgerät" : "Messsonde RZT");
  if (rzth_) {
    dlg_.setText(ctl::kInputNote, "(Eingabe vom Prüfgerät RZTH)");
    dlg_.show(ctl::kInputNote, true);
  } else {
    dlg_.setText(ctl::kInputNote, "(Eingabe vom Prüfgerät RZT)");
    dlg_.show(ctl::kInputNote, dlg_.classII && dlg_.tester == TesterChoice::Rzt);
  }
  // A class II appliance with functional earth and without the mains test has no touchable parts,
  // so the box is cleared and disabled.
  bool noTouchable = dlg_.classII && dlg_.funktionserde && !dlg_.mainsTest;
  if (noTouchable) dlg_.touchableParts = false;
  dlg_.enable(ctl::kTouchableBox, !noTouchable && !dlg_.viewMode);
  if (dlg_.touchableParts) {
    r_.set(270, "X");
  } else {
    // With the box unticked, field 270 and the touchable-part fields 13 and 340 are emptied.
    r_.clear(270);
    r_.clear(13);
    r_.clear(340);
  }
}

void Evaluation::equalisationOffer() {
  // The defects list is offered once while these conditions hold. When they lapse,
  // defectOfferArmed is set again. A quiet run returns without disarming, so the offer waits for
  // the next run that may show dialogs.
  bool offer = dlg_.equalisationNotConnected && dlg_.converter && r_.hasText(3) && dlg_.functionTest;
  if (!offer) {
    dlg_.defectOfferArmed = true;
    return;
  }
  if (!dlg_.defectOfferArmed || quiet()) return;
  dlg_.defectOfferArmed = false;
  // Field 334 is filled in advance. If the user unticks it in the list, the "equalisation not
  // connected" box is cleared and the offer is armed again.
  r_.set(334, ansi(texts::kEqualisationDefect));
  dlg_.surroundings().defectsList(dlg_);
  if (!r_.hasText(334)) {
    dlg_.equalisationNotConnected = false;
    dlg_.defectOfferArmed = true;
  }
}

void Evaluation::hardToReach() {
  dlg_.hardToReach = anyReason();
  // Case A fires once per arming. Case B repeats under RZTH with an unreachable connection until a
  // reason has been given.
  bool caseA = connection_ == 2 && dlg_.functionTest && r_.hasText(3) && dlg_.hardToReachArmed;
  bool caseB = rzth_ && connection_ == 2 && !dlg_.hardToReach;
  if ((caseA || caseB) && !quiet()) {
    if (caseA) dlg_.hardToReachArmed = false;
    if (caseB) {
      // Without a link, with a negative cache value or without bit 4, the protective conductor
      // counts as unreachable. Then the skip flags are set to exactly 4 and a reason is filled
      // into field 224.
      bool peReachable = dlg_.link && dlg_.link->cache[kCacheInspection] >= 0 &&
                         (dlg_.link->cache[kCacheInspection] & 4);
      if (!peReachable) {
        r_.set(226, "4");
        r_.set(224, ansi(texts::kPeReason));
      }
    }
    dlg_.surroundings().reasonsDialog(dlg_);
    dlg_.hardToReach = anyReason();
    if (caseB && !dlg_.manualMode) dlg_.surroundings().sendTestSettings(dlg_);
  }
  // Under RZTH, reasons left from an unreachable connection are dropped once the connection is
  // reachable again, and the question is armed again.
  if (rzth_ && connection_ != 2 && dlg_.hardToReach) {
    dlg_.clearSkipEntries();
    dlg_.hardToReachArmed = true;
  }
  // In automatic RZTH mode the connection list opens only after the measurement has started.
  if (rzth_ && !dlg_.manualMode) dlg_.enable(ctl::kConnectionList, dlg_.measurementPhase > 0);
  else dlg_.enable(ctl::kConnectionList, !dlg_.viewMode);
}

void Evaluation::power() {
  struct Triple {
    int current, voltage, power;
    const char* unit;
  };
  std::vector<Triple> triples = {{86, 87, 112, "VA"}};
  if (dlg_.manualMode) {
    triples.push_back({280, 281, 282, "W"});
    triples.push_back({283, 284, 285, "W"});
    triples.push_back({286, 287, 288, "W"});
  }
  for (const auto& t : triples) {
    auto i = r_.number(t.current), u = r_.number(t.voltage);
    // A missing current or voltage, a current outside 0..999 or a voltage outside 0..9999 empties
    // the power field.
    if (!i || !u || !(*i > 0 && *i < 999) || !(*u > 0 && *u < 9999)) {
      r_.clear(t.power);
      continue;
    }
    double p = *i * *u;
    std::string text;
    // Powers below 999.999 get two decimals, below 9999.999 one decimal, and below 99999.999 none.
    // Example: 2.5 A at 230 V gives 575 and "575.00 VA".
    if (p < 999.999) {
      long h = static_cast<long>(p * 100 + 0.5);
      text = format("%ld.%02d", h / 100, static_cast<int>(h % 100));
    } else if (p < 9999.999) {
      long h = static_cast<long>(p * 10 + 0.5);
      text = format("%ld.%01d", h / 10, static_cast<int>(h % 10));
    } else if (p < 99999.999) {
      text = format("%ld", static_cast<long>(p + 0.5));
    } else {
      continue;  // the field keeps its text
    }
    r_.set(t.power, text + " " + t.unit);
  }
}

void Evaluation::heating() {
  // Class II has no heating power and uses column II.
  if (dlg_.classII) {
    r_.clear(203);
    dlg_.enable(ctl::kHeating, false);
    heatingKw_ = 0;
    column_ = kColumnII;
    return;
  }
  dlg_.enable(ctl::kHeating, !dlg_.viewMode);
  const double last = GuidedTestState::heatingPowers().back();
  heatingKw_ = r_.number(203).value_or(0);
  // A negative power becomes 0. A power above the last table entry is capped at that entry and
  // written back; both cases are invalid.
  if (heatingKw_ < 0) {
    invalid(ctl::kHeating);
    heatingKw_ = 0;
  } else if (heatingKw_ > last + 0.0001) {
    invalid(ctl::kHeating);
    heatingKw_ = last;
    r_.set(203, format("%.1lf kW", last));
  }
  // The threshold 3.501 allows for rounding, so 3.5 kW uses the column up to 3.5 kW and 4.0 kW the
  // column above.
  if (heatingKw_ > 0) column_ = heatingKw_ >= 3.501 ? kColumnHeatingAbove3k5 : kColumnHeatingUpTo3k5;
  else column_ = kColumnI;
}

void Evaluation::peLength() {
  if (dlg_.classII) {
    r_.clear(201);
    r_.clear(204);
    peLength_ = 0;
    return;
  }
  // For class I, field 204 marks the length entry.
  r_.set(204, "X");
  peLength_ = r_.number(201).value_or(0);
  // A length below 1 m is invalid and counts as none, so the Rsl limit comes from the table. A
  // length above 57.5 m is invalid and capped at 57.5, but the capped value is not written back.
  if (peLength_ < 0.999999) {
    peLength_ = 0;
    invalid(ctl::kPeLength);
  } else if (peLength_ > 57.5001) {
    peLength_ = 57.5;
    invalid(ctl::kPeLength);
  }
}

// Returns a limit that replaces the table cell. An empty string means no limit, and nullopt means
// the table cell applies. The rules are checked in order and the first match wins.
std::optional<std::string> Evaluation::limitFor(int slot) {
  const bool classII = dlg_.classII;
  const bool heatingColumn = column_ == kColumnHeatingUpTo3k5 || column_ == kColumnHeatingAbove3k5;
  const bool idiffWithHeating = r_.hasText(19) && heatingColumn && !rzth_;
  // 1 mA per kW of heating power, rounded down to 0.1.
  auto perKw = [&](double fixed) {
    // A fixed value is used as it is. Otherwise the heating power is rounded down to 0.1, and the
    // result is capped at 100. Example: 4.27 kW gives "<=4.2".
    double p = fixed > 0 ? fixed : std::floor(heatingKw_ * 10 + 1e-9) / 10;
    return format("<=%.1f", std::min(p, 100.0));
  };

  // With a differential current on a heating appliance and without RZTH, the insulation resistance
  // and the substitute leakage current get no limit.
  if (idiffWithHeating && (slot == kSlotRiso || slot == kSlotIea)) return std::string();
  if (slot == kSlotRiso && rzth_ && !dlg_.isoMeasurement) return std::string();
  if (slot == kSlotRiso && rzth_ && !classII) return std::string(">=1.0");
  if (slot == kSlotRiso && dlg_.cooker && !idiffWithHeating && !classII) return std::string(">=0.5");
  if (slot == kSlotRsl && rzth_ && !classII && connection_ == 2) return std::string("<=1.0");
  if (slot == kSlotRsl && !classII && peLength_ > 0) {
    // The PE conductor's resistance from its length and cross-section, plus 0.223 Ohm.
    double length = std::min(peLength_, 50.0);
    // The length is taken in decimetres, with +0.1 guarding against 2.3*10 coming out as 22.999.
    // The cross-section index is that of the text in field 325, or 0 when none matches. Example: 5
    // m and a factor of 400 give 50*400/1000 + 223 = 243 mOhm, "<=0.243", capped at 1.0.
    long dm = length < 1 ? 1 : static_cast<long>(length * 10 + 0.1);
    size_t cross = 0;
    const auto& texts = GuidedTestState::crossSections();
    for (size_t i = 0; i < texts.size(); ++i)
      if (r_.get(325) == texts[i]) cross = i;
    long milliOhm = dm * GuidedTestState::crossSectionFactors()[cross] / 1000 + 223;
    return format("<=%.3f", std::min(milliOhm / 1000.0, 1.0));
  }
  if (slot == kSlotIea) {
    if (classII) return std::string("<=0.5");
    // A cooker gets the fixed 10 mA; other heating appliances get 1 mA per kW.
    if (heatingKw_ > 0) return perKw(dlg_.cooker ? 10.0 : 0);
  }
  if (slot == kSlotIdiff && (column_ == kColumnHeatingAbove3k5 ||
                             ((dlg_.cooker || dlg_.converter) && column_ == kColumnHeatingUpTo3k5))) {
    if (heatingKw_ <= 0) return std::string();
    return perKw(dlg_.cooker ? 10.0 : dlg_.converter ? 15.0 : 0);
  }
  if (slot == kSlotIdiff && column_ == kColumnI && dlg_.converter) return format("<=%.1f", 10.0);
  if (slot == kSlotRsl && classII) return std::string("<=0.3");
  return std::nullopt;
}

void Evaluation::limits() {
  const int flags = skipFlags();
  const bool classII = dlg_.classII;
  const bool fe = dlg_.funktionserde;
  for (int slot : kLimitedSlots) {
    // The limit comes from limitFor or, when that gives nullopt, from the table cell of the row
    // and column. The switch below may then clear it.
    std::string limit = limitFor(slot).value_or(limitsTable().cell(slot, column_));
    bool clear = false;
    switch (slot) {
      case kSlotRisoLt: clear = !(rzth_ && dlg_.touchableParts); break;
      case kSlotIeaLt: clear = true; break;
      case kSlotIssq: clear = true; break;
      case kSlotIs: clear = !dlg_.touchableParts || (classII && fe && !dlg_.mainsTest); break;
      case kSlotRsl: clear = (classII && !fe) || (flags & 4); break;
      case kSlotRiso:
        // With the mains test, the insulation resistance is dropped unless RZTH is used or an RZT
        // tests class II. It is also dropped under flag 1, and for a cooker under any flag.
        clear = (dlg_.mainsTest && !rzth_ && !(classII && dlg_.tester == TesterChoice::Rzt)) || (flags & 1) ||
                (dlg_.cooker && flags != 0);
        break;
      case kSlotIea: clear = dlg_.mainsTest || (flags & 1); break;
      // The differential current needs the mains test and a reachable connection. It is dropped
      // under flag 2 and for class II without functional earth.
      case kSlotIdiff: clear = connection_ == 2 || !dlg_.mainsTest || (flags & 2) || (classII && !fe); break;
      default: break;
    }
    if (slot == kSlotIssq && classII && fe && !dlg_.mainsTest) clear = true;
    if (clear) limit.clear();
    const SlotInfo& info = slotInfo(slot);
    // A cleared limit empties the stored limit, the limit field and the limit column. limit_ then
    // marks the row as not part of this test.
    if (limit.empty()) {
      limit_[static_cast<size_t>(slot)].clear();
      r_.clear(info.limitField);
      dlg_.setText(ctl::kLimitColumn + slot, "");
      continue;
    }
    // limit_ keeps the unit ("<=0.3 Ohm"). The record and the dialog get the shown form from
    // limitDisplayText.
    limit_[static_cast<size_t>(slot)] = limit + " " + info.unit;
    std::string shown = limitDisplayText(limit_[static_cast<size_t>(slot)]);
    r_.set(info.limitField, shown);
    showField(ctl::kLimitColumn + slot, shown);
  }
}

void Evaluation::valueDisplay() {
  for (int slot = 0; slot < kSlotCount; ++slot)
    showField(ctl::kValueColumn + slot, r_.get(slotInfo(slot).valueField).substr(0, 39));
  if (dlg_.viewMode) return;
  auto iea = r_.number(11);
  bool ieaLimited = !limit_[kSlotIea].empty();
  // In manual mode, a substitute leakage current above 19.989 mA is worked out from the
  // capacitance, once. Field 276 marks that this was done, and remark 236 explains it. A missing
  // or negative result empties the value.
  if (iea && *iea > 19.989 && ieaLimited && dlg_.manualMode && dlg_.visible(ctl::kRow + kSlotIea) && !r_.hasText(276) &&
      !quiet()) {
    auto fromCapacitance = dlg_.surroundings().capacitanceIea();
    if (fromCapacitance && *fromCapacitance >= 0) {
      r_.set(11, valueText(*fromCapacitance, 2, kSlotIea));
      r_.set(276, "1");
    } else {
      r_.clear(11);
    }
    showField(ctl::kValueColumn + kSlotIea, r_.get(11));
  }
}

void Evaluation::halving() {
  auto halve = [&]() {
    // The unit after the first blank is kept. Example: "3.40 mA" becomes "1.70 mA".
    std::string old = r_.get(11);
    auto v = readLeadingNumber(old);
    if (!v) return;
    size_t blank = old.find(' ');
    std::string unit = blank == std::string::npos ? std::string() : old.substr(blank);
    r_.set(11, format("%.*f", 2, *v / 2) + unit);
    showField(ctl::kValueColumn + kSlotIea, r_.get(11));
  };
  // A value of "2" in field 218 asks for halving at the next evaluation; afterwards the field is
  // marked "1".
  if (r_.get(218) == "2") {
    halve();
    r_.set(218, "1");
  }
  // The question is asked only once per arming, only in edit mode without the plug-in tester, and
  // only when the current fails its limit and has not been halved yet.
  if (dlg_.viewMode || plugin_ || quiet() || r_.hasText(218) || !dlg_.halvingArmed) return;
  if (!r_.number(11) || limit_[kSlotIea].empty()) return;
  if (CheckAgainstLimit(r_.get(11), limit_[kSlotIea], &dlg_, slotInfo(kSlotIea).errorField) != kFail) return;
  dlg_.halvingArmed = false;
  if (app::MsgBox(app::kMbErrorYesNo, "%s", texts::kHalvingQuestion) == ui::IDYES) {
    r_.set(218, "1");
    halve();
  } else {
    r_.clear(218);
  }
}

void Evaluation::judge() {
  for (int slot : kLimitedSlots) {
    const SlotInfo& info = slotInfo(slot);
    const std::string& limit = limit_[static_cast<size_t>(slot)];
    std::string value = r_.get(info.valueField);
    int errorField = info.errorField;
    // The leading ">" is dropped, so ">2" is judged as 2, and no error field is passed on.
    if (slot == kSlotRiso && dlg_.classII && plugin_) {
      // The RZT reports a passed insulation of a class II appliance as ">2".
      if (!value.empty() && value[0] == '>') value.erase(0, 1);
      errorField = -1;
    }
    int j = CheckAgainstLimit(value, limit, &dlg_, errorField);
    judgement_[static_cast<size_t>(slot)] = j;
    bool fail = j == kFail;

    int second = slot == kSlotIs ? kFieldIsSecond : slot == kSlotIssq ? kFieldIssqSecond
               : slot == kSlotIdiff ? kFieldIdiffSecond : -1;
    // The second position is judged only once the first has a judgement. The error field goes with
    // it only when the second reading is the larger. A second reading that does not pass, missing
    // ones included, fails the row.
    if (twoPosition_ && !dlg_.viewMode && second >= 0) {
      showField(ctl::kSecondColumn + slot, r_.get(second));
      if (j != kNoJudgement) {
        auto first = readLeadingNumber(value), other = r_.number(second);
        bool larger = first && other && *other > *first;
        int j2 = CheckAgainstLimit(r_.get(second), limit, &dlg_, larger ? errorField : -1);
        if (j2 != kPass) fail = true;
      }
    }
    std::string result;
    // "OK" needs the first position to pass with no failing second position. A row without a
    // judgement shows "-" when it has no limit and "F" when it has one.
    if (j == kPass && !fail) result = "OK";
    else if (fail) result = "F";
    else result = limit.empty() ? "-" : "F";  // a missing measurement under a limit fails
    failed_[static_cast<size_t>(slot)] = result == "F";
    r_.set(info.resultField, result);
    dlg_.setText(ctl::kResultColumn + slot, result);
  }
}

void Evaluation::beeps() {
  // The row of the reported slot shows a marker that alternates at each evaluation.
  dlg_.markerToggle ^= 1;
  for (int slot = 0; slot < kSlotCount; ++slot)
    dlg_.setText(ctl::kMarkerColumn + slot, slot == slot_ ? (dlg_.markerToggle ? "« " : " «") : "");
  if (slot_ < 0 || slot_ >= kSlotCount) return;
  if (judgement_[static_cast<size_t>(slot_)] == kNoJudgement) return;
  std::string value = r_.get(slotInfo(slot_).valueField);
  // In IR mode, the same value arriving again for the same slot does not beep again.
  if (dlg_.irMode && slot_ == dlg_.lastBeepSlot && value == dlg_.lastBeepValue) return;
  dlg_.lastBeepSlot = slot_;
  dlg_.lastBeepValue = value;
  // A series of -2 means the reading failed and 1 means it passed.
  dlg_.beepSeries = failed_[static_cast<size_t>(slot_)] ? -2 : 1;
}

void Evaluation::microwave() {
  if (plugin_) {
    r_.clear(268);
    r_.clear(269);
    return;
  }
  // Text in field 268 sets the microwave box; this step never clears the box.
  if (r_.hasText(268)) dlg_.microwave = true;
  if (!r_.hasText(268)) {
    r_.clear(269);
    return;
  }
  microwaveFailed_ = CheckAgainstLimit(r_.get(268), "<=5.0", nullptr, -1) == kFail;
  // The text gets the system's decimal separator. Example: "1.5" with "," gives "Energie 1,5
  // mW/cm2".
  r_.set(269, withDecimalSeparator(
                  format("Mikrowelle Energie %s mW/cm2 (Grenzwert = 5 mW/cm2 bei 275 cm3 H2O).", r_.get(268).c_str()),
                  dlg_.decimalSeparator));
}

void Evaluation::orderRules() {
  auto clearValue = [&](int slot, const char* result) {
    const SlotInfo& info = slotInfo(slot);
    r_.clear(info.valueField);
    dlg_.setText(ctl::kValueColumn + slot, "");
    r_.set(info.resultField, result);
    dlg_.setText(ctl::kResultColumn + slot, result);
    failed_[static_cast<size_t>(slot)] = std::string(result) == "F";
  };

  // The insulation resistance comes before the substitute leakage current.
  int riso = judgement_[kSlotRiso];
  // The substitute leakage current counts only after the insulation resistance has passed. When
  // the resistance failed or is missing, the leakage value is emptied and its result set to "-".
  if ((riso == kFail || riso == kNoJudgement) && r_.hasText(11)) {
    if (!quiet())
      app::MsgBox(app::kMbExclamation, "%s", riso == kFail ? texts::kRisoFailedFirst : texts::kRisoFirst);
    clearValue(kSlotIea, "-");
  }
  // Without the mains test, for class I, unless both the resistance and a present leakage value
  // passed, and without RZTH: the touchable-part value is emptied. The RisoLt and IeaLt results
  // become "F" when a limit is stored for them, otherwise "-".
  if (!dlg_.mainsTest && !dlg_.classII && !(riso == kPass && judgement_[kSlotIea] == kPass && r_.hasText(11))) {
    if (!rzth_) {
      r_.clear(261);
      dlg_.setText(ctl::kValueColumn + kSlotRisoLt, "");
      for (int slot : {kSlotRisoLt, kSlotIeaLt}) {
        const SlotInfo& info = slotInfo(slot);
        std::string limit = r_.get(info.limitField);
        std::string result = !limit.empty() && limit != "-" ? "F" : "-";
        r_.set(info.resultField, result);
        dlg_.setText(ctl::kResultColumn + slot, result);
        failed_[static_cast<size_t>(slot)] = result == "F";
      }
    }
  }

  // The protective conductor comes before everything that relies on it.
  if (!limit_[kSlotRsl].empty() && !r_.number(3)) {
    std::vector<int> later = {kSlotIs, kSlotIssq, kSlotIdiff, kSlotIea};
    if (!plugin_) later.push_back(kSlotRiso);
    bool anyLater = false;
    for (int slot : later)
      if (rowShown(slot) && r_.hasText(slotInfo(slot).valueField)) anyLater = true;
    if (anyLater) {
      if (!quiet() && !(rzth_ && !dlg_.manualMode)) app::MsgBox(app::kMbExclamation, "%s", texts::kRslFirst);
      for (int slot : {kSlotIs, kSlotIssq, kSlotIdiff, kSlotRiso, kSlotIea})
        if (rowShown(slot)) clearValue(slot, "F");
    }
  }
}

void Evaluation::overall() {
  // Any failed row or a failed microwave reading makes the measured result "F".
  bool measuredPass = !microwaveFailed_;
  for (int slot : kLimitedSlots)
    if (failed_[static_cast<size_t>(slot)]) measuredPass = false;

  r_.set(259, dlg_.mainsPe ? "OK" : "F");
  if (dlg_.mainsPe) r_.set(215, "0");
  r_.set(260, measuredPass ? "OK" : "F");
  if (dlg_.equalisationNotConnected) {
    r_.set(267, ansi(dlg_.text(ctl::kEqualisationBox)) + ".");
    // A converter whose potential equalisation is not connected fails the visual inspection, and
    // the inspection box is disabled.
    if (dlg_.converter) dlg_.inspection = false;
  } else {
    r_.clear(267);
  }
  dlg_.enable(ctl::kInspectionBox, !(dlg_.equalisationNotConnected && dlg_.converter) && !dlg_.viewMode);
  r_.set(216, dlg_.cooker ? "1" : "0");
  r_.set(326, dlg_.converter ? "1" : "0");
  r_.set(150, dlg_.functionTest ? "OK" : "F");
  r_.set(125, dlg_.inspection ? "OK" : "F");
  // Field 159 is read before it is overwritten below, so field 290 marks a failure of the previous
  // evaluation.
  if (r_.get(159) == "F") r_.set(290, "X");
  else r_.clear(290);
  // The overall result needs the measurements, the mains protective conductor, the function test
  // and the inspection all to pass.
  bool ok = measuredPass && dlg_.mainsPe && dlg_.functionTest && dlg_.inspection;
  r_.set(159, ok ? "OK" : "F");
}

void Evaluation::leakageCase() {
  auto over = [&](std::optional<double> value, int slot) {
    auto limit = numberInLimit(limit_[static_cast<size_t>(slot)]);
    return value && limit && *value > *limit + 0.00001;
  };
  auto idiff = r_.number(19), idiff2 = r_.number(kFieldIdiffSecond);
  // The larger of the two differential current readings is compared.
  if (idiff2 && (!idiff || *idiff2 > *idiff)) idiff = idiff2;
  bool overLimit = over(r_.number(11), kSlotIea) || over(idiff, kSlotIdiff);
  bool connected = !dlg_.equalisationNotConnected;
  int leakage = -1;
  // A cooker takes precedence over a converter. Example: a cooker with 12 mA against "<=10.0 mA"
  // is case 2; a connected appliance that is neither a cooker nor a converter is case -1, and all
  // leakage fields are emptied.
  if (dlg_.cooker) leakage = overLimit ? 2 : connected ? 0 : 1;
  else if (dlg_.converter) leakage = overLimit ? 5 : connected ? 3 : 4;
  else if (!connected) leakage = 6;

  std::vector<const char*> pieces;
  if (leakage >= 0) pieces = leakagePieces()[static_cast<size_t>(leakage)];
  for (size_t i = 0; i < std::size(kLeakageFields); ++i)
    r_.set(kLeakageFields[i], i < pieces.size() ? ansi(pieces[i]) : std::string());
}

void Evaluation::verdict() {
  // Skipped measurements make a partial test with both marks 250 and 327. An unreachable
  // connection, or the explanation for a switched-off mains test, sets only 327.
  if (skipFlags() != 0) {
    dlg_.setText(ctl::kVerdict, "Teilprüfung bestanden");
    r_.set(250, "X");
    r_.set(327, "X");
  } else if (connection_ == 2 || r_.hasText(351)) {
    dlg_.setText(ctl::kVerdict, "Teilprüfung bestanden");
    r_.set(327, "X");
    r_.clear(250);
  } else {
    dlg_.setText(ctl::kVerdict, "Prüfung bestanden");
    r_.clear(250);
    r_.clear(327);
  }
}

void Evaluation::rowVisibility() {
  // Example: a mains test under RZTH gives mode 6. A row is shown only when it has a limit and its
  // mask matches the mode; masks with bit 4 are hidden under RZTH for class II.
  const int mode = (dlg_.mainsTest ? 2 : 1) | (rzth_ ? 4 : 0);
  auto maskShows = [&](int mask) {
    if (mask < 0) return true;
    if ((mask & 4) && rzth_ && dlg_.classII) return false;
    return (mask & mode) != 0;
  };
  for (const RowMask& row : kRowMasks) {
    bool hasLimit = !limit_[static_cast<size_t>(row.slot)].empty();
    int mask = dlg_.touchableParts ? row.maskBoxOn : row.maskBoxOff;
    bool shown = hasLimit && maskShows(mask);
    rowShown_[static_cast<size_t>(row.slot)] = shown;
    dlg_.show(ctl::kRow + row.slot, shown);
    // The value of a row without a limit is emptied, so it is neither judged nor listed.
    if (!hasLimit) {
      // A measurement without a limit is not part of this test.
      r_.clear(slotInfo(row.slot).valueField);
      dlg_.setText(ctl::kValueColumn + row.slot, "");
    }
  }
  // With the box ticked, mask 0 never matches, so this block is hidden. With the box unticked, it
  // shows only without the mains test.
  dlg_.show(ctl::kTouchableBlock, maskShows(dlg_.touchableParts ? 0 : 1));
  dlg_.show(ctl::kSocketBlock, maskShows(dlg_.touchableParts ? 3 : 2));
  dlg_.show(ctl::kSinglePhaseBlock, !plugin_);
  dlg_.show(ctl::kThreePhaseBlock, plugin_);

  std::string caption = "Ersatzableitstrom";
  std::vector<std::string> notes;
  // Example caption: "Ersatzableitstrom (C->I, halbiert)".
  if (r_.hasText(276)) notes.push_back("C->I");
  if (r_.hasText(218)) notes.push_back("halbiert");
  if (!notes.empty()) {
    caption += " (" + notes[0];
    if (notes.size() > 1) caption += ", " + notes[1];
    caption += ")";
  }
  dlg_.setText(ctl::kIeaCaption, caption);
}

void Evaluation::twoPositionStage() {
  std::vector<int> needed;
  if (twoPosition_)
    for (int slot : {kSlotIs, kSlotIssq, kSlotIdiff})
      if (rowShown(slot)) needed.push_back(slot);
  const int secondFields[] = {kFieldIsSecond, kFieldIssqSecond, kFieldIdiffSecond};
  const int secondSlots[] = {kSlotIs, kSlotIssq, kSlotIdiff};

  bool any = !needed.empty();
  dlg_.show(ctl::kFirstMaxButton, any);
  dlg_.show(ctl::kSecondMaxButton, any);
  for (int slot : secondSlots)
    dlg_.show(ctl::kSecondColumn + slot, std::find(needed.begin(), needed.end(), slot) != needed.end());
  // touchCurrentStage is -1 without two positions. It is 0 while the first position is measured, 1
  // once every needed row has a judgement, and 3 after the prompt to change positions. Stage 2
  // exists only within that prompt.
  if (!any) {
    dlg_.touchCurrentStage = -1;
    return;
  }
  bool allDone = true;
  for (int slot : needed)
    if (judgement_[static_cast<size_t>(slot)] == kNoJudgement) allDone = false;
  // A row that loses its judgement sends the stage back to 0. Below stage 2, the second-position
  // values are emptied.
  if (!allDone || dlg_.touchCurrentStage < 0) dlg_.touchCurrentStage = 0;
  if (dlg_.touchCurrentStage < 2) {
    for (size_t i = 0; i < 3; ++i) {
      r_.clear(secondFields[i]);
      dlg_.setText(ctl::kSecondColumn + secondSlots[i], "");
    }
  }
  if (allDone) {
    if (dlg_.touchCurrentStage == 0) {
      dlg_.touchCurrentStage = 1;
    } else if (dlg_.touchCurrentStage == 1 && dlg_.secondMaxSelected) {
      dlg_.touchCurrentStage = 2;
      dlg_.focus = ctl::kSecondColumn + needed.front();
      if (!quiet()) app::MsgBox(app::kMbError, "%s", texts::kOtherPosition);
      dlg_.surroundings().purgeReceive();
      dlg_.holds.firstArrival = {0, 0, 0, 0};
      dlg_.idiffTaken = false;
      dlg_.touchCurrentStage = 3;
    }
  }
  if (dlg_.touchCurrentStage == 0) dlg_.secondMaxSelected = false;
  dlg_.enable(ctl::kFirstMaxButton, dlg_.touchCurrentStage < 1);
  dlg_.enable(ctl::kSecondMaxButton, dlg_.touchCurrentStage >= 1);
}

void Evaluation::remarkFields() {
  const int flags = skipFlags();
  const bool passed = r_.get(159) == "OK";
  const char sep = dlg_.decimalSeparator;
  auto setRemark = [&](int field, bool on, const std::string& utf8) {
    r_.set(field, on ? withDecimalSeparator(ansi(utf8), sep) : std::string());
  };

  for (int i = 0; i < 6; ++i) {
    std::string piece;
    // A failed test gets the four failure pieces in fields 251..254. A passed test with skip flags
    // gets the six partial pieces. Otherwise all six fields are emptied. The line break in the
    // partial text becomes a blank.
    if (!passed && i < 4) piece = kFailedPieces[i];
    else if (passed && flags != 0) piece = kPartialPieces[i];
    r_.set(251 + i, blankLineBreaks(ansi(piece)));
  }
  setRemark(230, dlg_.manualMode, "Messungen manuell durchgeführt.");
  r_.clear(231);
  setRemark(232, r_.hasText(218), "Ersatzableitstrom halbiert.");
  const bool classII = dlg_.classII;
  setRemark(233, !classII, "Gesamtschutzleiterlänge: bis " + platform::ansiToUtf8(r_.get(201)) + ".");
  if (classII) r_.clear(234);
  else if (heatingKw_ > 0) setRemark(234, true, "Gesamtanschlussleistung: bis " + platform::ansiToUtf8(r_.get(203)) + ".");
  else setRemark(234, true, "Gesamtanschlussleistung: 0 kW.");
  setRemark(239, r_.hasText(325), "Schutzleiterquerschnitt: " + platform::ansiToUtf8(r_.get(325)) + ".");
  // Skip flags win over the connection texts. "Zange." applies only to a plug connection with the
  // differential current clamp.
  if (flags != 0) setRemark(333, true, "Festanschluss bzw. schwer erreichbarer Netz-Anschluss nicht erreichbar.");
  else if (connection_ == 1 || connection_ == 2) setRemark(333, true, "Festanschluss.");
  else setRemark(333, r_.hasText(348) && connection_ == 0, "Zange.");
  setRemark(236, r_.hasText(276),
            "Da Iea>19,99 mA, wurde die kap. Schaltung mit dem Multavo gemessen und der Iea von Software errechnet.");
  setRemark(237, classII && dlg_.funktionserde, "Prüfling SK II mit Funktionserde.");
  setRemark(238, dlg_.mainsTest, "Prüfung mit Netzspannung: " + platform::ansiToUtf8(r_.get(324)) + ".");
  setRemark(354, plugin_ && (r_.hasText(348) || r_.hasText(349)),
            "Bei Zange muss \"Prüfung bestanden\" berücksichtigt werden.");
  setRemark(235, flags != 0, "Es wurden nicht alle Prüfgänge nach dieser Norm geprüft. Grund:");
  // One sentence is split over fields 223 and 225; remarksText joins them again.
  setRemark(223, flags != 0 && passed,
            "Der Prüfer (Elektrofachkraft) bestätigt hiermit die Sicherheit des Elektrogerätes, obwohl nicht al");
  setRemark(225, flags != 0 && passed, "le Prüfgänge in dieser Norm durchgeführt werden konnten!");
  // The chosen reasons as the remarks list them.
  setRemark(301, r_.hasText(224),
            "- Schutzleiteranschluss und auch leitfähige Teile, die am Schutzleiter angeschlossen sind, sin");
  setRemark(302, r_.hasText(224), "d nicht erreichbar");
  setRemark(307, r_.hasText(227), "- Gerät mit Festanschluss");
  setRemark(308, r_.hasText(228), "- Leitungskupplung konnte nicht eingebaut werden");
}

// The heading of a skipped-measurement flag, as the reasons dialog shows it.
std::string flagHeading(int flag, bool singlePhase) {
  switch (flag) {
    case 1: return "Messungen des Isolationswiderstandes und Ersatzableitstromes können nicht durchgeführt werden. Grund:";
    case 2:
      return singlePhase ? "Messung des Differenzstromes kann nicht durchgeführt werden und\r\nMessung des "
                           "Berührungsstromes kann nur in einer Position (L oder N) durchgeführt werden. Grund:"
                         : "Messung des Differenzstromes kann nicht durchgeführt werden. Grund:";
    case 4: return "Messung des Schutzleiterwiderstandes kann nicht durchgeführt werden. Grund:";
    case 8: return "Der Potentialausgleich am Gerät ist nicht erreichbar. Grund:";
    default: return {};
  }
}

void Evaluation::remarksText() {
  std::string out;
  bool full = false;
  // Once a piece does not fit, the text is cut so that it ends in "..." at exactly the limit, and
  // every later piece is ignored. Example: 13880 bytes and a piece of 20 keep 6 bytes of the
  // piece, giving 13889.
  auto append = [&](const std::string& piece) {
    if (full || piece.empty()) return;
    if (out.size() + piece.size() > kRemarksLimit) {
      // What does not fit is dropped; "..." marks the cut.
      const size_t keep = kRemarksLimit - 3;
      size_t room = keep > out.size() ? keep - out.size() : 0;
      if (out.size() > keep) out.resize(keep);
      out += piece.substr(0, room) + "...";
      full = true;
      return;
    }
    out += piece;
  };
  // continuing joins a field directly to the text before it, for texts split over several fields.
  // onNewLine starts a new line unless the text is still empty. Empty fields add nothing.
  auto continuing = [&](int field) { append(r_.get(field)); };
  auto newLine = [&](const std::string& text) {
    if (text.empty()) return;
    if (!out.empty()) append("\r\n");
    append(text);
  };
  auto onNewLine = [&](int field) { newLine(r_.get(field)); };

  for (int f = 251; f <= 256; ++f) continuing(f);
  onNewLine(269);
  for (int f : {236, 230, 231, 232, 233, 239, 333, 234, 237, 238}) onNewLine(f);
  const int flags = skipFlags();
  if (flags != 0) {
    onNewLine(235);
    for (int flag : {1, 2, 4, 8})
      if (flags & flag) newLine(ansi(flagHeading(flag, dlg_.phasesIndex == 1)));
    if (r_.hasText(301)) newLine(r_.get(301) + r_.get(302));
    onNewLine(307);
    onNewLine(308);
    for (int f : {220, 221, 222}) onNewLine(f);
    if (r_.hasText(209)) append("\r\n- " + r_.get(209));
    if (r_.get(159) == "OK" && r_.hasText(223)) append("\r\n" + r_.get(223) + r_.get(225));
  }
  onNewLine(351);
  continuing(352);
  continuing(353);
  onNewLine(354);
  for (int f : {240, 241, 242, 243, 244, 245}) onNewLine(f);
  for (int f : {246, 247, 330, 331}) continuing(f);
  onNewLine(248);
  continuing(249);
  for (int f = 334; f <= 338; ++f) onNewLine(f);
  onNewLine(362);
  onNewLine(363);

  // The remarks control is set only when the text changed.
  if (out != dlg_.remarks) {
    dlg_.remarks = out;
    dlg_.setText(ctl::kRemarks, platform::ansiToUtf8(out));
  }
}

void Evaluation::cookerConverterQuestion() {
  // A question is asked only while neither box is ticked and a question is still armed. It needs
  // manual mode, no plug-in tester seen, or a differential current already taken.
  if (dlg_.cooker || dlg_.converter || !(dlg_.askCooker || dlg_.askConverter)) return;
  if (!(dlg_.manualMode || !dlg_.pluginSeen || dlg_.idiffTaken)) return;
  auto iea = r_.number(11), ieaLimit = limitFieldNumber(r_, 12);
  auto idiff = r_.number(19), idiff2 = r_.number(kFieldIdiffSecond);
  if (idiff2 && (!idiff || *idiff2 > *idiff)) idiff = idiff2;
  auto idiffLimit = limitFieldNumber(r_, 20);
  auto overLimit = [](std::optional<double> v, std::optional<double> l) { return v && l && *v > *l + 0.00001; };
  auto over10 = [](std::optional<double> v) { return v && *v > 10.00001; };
  bool beyond = overLimit(iea, ieaLimit) || overLimit(idiff, idiffLimit);
  // The cooker question also comes for a reading above 10 mA; the converter question comes only
  // when a limit is exceeded. Each question asked is disarmed.
  bool askCooker = dlg_.askCooker && (beyond || over10(iea) || over10(idiff));
  bool askConverter = dlg_.askConverter && beyond;
  if (!askCooker && !askConverter) return;
  if (askCooker) dlg_.askCooker = false;
  if (askConverter) dlg_.askConverter = false;
  dlg_.questionState = 0;
  int answer = dlg_.surroundings().cookerConverterQuestion(dlg_, askCooker, askConverter);
  dlg_.questionState = answer;
  // An answer of 100 ticks cooker and 200 ticks converter; any other answer above 99 ticks
  // neither. Both questions are disarmed, and the test is evaluated again without a reported slot.
  if (answer > 99) {
    dlg_.askCooker = dlg_.askConverter = false;
    dlg_.cooker = answer == 100;
    dlg_.converter = answer == 200;
    EvaluateTest(dlg_, -1);
    if (!dlg_.manualMode) dlg_.surroundings().sendTestSettings(dlg_);
  }
}

}  // namespace

// Under RZTH: "Festanschluss" gives 1, "Schwer erreichbar" gives 2, anything else 0. Otherwise
// "Fest" gives 1 with the differential current clamp and 2 without it. "Stecker" gives 2 only with
// the current clamp and without the differential clamp. Any other text gives 0.
int connectionClass(const GuidedTestState& dlg) {
  const std::string& text = dlg.record.get(323);
  if (dlg.tester == TesterChoice::Rzth) {
    if (text == "Festanschluss") return 1;
    if (text == "Schwer erreichbar") return 2;
    return 0;
  }
  bool idiffClamp = dlg.record.hasText(348), ilClamp = dlg.record.hasText(349);
  if (text == "Fest") return idiffClamp ? 1 : 2;
  if (text == "Stecker") return (idiffClamp || !ilClamp) ? 0 : 2;
  return 0;
}

// Reads the number back from the shown limit text stored in the record.
std::optional<double> limitFieldNumber(const TestRecord& record, int field) { return numberInLimit(record.get(field)); }

// Returns the first invalid control, or 0. slot names the row to mark and beep for;
// kEvaluateQuietly runs without dialogs.
int EvaluateTest(GuidedTestState& dlg, int slot) {
  Evaluation evaluation(dlg, slot);
  return evaluation.run();
}

}  // namespace online
