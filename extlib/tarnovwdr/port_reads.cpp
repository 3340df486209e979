// READDEVICETOFILEX and CLEARMEM: the port reads of the DORANEX/MIRALEX family and the QSM.
#include "driver_log.h"
#include "error_codes.h"
#include "memory_read.h"

extern "C" {

// mode: port index in the low word, device code in the high word (0 DORANEX/MIRALEX, 1 QSM).
int READDEVICETOFILEX(const char* logPath, int mode, drv::ProgressCallback progress) {
  int port = mode & 0xFFFF;
  int deviceCode = (mode >> 16) & 0xFFFF;
  drv::log("READDEVICETOFILEX port %d device %d\r\n", port, deviceCode);
  const drv::TesterFamily* family = drv::familyOfDeviceCode(deviceCode);
  if (!family) return drv::kErrUnknownDevice;
  if (!logPath || !*logPath) return drv::kErrLogNotWritable;
  int r = drv::readTesterMemory(*family, port, logPath, progress);
  drv::log("READDEVICETOFILEX result %d\r\n", r);
  return r;
}

int CLEARMEM(int portIndex) {
  int r = drv::clearTesterMemory(portIndex);
  drv::log("CLEARMEM port %d result %d\r\n", portIndex, r);
  return r;
}

}  // extern "C"
