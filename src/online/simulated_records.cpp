/*
 * Builds the byte strings that on-line testers would send, for the tests and the simulated tester
 * input. A private scenario fills PluginValues for one measurement type from a scenario letter.
 * fullTestSequence and testInputBytes pack and encode those values into plug-in records. The radio
 * helpers format the short LUXATOR text records directly.
 */
#include "online/simulated_records.h"

#include <cstdlib>

#include "online/test_record.h"

namespace online {

namespace {

// Letter 'b' or 'B' picks the failing values and 'c' or 'C' marks the differential current as
// taken through a clamp; any other letter gives the passing set. Type 3 is the one record whose PE
// test is not marked as done.
PluginValues scenario(int type, char letter, int serial) {
  PluginValues v;
  v.serial = serial;
  v.type = type;
  v.voltageL1 = 230;
  v.currentL1 = 12;
  v.powerL1 = 276;
  v.phases = 0;  // one phase
  v.crossSection = 2;  // 1,5 qmm
  v.peTestDone = type != 3;
  v.peReachable = true;
  v.inspection = true;
  v.functionTest = true;
  v.insulationMeasurement = true;
  bool fail = letter == 'b' || letter == 'B';
  v.rsl = fail ? 450 : 120;                  // 0.450 / 0.120 Ohm
  v.rslConnection = v.rsl;
  v.riso = fail ? 20 : 250;                  // 0.20 / 2.50 MOhm
  v.touchCurrent = fail ? 800 : 100;         // 0.800 / 0.100 mA
  v.idiff = fail ? 420 : 50;                 // 4.20 / 0.50 mA
  v.idiffClamp = letter == 'c' || letter == 'C';
  v.temperatures = {215, 220, 0};
  return v;
}

}  // namespace

// Emits one record per type in this order: 3, 5, 5, then 7 for RZTH only, then 8, 8, four times 12
// and 29. RZTH therefore yields 11 records and the other formats 10. RZTH is packed as version 48,
// the others as 45.
std::vector<std::string> fullTestSequence(RecordFormat format, int serial, bool pass) {
  char letter = pass ? 'a' : 'b';
  const int version = format == RecordFormat::Rzth ? 48 : 45;
  std::vector<int> types = {3, 5, 5};
  if (format == RecordFormat::Rzth) types.push_back(7);
  types.insert(types.end(), {8, 8, 12, 12, 12, 12, 29});
  std::vector<std::string> out;
  for (int type : types) {
    PluginValues v = scenario(type, letter, serial);
    out.push_back(encodePluginRecord(packPluginValues(v, format, version, 'E')));
  }
  return out;
}

// Only the first two address characters are kept, and the value wraps at four digits: address
// "07", digits 12345 and type 'X' give "A072345X0" with CR LF.
std::string radioRecord(const std::string& address, int digits, char type) {
  return "A" + address.substr(0, 2) + format("%04d", digits % 10000) + type + "0\r\n";
}

std::string plainRadioRecord(int digits, char type) { return format("%04d", digits % 10000) + type + "\r\n"; }

std::optional<std::string> testInputBytes(const std::string& text) {
  if (text.size() >= 2 && text[0] == '~' && text[1] >= '1' && text[1] <= '3') return std::nullopt;
  if (!text.empty()) {
    std::optional<RecordFormat> format;
    bool memory = false;
    switch (text[0]) {
      case '%': format = RecordFormat::Rzth; break;
      case '#': format = RecordFormat::RztVersioned; break;
      case '$': format = RecordFormat::RztLower; break;
      case '^': format = RecordFormat::RztPlain; break;
      case '!': format = RecordFormat::Rzth; memory = true; break;
      default: break;
    }
    if (format) {
      // atoi stops at the first non-digit and the last letter wins: "%12b" gives type 12 and
      // scenario 'b', while "%b" gives type 0.
      int type = std::atoi(text.c_str() + 1);
      char letter = 'a';
      for (char c : text.substr(1))
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letter = c;
      PluginValues v = scenario(type, letter, 1234);
      v.memory = memory;
      const int version = *format == RecordFormat::Rzth ? 48 : 45;
      std::string filler = *format == RecordFormat::Rzth ? "\x01\x02" : "\x01\x02\x03";
      return filler + encodePluginRecord(packPluginValues(v, *format, version, 'E'));
    }
  }
  return text + "\r\n";
}

}  // namespace online
