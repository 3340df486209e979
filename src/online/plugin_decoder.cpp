// The plug-in testers RZT and RZTH report the whole state of the test in every record: measured
// values, configuration, inspection answers and the measurement that runs. This file applies such
// a record to the record under test and to the dialog, so that tester and dialog stay in step.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "app/msgbox.h"
#include "online/decoders.h"
#include "online/plugin_record.h"
#include "online/trace.h"
#include "platform/clock.h"

namespace online {

// Only on the RZTH with a class II appliance is the RisoLT measurement shown and held as Riso.
bool risoLtAsRiso(bool rzth, bool classII, int type) { return rzth && classII && type == mtype::kRisoLt; }

namespace {

// Lies above the 10000 at which applyValues clears a temperature slot, so a temperature given this
// value is always cleared.
constexpr double kNoValue = 1e38;
constexpr int kIdiffStabiliserSpread = 10;
constexpr std::int64_t kSettlingMs = 3001;

// 0 marks a quantity that has not arrived yet in firstArrival, so a tick of 0 is turned into 1.
std::int64_t nowTick() {
  std::int64_t t = platform::clock().tickMs();
  return t == 0 ? 1 : t;
}

// One application of a record: tracks whether anything the dialog shows changed.
class Applier {
 public:
  // Keeps a reference to the record, so the Applier must not outlive it; AnalyzePluginData3 builds
  // it and runs it at once.
  Applier(LinkState& link, DecoderState& decoder, GuidedTestState& dlg, const PluginRecord& rec)
      : link_(link), decoder_(decoder), dlg_(dlg), r_(rec), rzth_(rec.isRzth()) {}

  int run(bool questionMode, bool updateNeeded);

 private:
  // record.set reports whether the text changed; each change sets changed_, which decides what run
  // returns.
  bool setField(int field, const std::string& text) {
    bool c = dlg_.record.set(field, text);
    changed_ |= c;
    return c;
  }
  void setBox(bool& box, bool value) {
    if (box != value) changed_ = true;
    box = value;
  }
  void setCache(int entry, int value) { link_.cache[static_cast<size_t>(entry)] = value; }

  void startNewTest();
  void applyReset(int type);
  void applyValues(int type);
  // Writes a slot's value; marks the slot when its field changed.
  void writeSlot(int slot, const std::string& text) {
    if (setField(slotInfo(slot).valueField, text)) dlg_.markChanged(slot);
  }
  void clearSlot(int slot) { writeSlot(slot, std::string()); }
  // The first call for a quantity stores its arrival tick, and later calls stay "settling" for
  // 3001 ms. Example: first at 10000, at 12000 tdiff is 2000 and it still settles; at 13001 it no
  // longer does.
  bool settling(int quantity, std::int64_t now, std::int64_t* tdiff) {
    auto& first = dlg_.holds.firstArrival[static_cast<size_t>(quantity)];
    if (first == 0) first = now;
    *tdiff = now - first;
    return *tdiff < kSettlingMs;
  }

