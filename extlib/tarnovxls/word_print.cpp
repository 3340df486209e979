// MSWordDialogPrint: the Word printing of the office helper library, done here by LibreOffice
// headless and CUPS. The report is rendered to PDF by LibreOffice and handed to a CUPS queue with
// lp; a target with an extension receives the report converted into the format it names instead.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "office_run.h"
#include "platform/files.h"

extern "C" {
struct XMsgBoxButton {
  unsigned id;
  const char* text;
};
int XMsgBox(void* owner, const char* caption, const char* text, const char* checkText, const XMsgBoxButton* buttons,
            unsigned icon);
}

namespace tnvxls {
namespace {

// The format a target names: the letters and digits after the last point of its file name, in
// lower case; "" when it has none (the target then names a printer queue).
std::string formatOf(const std::string& target) {
  std::string name = target.substr(target.rfind('/') + 1);
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot > 7) return {};
  std::string ext;
  for (char c : name.substr(dot + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return ext;
}

std::string titleOf(const std::string& report) { return report.substr(report.rfind('/') + 1); }

// Mode 2: the user picks the printer (default queue first and preselected); "" when cancelled or
// when there is no queue to pick.
std::string choosePrinter(const std::vector<std::string>& queues) {
  if (queues.empty()) return {};
  std::vector<XMsgBoxButton> buttons;
  size_t shown = queues.size() < 9 ? queues.size() : 9;
  for (size_t i = 0; i < shown; ++i)
    buttons.push_back({static_cast<unsigned>(100 + i) | (i == 0 ? 0x20000u : 0u), queues[i].c_str()});
  buttons.push_back({2 | 0x40000u, "&Abbrechen"});
  buttons.push_back({0, nullptr});
  int pressed = XMsgBox(nullptr, "TARNOVW", "Drucker auswählen", nullptr, buttons.data(), 32) & 0xFFFF;
  if (pressed < 100 || pressed >= static_cast<int>(100 + shown)) return {};
  return queues[static_cast<size_t>(pressed - 100)];
}

int printReport(const std::string& report, int mode, const std::string& queueGiven) {
  WorkDir work;
  if (!work.ok()) return 0;
  // The printer is settled before LibreOffice spends its seconds on the report.
  std::string defaultQueue;
  std::vector<std::string> queues = printerQueues(work, &defaultQueue);
  std::string queue = queueGiven;
  if (queue.empty()) queue = mode == 2 ? choosePrinter(queues) : defaultQueue;
  bool known = false;
  for (const auto& q : queues) known = known || q == queue;
  if (queue.empty() || !known) {
    xlsLog("MSWordDialogPrint: no printer <%s> (%zu queues)\r\n", queue.c_str(), queues.size());
    return 0;
  }
  std::string pdf = convertDocument(work, report, "pdf");
  if (pdf.empty()) return 0;
  return submitToPrinter(work, pdf, queue, titleOf(report)) ? 1 : 0;
}

int convertReport(const std::string& report, const std::string& target, const std::string& format) {
  WorkDir work;
  if (!work.ok()) return 0;
  // A target that cannot be written fails before LibreOffice spends its seconds on the report.
  std::string folder = target.find('/') == std::string::npos ? "." : target.substr(0, target.rfind('/') + 1);
  struct stat st;
  bool isFolder = ::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (isFolder || ::access(folder.c_str(), W_OK) != 0) {
    xlsLog("MSWordDialogPrint: cannot write <%s>\r\n", target.c_str());
    return 0;
  }
  std::string made = convertDocument(work, report, format);
  if (made.empty()) return 0;
  // Through a temporary name beside the target: an earlier file of that name stays until the new
  // one is complete.
  if (!platform::copyFile(made, target)) {
    xlsLog("MSWordDialogPrint: cannot write <%s>\r\n", target.c_str());
    return 0;
  }
  return 1;
}

}  // namespace
}  // namespace tnvxls

extern "C" __attribute__((visibility("default"))) int MSWordDialogPrint(const char* report, int mode,
                                                                        const char* target) {
  using namespace tnvxls;
  std::string reportPath = report ? report : "";
  std::string targetText = target ? target : "";
  xlsLog("MSWordDialogPrint <%s> mode=%d target=<%s>\r\n", reportPath.c_str(), mode, targetText.c_str());
  if (reportPath.empty() || !platform::fileExists(reportPath)) return 0;
  std::string format = formatOf(targetText);
  int done = format.empty() ? printReport(reportPath, mode, targetText) : convertReport(reportPath, targetText, format);
  xlsLog("MSWordDialogPrint ret=%d\r\n", done);
  return done;
}
