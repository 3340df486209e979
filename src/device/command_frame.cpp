/*
 * Builds command frames for the testers, with the checksum computed by commandChecksum.
 */
#include "device/command_frame.h"

#include <cstdio>

namespace device {

std::string commandChecksum(const std::string& text) {
  unsigned sum = 0x24;
  for (unsigned char c : text) sum += c;
  char digits[3];
  // Masking to the low byte keeps the output at two digits, which fits the three-byte buffer with
  // its NUL.
  std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
  return digits;
}

std::string commandFrame(const std::string& text) { return text + "$" + commandChecksum(text) + "\r"; }

}  // namespace device
