// The line reader of the simple reading dialog: the LUXATOR 5 records in their three layouts
// (IR "Lxr5....", radio with a three-character address, plain), a record taken only when it
// arrives twice in a row, the address filter, and the text lines of the NANOVEX.
#pragma once
#include <string>

#include "online/simple_reading.h"

namespace online {

class TesterLink;

enum class SimpleLayout { Infrared, RadioWithAddress, Plain };

class SimpleLineReader {
 public:
  static constexpr size_t kCollection = 199;
  static constexpr std::int64_t kCallMs = 3000;

  SimpleLayout layout = SimpleLayout::RadioWithAddress;
  bool inputDataTest = false;         // INPUT_DATA_TEST: nothing is sent to ask for records
  std::string addressFilter = "AXX";  // "AXX": any address

  static size_t recordLength(SimpleLayout layout);  // CR LF included: 14, 11, 7
  static const char* keptCharacters(SimpleLayout layout);

  // One read of the port: the slot whose value was taken, or -1.
  int ReadSimpleRecord(SimpleReadingState& s, TesterLink& link);
  // Takes bytes as they came from the port (the part of ReadSimpleRecord after the read).
  // Returns the slot taken or -1; *purge tells that the receive side is to be purged.
  int takeBytes(SimpleReadingState& s, const std::string& bytes, bool* purge);

  // Decodes one NANOVEX line (CR LF included) in NANOVEX mode: the slot or -1.
  static int ParseNanovexLine(SimpleReadingState& s, const std::string& line);

 private:
  int acceptRecord(SimpleReadingState& s, const std::string& record);

  std::string collection_;
  std::string nanovexLine_;
  std::string last_;
  int repeats_ = 0;
};

}  // namespace online
