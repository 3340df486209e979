/*
 * Pure lookups over the data kinds: range checks, which kinds hold installations, and which field
 * carries an appliance identifier. It also maps a 0701-family record header to its kind by one
 * character and takes a file extension out of the dialog filter string.
 */
#include "data/data_kind.h"

#include "app/messages.h"

namespace data {

std::string kindName(int kind) { return msg::dataKindName(kind); }

bool isValidKind(int kind) { return kind >= 0 && kind < kKindCount; }

bool isInstallationKind(int kind) { return kind == kKalo0100S || kind == kKaloC || kind == kKalo204; }

int identifierField(int kind) {
  switch (kind) {
    case kDoranex0701:
    case kDoranex0702:
    case kDoranex0701_0702:
    case kLx5:
    case kDoranex4:
      return 27;
    case kDoranex0700:
    case kDoranex0751:
    case kDoranex601:
    case kDoranex601Iec1010:
    case kDoranex60335:
    case kDoranex60950:
    case kDoranex601Bs:
    case kDoranexQvnW:
      return 60;
    default:
      return 0;
  }
}

// The ranges leave out kinds 0, 1 and 9 (installations), 8 (LX5) and 15 (DORANEX4).
bool isDoranexFamily(int kind) { return (kind >= 2 && kind <= 7) || (kind >= 10 && kind <= 14); }

std::string extensionOfFilter(const std::string& filter, int n) {
  if (n < 1) return {};
  size_t pos = std::string::npos;
  for (int i = 0; i < n; ++i) {
    // Each search resumes after the previous point. For example, n = 3 on kDataFileFilter lands on
    // the point of "*.ps".
    pos = filter.find('.', pos == std::string::npos ? 0 : pos + 1);
    if (pos == std::string::npos) return {};
  }
  std::string ext;
  // Takes at most three word characters and stops at '|' or any other character, so "*.ps|" gives
  // "ps".
  for (size_t i = pos + 1; i < filter.size() && ext.size() < 3; ++i) {
    char c = filter[i];
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) break;
    ext.push_back(c);
  }
  return ext;
}

int kindOfRecordHeader(std::string_view header) {
  // The length test also keeps header[12] in range, so short headers fall back to kind 5.
  if (header.size() < 40) return kDoranex0701_0702;
  switch (header[12]) {
    case '1': case '2': case '3': case '4': return kDoranex0701;
    case '5': return kDoranex0702;
    case '6': return kDoranex0751;
    case '7': return kDoranex601;
    case '9': return kDoranex601Iec1010;
    case 'A': return kDoranex60335;
    case 'B': return kDoranex60950;
    case 'C': return kDoranex601Bs;
    case 'D': return kDoranexQvnW;
    default: return kDoranex0701_0702;
  }
}

}  // namespace data
