// VerifyXlsFile and RunXlsMacro: the stand-in's workbook work. The named macros of the templates'
// module are functions here: "module1.GetSafeData1" imports the exchange file "tnvtemp.x~~" beside
// the workbook as rows, "module1.ConvSafeData1" does the same for the records an older workbook
// held, "module1.ConvSafeInv" and "module1.ImportFromData" have nothing to move (our workbooks keep
// no inventory sheet).
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "office_run.h"
#include "platform/files.h"
#include "workbook_file.h"

extern "C" {
typedef int (*XlsProgress)(int recordNumber);
int tnv_open_document(const char* path);
}

namespace tnvxls {
namespace {

std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Writes the records of a workbook as an exchange file (for the conversion to read them again).
bool writeExchangeFile(const std::string& path, const Workbook& book) {
  std::string out = "TARNOVW temp data\r\n" + book.kind + "\r\n%%" + std::to_string(book.records.size());
  for (const auto& r : book.records) {
    out += "##\r\n";
    for (const auto& [field, text] : r) out += "#@" + std::to_string(field) + "," + text + "\r\n";
  }
  return platform::writeFileAtomic(path, out);
}

// Appends the records of the exchange file beside the workbook; the count written or an error.
int importExchangeFile(const std::string& workbook) {
  int error = 0;
  auto book = readWorkbook(workbook, &error);
  if (!book) return error;
  std::string exchange = folderOf(workbook) + "tnvtemp.x~~";
  auto data = readExchangeFile(exchange);
  if (!data) return -301;
  for (auto& r : data->records) book->records.push_back(std::move(r));
  if (!writeWorkbook(workbook, *book)) return -10001;
  platform::removeFile(exchange);
  xlsLog("tarnovxls import <%s>: %zu records\r\n", workbook.c_str(), data->records.size());
  return static_cast<int>(data->records.size());
}

}  // namespace
}  // namespace tnvxls

extern "C" __attribute__((visibility("default"))) int VerifyXlsFile(
    const char* workbook, const char* programDir, const char** templateNames, const char** markers, int count,
    int* matchingIndex, const char* tempData, const char* title, const char** secondMarkers, int* recordInfo,
    const char* tempData2, int reserved, XlsProgress progress) {
  using namespace tnvxls;
  (void)programDir, (void)templateNames, (void)title, (void)tempData2, (void)reserved;
  int error = 0;
  auto book = readWorkbook(workbook ? workbook : "", &error);
  xlsLog("VerifyXlsFile <%s> kind=<%s> generation=%d err=%d\r\n", workbook ? workbook : "",
         book ? book->kind.c_str() : "", book ? book->generation : 0, error);
  if (!book) return error;
  int result = 1;  // another kind
  for (int i = 0; i < count; ++i) {
    bool current = markers && markers[i] && book->kind == markers[i];
    bool older = secondMarkers && secondMarkers[i] && book->kind == secondMarkers[i];
    if (current && book->generation == kCurrentGeneration) {
      result = 0;
      if (matchingIndex) *matchingIndex = i;
      break;
    }
    if ((current || older) && book->generation < kCurrentGeneration) {
      result = 3;
      if (matchingIndex) *matchingIndex = i;
      break;
    }
  }
  if (recordInfo) *recordInfo = static_cast<int>(book->records.size() & 0xFFFF);
  if (tempData && *tempData) {
    for (size_t n = 0; n < book->records.size(); ++n)
      if (progress && !progress(static_cast<int>(n + 1))) return -3;
    if (!writeExchangeFile(tempData, *book)) return -10002;
  }
  return result;
}

extern "C" __attribute__((visibility("default"))) int RunXlsMacro(const char* workbook, const char** macroNames,
                                                                  int mode, int* results, int show) {
  using namespace tnvxls;
  std::string path = workbook ? workbook : "";
  int written = 0;
  for (int i = 0; macroNames && macroNames[i]; ++i) {
    std::string macro = macroNames[i];
    xlsLog("RunXlsMacro <%s> %s mode=%d\r\n", path.c_str(), macro.c_str(), mode);
    if (macro == "module1.GetSafeData1" || macro == "module1.ConvSafeData1") {
      int n = importExchangeFile(path);
      if (n < 0) return n;
      written += n;
    } else if (macro != "module1.ConvSafeInv" && macro != "module1.ImportFromData") {
      return -401;  // no such macro
    } else if (macro == "module1.ImportFromData") {
      written = written > 0 ? written : 1;
    }
  }
  if (results) results[0] = written;
  // Open and run: the workbook is shown in the spreadsheet program afterwards.
  if (mode != 2 && show) {
    auto open = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_DEFAULT, "tnv_open_document"));
    if (open && !open(path.c_str())) return -201;
  }
  return written;
}
