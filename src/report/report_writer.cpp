#include "report/report_writer.h"

#include <unistd.h>

namespace report {

size_t safeCut(std::string_view text, size_t cut) {
  size_t i = 0;
  while (i < cut && i < text.size()) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      size_t length = text[i + 1] == '\'' ? 4 : 2;
      if (i + length > cut) return std::min(text.size(), i + length);
      i += length;
    } else {
      ++i;
    }
  }
  return cut;
}

bool ReportWriter::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  position_ = 0;
  column_ = 0;
  failed_ = false;
  return true;
}

bool ReportWriter::close() {
  if (!file_) return !failed_;
  if (std::fflush(file_) != 0) failed_ = true;
  if (ftruncate(fileno(file_), static_cast<off_t>(position_)) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void ReportWriter::put(std::string_view bytes) {
  if (!file_ || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  position_ += static_cast<std::int64_t>(bytes.size());
}

bool ReportWriter::write(std::string_view text, size_t watchFrom, std::vector<std::int64_t>* watch) {
  if (text.empty()) text = " ";
  size_t offset = 0;  // of the rest within the whole text
  auto note = [&](size_t count) {
    if (!watch) return;
    for (size_t k = 0; k < count; ++k) {
      size_t index = offset + k;
      if (index >= watchFrom && index - watchFrom < watch->size())
        (*watch)[index - watchFrom] = position_ + static_cast<std::int64_t>(k);
    }
  };
  while (!text.empty()) {
    if (column_ + static_cast<std::int64_t>(text.size()) < kWholeLimit) {
      note(text.size());
      put(text);
      column_ += static_cast<int>(text.size());
      if (column_ > kBreakAfter || text.back() == '}') {
        put("\r\n");
        column_ = 0;
      }
      break;
    }
    size_t cut = safeCut(text, static_cast<size_t>(kLineLimit - column_));
    note(cut);
    put(text.substr(0, cut));
    put("\r\n");
    column_ = 0;
    offset += cut;
    text.remove_prefix(cut);
  }
  return !failed_;
}

void ReportWriter::stepBack(std::int64_t position) {
  if (!file_ || position < 0 || position > position_) return;
  std::int64_t distance = position_ - position;
  if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) failed_ = true;
  position_ = position;
  if (distance <= column_) column_ -= static_cast<int>(distance);
}

bool ReportWriter::overwriteAt(std::int64_t position, std::string_view bytes) {
  if (!file_ || position < 0 || position + static_cast<std::int64_t>(bytes.size()) > position_) return false;
  if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) failed_ = true;
  if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  if (std::fseek(file_, static_cast<long>(position_), SEEK_SET) != 0) failed_ = true;
  return !failed_;
}

}  // namespace report
