// SEND_KALO_M: master data to the KALORIN C/M, record by record, over the program's current port.
// The first record opens the port, checks that a KALORIN answers and starts the transfer; the
// call with record number -1 ends it. Any failure closes the port; the next record starts anew.
#include <cstring>
#include <string>

#include "driver_log.h"
#include "error_codes.h"
#include "master_data_link.h"
#include "master_data_protocol.h"

namespace {

using drv::FrameLink;
namespace md = drv::masterdata;

struct KaloTransfer {
  FrameLink link;
  bool started = false;
};
KaloTransfer g_kalo;

int fail(int code) {
  drv::log("SEND_KALO_M err %d\r\n", code);
  g_kalo.link.close();
  g_kalo.started = false;
  return code;
}

int start(int port) {
  if (!g_kalo.link.open(port)) return fail(drv::kErrMdPortUnusable);
  std::string answer;
  FrameLink::Status status = g_kalo.link.exchange("IDN0?", answer);
  if (status != FrameLink::Status::Ok) return fail(drv::answerCode(status, answer));
  drv::log("SEND_KALO_M device <%s>\r\n", answer.c_str());
  if (answer.find("KALORIN") == std::string::npos) return fail(drv::kErrMdWrongDevice);
  status = g_kalo.link.exchange(md::kKaloBegin, answer);
  if (int code = drv::answerCode(status, answer)) return fail(code);
  g_kalo.started = true;
  return drv::kOk;
}

}  // namespace

extern "C" int SEND_KALO_M(int port, const char* fields, int record) {
  if (port < 0) port = drv::settingsPortIndex();
  std::string answer;
  if (record < 0) {
    if (!g_kalo.started) return drv::kErrMdNotStarted;
    FrameLink::Status status = g_kalo.link.exchange(md::kKaloEnd, answer);
    int code = drv::answerCode(status, answer);
    drv::log("SEND_KALO_M end %d\r\n", code);
    g_kalo.link.close();
    g_kalo.started = false;
    return code;
  }
  if (!fields) return drv::kErrMdBadCall;
  if (!g_kalo.started || g_kalo.link.portIndex() != port)
    if (int code = start(port)) return code;
  drv::log("SEND_KALO_M record %d\r\n", record);
  for (const std::string& frame : md::kaloRecordFrames(fields, record)) {
    FrameLink::Status status = g_kalo.link.exchange(frame, answer);
    if (int code = drv::answerCode(status, answer)) return fail(code);
  }
  return drv::kOk;
}
