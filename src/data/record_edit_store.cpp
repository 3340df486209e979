/*
 * Keeps the edited field tables of records, indexed by record number. The table saved last stays
 * packed in memory as the current one. Saving another index moves the current table to a scratch
 * file that is opened on first need. If that file cannot be created or written, the table stays in
 * an in-memory map instead. restore looks in the current table, then the scratch file, then the
 * map. clear and the destructor drop everything.
 */
#include "data/record_edit_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/replacement_file.h"
#include "platform/scratch_folder.h"

namespace data {
namespace {

// The highest record index save accepts. spilled_ grows to index + 1 entries, so this also bounds
// its size.
constexpr long kMaxIndex = 10000000;
constexpr const char* kScratchName = "record-edits";

}  // namespace

RecordEditStore::RecordEditStore() = default;
RecordEditStore::~RecordEditStore() { clear(); }

// Only slots with a value or a kept mark are packed, in ascending order. Each gets four bytes
// (slot low byte, slot high byte, mark, value length) and then the value: slot 300 with mark 2 and
// value "12" packs as 0x2C 0x01 0x02 0x02 '1' '2'.
std::string RecordEditStore::pack(const FieldTable& fields) {
  std::string out;
  out.reserve(2048);
  for (int n = 0; n < kFieldSlots; ++n) {
    std::string_view value = fields.get(n);
    std::uint8_t mark = static_cast<std::uint8_t>(fields.mark(n) & (kMarkValueTest | kMarkFromBatchFile));
    if (value.empty() && mark == 0) continue;
    size_t at = out.size();
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(mark));
    out.push_back(static_cast<char>(value.size()));
    out.append(value);
    // A value never holds a line break in the edited state.
    for (size_t i = at + 4; i < out.size(); ++i)
      if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
  }
  return out;
}

bool RecordEditStore::unpack(std::string_view packed, FieldTable& fields) {
  // Checked whole before the table changes.
  size_t i = 0;
  // The first pass checks every entry: slot numbers strictly increasing and below kFieldSlots, and
  // each length within the bytes left. Any failure returns false before the table is touched.
  int last = -1;
  while (i < packed.size()) {
    if (packed.size() - i < 4) return false;
    int n = static_cast<unsigned char>(packed[i]) | static_cast<unsigned char>(packed[i + 1]) << 8;
    size_t length = static_cast<unsigned char>(packed[i + 3]);
    if (n <= last || n >= kFieldSlots || packed.size() - i - 4 < length) return false;
    last = n;
    i += 4 + length;
  }
  // Cleared first, so slots that were not packed end up empty. An empty packed string gives an
  // empty table and true.
  fields.clear();
  for (i = 0; i < packed.size();) {
    int n = static_cast<unsigned char>(packed[i]) | static_cast<unsigned char>(packed[i + 1]) << 8;
    size_t length = static_cast<unsigned char>(packed[i + 3]);
    fields.set(n, packed.substr(i + 4, length));
    fields.setMark(n, static_cast<std::uint8_t>(packed[i + 2]) & (kMarkValueTest | kMarkFromBatchFile));
    i += 4 + length;
  }
  return true;
}

void RecordEditStore::save(long index, const FieldTable& fields) {
  if (index < 0 || index > kMaxIndex) return;
  // Only one table is held as current. Saving the same index again just replaces it, and saving a
  // different index spills the previous one first.
  if (currentIndex_ >= 0 && currentIndex_ != index) spillCurrent();
  currentIndex_ = index;
  current_ = pack(fields);
}

// The record in memory goes to the scratch file (or, when that cannot be written, stays in memory).
void RecordEditStore::spillCurrent() {
  // Reset at once, so the moved-out current_ can never be unpacked as the current record again.
  long index = currentIndex_;
  currentIndex_ = -1;
  // The scratch file is created at most once. After a failure fileFailed_ blocks further attempts
  // until clear.
  if (fd_ < 0 && !fileFailed_) {
    folder_ = std::make_unique<platform::ScratchFolder>();
    fd_ = folder_->createFile(kScratchName);
    fileFailed_ = fd_ < 0;
  }
  // Each spill is appended at fileEnd_. A record spilled again gets a new offset, and the bytes of
  // its older copy are not reused.
  if (fd_ >= 0 && platform::writeAllAt(fd_, current_, static_cast<long long>(fileEnd_))) {
    // A successful write also removes any older in-memory copy, so restore finds just the new one.
    if (spilled_.size() <= static_cast<size_t>(index)) spilled_.resize(static_cast<size_t>(index) + 1);
    spilled_[static_cast<size_t>(index)] = {fileEnd_, static_cast<std::uint32_t>(current_.size())};
    fileEnd_ += current_.size();
    inMemory_.erase(index);
    // An empty table packs to nothing; it is kept in memory, where it costs nothing.
    if (!current_.empty()) return;
  }
  // Reached when the write fails, when there is no file, or when the table is empty. Resetting the
  // entry stops restore from reading an older spilled copy ahead of the map.
  if (static_cast<size_t>(index) < spilled_.size()) spilled_[static_cast<size_t>(index)] = {};
  inMemory_[index] = std::move(current_);
}

bool RecordEditStore::restore(long index, FieldTable& fields) {
  if (index < 0) return false;
  // Lookup order matters: the current table is newer than any spilled or mapped copy of the same
  // index.
  if (index == currentIndex_) return unpack(current_, fields);
  if (static_cast<size_t>(index) < spilled_.size() && spilled_[static_cast<size_t>(index)].length > 0) {
    const Spilled& s = spilled_[static_cast<size_t>(index)];
    std::string bytes(s.length, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      // Reads the stored length from its offset, retrying after EINTR. An error or an early end
      // gives false, and the table is left unchanged.
      ssize_t n = ::pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(s.offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return unpack(bytes, fields);
  }
  auto it = inMemory_.find(index);
  return it != inMemory_.end() && unpack(it->second, fields);
}

// Closes the scratch file before its folder object is released, and resets every index so the
// store starts empty again.
void RecordEditStore::clear() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fileFailed_ = false;
  fileEnd_ = 0;
  folder_.reset();
  spilled_.clear();
  inMemory_.clear();
  currentIndex_ = -1;
  current_.clear();
}

}  // namespace data
