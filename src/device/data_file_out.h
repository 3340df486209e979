// The data file a reader produces, built in memory and written in one piece through a temporary
// name: the header "CODE,version" and CR LF, then per record "number,value" tokens, each followed
// by a NUL byte, and CR LF. Values are the tester's bytes (OEM) as they are; a byte that would end
// the token or the line (NUL, ';', CR, LF) becomes a space, and a value is cut to 250 bytes.
#pragma once
#include <string>
#include <string_view>

namespace device {

class DataFileOut {
 public:
  DataFileOut(std::string_view code, std::string_view version);
  DataFileOut& record();  // ends the open record, if any
  DataFileOut& field(int number, std::string_view value);
  const std::string& bytes();  // with the open record ended
  bool writeTo(const std::string& path);

 private:
  std::string bytes_;
  bool recordOpen_ = false;
};

}  // namespace device
