/*
 * Implements the buffered report writer. Bytes go through put into buffer_, and writeOut flushes
 * all but the last kKeepBack bytes to the file at base_. Cut ranges are dropped from the buffer
 * and recorded in cuts_, so physical() can turn report positions into file offsets. stepBack,
 * overwriteAt and close all rely on that mapping to reach the right bytes, whether they are still
 * in the buffer or already in the file.
 */
#include "report/report_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/replacement_file.h"

namespace report {

// For example, with text "ab\'e9cd" and cut 3, the escape starts at 2 and is 4 bytes long, so the
// result is 6 and the escape stays whole.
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
  // The file can be created with mode 0666, trimmed by the process umask.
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
  // The buffer is sized up front so that ordinary writes up to the write-out point copy bytes and
  // do not allocate.
  buffer_.assign(kWriteOutAt + kKeepBack, '\0');
  used_ = 0;
  base_ = 0;
  cuts_.clear();
  position_ = 0;
  column_ = 0;
  failed_ = false;
  return true;
}

bool ReportWriter::close() {
  if (fd_ < 0) return !failed_;
  writeOut(used_);
  // Truncating at the physical write position drops any tail left in the file after a step back
  // past written-out bytes.
  if (::ftruncate(fd_, static_cast<off_t>(physical(position_))) != 0) failed_ = true;
  if (ownsFd_ && ::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  ownsFd_ = false;
  return !failed_;
}

void ReportWriter::writeOut(size_t count) {
  if (count == 0) return;
  if (!platform::writeAllAt(fd_, std::string_view(buffer_.data(), count), base_)) failed_ = true;
  // The kept-back bytes move to the front, so a short step back still finds them in the buffer.
  std::memmove(buffer_.data(), buffer_.data() + count, used_ - count);
  used_ -= count;
  base_ += static_cast<std::int64_t>(count);
}

bool ReportWriter::writeInPieces(std::string_view text, size_t watchFrom, std::vector<std::int64_t>* watch) {
  layOutPieces(text, column_, [&](std::string_view bytes, size_t offset) {
    if (watch && offset != std::string_view::npos)
      for (size_t k = 0; k < bytes.size(); ++k) {
        size_t index = offset + k;
        if (index >= watchFrom && index - watchFrom < watch->size())
          (*watch)[index - watchFrom] = position_ + static_cast<std::int64_t>(k);
      }
    put(bytes);
  });
  return !failed_;
}

void ReportWriter::stepBack(std::int64_t position) {
  if (fd_ < 0 || position < 0 || position > position_) return;
  std::int64_t distance = position_ - position;
  const std::int64_t at = physical(position);
  if (at >= base_) {
    used_ = static_cast<size_t>(at - base_);
  } else {
    // Behind what was written out: the next write-out goes there; close() cuts what is left over.
    used_ = 0;
    base_ = at;
  }
  position_ = position;
  // The column is only moved back when the step stays within the current line; otherwise it keeps
  // its value.
  if (distance <= column_) column_ -= static_cast<int>(distance);
}

bool ReportWriter::overwriteAt(std::int64_t position, std::string_view bytes) {
  if (fd_ < 0 || position < 0 || position + static_cast<std::int64_t>(bytes.size()) > position_) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::int64_t logical = position + static_cast<std::int64_t>(i);
    // Bytes that fall inside a cut are skipped, so an overwrite across a cut changes only the
    // bytes that remain.
    if (cutHolding(logical)) continue;  // a byte that was cut out stays out
    const std::int64_t at = physical(logical);
    if (at >= base_) {
      buffer_[static_cast<size_t>(at - base_)] = bytes[i];
    } else if (!platform::writeAllAt(fd_, bytes.substr(i, 1), at)) {
      failed_ = true;
    }
  }
  return !failed_;
}

bool ReportWriter::cut(std::int64_t start, std::int64_t end) {
  if (fd_ < 0 || start < 0 || end <= start || end > position_) return false;
  // Cuts must come in increasing order and must not overlap, which keeps cuts_ sorted for the
  // binary searches.
  if (!cuts_.empty() && start < cuts_.back().end) return false;
  const std::int64_t from = physical(start);
  if (from < base_) return false;  // partly written out already
  // For example, cuts [100,110) then [200,204) give removedBefore values of 0 and 10.
  const std::int64_t removedBefore = cuts_.empty() ? 0 : cuts_.back().removedBefore + (cuts_.back().end - cuts_.back().start);
  const size_t first = static_cast<size_t>(from - base_), count = static_cast<size_t>(end - start);
  std::memmove(buffer_.data() + first, buffer_.data() + first + count, used_ - first - count);
  used_ -= count;
  cuts_.push_back({start, end, removedBefore});
  return true;
}

const ReportWriter::Cut* ReportWriter::cutHolding(std::int64_t position) const {
  auto after = std::upper_bound(cuts_.begin(), cuts_.end(), position,
                                [](std::int64_t p, const Cut& c) { return p < c.start; });
  if (after == cuts_.begin()) return nullptr;
  const Cut& c = *std::prev(after);
  return position < c.end ? &c : nullptr;
}

std::int64_t ReportWriter::physical(std::int64_t position) const {
  if (cuts_.empty() || position <= cuts_.front().start) return position;
  // The last cut that starts before the position: most often the last one of all, as a fill steps
  // back and cuts near its end.
  const Cut& c = position > cuts_.back().start
                     ? cuts_.back()
                     : *std::prev(std::upper_bound(cuts_.begin(), cuts_.end(), position,
                                                   [](std::int64_t p, const Cut& cut) { return p <= cut.start; }));
  // With those two cuts, position 205 maps to 205 - 10 - 4 = 191, and position 105, inside the
  // first cut, maps to 100, the cut's start.
  return position - c.removedBefore - (std::min(position, c.end) - c.start);
}

}  // namespace report
