/*
 * Turns recognised records into one readable line each. describeText reads the fixed positions of
 * an 11-byte text record. describeRecord hands binary records to unpackPluginRecord and formats
 * its accessors, scaling raw integers by decimals that depend on the record format and printing
 * "-" for values the checks mark invalid. RecordMonitor feeds bytes one at a time through its own
 * RecordFramer and queues a line for each record the framer returns; takeLines hands the queue
 * over and empties it.
 */
#include "online/record_monitor.h"

#include <cstdlib>

#include "online/plugin_record.h"
#include "online/record_matcher.h"
#include "online/test_record.h"

namespace online {

namespace {

// Maps measurement type numbers to names. An unlisted type gives an empty string, which
// describeRecord tests so that it can leave out the parenthesised name.
const char* typeName(int type) {
  switch (type) {
    case 3: return "new test";
    case 4: return "leave measurement";
    case 5: case 6: return "RSL";
    case 7: case 27: return "RISO";
    case 8: case 9: return "IS";
    case 10: case 11: return "ISSQ";
    case 12: case 13: return "IDIFF";
    case 21: return "PE installation";
    case 22: return "IEA";
    case 24: case 25: return "IDIFF+IS";
    case 26: return "RISO LT";
    case 29: return "end";
    default: return "";
  }
}

// Divides by ten once per decimal: raw 1234 with 2 decimals gives "12.34". An invalid value gives
// "-" whatever raw holds.
std::string scaled(int raw, int decimals, bool valid) {
  if (!valid) return "-";
  double v = raw;
  for (int i = 0; i < decimals; ++i) v /= 10.0;
  return format("%.*f", decimals, v);
}

// Expects the 11-byte layout MatchRecord accepts: bytes 0-2 are the address, 3-6 four digits and 7
// the type character. For example, "A07" + "0123" + '0' gives "LX5 address A07 RSL=1.23 Ohm".
std::string describeText(const std::string& r) {
  static const struct {
    char type;
    const char* name;
    int decimals;
    const char* unit;
  } kTypes[] = {{'0', "RSL", 2, "Ohm"}, {'8', "RISO", 2, "MOhm"}, {'7', "IEA", 2, "mA"}, {'5', "IS", 3, "mA"},
                {'4', "IDIFF", 2, "mA"}, {'1', "U", 0, "V"},    {'2', "I", 2, "A"}};
  std::string out = "LX5 address " + r.substr(0, 3);
  int raw = std::atoi(r.substr(3, 4).c_str());
  for (const auto& t : kTypes)
    if (t.type == r[7]) return out + " " + t.name + "=" + scaled(raw, t.decimals, true) + " " + t.unit;
  // An unknown type character keeps the raw value, zero-padded to four digits.
  return out + format(" type %c value %04d", r[7], raw);
}

}  // namespace

std::string describeRecord(int kind, const std::string& record) {
  if (kind == kKindText) return describeText(record);
  auto r = unpackPluginRecord(record);
  // A record the unpacker rejects gives "?" instead of a partial line.
  if (!r) return "?";
  std::string out = r->isRzth() ? "RZTH " : "RZT ";
  // The first three bytes are the header as received, such as "RZt" or "Rzt".
  out += record.substr(0, 3);
  if (r->format == RecordFormat::Rzth || r->format == RecordFormat::RztVersioned)
    out += format(" ver %d%c", r->version, r->versionLetter);
  out += format(" serial %d type %d", r->serial(), r->type());
  if (*typeName(r->type())) out += std::string(" (") + typeName(r->type()) + ")";
  out += r->classII() ? " class II" : " class I";

  // Current decimals: 2 for RztPlain, 0 for RztVersioned from version 45 on, and 1 in every other
  // case.
  int currentDecimals = r->format == RecordFormat::RztPlain ? 2
                      : (r->format == RecordFormat::RztVersioned && r->version >= 45) ? 0 : 1;
  out += " U=" + scaled(r->voltageL1(), 0, true) + "/" + scaled(r->voltageL2(), 0, true) + "/" +
         scaled(r->voltageL3(), 0, true) + " V";
  // The validity tests differ by phase: L1 checks the raw word (below 0xFFF0), while L2 and L3
  // check the value (not 4095).
  out += " I=" + scaled(r->currentL1(), currentDecimals, r->currentL1Word() < 0xFFF0) + "/" +
         scaled(r->currentL2(), currentDecimals, r->currentL2() != 4095) + "/" +
         scaled(r->currentL3(), currentDecimals, r->currentL3() != 4095) + " A";
  out += " P=" + scaled(r->powerL1(), 0, r->powerL1() != 0x3FFF) + "/" + scaled(r->powerL2(), 0, r->powerL2() != 0x3FFF) +
         "/" + scaled(r->powerL3(), 0, r->powerL3() != 0x3FFF) + " W";
  out += " IDIFF=" + scaled(r->idiff(), 2, r->idiff() != 4095) + " mA";
  out += " IS=" + scaled(r->touchCurrent(), 3, true) + " mA";
  out += " RSL=" + scaled(r->rsl(), 3, true) + " Ohm";
  // The connection, installation and insulation values below appear only for RZTH records.
  if (r->isRzth()) {
    out += " RSL2=" + scaled(r->rslConnection(), 3, r->rslConnection() != 0xFFFF) + " Ohm";
    out += " PE=" + scaled(r->peInstallation(), 3, r->peInstallation() != 0xFFFF) + " Ohm";
    out += " RISO=" + scaled(r->riso(), 2, r->riso() < 4095) + " MOhm";
    out += " RISO_LT=" + scaled(r->risoLt(), 2, r->risoLt() <= 4094) + " MOhm";
  }
  if (r->format == RecordFormat::Rzth || r->format == RecordFormat::RztVersioned) {
    out += " T=";
    for (int i = 0; i < 3; ++i) {
      int t = r->temperature(i);
      // A temperature above 0x7F00 shows as "-". For RZTH it also shows as "-" above 9899, and the
      // third reading always does.
      bool valid = t <= 0x7F00 && !(r->isRzth() && (t > 9899 || i == 2));
      out += (i ? "/" : "") + scaled(t, 1, valid);
    }
    // The UTF-8 bytes of the degree sign. The literal is split so that the hex escape cannot
    // swallow the 'C'.
    out += " \xC2\xB0" "C";
  }
  out += format(" connection %d heating %d phases %d length %d cross-section %d", r->connection(), r->heating(),
                r->phases(), r->length(), r->crossSection());
  struct Flag {
    bool on;
    const char* name;
  } flags[] = {{r->rotationRight(), "rotation-right"},  {r->mainsPePassed(), "mains-PE-passed"},
               {r->peNotConfirmed(), "PE-not-confirmed"}, {r->touchableParts(), "touchable-parts"},
               {r->idiffClamp(), "IDIFF-clamp"},         {r->ilClamp(), "IL-clamp"},
               {r->peTestDone(), "PE-test-done"},        {r->memory(), "memory"},
               {r->cookerQuestion(), "cooker?"},         {r->converterQuestion(), "converter?"},
               {r->inspection(), "inspection"},          {r->insulationPass(), "insulation-pass"},
               {r->reset(), "reset"},                    {r->functionTest(), "function-test"},
               {r->cooker(), "cooker"},                  {r->converter(), "converter"},
               {r->emcFilter(), "EMC-filter"},           {r->insulationMeasurement(), "insulation-measurement"},
               {r->peReachable(), "PE-reachable"}};
  // Each set flag adds " name"; with none set, the list reads " -".
  std::string list;
  for (const auto& f : flags)
    if (f.on) list += std::string(" ") + f.name;
  out += " flags:" + (list.empty() ? std::string(" -") : list);
  return out;
}

// Each byte goes through the framer; a byte that completes a recognised record adds exactly one
// line.
void RecordMonitor::feed(const std::uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    std::string record;
    int kind = framer_.feed(bytes[i], &record);
    if (kind >= 0) lines_.push_back(describeRecord(kind, record));
  }
}

// The swap hands over the collected lines and leaves lines_ empty for the next call.
std::vector<std::string> RecordMonitor::takeLines() {
  std::vector<std::string> out;
  out.swap(lines_);
  return out;
}

}  // namespace online
