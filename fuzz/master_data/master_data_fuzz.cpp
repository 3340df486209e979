// Any bytes as the data file text and the device description that the ORBELON and DORANEX4
// writers read, and as the frames the QXN and KALORIN C/M take: nothing may be read outside the
// buffer, and every XML written must parse with one Appliance element per appliance found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>

#include "master_data_protocol.h"
#include "master_data_xml.h"

namespace md = drv::masterdata;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string all(reinterpret_cast<const char*>(bytes), size);
  // The first part up to a 0xFF byte is the device description, the rest the data file.
  size_t cut = all.find('\xFF');
  std::string device = cut == std::string::npos ? std::string() : all.substr(0, cut);
  // Handed over as the program hands it: the file, CR LF and a NUL.
  std::string buffer = (cut == std::string::npos ? all : all.substr(cut + 1)) + "\r\n";
  auto appliances = md::appliancesOf(md::dataFileTextOf(buffer.c_str()));
  auto description = md::readDeviceXml(device);
  std::string xml = description ? md::orbelonXml(appliances, *description, "data.ps") : md::doranex4Xml(appliances, all);
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) std::abort();
  size_t elements = 0;
  for (auto node : doc.document_element().children("Appliance")) {
    (void)node;
    ++elements;
  }
  if (elements != appliances.size()) std::abort();
  std::string stick = md::doranex4StickFile(appliances, all);
  for (unsigned char c : stick)
    if ((c < 0x20 && c != '\r' && c != '\n') || c > 0x7E) std::abort();

  std::vector<std::pair<int, std::string>> fields;
  md::parseFieldList(all, fields);
  std::string record;
  if (md::fromHex(all, record)) md::decodeQxnRecord(reinterpret_cast<const unsigned char*>(record.data()), record.size());
  return 0;
}
