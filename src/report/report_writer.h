// The report writer: every token of a fill goes through here. It keeps the write position and the
// column, breaks long lines the way RTF allows (CR LF between tokens or inside a text run, never
// inside a control symbol or a "\'hh" escape), and can step back to overwrite what it wrote. The
// bytes not yet written out wait in its own buffer, and the last few kilobytes stay there after
// each write-out, so the usual step back (a dropped group, a "\uldb " put before a value) moves a
// cursor instead of seeking the file; a step further back, and the overwrites at the end, go to
// the file at their offsets.
//
// Positions are those of the report as written ("logical"). A range of it that is still in the
// buffer can be cut out (a condition block that failed): the file then never receives those bytes,
// which spares a second pass over the whole report; later positions keep counting as if they were
// there, and the file offset of a position is physical(position).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The last column at which text[0, cut) may end so that no control symbol ("\{", "\\") and no
// "\'hh" escape is split; cut is moved forward when it would fall inside one.
size_t safeCut(std::string_view text, size_t cut);

class ReportWriter {
 public:
  static constexpr size_t kWriteOutAt = 65536;  // the buffer is written out beyond this size
  static constexpr size_t kKeepBack = 4096;      // bytes kept in the buffer after a write-out
  static constexpr int kWholeLimit = 200;  // a token that ends below this column is written whole
  static constexpr int kLineLimit = 100;   // otherwise it is cut here
  static constexpr int kBreakAfter = 99;   // a line longer than this ends after the token

  ReportWriter() = default;
  ~ReportWriter() { close(); }
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // Creates (or empties) the file at path; a symlink there is not followed.
  bool open(const std::string& path);
  // Writes into an open file from its start; the caller keeps the descriptor.
  bool attach(int fd);
  bool isOpen() const { return fd_ >= 0; }
  // Writes out the buffer, cuts the file to the write position (bytes stepped over and never
  // written again are not part of the report) and lets the file go (closing it when open() opened
  // it). False when anything could not be written.
  bool close();

  // Writes a token's text (an empty text as one space). When watch is given, it receives the file
  // position of each byte of text[watchFrom, watchFrom + watch->size()) as it was written.
  bool write(std::string_view text, size_t watchFrom = 0, std::vector<std::int64_t>* watch = nullptr) {
    // The usual token: short enough to be written whole, with no positions to note.
    if (!watch && !text.empty() && column_ + static_cast<std::int64_t>(text.size()) < kWholeLimit) {
      writeWhole(text);
      return !failed_;
    }
    return writeInPieces(text, watchFrom, watch);
  }
  // Lays out text as write() would from column, appending the bytes to out; the column after it.
  // A run of plain tokens laid out once is put again with putLaidOut() while it starts at the
  // same column: the bytes and the column are then what writing the tokens one by one gives.
  static int layOut(std::string_view text, int column, std::string& out) {
    layOutPieces(text, column, [&](std::string_view bytes, size_t) { out.append(bytes); });
    return column;
  }
  // Whether text is laid out alike from every column a write starts at (0 to 99): written whole
  // and followed by a line end, as a closing brace is.
  static bool laysOutAlike(std::string_view text) {
    return !text.empty() && text.size() <= static_cast<size_t>(kLineLimit) && text.back() == '}';
  }
  bool putLaidOut(std::string_view bytes, int columnAfter) {
    put(bytes);
    column_ = columnAfter;
    return !failed_;
  }
  // Moves back to an earlier write position; the next write overwrites from there.
  void stepBack(std::int64_t position);
  // Writes bytes over earlier ones at a position (update count, deferred formulas), keeping the
  // write position.
  bool overwriteAt(std::int64_t position, std::string_view bytes);

  // Leaves out the bytes [start, end) of the report: true when they are all still in the buffer and
  // lie behind every earlier cut; otherwise nothing changes and the caller removes them later.
  bool cut(std::int64_t start, std::int64_t end);
  // The file offset of a report position: the position less the cut bytes before it.
  std::int64_t physical(std::int64_t position) const;
  bool hasCuts() const { return !cuts_.empty(); }

  std::int64_t position() const { return position_; }
  int column() const { return column_; }
  bool failed() const { return failed_; }

 private:
  bool writeInPieces(std::string_view text, size_t watchFrom, std::vector<std::int64_t>* watch);
  // text ends below the whole-token limit; a long line or a closing brace ends the line.
  void writeWhole(std::string_view text) {
    put(text);
    column_ += static_cast<int>(text.size());
    if (endsLine(text, column_)) {
      put("\r\n");
      column_ = 0;
    }
  }
  static bool endsLine(std::string_view whole, int column) { return column > kBreakAfter || whole.back() == '}'; }
  // The pieces a token's text is written in (an empty text as one space), from column on: piece
  // receives each piece with its offset in the text (npos for a line end) and column follows.
  template <class Piece>
  static void layOutPieces(std::string_view text, int& column, Piece&& piece) {
    if (text.empty()) text = " ";
    size_t offset = 0;
    while (!text.empty()) {
      if (column + static_cast<std::int64_t>(text.size()) < kWholeLimit) {
        piece(text, offset);
        column += static_cast<int>(text.size());
        if (endsLine(text, column)) {
          piece(std::string_view("\r\n"), std::string_view::npos);
          column = 0;
        }
        return;
      }
      size_t cut = safeCut(text, static_cast<size_t>(kLineLimit - column));
      piece(text.substr(0, cut), offset);
      piece(std::string_view("\r\n"), std::string_view::npos);
      column = 0;
      offset += cut;
      text.remove_prefix(cut);
    }
  }
  void put(std::string_view bytes) {
    if (fd_ < 0 || bytes.empty()) return;
    if (used_ + bytes.size() > buffer_.size()) buffer_.resize(used_ + bytes.size() + kKeepBack);
    copyBytes(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    position_ += static_cast<std::int64_t>(bytes.size());
    if (used_ >= kWriteOutAt) writeOut(used_ - kKeepBack);
  }
  void writeOut(size_t count);
  // Most tokens are a few bytes long: two overlapping fixed-size copies, which the compiler does
  // in place, cost less than a call per token.
  static void copyBytes(char* to, const char* from, size_t n) {
    if (n >= 8 && n <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    } else {
      std::memcpy(to, from, n);
    }
  }

  struct Cut {
    std::int64_t start, end;     // report positions
    std::int64_t removedBefore;  // bytes of the cuts before this one
  };
  // The cut that holds position, nullptr when it lies in none.
  const Cut* cutHolding(std::int64_t position) const;

  int fd_ = -1;
  bool ownsFd_ = false;
  // buffer_[0, used_) are the bytes not yet written out, up to the write position; the storage
  // beyond used_ is kept so that a write copies bytes and never allocates.
  std::string buffer_;
  size_t used_ = 0;
  std::int64_t base_ = 0;       // file offset of buffer_[0]
  std::vector<Cut> cuts_;
  std::int64_t position_ = 0;
  int column_ = 0;
  bool failed_ = false;
};

}  // namespace report
