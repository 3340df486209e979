// Any bytes as a form template, filled from a small set of records: the engine must end (with a
// report or a fault) without crashing, hanging or reading out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "report/company_header.h"
#include "report/form_filler.h"
#include "report/memory_record_source.h"
#include "support/private_folder.h"
#include "ui/headless_host.h"

namespace {

const std::string& folder() { return benchsupport::privateFolder("tnv_fill_fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ui::HeadlessHost host({}, nullptr);  // message boxes take their default button
  ui::setHost(&host);
  std::string templ = "{\\rtf1 ##V701 ##V100 " + std::string(reinterpret_cast<const char*>(data), size);
  std::string templatePath = folder() + "/fuzz.frm";
  std::string reportPath = folder() + "/fuzz.rtf";
  if (std::FILE* f = std::fopen(templatePath.c_str(), "wb")) {  // no fsync: thousands of runs a second
    std::fwrite(templ.data(), 1, templ.size(), f);
    std::fclose(f);
  }

  report::MemoryRecordSource source(size % 2 ? 3 : 0);
  source.addRecord({{27, "A-1"}, {12, "1,5"}, {22, "31.01.99"}, {28, "Haus A"}});
  source.addRecord({{27, "B-2"}, {12, "20 k"}, {22, "2005.01.31"}, {28, "Haus B"}});
  source.addRecord({{27, ""}, {12, "x"}, {115, "3"}, {150, "!"}});

  static report::CompanyHeader header{"Firma", "Strasse"};
  report::FillRequest request;
  request.templatePath = templatePath;
  request.reportPath = reportPath;
  request.header = &header;
  request.systemDateFormat = "dd.MM.yyyy";
  request.templateKind = size % 3 == 0 ? report::kExistingReport : report::kFormTemplate;
  report::FillReport(source, request);
  platform::removeFile(reportPath);
  return 0;
}
