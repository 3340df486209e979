// The DORANEX4's exports in their three forms, each becoming a DORANEX4 data file (.ps, header
// "VDE0701,S4_1.x", data kind 15): the XML of its exchange program (<Doranex4> with one <Geraet>
// per appliance), the exchange program's text form (ETC) and the tester's own binary file (DORA).
// The first bytes tell the forms apart.
#include <cstdint>
#include <cstring>

#include "error_codes.h"
#include "export_decoders.h"
#include "export_xml.h"

namespace drv {
namespace {

// Writes only when the caller passed a pointer, and narrows the value to int.
void setDetail(int* errorDetail, size_t value) {
  if (errorDetail) *errorDetail = static_cast<int>(value);
}

// "S4_1." and the rest of a usable version; an empty one is the default.
int takeVersion(const std::string& version, DecodedExport& out) {
  // An empty version becomes the default "S4_1.0", which passes the check below. The chosen
  // version is stored in out even when it is then refused.
  out.version = version.empty() ? kDoranex4DefaultVersion : version;
  // compare on a string shorter than five characters compares the whole string, so it never
  // matches. For example, "S4_2.0" is refused, while "S4_1.3" is kept if usableVersion accepts it.
  if (!usableVersion(out.version) || out.version.compare(0, 5, "S4_1.") != 0) return kErrExportBadVersion;
  return kOk;
}

// Returns 0 for a refused key. For example, "12" gives 12, while "551", "0012", "x1" and "000" all
// give 0, because callers treat 0 as no field.
int fieldNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 3) return 0;
  int v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v <= kMaxExportField ? v : 0;
}

// The version is checked only after the records were read, so a file with good records but a
// foreign version yields kErrExportBadVersion and out.records stays empty.
int decodeXml(std::string_view body, DecodedExport& out, int* errorDetail) {
  XmlExport xml;
  if (int r = readXmlExport(body, kDoranex4Xml, xml, errorDetail); r != kOk) return r;
  if (int r = takeVersion(xml.version, out); r != kOk) return r;
  out.records = std::move(xml.records);
  return kOk;
}

// "[DORANEX4-ETC]", "Version=...", then "[Geraet]" and "number=value" lines.
int decodeEtc(std::string_view body, DecodedExport& out, int* errorDetail) {
  std::string version;
  size_t lineNumber = 0;
  size_t pos = 0;
  bool inRecord = false;
  while (pos < body.size()) {
    size_t end = body.find('\n', pos);
    // The last line may lack its '\n'; it then runs to the end of the body.
    std::string_view line = body.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? body.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    // The caller checked only a prefix, so a first line like "[DORANEX4-ETC]x" is refused here.
    if (lineNumber == 1) {
      if (line != kEtcFirstLine) return kErrExportUnknownForm;
      continue;
    }
    // Blank lines are skipped anywhere, even inside a record.
    if (line.empty()) continue;
    if (line == kEtcRecordLine) {
      // The limit is tested before appending, so at most kMaxExportRecords records are built.
      if (out.records.size() >= kMaxExportRecords) return kErrExportTooManyRecords;
      out.records.emplace_back();
      inRecord = true;
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      setDetail(errorDetail, lineNumber);
      return kErrExportDamaged;
    }
    std::string_view key = line.substr(0, eq);
    // "Version" counts only before the first record. Inside a record it goes to fieldNumber, gets
    // 0 and becomes kErrExportBadField.
    if (!inRecord && key == "Version") {
      version.assign(line.substr(eq + 1));
      continue;
    }
    int number = fieldNumber(key);
    if (!inRecord || number == 0) {
      setDetail(errorDetail, lineNumber);
      // A numbered line before any "[Geraet]" is damage, while a bad key inside a record is a bad
      // field. In both cases the detail is the 1-based line number.
      return inRecord ? kErrExportBadField : kErrExportDamaged;
    }
    // The value is everything after the first '=', so "5=a=b" gives field 5 the value "a=b".
    // Repeated numbers are kept in file order.
    out.records.back().fields.emplace_back(number, std::string(line.substr(eq + 1)));
  }
  // Without a "Version=" line the version is empty and takes the default. A "[Geraet]" line with
  // no fields still counts as a record.
  if (int r = takeVersion(version, out); r != kOk) return r;
  return out.records.empty() ? kErrExportNoRecords : kOk;
}

