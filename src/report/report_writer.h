// The report writer: every token of a fill goes through here. It keeps the write position and the
// column, breaks long lines the way RTF allows (CR LF between tokens or inside a text run, never
// inside a control symbol or a "\'hh" escape), and can step back to overwrite what it wrote.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class ReportWriter {
 public:
  static constexpr size_t kBufferSize = 10000;
  static constexpr int kWholeLimit = 200;  // a token that ends below this column is written whole
  static constexpr int kLineLimit = 100;   // otherwise it is cut here
  static constexpr int kBreakAfter = 99;   // a line longer than this ends after the token

  ReportWriter() = default;
  ~ReportWriter() { close(); }
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Cuts the file to the write position (bytes stepped over and never written again are not part
  // of the report) and closes it. False when anything could not be written.
  bool close();

  // Writes a token's text (an empty text as one space). When watch is given, it receives the file
  // position of each byte of text[watchFrom, watchFrom + watch->size()) as it was written.
  bool write(std::string_view text, size_t watchFrom = 0, std::vector<std::int64_t>* watch = nullptr);
  // Moves back to an earlier write position; the next write overwrites from there.
  void stepBack(std::int64_t position);
  // Writes bytes over earlier ones at a position (update count, deferred formulas), keeping the
  // write position.
  bool overwriteAt(std::int64_t position, std::string_view bytes);

  std::int64_t position() const { return position_; }
  int column() const { return column_; }
  bool failed() const { return failed_; }

 private:
  void put(std::string_view bytes);

  std::FILE* file_ = nullptr;
  std::int64_t position_ = 0;
  int column_ = 0;
  bool failed_ = false;
};

// The last column at which text[0, cut) may end so that no control symbol ("\{", "\\") and no
// "\'hh" escape is split; cut is moved forward when it would fall inside one.
size_t safeCut(std::string_view text, size_t cut);

}  // namespace report
