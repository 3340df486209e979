// Reading an XML export safely: a size limit, no document type declaration (so no entity of the
// file's own is ever expanded; only the five predefined ones and character references are),
// a depth and an element limit checked by a scan before the parser builds anything, and the
// records of the export's shape.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "export_formats.h"

namespace drv {

struct XmlExport {
  std::string version;  // the root's "version" attribute ("" when absent)
  std::vector<ExportRecord> records;
};

// 0, or an export error code (errorDetail: the record number where one is to blame).
int readXmlExport(std::string_view xml, const XmlShape& shape, XmlExport& out, int* errorDetail);

// Whether the bytes look like XML (the first character after a byte order mark and blanks is '<').
bool looksLikeXml(std::string_view bytes);

}  // namespace drv
