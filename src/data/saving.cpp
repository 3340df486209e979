/*
 * Writes data back from the global model. WriteBackRecord copies fields within the current record
 * and rebuilds that record's line in the model's image; SaveChangedData asks whether and where to
 * save the whole image; AppendToTableFile writes the selected records as rows of a table file.
 * Saves go through writeFileAtomic, and failures are reported in message boxes; SaveChangedData
 * keeps a copy in the current folder when the target cannot be written.
 */
#include "data/saving.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/data_messages.h"
#include "data/data_model.h"
#include "data/data_writer.h"
#include "data/loading.h"
#include "data/oem_text.h"
#include "data/table_file.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "ui/host.h"

namespace data {
namespace {

// The token as the reader sees it: control bytes other than TAB dropped.
std::string readable(std::string_view raw) {
  // Drops the same bytes the reader drops, so a token's value is compared as the reader would
  // parse it.
  std::string out;
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out.push_back(c);
  return out;
}

bool isSeparator(char c) { return c == '\0' || c == ';'; }

// Writes the data into "vtstemp.~ps" in the current folder, or into "vtstemp.~psXXXXXX" when that
// name is taken (a file or link there is never opened); the name used, "" when none could be made.
std::string keepUnsavedCopy(const std::string& bytes) {
  std::string name = kSaveTempName;
  // O_EXCL and O_NOFOLLOW make the open fail rather than reuse an existing file or follow a link;
  // on EEXIST, mkostemp replaces the six X with a unique suffix.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    name += "XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
  }
  if (fd < 0) return {};
  bool ok = platform::writeAllTo(fd, bytes);
  // The close result is checked too, and a file that was not fully written is removed.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

}  // namespace

// Returns 1 when skipped during a template test or when done, 0 when there is no valid current
// record or memory ran out.
int WriteBackRecord(const std::vector<WriteBackEntry>& input) {
  DataModel& m = model();
  if (templateTestCount() > 0) return 1;
  const long current = m.currentRecord();
  if (current < 0 || static_cast<size_t>(current) >= m.recordCount()) return 0;
  std::vector<WriteBackEntry> entries(input.begin(), input.begin() + std::min(input.size(), kMaxWriteBackEntries));
  FieldTable& fields = m.fields();

  // 1. The sources go to their targets; a target without text gets "-".
  for (const auto& e : entries) {
    // Entries apply in order, so one can read a target set by an earlier one: {5 from 3} then {7
    // from 5} gives field 7 the text of field 3.
    if (e.targetField < 1 || e.targetField > kMaxFieldNumber) continue;
    if (e.sourceField >= 1 && e.sourceField <= kMaxFieldNumber)
      fields.set(e.targetField, std::string(fields.get(e.sourceField)));
    // A valid target ends with text even without a source, so step 4 appends every unseen valid
    // target.
    if (fields.isEmpty(e.targetField)) fields.set(e.targetField, "-");
  }

  const std::string_view line = m.recordLine(static_cast<size_t>(current));
  std::string rebuilt;
  bool changed = false;
  std::vector<bool> seen(entries.size(), false);
  try {
    rebuilt.reserve(line.size() + 7800);
    // 2.-3. Walk the tokens as the reader splits them (NUL or ';' ends a token that has a
    // character), keeping each token's own separator.
    size_t i = 0;
    while (i < line.size()) {
      size_t start = i;
      bool hasChar = false;
      while (i < line.size()) {
        char c = line[i];
        // A separator only ends a token once it has a readable byte, so a separator at the token's
        // start stays in it.
        if (isSeparator(c) && hasChar) break;
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') hasChar = true;
        ++i;
      }
      std::string_view raw = line.substr(start, i - start);
      // The last token has no separator and gets a NUL here, which step 5 removes.
      char separator = i < line.size() ? line[i] : '\0';
      if (i < line.size()) ++i;
      std::string token(raw);
      std::string clean = readable(raw);
      // Tokens that do not parse are copied unchanged, control bytes included.
      if (auto t = parseToken(clean)) {
        for (size_t k = 0; k < entries.size(); ++k) {
          if (entries[k].targetField != t->number) continue;
          seen[k] = true;
          std::string_view text = fields.get(t->number);
          if (text.empty()) continue;
          std::string oem = ansiToOem(tokenSafeValue(text));
          size_t comma = clean.find(',');
          // The token is rebuilt only when its value differs, so changed reports real edits; a
          // rebuilt token loses the original's control bytes.
          if (clean.substr(comma + 1) != oem) {
            token = std::to_string(t->number) + "," + oem;
            changed = true;
          }
        }
      }
      rebuilt += token;
      rebuilt += separator;
    }
    // 4. Targets the record lacks are appended.
    for (size_t k = 0; k < entries.size(); ++k) {
      int target = entries[k].targetField;
      if (seen[k] || target < 1 || target > kMaxFieldNumber || fields.isEmpty(target)) continue;
      bool already = false;
      // When several unseen entries share a target, only the first appends it.
      for (size_t j = 0; j < k; ++j) already |= !seen[j] && entries[j].targetField == target;
      if (already) continue;
      rebuilt += std::to_string(target) + "," + ansiToOem(tokenSafeValue(fields.get(target)));
      rebuilt += '\0';
      changed = true;
    }
    // 5. The line ends without a last NUL.
    if (!rebuilt.empty() && rebuilt.back() == '\0') rebuilt.pop_back();
    // 6. The image takes the new line; later records move.
    m.replaceRecordLine(static_cast<size_t>(current), rebuilt);
  } catch (const std::bad_alloc&) {
    // The record table is cleared and 0 returned.
    app::MsgBox(app::kMbError, msg::kOutOfMemory, static_cast<long>(m.imageSize() + 7800));
    m.clearRecords();
    return 0;
  }
  // The line is replaced even unchanged; only a differing or appended token marks the model as
  // changed.
  if (changed) {
    m.changed = true;
    app::Log("WriteBackRecord %ld changed\r\n", current);
  }
  return 1;
}

int SaveChangedData() {
  DataModel& m = model();
  // Returns 1 only after a save; in a batch data file job nothing is asked and 0 returned.
  if (inBatchDataFileJob()) return 0;
  ui::RetryLoop retry(msg::kSaveChangedData);
  for (;;) {
    if (!retry.again()) {
      app::Log("SaveChangedData: no answer, data not saved\r\n");
      app::session().batchResultFailed = true;
      return 0;
    }
    if (app::MsgBox(app::kMbQuestionYesNo, "%s", msg::kSaveChangedData) != ui::IDYES) return 0;
    ui::FileDialogRequest request;
    request.initialPath = m.currentPath;
    request.filters = dataFileFilters();
    request.filterIndex = app::settings().lfiPP;
    request.mustExist = false;
    request.confirmOverwrite = true;
    auto answer = ui::host().saveFile(request);
    // A closed dialog or empty path goes back to the question.
    if (!answer || answer->path.empty()) continue;
    // Only filter indices 1 to 5 are remembered.
    if (answer->filterIndex >= 1 && answer->filterIndex <= 5) app::settings().lfiPP = answer->filterIndex;
    // Straight to the target through a fresh temporary name beside it. Only when that fails is a
    // copy kept in the current folder, in a new file that never replaces one already there.
    if (platform::isWriteProtected(answer->path) || !platform::writeFileAtomic(answer->path, std::string(m.image()))) {
      std::string kept = keepUnsavedCopy(std::string(m.image()));
      // Without a kept copy the loop asks again, so the data are never dropped silently.
      if (kept.empty()) {
        app::MsgBox(app::kMbError, msg::kCannotWrite, kSaveTempName);
        continue;
      }
      app::MsgBox(app::kMbError, msg::kCannotWrite, answer->path.c_str());
      app::MsgBox(app::kMbInformation, msg::kDataKeptIn, kept.c_str());
      return 0;
    }
    m.currentPath = answer->path;
    m.changed = false;
    app::Log("SaveChangedData <%s>\r\n", answer->path.c_str());
    return 1;
  }
}

// Returns the table's total row count, or -1 when reading, writing or the user's answer stopped
// it.
long AppendToTableFile(const std::string& path) {
  DataModel& m = model();
  std::string content;
  long oldRows = 0;
  bool append = false;
  if (platform::fileExists(path)) {
    auto bytes = platform::readFile(path);
    if (!bytes) {
      app::MsgBox(app::kMbError, msg::kCannotWrite, path.c_str());
      return -1;
    }
    auto rows = tableRowCount(*bytes);
    // Bytes that yield no row count can only be overwritten, after a yes.
    if (!rows) {
      if (app::MsgBox(app::kMbQuestionYesNo, "%s", msg::kOverwriteInvalidTable) != ui::IDYES) return -1;
    } else if (app::MsgBox(app::kMbQuestionYesNo, msg::kAppendToTable, static_cast<int>(*rows), path.c_str()) ==
               ui::IDYES) {
      append = true;
      oldRows = *rows;
      // Appending keeps the old bytes: 12 old rows plus 3 selected records return 15.
      content = std::move(*bytes);
    } else if (app::MsgBox(app::kMbQuestionYesNo, msg::kOverwriteTable, path.c_str()) != ui::IDYES) {
      return -1;
    }
  }
  if (!append) content = tableHeaderLine();
  long written = 0;
  const auto& flags = m.selection();
  for (size_t i = 0; i < m.recordCount(); ++i) {
    // Flags shorter than the record table leave the remaining records out.
    if (i >= flags.size() || !flags[i]) continue;
    // Each selected record is parsed, so the model's field table ends on the last one written.
    m.parseRecord(i);
    content += tableRow(m.fields());
    ++written;
  }
  if (platform::isWriteProtected(path) || !platform::writeFileAtomic(path, content)) {
    app::MsgBox(app::kMbError, msg::kCannotWrite, path.c_str());
    return -1;
  }
  app::Log("AppendToTableFile <%s> %ld + %ld rows\r\n", path.c_str(), oldRows, written);
  return oldRows + written;
}

}  // namespace data
