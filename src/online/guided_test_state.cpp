/*
 * Sets up and resets the state of the guided test dialog. The constructor and startNewTest choose
 * the default list entries; each select method corrects its index, stores it and writes the
 * entry's text into a record field, so list and record agree. The static tables are built once, on
 * first use, and shared by every state. startNewTest keeps six texts across clearAll and resets
 * boxes, marks and measurements, while startPluginTest and clearSkipEntries clear only the
 * measured values or the skip fields.
 */
#include "online/guided_test_state.h"

namespace online {

// Selects the same defaults as startNewTest, so fields 203, 324, 325 and 323 hold their texts from
// the start; the PE length is not selected here.
GuidedTestState::GuidedTestState() {
  selectHeating(0);
  selectPhases(1);
  selectCrossSection(2);
  selectConnection(0);
}

GuidedTestUi& GuidedTestState::surroundings() {
  // Without a ui set, one shared default GuidedTestUi gives the headless answers: cancel and
  // nothing chosen.
  static GuidedTestUi headless;
  return ui ? *ui : headless;
}

const std::array<double, 23>& GuidedTestState::heatingPowers() {
  static const std::array<double, 23> kW = {0.0, 3.5, 4,  5,  6,  7,  8,    9,  10,   11, 12, 13,
                                            14,  15,  17.5, 20, 22.5, 25, 30, 35, 40, 45, 50};
  return kW;
}

const std::array<double, 7>& GuidedTestState::peLengths() {
  static const std::array<double, 7> m = {5.0, 12.5, 20.0, 27.5, 35.0, 42.5, 50.0};
  return m;
}

const std::array<const char*, 8>& GuidedTestState::crossSections() {
  static const std::array<const char*, 8> t = {"0,75 qmm", "1,0 qmm", "1,5 qmm",  "2,5 qmm",
                                               "4,0 qmm",  "6,0 qmm", "10,0 qmm", "16,0 qmm"};
  return t;
}

const std::array<int, 8>& GuidedTestState::crossSectionFactors() {
  static const std::array<int, 8> f = {3111, 2333, 1555, 933, 583, 389, 233, 146};
  return f;
}

const std::array<const char*, 4>& GuidedTestState::phasesTexts() {
  static const std::array<const char*, 4> t = {"3, N, PE", "1, N, PE", "2,PE", "3,PE"};
  return t;
}

std::vector<std::string> GuidedTestState::connectionTextsFor(TesterChoice t) {
  if (t == TesterChoice::Rzth) return {"Stecker < 16A", "Stecker > 16A", "Festanschluss", "Schwer erreichbar"};
  return {"Stecker", "Fest"};
}

void GuidedTestState::selectHeating(int index) {
  // An index out of range falls back to entry 0: 30 writes "0.0 kW", while 1 writes "3.5 kW" into
  // field 203.
  if (index < 0 || index >= static_cast<int>(heatingPowers().size())) index = 0;
  heatingIndex = index;
  record.set(203, format("%.1lf kW", heatingPowers()[static_cast<size_t>(index)]));
}

void GuidedTestState::selectPhases(int index) {
  // Out of range falls back to 1, "1, N, PE", not to 0 as the heating list does.
  if (index < 0 || index > 3) index = 1;
  phasesIndex = index;
  record.set(324, phasesTexts()[static_cast<size_t>(index)]);
}

void GuidedTestState::selectCrossSection(int index) {
  // The cross-section is clamped instead: -3 gives "0,75 qmm" and 12 gives "16,0 qmm".
  if (index < 0) index = 0;
  if (index > 7) index = 7;
  crossSectionIndex = index;
  record.set(325, crossSections()[static_cast<size_t>(index)]);
}

void GuidedTestState::selectPeLength(int index) {
  if (index < 0 || index > 6) index = 0;
  peLengthIndex = index;
  // %g drops trailing zeros: index 0 writes "5 m" and index 1 writes "12.5 m".
  record.set(201, format("%g m", peLengths()[static_cast<size_t>(index)]));
}

void GuidedTestState::selectConnection(int index) { selectConnectionOf(tester, index); }

void GuidedTestState::selectConnectionOf(TesterChoice t, int index) {
  // The list follows the tester passed in, not the chosen one. The RZTH has four entries and the
  // others two, so index 3 is kept only for the RZTH and otherwise becomes 0.
  auto texts = connectionTextsFor(t);
  if (index < 0 || index >= static_cast<int>(texts.size())) index = 0;
  connectionIndex = index;
  record.set(323, texts[static_cast<size_t>(index)]);
}

int GuidedTestState::peLengthClass(double metres) {
  static const double kClassTable[7] = {5.0, 12.5, 20.0, 27.5, 35.0, 42.5, 50.0};
  // The 0.01 is added before comparing, and the highest class from 6 down to 1 whose bound is
  // exceeded wins: 12.5 m gives 12.51 > 12.5, class 1; 12.4 m gives 0; 60 m gives 6.
  double v = metres + 0.01;
  for (int i = 6; i >= 1; --i)
    if (v > kClassTable[i]) return i;
  return 0;
}

void GuidedTestState::markChanged(int slot) {
  // A slot outside 0..kSlotCount-1, such as -1, marks only the record as changed, with no sound
  // mark.
  if (slot >= 0 && slot < kSlotCount) soundMarks[static_cast<size_t>(slot)] = true;
  dataChanged = true;
}

void GuidedTestState::resetMeasurements() {
  currentSlot = -2;
  holds = MeasurementHolds{};
  radioAddress.clear();
  pluginSeen = false;
  measurementPhase = 0;
  touchCurrentStage = -1;
  lastMeasurementType = -1;
  for (auto& t : liveText) t.clear();
}

bool GuidedTestState::startPluginTest(bool clearSkips) {
  bool changed = false;
  holds.clearStabiliser();
  holds.clearStores();
  // changed collects what record.clear returns for the value field of each polled slot.
  for (int slot : kPluginPolledSlots) changed |= record.clear(slotInfo(slot).valueField);
  for (auto& t : liveText) t.clear();
  if (clearSkips) {
    clearSkipEntries();
    changed = true;
  }
  askCooker = askConverter = true;
  // A change is reported only when a cooker or converter box was on; the question is armed again
  // either way.
  changed |= cooker || converter;
  cooker = converter = false;
  return changed;
}

void GuidedTestState::clearSkipEntries() {
  hardToReach = false;
  for (int f : {209, 220, 221, 222, 224, 226, 227, 228, 301, 302, 307, 308}) record.clear(f);
  for (int f = 240; f <= 244; ++f) record.clear(f);
  for (int f = 334; f <= 338; ++f) record.clear(f);
  record.clear(248);
  record.clear(249);
}

void GuidedTestState::startNewTest(const std::tm& today) {
  // The six texts are read before clearAll wipes the record and are then written back.
  std::string serial = record.get(27), type = record.get(211), order = record.get(217);
  std::string name = record.get(208), company = record.get(320), testerSerial = record.get(321);
  record.clearAll();
  // The remembered texts are offered again; serial and order number hold at most 20 characters.
  record.set(27, serial.substr(0, 20));
  record.set(211, type);
  record.set(217, order.substr(0, 20));
  record.set(208, name);
  record.set(320, company);
  record.set(321, testerSerial);
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900 in the dd.mm.yyyy text.
  record.set(22, format("%02d.%02d.%04d", today.tm_mday, today.tm_mon + 1, today.tm_year + 1900));
  record.set(310, "1");  // the measuring error is added in a guided test

  idiffTaken = false;
  pluginSeen = false;
  askCooker = askConverter = true;
  halvingArmed = defectOfferArmed = hardToReachArmed = true;
  inspection = cooker = converter = touchableParts = microwave = false;
  equalisationNotConnected = false;
  mainsTest = mainsTestWasOn = true;
  maxBox = true;
  // The tester is back to Luxator5 before selectConnection runs, so the two-entry connection list
  // is used.
  tester = TesterChoice::Luxator5;
  classII = funktionserde = false;
  functionTest = false;
  mainsPe = false;
  hardToReach = false;
  secondMaxSelected = false;
  manualMode = false;
  dataChanged = false;
  questionState = 0;
  selectHeating(0);
  selectPhases(1);
  selectCrossSection(2);
  selectPeLength(0);
  selectConnection(0);
  resetMeasurements();
}

}  // namespace online
