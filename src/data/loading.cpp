/*
 * Loads a data file into the shared model. The file is opened, checked for size, and read whole
 * into one buffer, which the model checks and splits into records. ChooseDataKind then narrows the
 * records to a single data kind. A batch job selects every remaining record, and otherwise the
 * record list dialog runs. Each failure path reports the reason to the user and returns 0.
 * LoadDataFile clears the model at its start, so a failed load leaves no earlier file loaded.
 */
#include "data/loading.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bitset>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "app/dumplog.h"
#include "app/messages.h"
#include "platform/files.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "data/data_kind.h"
#include "data/data_messages.h"
#include "data/data_model.h"
#include "data/dialogs.h"
#include "data/kind_choice.h"
#include "data/record_list.h"
#include "data/table_file.h"
#include "ui/host.h"

namespace data {
namespace {

// Added to the byte count that was reached, so a read that stops at byte 10 reports 90000010, and
// a bad header reports the base alone.
constexpr long kInvalidFileBase = 90000000;

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

void reportInvalid(const std::string& path, long reached) {
  app::MsgBox(app::kMbError, msg::kInvalidDataFile, path.c_str(), kInvalidFileBase + reached);
}

// The buffer a file is read into: never zero-filled first (that would write every byte twice),
// and backed by huge pages where the kernel offers them, so that reading 50 MB into it takes a few
// dozen page faults instead of twelve thousand. nullptr when the memory is not there.
std::unique_ptr<char[]> newImageBuffer(size_t size) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  // Only buffers of at least two huge pages get advice. The range is narrowed to whole aligned
  // pages: with a huge page of 0x200000, a buffer at 0x1010000 of size 0x500000 gets from =
  // 0x1200000 and to = 0x1400000, so exactly one page is advised.
  if (buffer && size >= 2 * kHugePage) {
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(buffer.get());
    std::uintptr_t from = (at + kHugePage - 1) & ~(kHugePage - 1), to = (at + size) & ~(kHugePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  return buffer;
}

void forgetLoad(DataModel& m) {
  m.loadingPath.clear();
  m.clearRecords();
}

}  // namespace

std::vector<ui::FileFilter> dataFileFilters() {
  std::vector<ui::FileFilter> out;
  std::string s = kDataFileFilter;
  size_t pos = 0;
  // Reads "description|pattern|" pairs, so "A|*.a|B|*.b|" gives two filters; a trailing pair
  // without its closing bar is dropped.
  while (pos < s.size()) {
    size_t bar = s.find('|', pos);
    if (bar == std::string::npos) break;
    size_t bar2 = s.find('|', bar + 1);
    if (bar2 == std::string::npos) break;
    out.push_back({s.substr(pos, bar - pos), s.substr(bar + 1, bar2 - bar - 1)});
    pos = bar2 + 1;
  }
  return out;
}

int LoadDataFile(const std::string& path) {
  DataModel& m = model();
  app::Log("LoadDataFile <%s>\r\n", path.c_str());
  m.clear();

  int fd = platform::openRegularFile(path);  // a FIFO or device never blocks the load
  if (fd < 0) {
    app::MsgBox(app::kMbExclamation, msg::kCannotOpen, path.c_str());
    return 0;
  }
  FileCloser closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    app::MsgBox(app::kMbExclamation, msg::kCannotOpen, path.c_str());
    return 0;
  }

  // A pending table request in table mode may take the file as a table. Only when that yields no
  // rows does the normal data file check follow.
  if (m.tableRequest.state == 1 && m.tableRequest.tableMode) {
    long rows = ReadTableFile(path);
    if (rows >= 1) {
      m.tableRequest.targetPath = path;
      m.tableRequest.rowCount = rows;
      m.tableRequest.state = 2;
      app::Log("LoadDataFile: table file with %ld rows\r\n", rows);
      return 1;
    }
  }

