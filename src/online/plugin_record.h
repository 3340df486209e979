// The binary records of the plug-in testers RZT and RZTH, unpacked into one 44-byte layout that is
// the same for every firmware. Headers:
//   "RZh" (RZTH): byte 3 firmware version, byte 4 version letter, 43 data bytes from byte 5;
//   "Rzt" (RZT):  byte 3 version, byte 4 letter, 35 data bytes from byte 5;
//   "RZt", "RZT" (older RZT firmware): no version, 29 data bytes from byte 3.
// A checksum byte ends each record.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace online {

enum class RecordFormat : int { RztPlain = 0, RztLower = 1, RztVersioned = 2, Rzth = 3 };

// The tester's measurement types this program acts on.
namespace mtype {
inline constexpr int kNewTest = 3;
inline constexpr int kLeaveMeasurement = 4;
inline constexpr int kRsl1 = 5, kRsl2 = 6;
inline constexpr int kRiso = 7, kRiso2 = 27;
inline constexpr int kIs1 = 8, kIs2 = 9;
inline constexpr int kIssq1 = 10, kIssq2 = 11;
inline constexpr int kIdiff1 = 12, kIdiff2 = 13;
inline constexpr int kPeInstallation = 21;
inline constexpr int kIea = 22;
inline constexpr int kIdiffIs1 = 24, kIdiffIs2 = 25;
inline constexpr int kRisoLt = 26;
inline constexpr int kEnd = 29;
}  // namespace mtype

struct PluginRecord {
  RecordFormat format = RecordFormat::RztPlain;
  int version = 0;     // byte 3 of "RZh" and "Rzt" records, else 0
  char versionLetter = 0;
  std::array<std::uint8_t, 44> bytes{};

  bool isRzth() const { return format == RecordFormat::Rzth; }
  bool bit(int byte, int b) const { return (bytes[static_cast<size_t>(byte)] >> b) & 1; }
  int word(int byte) const { return bytes[static_cast<size_t>(byte)] | (bytes[static_cast<size_t>(byte) + 1] << 8); }

  int serial() const { return word(0) & 0x0FFF; }
  bool rotationRight() const { return bit(1, 4); }
  bool mainsPePassed() const { return bit(1, 6); }
  bool peNotConfirmed() const { return bit(1, 7); }
  int voltageL1() const { return word(2) & 0x0FFF; }
  int voltageL2() const { return (bytes[3] >> 4) | (bytes[4] << 4); }
  int voltageL3() const { return bytes[5] | ((bytes[6] & 0x0F) << 8); }
  int currentL1Word() const { return word(6); }  // bits 4-15; invalid from 0xFFF0 up
  int currentL1() const { return word(6) >> 4; }
  int currentL2() const { return word(8) & 0x0FFF; }
  int currentL3() const { return (bytes[9] >> 4) | (bytes[10] << 4); }
  int idiff() const { return bytes[11] | ((bytes[12] & 0x0F) << 8); }
  int touchCurrent() const { return word(12) >> 4; }
  int powerL1() const { return word(14) & 0x3FFF; }
  int powerL2() const { return word(16) & 0x3FFF; }
  int powerL3() const { return word(18) & 0x3FFF; }
  int rsl() const { return word(20); }
  int rslConnection() const { return word(22); }
  int peInstallation() const { return word(24); }
  int riso() const { return word(26); }
  int risoLt() const { return word(28); }
  bool classII() const { return bit(30, 0); }
  int type() const { return bytes[30] >> 2; }
  bool touchableParts() const { return bit(31, 0); }
  bool idiffClamp() const { return bit(31, 1); }
  bool ilClamp() const { return bit(31, 2); }
  bool peTestDone() const { return bit(31, 4); }
  bool memory() const { return bit(31, 5); }
  bool cookerQuestion() const { return bit(31, 6); }
  bool converterQuestion() const { return bit(31, 7); }
  bool inspection() const { return bit(32, 0); }
  bool insulationPass() const { return bit(32, 1); }
  bool reset() const { return bit(32, 4); }
  bool functionTest() const { return bit(32, 5); }
  bool cooker() const { return bit(32, 6); }
  bool converter() const { return bit(32, 7); }
  int connection() const { return bytes[33] & 0x07; }
  int heating() const { return bytes[33] >> 3; }
  int phases() const { return bytes[34] & 0x03; }
  int length() const { return bytes[35]; }
  int crossSection() const { return bytes[36]; }
  int temperature(int i) const { return static_cast<std::int16_t>(word(37 + 2 * i)); }
  bool emcFilter() const { return bit(43, 1); }
  bool insulationMeasurement() const { return bit(43, 2); }
  bool peReachable() const { return bit(43, 3); }
};

// The values of a record by name, for building records (the simulator, the developer's "Test"
// input and the tests).
struct PluginValues {
  int serial = 0;
  bool rotationRight = false, mainsPePassed = false, peNotConfirmed = false;
  int voltageL1 = 0, voltageL2 = 0, voltageL3 = 0;
  int currentL1 = 0, currentL2 = 0, currentL3 = 0;
  int idiff = 0, touchCurrent = 0;
  int powerL1 = 0, powerL2 = 0, powerL3 = 0;
  int rsl = 0, rslConnection = 0xFFFF, peInstallation = 0xFFFF, riso = 0, risoLt = 0;
  bool classII = false;
  int type = 0;
  bool touchableParts = false, idiffClamp = false, ilClamp = false, peTestDone = false, memory = false;
  bool cookerQuestion = false, converterQuestion = false;
  bool inspection = false, insulationPass = false, reset = false, functionTest = false;
  bool cooker = false, converter = false;
  int connection = 0, heating = 0, phases = 0, length = 0, crossSection = 0;
  std::array<int, 3> temperatures{0, 0, 0};
  bool emcFilter = false, insulationMeasurement = false, peReachable = false;
};

// Lays the values out as an unpacked record of the given format.
PluginRecord packPluginValues(const PluginValues& v, RecordFormat format, int version = 0, char letter = ' ');
// The record as the tester sends it: header, version and letter where the format has them, the
// data bytes and the checksum.
std::string encodePluginRecord(const PluginRecord& record);

// The record format of a header; nullopt for anything else.
std::optional<RecordFormat> formatOfHeader(const std::string& record);

// Unpacks a whole binary record (header to checksum) as MatchRecord delivers it. nullopt when the
// header is unknown or the record is shorter than its format.
std::optional<PluginRecord> unpackPluginRecord(const std::string& record);

// The serial number of a binary record straight from its bytes (the poll checks it before
// decoding): the word at byte 3 (older RZT records) or byte 5, bits 0-11.
int serialOfRecord(const std::string& record, int kind);

}  // namespace online
