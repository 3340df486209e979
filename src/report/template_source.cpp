/*
 * Implements the in-memory source's seek and the buffered file source. In the file source,
 * bufferStart_ plus next_ is always the offset of the next byte.
 */
#include "report/template_source.h"

#include <unistd.h>

#include <cstring>

#include "platform/files.h"

namespace report {

bool MemoryTemplateSource::seek(std::int64_t offset) {
  if (offset < 0 || offset > size()) return false;
  pos_ = static_cast<size_t>(offset);
  return true;
}

bool FileTemplateSource::open(const std::string& path) {
  close();
  file_ = platform::openRegularFileStream(path);
  if (!file_) return false;
  // If the seek to the end fails, size_ keeps the 0 that close() set; an ftell error of -1 is
  // clamped to 0.
  if (std::fseek(file_, 0, SEEK_END) == 0) size_ = std::ftell(file_);
  if (size_ < 0) size_ = 0;
  std::fseek(file_, 0, SEEK_SET);
  bufferStart_ = 0;
  fill_ = next_ = 0;
  return true;
}

void FileTemplateSource::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  size_ = 0;
  bufferStart_ = 0;
  fill_ = next_ = 0;
}

bool FileTemplateSource::mayHold(char byte) const {
  if (!file_) return true;
  const int fd = fileno(file_);
  char chunk[kBufferSize];
  for (off_t at = 0;;) {
    // pread reads at an absolute offset without moving the stream, so buffered reading is
    // untouched.
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0) return true;
    if (n == 0) return false;
    if (std::memchr(chunk, byte, static_cast<size_t>(n))) return true;
    at += n;
  }
}

int FileTemplateSource::refill() {
  if (!file_) return -1;
  bufferStart_ += static_cast<std::int64_t>(fill_);
  fill_ = std::fread(buffer_, 1, kBufferSize, file_);
  next_ = 0;
  if (fill_ == 0) return -1;
  return static_cast<unsigned char>(buffer_[next_++]);
}

bool FileTemplateSource::seek(std::int64_t offset) {
  if (!file_ || offset < 0 || offset > size_) return false;
  // Within the buffer: just move the cursor.
  if (offset >= bufferStart_ && offset <= bufferStart_ + static_cast<std::int64_t>(fill_)) {
    next_ = static_cast<size_t>(offset - bufferStart_);
    return true;
  }
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  bufferStart_ = offset;
  fill_ = next_ = 0;
  return true;
}

}  // namespace report
