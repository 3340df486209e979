// Where the template scanner takes its bytes from: a template file read through a 10000-byte
// buffer, or bytes in memory (tests, fuzzing). Both can be repositioned to any earlier offset, which
// is how repeat blocks are read again and how a fault shows the bytes around its position.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace report {

class TemplateSource {
 public:
  virtual ~TemplateSource() = default;
  // The next byte (0..255), or -1 at the end of the template.
  virtual int get() = 0;
  // Offset of the byte get() returns next.
  virtual std::int64_t tell() const = 0;
  // Moves to an offset from 0 to the size; false when the source cannot go there.
  virtual bool seek(std::int64_t offset) = 0;
  virtual std::int64_t size() const = 0;
};

class MemoryTemplateSource final : public TemplateSource {
 public:
  explicit MemoryTemplateSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int get() override {
    return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_++]) : -1;
  }
  std::int64_t tell() const override { return static_cast<std::int64_t>(pos_); }
  bool seek(std::int64_t offset) override;
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

class FileTemplateSource final : public TemplateSource {
 public:
  static constexpr size_t kBufferSize = 10000;
  FileTemplateSource() = default;
  ~FileTemplateSource() override { close(); }
  FileTemplateSource(const FileTemplateSource&) = delete;
  FileTemplateSource& operator=(const FileTemplateSource&) = delete;

  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Whether the byte occurs anywhere in the template; true when the file cannot be read through.
  // The read position stays where it is.
  bool mayHold(char byte) const;
  void close();

  int get() override {
    if (next_ < fill_) return static_cast<unsigned char>(buffer_[next_++]);
    return refill();
  }
  std::int64_t tell() const override { return bufferStart_ + static_cast<std::int64_t>(next_); }
  bool seek(std::int64_t offset) override;
  std::int64_t size() const override { return size_; }

 private:
  int refill();

  std::FILE* file_ = nullptr;
  std::int64_t size_ = 0;
  char buffer_[kBufferSize];
  std::int64_t bufferStart_ = 0;  // file offset of buffer_[0]
  size_t fill_ = 0;
  size_t next_ = 0;
};

}  // namespace report
