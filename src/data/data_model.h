// The loaded data file in memory: the file image, the record table, the data kind and version,
// and the field table with the record that was parsed last. Parse record and Get field are how
// every part of the program reads a record.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/field_table.h"
#include "data/file_layout.h"
#include "data/values.h"

namespace data {

// What the command line of this run decided (read from app::session().options).
// A data file named on the command line: all records are taken, field numbers go up to 550.
bool inBatchDataFileJob();
// "/p", "/w", "/W", "/c": fields as stored, without producers, automatic numbers and value test.
bool inPlainFill();
// "/@": copies of the first record, every field shown as "<record@field>"; 0 when off.
long templateTestCount();

// One line of the record table.
struct RecordEntry {
  std::uint32_t offset = 0;  // start in the file image
  std::uint32_t length = 0;  // bytes of the line (the tokeniser reads at most 100000 of them)
  long autoNumber = 0;       // automatic number, 0 when none
};

// What Parse record found out about the record now in the field table.
struct ParsedRecord {
  long index = -1;      // 0-based
  int kind = -1;        // data kind 0..15
  int kaloVersion = 0;  // kind 1: 3, 4 or 5 selects that layout's producers; 0 the default ones
};

class DataModel;
// Work that other parts of the program do on every parsed record: the field producers of each data
// kind and the value test's field preparation. Both do nothing until they are installed.
using RecordHook = std::function<void(DataModel& model, const ParsedRecord& record)>;
// Whether a hook may write a field of a record of that kind and file version. A sort whose key
// fields no hook writes reads them from the record line instead of parsing every record whole; a
// hook installed without this answer may write any field.
using HookWrites = std::function<bool(const ParsedRecord& record, std::string_view version, int field)>;
void setProducerHook(RecordHook hook, HookWrites writes = {});
void setValueTestHook(RecordHook hook, HookWrites writes = {});

// The marker text of a version-4 KALO C record in field 304.
inline constexpr std::string_view kKaloVersion4Marker = "VDE0101,4.";
inline constexpr int kKaloMarkerField = 304;
inline constexpr int kStandardNameField = 322;
inline constexpr int kRecordHeaderField = 2;

// The kind of a record from the file's kind, the version and the fields just read (the 0701
// family is refined by field 2; field 322 may receive the name of the test standard).
int refineRecordKind(int fileKind, std::string_view version, FieldTable& fields);
// The same from the texts of fields 2 and 322; *standardName receives the text that field 322
// would take (nullptr when it stays).
int recordKindOf(int fileKind, std::string_view version, std::string_view field2, std::string_view field322,
                 const char** standardName);
// For kind 1: 3, 4 or 5 when the version (or, for 4, the marker in field 304) selects that layout.
int kaloVersionOf(std::string_view version, const FieldTable& fields);
int kaloVersionOf(std::string_view version, std::string_view field304);

// The DDE partner's request for a table export file (its state 1 means waiting for a file; a
// successful load turns it into 2). In table mode ("open2") data files are read as table export
// files and the record list writes a table file instead of reducing the records.
struct TableRequest {
  int state = 0;
  bool tableMode = false;
  std::string targetPath;  // the table file that was loaded as the target
  long rowCount = 0;
};

class DataModel {
 public:
  enum class ImageResult { Ok, InvalidHeader, NoRecords };

  // Takes a file image: splits it, sets kind and version. The kind of a "VDE0100" file is 1 when
  // it was opened through filter 2. Clears automatic numbers, selection and the field table. On
  // InvalidHeader nothing is loaded. The first form takes over a buffer the file was read into
  // (never zero-filled: up to 50 MB would be written twice), the second copies the bytes.
  ImageResult setImage(std::unique_ptr<char[]> image, size_t size, int filterIndex);
  ImageResult setImage(std::string_view image, int filterIndex);
  // Record lines of the last image beyond the record limit, which were not taken.
  size_t droppedRecords() const { return droppedRecords_; }
  // No file loaded any more.
  void clear();

  // The file image with every written-back line in its place (lines replaced since the last call
  // are put into the image here, once, rather than on each write-back).
  std::string_view image();
  // Its size, without putting the replaced lines into place.
  size_t imageSize() const { return image_.size + replacedGrowth_; }
  int fileKind() const { return fileKind_; }
  void setFileKind(int kind) { fileKind_ = kind; }
  const std::string& version() const { return version_; }
  const char* typeCode() const { return typeCode_; }