// A reader that never steps past the end of the bytes.
class Bytes {
 public:
  explicit Bytes(std::string_view b) : b_(b) {}
  bool take(size_t n, std::string_view* out) {
    // at_ never exceeds the size, so the subtraction cannot underflow, and comparing the remainder
    // avoids overflowing at_ + n.
    if (b_.size() - at_ < n) return false;
    // A null out just skips n bytes.
    if (out) *out = b_.substr(at_, n);
    at_ += n;
    return true;
  }
  bool u8(unsigned* v) {
    std::string_view s;
    if (!take(1, &s)) return false;
    *v = static_cast<unsigned char>(s[0]);
    return true;
  }
  bool u16(unsigned* v) {
    std::string_view s;
    if (!take(2, &s)) return false;
    *v = static_cast<unsigned char>(s[0]) | static_cast<unsigned>(static_cast<unsigned char>(s[1])) << 8;
    return true;
  }
  bool u32(std::uint32_t* v) {
    std::string_view s;
    if (!take(4, &s)) return false;
    *v = 0;
    // Shifting in from s[3] down to s[0] reads little-endian, so the bytes 01 00 00 00 give 1.
    for (int k = 3; k >= 0; --k) *v = (*v << 8) | static_cast<unsigned char>(s[k]);
    return true;
  }
  bool atEnd() const { return at_ == b_.size(); }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

int decodeDora(std::string_view body, DecodedExport& out, int* errorDetail) {
  Bytes in(body);
  std::string_view magic, versionText;
  unsigned format = 0, versionLength = 0;
  std::uint32_t count = 0;
  // The magic is only stepped over here, since decodeDoranex4 already compared it. A missing piece
  // of the header is truncation.
  if (!in.take(4, &magic) || !in.u8(&format) || !in.u8(&versionLength) || !in.take(versionLength, &versionText) ||
      !in.u32(&count))
    return kErrExportTruncated;
  // kDoraFormat is 1, so any other format byte is refused before the version is read.
  if (format != kDoraFormat) return kErrExportBadVersion;
  if (int r = takeVersion(std::string(versionText), out); r != kOk) return r;
  // The count is checked before any record is read, so a huge count cannot make the loop allocate.
  if (count > kMaxExportRecords) return kErrExportTooManyRecords;
  if (count == 0) return kErrExportNoRecords;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Set before each record, so any failure inside reports that 1-based record number.
    setDetail(errorDetail, i + 1);
    unsigned fields = 0;
    if (!in.u16(&fields)) return kErrExportTruncated;
    ExportRecord record;
    for (unsigned f = 0; f < fields; ++f) {
      unsigned number = 0, length = 0;
      std::string_view value;
      if (!in.u16(&number) || !in.u8(&length) || !in.take(length, &value)) return kErrExportTruncated;
      // Field numbers must lie in 1..kMaxExportField. A record with zero fields is accepted.
      if (number == 0 || number > static_cast<unsigned>(kMaxExportField)) return kErrExportBadField;
      record.fields.emplace_back(static_cast<int>(number), std::string(value));
    }
    out.records.push_back(std::move(record));
  }
  if (!in.atEnd()) {
    // Bytes left after the last record are damage, reported with the record count.
    setDetail(errorDetail, count);
    return kErrExportDamaged;
  }
  // On success the detail is reset to 0.
  setDetail(errorDetail, 0);
  return kOk;
}

}  // namespace

int decodeDoranex4(std::string_view body, DecodedExport& out, int* errorDetail) {
  // These fields and the cleared records are set before dispatch, so they hold even when decoding
  // fails.
  out.code = "VDE0701";
  out.fileType = 3;
  out.records.clear();
  // The order matters: XML (a '<' after a BOM and blanks) first, then the four DORA magic bytes,
  // then the ETC first line.
  if (looksLikeXml(body)) return decodeXml(body, out, errorDetail);
  if (body.size() >= 4 && std::memcmp(body.data(), kDoraMagic, 4) == 0) return decodeDora(body, out, errorDetail);
  // compare on a body shorter than the prefix compares the whole body, which is unequal, so it
  // falls through to kErrExportUnknownForm.
  if (body.compare(0, std::strlen(kEtcFirstLine), kEtcFirstLine) == 0) return decodeEtc(body, out, errorDetail);
  return kErrExportUnknownForm;
}

}  // namespace drv