  const long size = static_cast<long>(st.st_size);
  // The size is checked before any memory is taken, and a size outside the bounds is reported with
  // the size itself as the reached count.
  if (size < static_cast<long>(kMinFileSize) || size > static_cast<long>(kMaxFileSize)) {
    reportInvalid(path, size);
    return 0;
  }
  std::unique_ptr<char[]> image = newImageBuffer(static_cast<size_t>(size));
  if (!image) {
    app::MsgBox(app::kMbError, msg::kOutOfMemory, size);
    return 0;
  }
  std::optional<ui::WaitCursor> wait(std::in_place);  // until the record list opens
  long got = 0;
  // Reads until the whole size has arrived. An interrupted read is retried, and an error or an
  // early end stops the loop, which then counts as a short file.
  while (got < size) {
    ssize_t n = ::read(fd, image.get() + got, static_cast<size_t>(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  if (got < size) {
    reportInvalid(path, got);
    return 0;
  }

  // The filter index in force goes with the image, because it decides how some files are split.
  switch (m.setImage(std::move(image), static_cast<size_t>(size), app::settings().lfiPP)) {
    case DataModel::ImageResult::InvalidHeader:
      reportInvalid(path, 0);
      return 0;
    case DataModel::ImageResult::NoRecords:
      app::MsgBox(app::kMbError, msg::kUnexpectedData, path.c_str());
      m.clear();
      return 0;
    case DataModel::ImageResult::Ok:
      break;
  }
  if (m.droppedRecords() > 0)
    app::MsgBox(app::kMbExclamation, msg::kRecordsDropped, path.c_str(), static_cast<long>(kMaxRecords),
                static_cast<long>(m.droppedRecords()));

  // ChooseDataKind reports with loadingPath, so the path has to be set before the call.
  m.loadingPath = path;
  if (!ChooseDataKind()) {
    forgetLoad(m);
    return 0;
  }
  // The wait cursor ends before the record list takes input. On the earlier returns it ends when
  // the optional is destroyed.
  wait.reset();
  // A batch job has no record list dialog: every remaining record is selected.
  if (inBatchDataFileJob()) {
    m.selection().assign(m.recordCount(), true);
  } else {
    RecordListModel list(m, app::settings().pmode == 1 ? RecordListModel::Mode::Luxator5
                                                       : RecordListModel::Mode::Normal);
    if (list.open()) runRecordList(list);
  }
  m.loadingPath.clear();
  // A record list that leaves no records counts as a failed load, and currentPath is not set.
  if (m.recordCount() == 0) return 0;
  // A pending table request in state 1 advances to state 2 once records have loaded.
  if (m.tableRequest.state == 1) m.tableRequest.state = 2;
  m.currentPath = path;
  app::Log("LoadDataFile: %zu records of kind %d\r\n", m.recordCount(), m.fileKind());
  return 1;
}

int ChooseDataKind() {
  DataModel& m = model();
  const size_t count = m.recordCount();
  // Every record takes the file's kind unless the file is of kind kDoranex0701, whose records each
  // carry their own kind.
  std::vector<int> kindOf(count, m.fileKind());
  std::bitset<kKindCount> present;
  if (m.fileKind() == kDoranex0701) {
    for (size_t i = 0; i < count; ++i) kindOf[i] = m.recordKind(i);
  }
  // Kinds that fail isValidKind never enter the choice, and their records are dropped by
  // keepRecords below: kinds {2, 2, 99} with 99 invalid give chosen 2 and keep {true, true,
  // false}.
  for (int k : kindOf)
    if (isValidKind(k)) present.set(static_cast<size_t>(k));
  m.forgetCurrentRecord();

  if (present.none()) {
    app::MsgBox(app::kMbError, msg::kUnexpectedData, m.loadingPath.c_str());
    return 0;
  }
  int chosen = -1;
  // With a single kind present no dialog appears; the loop leaves chosen at the only set bit.
  if (present.count() == 1) {
    for (int k = 0; k < kKindCount; ++k)
      if (present.test(static_cast<size_t>(k))) chosen = k;
  } else {
    std::vector<int> kinds;
    for (int k = 0; k < kKindCount; ++k)
      if (present.test(static_cast<size_t>(k))) kinds.push_back(k);
    KindChoice choice(kinds);
    runKindChoice(choice);
    chosen = choice.chosenKind();
    if (chosen < 0) return 0;  // the file's kind stays as it was
  }
  m.setFileKind(chosen);
  // keep holds one flag per record in the original order, sized from the count taken before any
  // records were dropped.
  std::vector<bool> keep(count);
  for (size_t i = 0; i < count; ++i) keep[i] = kindOf[i] == chosen;
  m.keepRecords(keep);
  return m.recordCount() > 0 ? 1 : 0;
}

}  // namespace data
