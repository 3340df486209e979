#include "report/report_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/replacement_file.h"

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
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 || !attach(fd)) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  ownsFd_ = true;
  return true;
}

bool ReportWriter::attach(int fd) {
  close();
  if (fd < 0) return false;
  fd_ = fd;
  ownsFd_ = false;
  buffer_.clear();
  buffer_.reserve(kWriteOutAt + kLineLimit * 3);
  base_ = 0;
  position_ = 0;
  column_ = 0;
  failed_ = false;
  return true;
}

bool ReportWriter::close() {
  if (fd_ < 0) return !failed_;
  writeOut(buffer_.size());
  if (::ftruncate(fd_, static_cast<off_t>(position_)) != 0) failed_ = true;
  if (ownsFd_ && ::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  ownsFd_ = false;
  return !failed_;
}

void ReportWriter::writeOut(size_t count) {
  if (count == 0) return;
  if (!platform::writeAllAt(fd_, std::string_view(buffer_).substr(0, count), base_)) failed_ = true;
  buffer_.erase(0, count);
  base_ += static_cast<std::int64_t>(count);
}

void ReportWriter::put(std::string_view bytes) {
  if (fd_ < 0 || bytes.empty()) return;
  buffer_.append(bytes);
  position_ += static_cast<std::int64_t>(bytes.size());
  if (buffer_.size() >= kWriteOutAt) writeOut(buffer_.size() - kKeepBack);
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
  if (fd_ < 0 || position < 0 || position > position_) return;
  std::int64_t distance = position_ - position;
  if (position >= base_) {
    buffer_.resize(static_cast<size_t>(position - base_));
  } else {
    // Behind what was written out: the next write-out goes there; close() cuts what is left over.
    buffer_.clear();
    base_ = position;
  }
  position_ = position;
  if (distance <= column_) column_ -= static_cast<int>(distance);
}

bool ReportWriter::overwriteAt(std::int64_t position, std::string_view bytes) {
  if (fd_ < 0 || position < 0 || position + static_cast<std::int64_t>(bytes.size()) > position_) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::int64_t at = position + static_cast<std::int64_t>(i);
    if (at >= base_) {
      buffer_[static_cast<size_t>(at - base_)] = bytes[i];
    } else if (!platform::writeAllAt(fd_, bytes.substr(i, 1), at)) {
      failed_ = true;
    }
  }
  return !failed_;
}

}  // namespace report
