// The QXN tester's master data: SEARCHDEVICE finds it on a port, SEND_QXN_STATICDATA fills a
// 512-byte stick record (mode 0), sends one to the tester (mode 1) or ends the transfer (mode 2).
#include <cstdint>
#include <string>

#include "driver_log.h"
#include "error_codes.h"
#include "master_data_link.h"
#include "master_data_protocol.h"

namespace {

using drv::FrameLink;
namespace md = drv::masterdata;

typedef int (*SearchCallback)(int position, int total);

enum QxnMode : int { kFillBuffer = 0, kSendToPort = 1, kEndTransfer = 2 };

FrameLink g_qxn;

int fail(int code) {
  drv::log("SEND_QXN_STATICDATA err %d\r\n", code);
  g_qxn.close();
  return code;
}

// Whether the tester at the open link is a QXN.
int identify(FrameLink& link) {
  std::string answer;
  FrameLink::Status status = link.exchange(md::kQxnQuery, answer, 1000);
  if (status != FrameLink::Status::Ok) return drv::answerCode(status, answer);
  if (answer.rfind(md::kQxnAnswerPrefix, 0) != 0) return drv::kErrMdWrongDevice;
  drv::log("QXN <%s>\r\n", answer.c_str());
  return drv::kOk;
}

}  // namespace

extern "C" {

// Nonzero when a QXN answers at the port. The callback hears of the port before it is tried and
// may cancel the search (then 0).
int SEARCHDEVICE(int port, SearchCallback callback) {
  if (callback && callback(port, 0)) return 0;
  FrameLink link;
  if (!link.open(port)) return 0;
  bool found = identify(link) == drv::kOk;
  drv::log("SEARCHDEVICE port %d: %s\r\n", port, found ? "QXN" : "none");
  return found ? 1 : 0;
}

int SEND_QXN_STATICDATA(const char* fields, int /*reserved*/, void* portOrBuffer, int* record, int /*reserved2*/,
                        int mode) {
  if (mode == kFillBuffer) {
    if (!fields || !portOrBuffer || !record) return drv::kErrMdBadCall;
    md::encodeQxnRecord(fields, *record, static_cast<unsigned char*>(portOrBuffer));
    return drv::kOk;
  }
  const int port = static_cast<int>(reinterpret_cast<std::intptr_t>(portOrBuffer));
  std::string answer;
  if (mode == kEndTransfer) {
    if (!g_qxn.isOpen()) return drv::kOk;  // nothing under way (an earlier failure closed it)
    int code = drv::answerCode(g_qxn.exchange(md::kQxnEnd, answer), answer);
    drv::log("SEND_QXN_STATICDATA end %d\r\n", code);
    g_qxn.close();
    return code;
  }
  if (mode != kSendToPort || !fields || !record) return drv::kErrMdBadCall;
  if (!g_qxn.isOpen() || g_qxn.portIndex() != port) {
    if (!g_qxn.open(port)) return fail(drv::kErrMdPortUnusable);
    if (int code = identify(g_qxn)) return fail(code);
  }
  unsigned char bytes[md::kQxnRecordSize];
  md::encodeQxnRecord(fields, *record, bytes);
  if (int code = drv::answerCode(g_qxn.exchange(md::kQxnRecordPrefix + md::toHex(bytes, sizeof bytes), answer), answer))
    return fail(code);
  drv::log("SEND_QXN_STATICDATA record %d\r\n", *record);
  return drv::kOk;
}

}  // extern "C"
