#include "data/data_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "data/oem_text.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace data {
namespace {

bool writableNumber(int number) { return number >= 1 && number <= kMaxFieldNumber; }

void appendToken(std::string& out, int number, std::string_view value, ValueText text) {
  std::string v = tokenSafeValue(value);
  if (text == ValueText::Ansi) v = ansiToOem(v);
  out += std::to_string(number);
  out += ',';
  out += v;
  out += '\0';
}

}  // namespace

std::string tokenSafeValue(std::string_view value) {
  std::string v(value.substr(0, kMaxValueLength));
  for (char& c : v)
    if (c == '\0' || c == ';' || c == '\r' || c == '\n') c = ' ';
  return v;
}

std::string headerLine(std::string_view code, std::string_view version) {
  std::string line(code);
  if (!version.empty()) {
    line += ',';
    line += version;
  }
  line += "\r\n";
  return line;
}

std::string recordLine(const std::vector<std::pair<int, std::string>>& fields, ValueText text) {
  std::string line;
  for (const auto& [number, value] : fields)
    if (writableNumber(number)) appendToken(line, number, value, text);
  line += "\r\n";
  return line;
}

DataFileWriter::DataFileWriter(std::string_view code, std::string_view version, ValueText text)
    : bytes_(headerLine(code, version)), text_(text) {}

DataFileWriter& DataFileWriter::record() {
  endRecord();
  recordOpen_ = true;
  return *this;
}

DataFileWriter& DataFileWriter::field(int number, std::string_view value) {
  recordOpen_ = true;
  if (writableNumber(number)) appendToken(bytes_, number, value, text_);
  return *this;
}

DataFileWriter& DataFileWriter::fields(const FieldTable& table, int first, int last) {
  recordOpen_ = true;
  for (int n = first < 1 ? 1 : first; n <= last && n <= kMaxFieldNumber; ++n)
    if (!table.isEmpty(n)) appendToken(bytes_, n, table.get(n), text_);
  return *this;
}

void DataFileWriter::endRecord() {
  if (recordOpen_) bytes_ += "\r\n";
  recordOpen_ = false;
}

const std::string& DataFileWriter::bytes() {
  endRecord();
  return bytes_;
}

bool DataFileWriter::writeTo(const std::string& path) { return platform::writeFileAtomic(path, bytes()); }

bool appendRecordToDataFile(const std::string& path, std::string_view code, std::string_view version,
                            const std::string& line) {
  // Two stations (or a station and a batch read) may append to one appliance's file at once: each
  // reads the file, adds its line and renames the new copy over it. They take turns by a lock on
  // the folder (a lock on the file would go with the file each rename replaces), so that neither
  // renames over a line the other just added.
  const std::string folder = platform::dirPart(path);
  int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) platform::lockExclusive(folderFd);
  struct FolderLock {
    int fd;
    ~FolderLock() {
      if (fd >= 0) ::close(fd);  // closing lets the lock go
    }
  } lock{folderFd};
  std::string content;
  if (platform::isWriteProtected(path)) return false;
  if (platform::fileExists(path)) {
    auto old = platform::readFile(path);
    if (!old) return false;
    content = std::move(*old);
  }
  if (content.empty()) {
    content = headerLine(code, version);
  } else if (content.back() != '\n' && content.back() != '\r') {
    content += "\r\n";
  }
  content += line;
  return platform::writeFileAtomic(path, content);
}

}  // namespace data
