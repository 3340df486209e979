// The protocol of a tested appliance: the template "MWS.FRM" ("MWSWP.FRM" for WordPad) in the
// program's folder is filled into "<program folder><serial>.NNN", the first free number 000..999.
#pragma once
#include <string>

#include "online/test_record.h"

namespace online {

struct ProtocolFiles {
  std::string templatePath;
  std::string protocolPath;
};

// Chooses the template and a free protocol file name. editorPath is the chosen editor (WordPad
// takes its own template). Returns 1 with both paths set, 0 after the message or when the user
// cancels the retry question.
int CreateProtocolFile(TestRecord& record, const std::string& programDir, const std::string& editorPath,
                       ProtocolFiles* out);

// The print exit of the guided test: the records kept in the loaded data file (the appliance's
// history) are filled into a free protocol file of the program folder, which then opens in the
// editor or prints as the office part decides. withPower is the answer to "Drucken mit Leistung ?".
// Returns the protocol's path, "" when nothing was filled (its message has been shown).
std::string PrintProtocol(TestRecord& record, bool withPower);

}  // namespace online
