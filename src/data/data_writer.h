// Writing data files the way the testers' tools write them: a header line "CODE" or
// "CODE,version", then one line per record of "number,value" tokens, each token followed by a NUL
// byte, every line ended by CR LF. Readers, the on-line test and the model-C library write their
// files through here.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/field_table.h"

namespace data {

// How the values handed to the writer are encoded.
enum class ValueText {
  Ansi,  // Windows-1252 as the program holds it; converted to OEM with the mirror table
  Oem,   // already OEM bytes (straight from a tester); written as they are
};

// A value as it may stand in a token: cut to 250 bytes; NUL, ';', CR and LF, which would end the
// token or the line, become spaces.
std::string tokenSafeValue(std::string_view value);

// "CODE" or "CODE,version", with CR LF.
std::string headerLine(std::string_view code, std::string_view version = {});

// One record line: "n,value" NUL for every pair (numbers outside 1..550 are left out), CR LF.
std::string recordLine(const std::vector<std::pair<int, std::string>>& fields, ValueText text = ValueText::Ansi);

class DataFileWriter {
 public:
  explicit DataFileWriter(std::string_view code, std::string_view version = {}, ValueText text = ValueText::Ansi);

  // Starts a new record (the open one is ended first).
  DataFileWriter& record();
  // Adds a token to the open record (starting one when none is open). Numbers outside 1..550
  // are left out.
  DataFileWriter& field(int number, std::string_view value);
  // Adds a token for every slot first..last of the table that has text.
  DataFileWriter& fields(const FieldTable& table, int first = 1, int last = kMaxFieldNumber);

  // The file so far, with the open record ended.
  const std::string& bytes();
  // Writes the file through a temporary name; false (errno set) on failure, the old file intact.
  bool writeTo(const std::string& path);

 private:
  void endRecord();
  std::string bytes_;
  ValueText text_;
  bool recordOpen_ = false;
};

// Appends one record line (as recordLine makes it) to a data file. A missing or empty file is
// created with the header first; a file whose last line has no line end gets CR LF first. The
// file is replaced atomically, so a failure leaves it as it was. False on failure (errno set).
bool appendRecordToDataFile(const std::string& path, std::string_view code, std::string_view version,
                            const std::string& line);

}  // namespace data