  LinkState& link_;
  DecoderState& decoder_;
  GuidedTestState& dlg_;
  const PluginRecord& r_;
  bool rzth_;
  bool changed_ = false;
  // The slot run returns; applyValues may set it back to RSL.
  int displaySlot_ = 0;
  // The tester's connection after the corrections in run; the three valid flags below come from it
  // and are set before applyValues reads them.
  int connection_ = 0;
  bool idiffValid_ = false, currentsValid_ = false, voltagesValid_ = false;
};

int Applier::run(bool questionMode, bool updateNeeded) {
  // Firmware too old: warn once per dialog.
  if (updateNeeded) {
    // The warning shows once, until a record that needs no update clears the flag again.
    if (!dlg_.updateWarningShown) {
      dlg_.updateWarningShown = true;
      app::MsgBox(app::kMbExclamation, "%s", kUpdateWarning);
    }
  } else {
    dlg_.updateWarningShown = false;
  }

  // The tester asks whether the appliance is a cooker or has a converter drive, and may answer
  // it itself while the question is open.
  if (questionMode) {
    Trace("RZT spec -> questHerd=%d\r\n", r_.cookerQuestion());
    Trace("            questFU=%d\r\n", r_.converterQuestion());
    Trace("            Herd=%d\r\n", r_.cooker());
    Trace("            FUA=%d\r\n", r_.converter());
    // A question raised while questionState is below 50 moves it to 50, and the record is not
    // applied. At 50, once both questions have gone, the tester's answer is kept: 100 cooker, 200
    // converter, 99 neither.
    if (dlg_.questionState < 50) {
      if (r_.cookerQuestion() || r_.converterQuestion()) {
        dlg_.questionState = 50;
        return -1;
      }
    } else if (dlg_.questionState == 50 && !r_.cookerQuestion() && !r_.converterQuestion()) {
      dlg_.questionState = r_.cooker() ? 100 : r_.converter() ? 200 : 99;
    }
  }

  link_.testerKind = rzth_ ? kTesterRzth : kTesterRzt;
  dlg_.pluginSeen = true;
  const int type = r_.type();

  // measurementPhase is -1 on a new test, 1 at the first type-0 record after that, and -2 on
  // leaving or at the end.
  if (rzth_) {
    if (type == mtype::kNewTest) dlg_.measurementPhase = -1;
    else if (type == 0 && dlg_.measurementPhase == -1) dlg_.measurementPhase = 1;
    else if (type == mtype::kLeaveMeasurement || type == mtype::kEnd) dlg_.measurementPhase = -2;
  }

  if (rzth_ && type == mtype::kNewTest) {
    // lastMeasurementType is updated only after this test, so a run of kNewTest records starts the
    // test just once.
    if (dlg_.lastMeasurementType != mtype::kNewTest) startNewTest();
    else if (r_.connection() < 3 && dlg_.hardToReach) {
      dlg_.clearSkipEntries();
      changed_ = true;
    }
  }
  dlg_.lastMeasurementType = type;

  Trace("L5R 31_2\r\n");
  // Field 272 marks a record that plug-in data already reached; the listed fields are emptied
  // once, before it is set.
  if (!dlg_.record.hasText(272))
    for (int f : {19, 294, 13, 340, 293, 343}) setField(f, "");
  setField(272, "X");
  setField(360, rzth_ ? "X" : "");

  const int serial = r_.serial();
  // The serial is split into hundreds and the rest: 1234 gives "12/34" after the prefix.
  setField(275, format(rzth_ ? "73Q402%02d/%02d" : "73Q401%02d/%02d", serial / 100, serial % 100));

  bool rzts = r_.mainsPePassed();
  Trace("RZT-> RZTS=%d\r\n", rzts);
  // On the RZTH, the passed-PE flag is not taken for connections below 2.
  if (rzth_ && r_.connection() < 2 && rzts) {
    rzts = false;
    Trace("RZTH-> RZTS corrected to 0!\r\n");
  }
  setField(332, rzts ? "RZTS" : "");

  Trace("RZT-> PE=%d\r\n", r_.peNotConfirmed());
  setCache(kCachePe, r_.peNotConfirmed());
  // Field 215 is "0" when PE is confirmed and empty when it is not.
  setField(215, r_.peNotConfirmed() ? "" : "0");

  if (type == mtype::kPeInstallation) {
    if (dlg_.lastPeInstallation != r_.peInstallation() || !dlg_.peInstallationInfo) {
      // The tester reports thousandths: 125 gives "PE-Anlage = 0.125 Ohm". The text is rebuilt
      // only when the value changes or the text is missing.
      dlg_.peInstallationInfo = format("PE-Anlage = %.*f Ohm", 3, r_.peInstallation() / 1000.0);
      dlg_.lastPeInstallation = r_.peInstallation();
    }
  } else {
    dlg_.peInstallationInfo.reset();
    dlg_.lastPeInstallation = -1;
  }

  Trace("RZT-> Klas=%d\r\n", r_.classII());
  Trace("RZT-> MessTyp=%d\r\n", type);
  setCache(kCacheClass, r_.classII());
  setBox(dlg_.classII, r_.classII());

  if (!rzth_) {
    Trace("RZT-> Iso_LN_PE=%d\r\n", r_.insulationPass());
    // A failed insulation test writes "" and not a failure text.
    if (r_.classII() && (r_.memory() || type == mtype::kRiso || type == mtype::kRiso2))
      setField(7, r_.insulationPass() ? ">2" : "");
  }

  Trace("RZT-> BerStr=%d\r\n", r_.touchableParts());
  setCache(kCacheTouchFlags, (r_.touchableParts() ? 1 : 0) | (r_.idiffClamp() ? 2 : 0) |
                                 (!rzth_ && r_.ilClamp() ? 4 : 0));
  if (rzth_) setBox(dlg_.emcFilter, r_.emcFilter());
  setBox(dlg_.touchableParts, r_.touchableParts());
  Trace("RZT-> SchutzltrDone=%d\r\n", r_.peTestDone());
  Trace("RZT-> Speicher=%d\r\n", r_.memory());
  Trace("RZT-> IdiffZange=%d\r\n", r_.idiffClamp());
  if (rzth_) Trace("RZT-> EMV_Filter=%d\r\n", r_.emcFilter());
  else Trace("RZT-> IL123Zange=%d\r\n", r_.ilClamp());
  setField(348, r_.idiffClamp() ? " -Zange" : "");
  setField(349, r_.ilClamp() ? " -Zange" : "");

  // The inspection flags are rebuilt from this record; the inspection bit itself only counts for
  // the RZT, at the end of the RZTH's measurement and in stored records.
  int previous = link_.cache[kCacheInspection];
  // When this record does not count for the inspection, bit 0 is taken over from the cache (0
  // while the cache is unknown); all other bits are rebuilt from this record.
  int inspectionFlags = previous < 0 ? 0 : (previous & 1);
  if (!rzth_ || type == mtype::kEnd || r_.memory()) {
    Trace("RZT-> Sichtpr=%d taken\r\n", r_.inspection());
    inspectionFlags = r_.inspection() ? 1 : 0;
    setBox(dlg_.inspection, r_.inspection());
  } else {
    Trace("RZT-> Sichtpr=%d skipped\r\n", r_.inspection());
  }

  if (rzth_) {
    if (r_.insulationMeasurement()) inspectionFlags |= 2;
    setBox(dlg_.isoMeasurement, r_.insulationMeasurement());
    Trace("RZT -> IsoMess=%d\r\n", r_.insulationMeasurement());
    if (r_.peReachable()) inspectionFlags |= 4;
    Trace("RZT -> SchutzltrPoss=%d\r\n", r_.peReachable());
    // Bit 4 of field 226 marks PE as unreachable. It is synced only when the tester disagrees with
    // it; a reachable PE clears the bit and the text. Example: flags 4 becomes 0, which is stored
    // as 2.
    if (dlg_.hardToReach) {
      int flags = static_cast<int>(dlg_.record.number(226).value_or(0));
      bool flaggedUnreachable = (flags & 4) != 0;
      if (r_.peReachable() == flaggedUnreachable) {
        if (r_.peReachable()) {
          flags &= ~4;
          if (flags == 0) flags = 2;
          setField(226, format("%d", flags));
          setField(224, "");
        } else {
          flags |= 4;
          setField(226, format("%d", flags));
          setField(224, ansi("Schutzleiteranschluss und auch leitfähige Teile, die am Schutzleiter angeschlossen "
                             "sind, sind nicht erreichbar"));
        }
      }
    }
  }

  Trace("RZT-> Funktionstest=%d\r\n", r_.functionTest());
  if (r_.functionTest()) inspectionFlags |= 0x20;
  setBox(dlg_.functionTest, r_.functionTest());
  bool cooker = r_.cooker(), converter = r_.converter();
  // When both are reported, cooker wins.
  if (cooker && converter) converter = false;
  Trace("RZT -> questHerd=%d\r\n", r_.cookerQuestion());
  Trace("RZT -> questFU=%d\r\n", r_.converterQuestion());
  Trace("RZT-> Herd=%d\r\n", cooker);
  if (cooker) inspectionFlags |= 0x40;
  setBox(dlg_.cooker, cooker);
  Trace("RZT-> FU=%d\r\n", converter);
  if (converter) inspectionFlags |= 0x80;
  setBox(dlg_.converter, converter);
  setCache(kCacheInspection, inspectionFlags);

  if (r_.memory()) {
    // Stored records need no settling time.
    dlg_.holds.firstArrival = {1, 1, 1, 1};
    dlg_.askCooker = dlg_.askConverter = false;
  }

  Trace("RZT-> Reset=%d\r\n", r_.reset());
  // The reset runs before applyValues, so the held value is emptied before this record's value can
  // be held again.
  if (r_.reset()) applyReset(type);

  const bool ltAsRiso = risoLtAsRiso(rzth_, r_.classII(), type);
  switch (type) {
    case mtype::kRsl1: case mtype::kRsl2: displaySlot_ = kSlotRsl; break;
    case mtype::kRiso: case mtype::kRiso2: displaySlot_ = kSlotRiso; break;
    case mtype::kRisoLt: displaySlot_ = ltAsRiso ? kSlotRiso : kSlotRisoLt; break;
    case mtype::kIs1: case mtype::kIs2: displaySlot_ = kSlotIs; break;
    case mtype::kIssq1: case mtype::kIssq2: displaySlot_ = kSlotIssq; break;
    case mtype::kIdiff1: case mtype::kIdiff2: case mtype::kIdiffIs1: case mtype::kIdiffIs2:
      displaySlot_ = kSlotIdiff;
      break;
    case mtype::kIea: displaySlot_ = kSlotIea; break;
    default: displaySlot_ = kSlotRsl;
  }
  // Stored records always show RSL.
  if (r_.memory()) displaySlot_ = kSlotRsl;

  // Connection, heating, phases, cross-section and PE length as the tester has them.
  connection_ = r_.connection();
  Trace("RZT-> Anschluss=%d\r\n", connection_);
  // Connections the tester kind does not have are taken as 0: for the RZTH any value with bit 4,
  // for the RZT anything above 1.
  if (rzth_ && (connection_ & 4)) connection_ = 0;
  if (!rzth_ && connection_ > 1) connection_ = 0;
  setCache(kCacheConnection, connection_);
  {
    // selectConnectionOf may change field 323 or the list index, and both are compared to tell
    // whether the dialog changed.
    std::string before = dlg_.record.get(323);
    int beforeIndex = dlg_.connectionIndex;
    dlg_.selectConnectionOf(rzth_ ? TesterChoice::Rzth : TesterChoice::Rzt, connection_);
    if (before != dlg_.record.get(323) || beforeIndex != dlg_.connectionIndex) changed_ = true;
  }

  int heating = r_.heating();
  Trace("RZT-> Heizleistung=%d\r\n", heating);
  // Heating is forced to 0 when byte 33 is above 183, and limited to 10 on an RZTH at connection
  // 0. The cache gets the corrected value.
  if (r_.bytes[33] > 183) heating = 0;
  if (rzth_ && connection_ == 0 && heating > 10) heating = 10;
  setCache(kCacheHeating, heating);
  if (dlg_.heatingIndex != heating) changed_ = true;
  dlg_.selectHeating(heating);

  const int phaseCode = r_.phases();
  Trace("RZT-> Phase=%d\r\n", phaseCode);
  setCache(kCachePhases, phaseCode);
  // Maps the tester's code to the list index: 0→1, 1→0, 2→2, 3→3. Index 1 is the one
  // writePhaseValue treats as single phase, and field 273 gets a direction only at indices 0 and
  // 3.
  static const int kPhasesListIndex[4] = {1, 0, 2, 3};
  int phasesIndex = kPhasesListIndex[phaseCode];
  if (dlg_.phasesIndex != phasesIndex) changed_ = true;
  dlg_.selectPhases(phasesIndex);
  Trace("RZT-> DR=%d\r\n", r_.rotationRight());
  setField(273, (phasesIndex == 0 || phasesIndex == 3) ? (r_.rotationRight() ? "R" : "L") : "");

  int cross = r_.crossSection();
  Trace("RZT-> PQuerschnitt=%d\r\n", cross);
  // Capped at 7. A length of 7 or more goes into the cache, but the list keeps its selection.
  if (cross > 7) cross = 7;
  setCache(kCacheCrossSection, cross);
  if (dlg_.crossSectionIndex != cross) changed_ = true;
  dlg_.selectCrossSection(cross);
  int length = r_.length();
  Trace("RZT-> PLange=%d\r\n", length);
  setCache(kCacheLength, length);
  if (length < 7) {
    if (dlg_.peLengthIndex != length) changed_ = true;
    dlg_.selectPeLength(length);
  }

  // Which quantities this connection lets the tester measure.
  const int c = connection_;
  // Example: an RZT at connection 0 with only the IDIFF clamp has a valid differential current, no
  // phase currents and no voltages.
  if (rzth_) {
    idiffValid_ = c == 0 || (c < 3 && r_.idiffClamp());
    currentsValid_ = c == 0 || r_.ilClamp();
    voltagesValid_ = c == 0;
  } else {
    idiffValid_ = r_.idiffClamp() || (c == 0 && !r_.ilClamp());
    currentsValid_ = r_.ilClamp() || (c == 0 && !r_.idiffClamp());
    voltagesValid_ = c == 0 && !r_.idiffClamp() && !r_.ilClamp();
  }
  dlg_.idiffClampReported = r_.idiffClamp();

  applyValues(type);

  // Stored records leave no current measurement slot (-1).
  dlg_.currentSlot = r_.memory() ? -1 : displaySlot_;

  // A new serial also counts as a change; the expected serial is updated either way.
  if (decoder_.expectedSerial != serial) changed_ = true;
  Trace("L5R flg=%d (L5a_Hdr3= %d -> %d)\r\n", changed_, decoder_.expectedSerial, serial);
  decoder_.expectedSerial = serial;
  // Returns -1 when nothing the dialog shows has changed. Otherwise it flags the data and returns
  // the display slot.
  if (!changed_) return -1;
  Trace("Analyze M Data3 OK\r\n");
  dlg_.dataChanged = true;
  return displaySlot_;
}

void Applier::startNewTest() { changed_ |= dlg_.startPluginTest(r_.connection() < 3); }

// The tester restarted the running measurement: forget its worst value.
void Applier::applyReset(int type) {
  // Only the reset position becomes -1. The field is emptied only when both positions are
  // negative, so the other position's value stays on show. IdiffIs resets Idiff and Is at the same
  // position.
  auto& h = dlg_.holds;
  auto clearValue = [&](int slot) { setField(slotInfo(slot).valueField, ""); };
  auto clearIfNone = [&](const std::array<double, 2>& store, int slot) {
    if (std::max(store[0], store[1]) < 0) clearValue(slot);
  };
  switch (type) {
    case mtype::kIdiffIs1: case mtype::kIdiffIs2: {
      size_t pos = type == mtype::kIdiffIs1 ? 0 : 1;
      h.idiff[pos] = h.is[pos] = -1.0;
      clearIfNone(h.idiff, kSlotIdiff);
      clearIfNone(h.is, kSlotIs);
      break;
    }
    case mtype::kIdiff1: case mtype::kIdiff2:
      h.idiff[type == mtype::kIdiff1 ? 0 : 1] = -1.0;
      clearIfNone(h.idiff, kSlotIdiff);
      break;
    case mtype::kIs1: case mtype::kIs2:
      h.is[type == mtype::kIs1 ? 0 : 1] = -1.0;
      clearIfNone(h.is, kSlotIs);
      break;
    case mtype::kIssq1: case mtype::kIssq2:
      h.issq[type == mtype::kIssq1 ? 0 : 1] = -1.0;
      clearIfNone(h.issq, kSlotIssq);
      break;
    case mtype::kRsl1: case mtype::kRsl2:
      h.rsl[type == mtype::kRsl1 ? 0 : 1] = -1.0;
      clearIfNone(h.rsl, kSlotRsl);
      break;
    case mtype::kRiso: case mtype::kRiso2:
      h.riso = -1.0;
      clearValue(kSlotRiso);
      break;
    case mtype::kRisoLt:
      if (risoLtAsRiso(rzth_, r_.classII(), type)) {
        h.riso = -1.0;
        clearValue(kSlotRiso);
      } else {
        h.risoLt = -1.0;
        clearValue(kSlotRisoLt);
      }
      break;
    default: break;
  }
}

void Applier::applyValues(int type) {
  auto& h = dlg_.holds;
  const bool memory = r_.memory();
  const bool ltAsRiso = risoLtAsRiso(rzth_, r_.classII(), type);
  const std::int64_t now = nowTick();
  auto pow10 = [](int d) { return std::pow(10.0, d); };

  // The decimals of the phase currents depend on the firmware.
  int currentDecimals = 1;
  // The phase-current decimals depend on the firmware: raw 123 reads 12.3 by default, 123 on a
  // versioned RZT from version 45, and 1.23 on the plain RZT.
  if (r_.format == RecordFormat::RztVersioned && r_.version >= 45) currentDecimals = 0;
  if (r_.format == RecordFormat::RztPlain) currentDecimals = 2;

  // Keeps the worst value of a two-position quantity; returns the value to show.
  auto holdLarger = [&](std::array<double, 2>& store, int pos, double value, const char* name) {
    if (value > store[static_cast<size_t>(pos)]) {
      store[static_cast<size_t>(pos)] = value;
      Trace("RZT-> %s store [%d]=%f\r\n", name, pos, value);
    } else {
      Trace("RZT-> %s same [%d]=%f\r\n", name, pos, store[static_cast<size_t>(pos)]);
    }
    return std::max(store[0], store[1]);
  };
  // For resistances the worst value is the smaller one; a negative store counts as empty.
  auto holdSmaller = [&](double& store, double value, const char* name) {
    if (store < 0 || value < store) {
      store = value;
      Trace("RZT-> %s store=%f\r\n", name, value);
    } else {
      Trace("RZT-> %s same=%f\r\n", name, store);
    }
    return store;
  };
  auto writeValue = [&](int slot, double value, int decimals) {
    if (value < 0) clearSlot(slot);
    else writeSlot(slot, valueText(value, decimals, slot));
  };
  // The phase quantities: with a single phase only L1 counts; "MAX" keeps the highest value.
  auto writePhaseValue = [&](int slot, double value, int decimals) {
    bool l1 = slot == kSlotIL1 || slot == kSlotUL1 || slot == kSlotPL1;
    // With one phase, the L2 and L3 slots are emptied.
    if (dlg_.phasesIndex == 1 && !l1) {
      clearSlot(slot);
      return;
    }
    if (value >= 0) {
      if (dlg_.maxBox) {
        auto held = dlg_.record.number(slotInfo(slot).valueField);
        // With "MAX", a held text that is missing, negative or above 1000000 counts as no value. A
        // new value replaces it only when it is higher, and a missing reading leaves the field as
        // it is.
        bool none = !held || *held < 0 || *held > 1000000;
        if (!none && !(value > *held)) return;
      }
      writeSlot(slot, valueText(value, decimals, slot));
    } else if (!dlg_.maxBox) {
      clearSlot(slot);
    }
  };

  for (int slot : kPluginPolledSlots) {
    if (slot == kSlotIssq) continue;  // the plug-in testers report no ISSQ
    if ((slot == kSlotRiso || slot == kSlotRisoLt) && !rzth_) continue;

    int raw = 0, decimals = 0;
    bool valid = true;
    switch (slot) {
      case kSlotRsl:
        raw = r_.rsl();
        decimals = 3;
        // On the RZTH, RSL2 uses the connection reading. Stored records take it only when it is
        // below 4000 and above the RSL reading.
        if (rzth_ && (type == mtype::kRsl2 || memory)) {
          int conn = r_.rslConnection();
          if (!memory || (conn < 4000 && conn > raw)) raw = conn;
        }
        break;
      case kSlotRiso:
        raw = ltAsRiso ? r_.risoLt() : r_.riso();
        decimals = 2;
        valid = raw < 4095;
        break;
      case kSlotRisoLt:
        raw = r_.risoLt();
        decimals = 2;
        valid = raw < 4095;
        break;
      case kSlotIs: raw = r_.touchCurrent(); decimals = 3; break;
      case kSlotIdiff:
        raw = r_.idiff();
        decimals = 2;
        valid = raw != 4095 && idiffValid_;
        break;
      case kSlotIL1: raw = r_.currentL1(); valid = currentsValid_ && r_.currentL1Word() < 0xFFF0; break;
      case kSlotIL2: raw = r_.currentL2(); valid = currentsValid_ && raw != 4095; break;
      case kSlotIL3: raw = r_.currentL3(); valid = currentsValid_ && raw != 4095; break;
      case kSlotUL1: raw = r_.voltageL1(); valid = voltagesValid_; break;
      case kSlotUL2: raw = r_.voltageL2(); valid = voltagesValid_; break;
      case kSlotUL3: raw = r_.voltageL3(); valid = voltagesValid_; break;
      case kSlotPL1: raw = r_.powerL1(); valid = voltagesValid_ && currentsValid_ && raw != 0x3FFF; break;
      case kSlotPL2: raw = r_.powerL2(); valid = voltagesValid_ && currentsValid_ && raw != 0x3FFF; break;
      case kSlotPL3: raw = r_.powerL3(); valid = voltagesValid_ && currentsValid_ && raw != 0x3FFF; break;
      case kSlotT1: case kSlotT2: case kSlotT3: raw = r_.temperature(slot - kSlotT1); decimals = 1; break;
      default: continue;
    }
    if (slot == kSlotIL1 || slot == kSlotIL2 || slot == kSlotIL3) decimals = currentDecimals;
    Trace("       raw=%d\r\n", raw);

    // Example: an RSL raw value of 250 with 3 decimals gives 0.25.
    double value = raw / pow10(decimals);
    bool phaseQuantity = slot >= kSlotIL1 && slot <= kSlotPL3;
    // An invalid phase quantity becomes -1 so that writePhaseValue empties the slot, or keeps it
    // under "MAX"; the other slots leave out invalid readings with continue.
    if (phaseQuantity && !valid) value = -1;
    // A temperature becomes kNoValue for formats without temperatures, for T3 on the RZTH, or for
    // raw values out of range; the temperature case below then empties the slot.
    if (slot >= kSlotT1) {
      bool none = r_.format == RecordFormat::RztPlain || r_.format == RecordFormat::RztLower ||
                  (rzth_ && slot == kSlotT3) || raw > 0x7F00 || (rzth_ && raw > 9899);
      if (none) value = kNoValue;
    }
    Trace("       val=%g\r\n", value);

    switch (slot) {
      case kSlotRsl: {
        if (r_.classII()) {
          Trace("RZT-> Rsl not used in K2\r\n");
          continue;
        }
        if (!(type == mtype::kRsl1 || type == mtype::kRsl2 || memory)) continue;
        Trace("##2 rsl=%lf <val[]=%s>\r\n", value, dlg_.record.get(3).c_str());
        std::int64_t tdiff = 0;
        bool early = settling(MeasurementHolds::kRsl, now, &tdiff);
        Trace("##2 FirstRadioDataB=%ld (tdiff=%ld)\r\n", static_cast<long>(h.firstArrival[MeasurementHolds::kRsl]),
              static_cast<long>(tdiff));
        // return, not continue: while RSL settles, the slots that follow it in kPluginPolledSlots
        // are not touched for this record.
        if (early) {
          Trace("##2 rsl SKIP2\r\n");
          dlg_.liveText[kSlotRsl].clear();
          return;
        }
        int pos = type == mtype::kRsl2 ? 1 : 0;
        // The skip applies only while the position is still empty; once a value is held, higher
        // readings are taken.
        if (h.rsl[static_cast<size_t>(pos)] < 0 && value > 3.99) {
          // An open test lead reads as a very high resistance: wait for a real reading.
          Trace("##2 rsl SKIP1 [%d]\r\n", pos);
          dlg_.liveText[kSlotRsl].clear();
          displaySlot_ = kSlotRsl;
          return;
        }
        // The live text shows the current reading, while the field holds the worst one.
        dlg_.liveText[kSlotRsl] = format("%.*f", decimals, value);
        writeValue(slot, holdLarger(h.rsl, pos, value, "Rsl"), decimals);
        break;
      }
      case kSlotRiso:
        if (!valid) continue;
        if (!(type == mtype::kRiso || type == mtype::kRiso2 || memory || ltAsRiso)) continue;
        writeValue(slot, holdSmaller(h.riso, value, "Riso"), decimals);
        break;
      case kSlotRisoLt:
        if (!valid || ltAsRiso) continue;
        if (!(type == mtype::kRisoLt || memory)) continue;
        writeValue(slot, holdSmaller(h.risoLt, value, "RisoLT"), decimals);
        break;
      case kSlotIdiff: {
        if (!valid) continue;
        if (r_.classII()) {
          Trace("RZT-> Idiff not used in K2\r\n");
          continue;
        }
        bool idiffType = type == mtype::kIdiff1 || type == mtype::kIdiff2 || type == mtype::kIdiffIs1 ||
                         type == mtype::kIdiffIs2;
        if (!(memory || ((r_.peTestDone() || (rzth_ && !r_.peReachable())) && idiffType))) {
          Trace("RZT-> Idiff not taken\r\n");
          continue;
        }
        // Each reading within 10 of the previous one raises the count, up to 4, and only at 4 is
        // the value taken. A bigger jump (500, then 512) sets the count back to 1.
        if (!memory) {
          // The differential current settles slowly: take it once four readings agree.
          if (h.idiffLastRaw >= 0 && std::abs(raw - h.idiffLastRaw) > kIdiffStabiliserSpread) {
            Trace("RZT-> IdifStab (%d vs %d) > %d!\r\n", raw, h.idiffLastRaw, kIdiffStabiliserSpread);
            h.idiffLastRaw = raw;
            h.idiffCount = 1;
            continue;
          }
          if (h.idiffLastRaw >= 0) Trace("RZT-> IdifStab (%d vs %d)", raw, h.idiffLastRaw);
          else Trace("RZT-> IdifStab (%d vs --)", raw);
          h.idiffLastRaw = raw;
          if (h.idiffCount < 4) ++h.idiffCount;
          if (h.idiffCount < 4) {
            Trace("~ = %d OK...\r\n", h.idiffCount);
            continue;
          }
          Trace("~ = %d Stabilized\r\n", h.idiffCount);
        }
        std::int64_t tdiff = 0;
        // Called only to record the first arrival; unlike Is, the result does not hold back the
        // differential current.
        settling(MeasurementHolds::kIdiff, now, &tdiff);
        dlg_.liveText[kSlotIdiff] = format("%.*f", decimals, value);
        int pos = -1;
        if (type == mtype::kIdiff1 || type == mtype::kIdiffIs1 || memory) pos = 0;
        else if (type == mtype::kIdiff2 || type == mtype::kIdiffIs2) pos = 1;
        if (pos < 0) continue;
        dlg_.idiffTaken = true;
        writeValue(slot, holdLarger(h.idiff, pos, value, "Idiff"), decimals);
        break;
      }
      case kSlotIs: {
        // Is is taken after the PE test, when the RZTH cannot reach PE, for stored records, or on
        // an RZTH class II appliance during an IdiffIs measurement.
        bool taken = r_.peTestDone() || (rzth_ && !r_.peReachable()) || memory ||
                     (rzth_ && r_.classII() && (type == mtype::kIdiffIs1 || type == mtype::kIdiffIs2));
        if (!taken) {
          Trace("RZT-> Is not taken\r\n");
          continue;
        }
        int pos = -1;
        if (type == mtype::kIs1 || type == mtype::kIdiffIs1 || memory) pos = 0;
        else if (type == mtype::kIs2 || type == mtype::kIdiffIs2) pos = 1;
        if (pos < 0) continue;
        std::int64_t tdiff = 0;
        // Is waits 3001 ms from its first arrival before any reading is held.
        if (settling(MeasurementHolds::kIs, now, &tdiff)) {
          Trace("RZT-> Is not taken2\r\n");
          continue;
        }
        dlg_.liveText[kSlotIs] = format("%.*f", decimals, value);
        writeValue(slot, holdLarger(h.is, pos, value, "Is"), decimals);
        break;
      }
      case kSlotT1: case kSlotT2: case kSlotT3:
        // Also empties the slots set to kNoValue above.
        if (value >= 10000) clearSlot(slot);
        else writeSlot(slot, valueText(value, decimals, slot));
        break;
      default:
        if (phaseQuantity) writePhaseValue(slot, value, decimals);
        break;
    }
  }
}

}  // namespace

int AnalyzePluginData3(LinkState& link, DecoderState& decoder, GuidedTestState& dlg, const std::string& record,
                       bool questionMode) {
  Trace("Analyze M Data3 >>\r\n");
  Trace(link.memMode ? "-- RZTH MEMory --\r\n" : "-- RZTH online --\r\n");
  auto format = formatOfHeader(record);
  // Unknown headers and records shorter than 5 bytes are rejected before bytes 3 and 4 are read as
  // version and letter.
  if (!format || record.size() < 5) return -1;
  const int version = static_cast<std::uint8_t>(record[3]);
  const char letter = record[4];
  bool update = false;
  switch (*format) {
    case RecordFormat::Rzth:
      Trace("RZTH ver %d%c\r\n", version, letter);
      // The RZTH needs an update below 48E (47x, or 48A..48D; the letter is compared without
      // case). The versioned RZT needs one below 42, and the lower and plain formats always do.
      // The record is still applied; only the warning depends on it.
      if (version < 48 || (version == 48 && std::toupper(static_cast<unsigned char>(letter)) < 'E')) {
        update = true;
        Trace("Analyze M Data3 update 1\r\n");
      }
      break;
    case RecordFormat::RztVersioned:
      Trace("RZT ver %d%c\r\n", version, letter);
      if (version < 42) {
        update = true;
        Trace("Analyze M Data3 update 3\r\n");
      }
      break;
    case RecordFormat::RztLower:
      update = true;
      Trace("Analyze M Data3 update 5\r\n");
      break;
    case RecordFormat::RztPlain:
      update = true;
      Trace("Analyze M Data3 update 6\r\n");
      break;
  }
  auto rec = unpackPluginRecord(record);
  // An unpackable record returns -1, as an unchanged one does.
  if (!rec) return -1;
  Applier applier(link, decoder, dlg, *rec);
  return applier.run(questionMode, update);
}

}  // namespace online