  // The current data file and the file being loaded (UTF-8 paths).
  std::string currentPath;
  std::string loadingPath;
  bool changed = false;  // values written back differ from the file
  TableRequest tableRequest;

  // The record table.
  size_t recordCount() const { return records_.size(); }
  const std::vector<RecordEntry>& records() const { return records_; }
  std::string_view recordLine(size_t index) const;
  // Clears the record table and its automatic numbers.
  void clearRecords();
  // Keeps the records whose flag is set, in their order.
  void keepRecords(const std::vector<bool>& keep);
  // Puts the records into the given order (a permutation of the indexes).
  void reorderRecords(const std::vector<size_t>& order);
  // Selection flags, one per record.
  std::vector<bool>& selection() { return selection_; }
  void clearAutoNumbers();

  // Parse record: fills the field table from record index (0-based) and returns its data kind
  // (-1 for an index outside the table). Unless a plain fill runs, the producers, the automatic
  // number and the value test preparation follow.
  int parseRecord(size_t index);
  // Only the data kind of a record; the field table and the record in it stay as they are.
  int recordKind(size_t index);
  // Which fields a reading of record lines is for, and for which kinds of record (with the KALO C
  // layouts 0, 3, 4 and 5) a producer or the value test may write one of them: worked out once
  // for a sort, not for each record.
  struct FieldsToExtract {
    std::vector<int> numbers;
    std::vector<bool> hooksWrite;  // by kind * 4 + layout index; empty when no hook runs
    bool anyKindReadable = true;   // false: every kind of record this file can hold needs a parse
  };
  FieldsToExtract fieldsToExtract(const std::vector<int>& numbers) const;
  // The texts that Parse record would leave in the given fields (numbers 1..550), read from the
  // record's tokens alone, without filling the field table. False when only a whole parse can
  // tell: while a producer or the value test may write one of those fields, while "/@" is in
  // force, or when the record is due an automatic number (which a parse gives, in record order).
  bool extractFields(size_t index, const FieldsToExtract& wanted, std::vector<std::string>& texts);
  bool extractFields(size_t index, const std::vector<int>& numbers, std::vector<std::string>& texts) {
    return extractFields(index, fieldsToExtract(numbers), texts);
  }
  // Get field: the text of a field of record number recordNo (1-based), cut to maxLength; the
  // record is parsed first unless it is the one in the field table. "" for a field outside
  // 0..550 or a record that does not exist.
  std::string getField(long recordNo, int field, size_t maxLength = kMaxValueLength);
  // The same as a view into the field table, valid until the next parse or change of the table.
  std::string_view fieldText(long recordNo, int field);
  // Get number: Get field read as a number (a leading "<" or ">" leaves the field).
  NumericValue getNumber(long recordNo, int field);
  // Forget current record: the next Get field parses again.
  void forgetCurrentRecord() { current_ = -1; }
  // The record in the field table (0-based), -1 when none.
  long currentRecord() const { return current_; }
  // For a record restored from its record edit state instead of being parsed.
  void setCurrentRecord(long index) { current_ = index; }

  FieldTable& fields() { return fields_; }
  const FieldTable& fields() const { return fields_; }

  // Replaces the bytes of a record line in the image (the value write-back); later records move.
  // The new line waits beside the image until image() is asked for, so that a fill writing back
  // every record does not move the whole image each time.
  void replaceRecordLine(size_t index, const std::string& line);

 private:
  // Fills the field table from the record's tokens with numbers 1..limit; true when a field above
  // 500 was written.
  bool tokenize(size_t index, int limit);
  void giveAutomaticNumber(size_t index, int kind);
  // Puts the replaced lines into the image and moves the record offsets after them.
  void placeReplacedLines();

  // The file image; a copy of the model (kept while another file loads) copies its bytes.
  struct Image {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    Image() = default;
    Image(std::unique_ptr<char[]> b, size_t n) : bytes(std::move(b)), size(n) {}
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
  };
  Image image_;
  // Written-back lines by the image offset of the line they replace, and what they add to its size.
  std::map<std::uint32_t, std::string> replacedLines_;
  long long replacedGrowth_ = 0;
  std::vector<RecordEntry> records_;
  size_t droppedRecords_ = 0;
  std::vector<bool> selection_;
  int fileKind_ = -1;
  std::string version_;
  const char* typeCode_ = "";
  FieldTable fields_;
  long current_ = -1;
};

// The data file of this program run.
DataModel& model();

// The next automatic number from the setting "autoid" (written back at once).
long takeNextAutoId();

}  // namespace data
