// Converting the export files of the KALORIN M, the ORBELON and the DORANEX4 into data files:
// the file the program hands over is its header line and the export's bytes; the decoder of the
// tester reads the export, and the records are written as a data file in the tester's bytes.
#include <cerrno>
#include <cstring>

#include "converters.h"
#include "data/data_writer.h"
#include "driver_log.h"
#include "error_codes.h"
#include "export_decoders.h"
#include "platform/files.h"

namespace drv {
namespace {

// The program's header line is at most this long; what follows is the export.
constexpr size_t kMaxHeaderLine = 64;

const char* kindName(ExportKind kind) {
  switch (kind) {
    case ExportKind::KalorinM: return "KALORIN M";
    case ExportKind::Orbelon: return "ORBELON";
    case ExportKind::Doranex4: return "DORANEX4";
  }
  return "";
}

// The export without the program's header line (and its CR LF).
std::string_view exportBytes(std::string_view file) {
  size_t lf = file.find('\n');
  if (lf == std::string_view::npos || lf > kMaxHeaderLine) return {};
  return file.substr(lf + 1);
}

}  // namespace

int convertExportFile(ExportKind kind, const std::string& source, const std::string& target, int* errorDetail,
                      int* fileType, ProgressCallback progress) {
  // One byte more than an allowed file may have tells an oversized one without reading it all.
  auto file = platform::readFile(source, kMaxExportBytes + kMaxHeaderLine + 2 + 1);
  if (!file) {
    log("EXPORT %s: <%s> cannot be read (%s)\r\n", kindName(kind), source.c_str(), std::strerror(errno));
    return kErrLogNotReadable;
  }
  std::string_view body = exportBytes(*file);
  int r = kOk;
  DecodedExport decoded;
  if (body.size() > kMaxExportBytes) {
    r = kErrExportTooLarge;
  } else {
    switch (kind) {
      case ExportKind::KalorinM: r = decodeKalorinM(body, decoded, errorDetail); break;
      case ExportKind::Orbelon: r = decodeOrbelon(body, decoded, errorDetail); break;
      case ExportKind::Doranex4: r = decodeDoranex4(body, decoded, errorDetail); break;
    }
  }
  if (r != kOk) {
    log("EXPORT %s: <%s> refused, error %d (detail %d)\r\n", kindName(kind), source.c_str(), r,
        errorDetail ? *errorDetail : 0);
    return r;
  }

  data::DataFileWriter writer(decoded.code, decoded.version, data::ValueText::Oem);
  const int total = static_cast<int>(decoded.records.size());
  for (int i = 0; i < total; ++i) {
    if (progress && progress(i + 1, total)) {
      log("EXPORT %s: cancelled at record %d\r\n", kindName(kind), i + 1);
      return kErrCancelled;
    }
    writer.record();
    for (const auto& [number, value] : decoded.records[i].fields) writer.field(number, value);
  }
  if (!writer.writeTo(target)) {
    log("EXPORT %s: <%s> cannot be written (%s)\r\n", kindName(kind), target.c_str(), std::strerror(errno));
    return kErrFileNotWritten;
  }
  if (fileType) *fileType = decoded.fileType;
  log("EXPORT %s: %d record(s) -> <%s> %s%s%s\r\n", kindName(kind), total, target.c_str(), decoded.code.c_str(),
      decoded.version.empty() ? "" : ",", decoded.version.c_str());
  return kOk;
}

}  // namespace drv
