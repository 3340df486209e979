/*
 * Accumulates the reader's data file in memory. field opens a record implicitly, record closes it
 * with CR LF, and bytes and writeTo close any open record before handing out or writing the text.
 */
#include "device/data_file_out.h"

#include "platform/files.h"

namespace device {

DataFileOut::DataFileOut(std::string_view code, std::string_view version) {
  bytes_.append(code);
  if (!version.empty()) {
    bytes_ += ',';
    bytes_.append(version);
  }
  bytes_ += "\r\n";
}

DataFileOut& DataFileOut::record() {
  // Only an open record gets CR LF, so repeated record calls, or bytes after record, add no empty
  // line.
  if (recordOpen_) bytes_ += "\r\n";
  recordOpen_ = false;
  return *this;
}

DataFileOut& DataFileOut::field(int number, std::string_view value) {
  recordOpen_ = true;
  bytes_ += std::to_string(number);
  bytes_ += ',';
  size_t n = value.size() < 250 ? value.size() : 250;
  for (size_t i = 0; i < n; ++i) {
    char c = value[i];
    bytes_ += (c == '\0' || c == ';' || c == '\r' || c == '\n') ? ' ' : c;
  }
  bytes_ += '\0';
  return *this;
}

const std::string& DataFileOut::bytes() {
  record();
  return bytes_;
}

bool DataFileOut::writeTo(const std::string& path) { return platform::writeFileAtomic(path, bytes()); }

}  // namespace device
