// What every export decoder must keep whatever the bytes: it reads only inside them, gives a code
// of its own range or 0, and on success only records with field numbers the data files know.
#pragma once
#include <cstdlib>

#include "error_codes.h"
#include "export_decoders.h"

namespace fuzzcheck {

inline void checkDecoded(int result, const drv::DecodedExport& out) {
  if (result == drv::kOk) {
    if (out.records.empty() || out.records.size() > drv::kMaxExportRecords) std::abort();
    for (const auto& record : out.records)
      for (const auto& [number, value] : record.fields)
        if (number < 1 || number > drv::kMaxExportField) std::abort();
    if (!drv::usableVersion(out.version) && !out.version.empty()) std::abort();
  } else if (result < drv::kErrExportFirst || result > drv::kErrExportLast) {
    std::abort();
  }
}

}  // namespace fuzzcheck
