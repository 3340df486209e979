// Example export files of the testers that leave their measurements in files: the KALORIN M's
// XML, the ORBELON's XML and the DORANEX4's XML, ETC and DORA forms, written from the records of a
// data file, so that converting the example gives those records back.
#pragma once
#include <optional>
#include <string>

namespace testersim {

enum class ExportForm { KalorinM, Orbelon, Doranex4Xml, Doranex4Etc, Doranex4Dora };

// "kalorin-m", "orbelon", "doranex4-xml", "doranex4-etc", "doranex4-dora".
std::optional<ExportForm> exportFormByName(const std::string& name);

// The export of the data file's records (its bytes). nullopt with error set when the data file
// is not one.
std::optional<std::string> makeExport(ExportForm form, const std::string& dataFileBytes, std::string* error);

}  // namespace testersim
