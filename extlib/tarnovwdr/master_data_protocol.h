// Master data on their way to a tester: what the library sends and what the testers take, kept
// apart from the port that carries it (master_data_link.h) so that the simulator plays the
// same protocol and the tests check it byte for byte.
//
// The program hands a record over as its field table: 551 slots of 252 bytes, field n in slot n,
// each a NUL-terminated Windows-1252 text of at most 250 characters.
//
// KALORIN C/M: framed lines as the KALORIN C speaks them (text, "$", two checksum digits, CR),
// each answered by the tester with "Y0" (taken), "N0" (refused) or "SYNTAX OR TRANSMISSION
// ERROR" (the frame was damaged on the line: sent again):
//   STAMM0!BEGIN                 a transfer starts
//   STAMM0!R<n>                  record n (from 0) starts
//   STAMM0!F<f>=<v>;<f>=<v>...   fields of the open record, as many frames as needed
//   STAMM0!E<n>                  record n is complete: the tester stores it
//   STAMM0!END                   the transfer ends
// A value is sent with "\", ";" and every byte outside 0x20..0x7E written as "\xHH".
//
// QXN: the same frames at 9600 baud. "QXN0?" is answered "QXN,<identification>"; a record goes
// as "QXS0!<1024 hexadecimal digits>" (the 512-byte stick record below), "QXE0!" ends.
//
// The 512-byte QXN record (the same bytes on the USB stick, one after another in "getData.mes"):
//   0..3     "QXNS"
//   4..5     layout version 1, little-endian
//   6..7     record number (from 0), little-endian
//   8..39    appliance identifier (field 27)
//   40..103  designation (field 24)
//   104..167 customer (field 28)
//   168..199 order number (field 217)
//   200..215 date of the last test (field 22)
//            (Windows-1252 texts, NUL-padded, cut to the room there is: the last byte of each is
//            always NUL)
//   216..509 zero
//   510..511 sum of bytes 0..509, little-endian
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drv::masterdata {

inline constexpr int kSlots = 551;
inline constexpr int kSlotBytes = 252;

// The text of field n of a field table given by the address of slot 0; "" outside 0..550.
std::string_view fieldOf(const char* slots, int n);

// "\", ";" and bytes outside 0x20..0x7E as "\xHH".
std::string escapeValue(std::string_view value);
// The reverse; false for a broken escape.
bool unescapeValue(std::string_view text, std::string& out);

// The frame texts (without "$", checksum and CR).
inline constexpr const char* kKaloBegin = "STAMM0!BEGIN";
inline constexpr const char* kKaloEnd = "STAMM0!END";
inline constexpr const char* kTaken = "Y0";
inline constexpr const char* kRefused = "N0";
inline constexpr const char* kLineError = "SYNTAX OR TRANSMISSION ERROR";
// Field frames carry at most this many characters of fields each.
inline constexpr size_t kFieldFrameRoom = 200;

// The frames of one record: "STAMM0!R<n>", the field frames of every field 1..550 with text,
// "STAMM0!E<n>".
std::vector<std::string> kaloRecordFrames(const char* slots, int recordNumber);
// The fields of the payload of a field frame (after "STAMM0!F"); false when malformed.
bool parseFieldList(std::string_view payload, std::vector<std::pair<int, std::string>>& fields);

inline constexpr const char* kQxnQuery = "QXN0?";
inline constexpr const char* kQxnAnswerPrefix = "QXN,";
inline constexpr const char* kQxnRecordPrefix = "QXS0!";
inline constexpr const char* kQxnEnd = "QXE0!";
inline constexpr size_t kQxnRecordSize = 512;

struct QxnRecord {
  int number = 0;
  std::string id, designation, customer, order, date;
};

// The stick record of a field table.
void encodeQxnRecord(const char* slots, int recordNumber, unsigned char out[kQxnRecordSize]);
// A stick record read back; nullopt when its mark, layout or sum is wrong.
std::optional<QxnRecord> decodeQxnRecord(const unsigned char* bytes, size_t size);
// The fields a QXN record holds, as (field number, text) pairs.
std::vector<std::pair<int, std::string>> qxnRecordFields(const QxnRecord& record);

std::string toHex(const unsigned char* bytes, size_t n);
// False unless text is an even number of hexadecimal digits.
bool fromHex(std::string_view text, std::string& out);

}  // namespace drv::masterdata
