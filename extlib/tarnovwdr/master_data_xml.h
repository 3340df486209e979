// Master data as files for the ORBELON and the DORANEX4: the appliances of a data file, written
// as XML (or, for the DORANEX4's USB stick, as a ".dora" text file).
//
// ORBELON: the tester needs its device description, a small XML file of the program directory
// ("0701-0702KaDrFeSt Z745Y.xml"):
//   <OrbelonDevice model="ORBELON 0701-0702" sequence="Z745Y"> ... </OrbelonDevice>
// (root "OrbelonDevice", a non-empty "sequence", at most 1 MB). The output:
//   <OrbelonMasterData version="1" source="NAME" model="MODEL" sequence="SEQUENCE">
//     <Appliance id=".." designation=".." manufacturer=".." type=".." customer=".." street=".."
//                zip=".." city=".." order=".."/>
//   </OrbelonMasterData>
// DORANEX4 XML: the same appliances below <Doranex4MasterData version="1" source="NAME">.
// Attributes without text are left out; the file is UTF-8.
// DORANEX4 stick file: Windows-1252 lines ended by CR LF, the first "DORA-STAMM;1;NAME", then one
// line per appliance with the nine values in the order above separated by ";", each value with
// "\", ";" and bytes outside 0x20..0x7E written as "\xHH".
//
// The data file's text arrives as a NUL-terminated buffer, but a data file holds a NUL after
// every token: the text ends at the first NUL that starts a line (at the very beginning or right
// after a CR or LF). The program hands the file over with CR LF and that NUL after it, which the
// data file format reads as a blank line.
//
// Appliances come from data files of appliance testers: "VDE0701" (identifier 27, else 60;
// designation 57, manufacturer 58, type 59, customer 61, street 62, zip 63, city 64, order 301)
// and "VDE0LX5" (identifier 27, designation 24, customer 28, order 217). Records without an
// identifier are left out; other files hold no appliances.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drv::masterdata {

inline constexpr size_t kMaxDeviceXmlBytes = 1000000;

struct Appliance {
  // Windows-1252 texts.
  std::string id, designation, manufacturer, type, customer, street, zip, city, order;
};

// The data file text of such a buffer (see above).
std::string_view dataFileTextOf(const char* buffer);

// The appliances of a data file's text (any bytes); empty when it holds none.
std::vector<Appliance> appliancesOf(std::string_view dataFileText);

struct DeviceDescription {
  std::string model, sequence;  // UTF-8
};
// nullopt when the bytes are no usable device description.
std::optional<DeviceDescription> readDeviceXml(std::string_view bytes);

// dataFileName is a UTF-8 file name.
std::string orbelonXml(const std::vector<Appliance>& appliances, const DeviceDescription& device,
                       std::string_view dataFileName);
std::string doranex4Xml(const std::vector<Appliance>& appliances, std::string_view dataFileName);
std::string doranex4StickFile(const std::vector<Appliance>& appliances, std::string_view dataFileName);

}  // namespace drv::masterdata
