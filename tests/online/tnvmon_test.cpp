// tnvmon run as a service technician would: on a capture file with one valid record of each
// format, noise and one record with a wrong checksum.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "online/plugin_record.h"
#include "online/record_monitor.h"
#include "online_test_support.h"

namespace online {
namespace {

// Runs tnvmon from TNV_BIN_DIR through a shell with stderr merged into stdout and returns all its
// output. status gets pclose's wait status and is left untouched if popen fails.
std::string runTool(const std::string& args, int* status) {
  std::string out;
  FILE* p = ::popen((std::string(TNV_BIN_DIR) + "/tnvmon " + args + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  *status = ::pclose(p);
  return out;
}

class TnvmonTest : public testing::OnlineTest {};

TEST_F(TnvmonTest, PrintsExactlyTheValidRecordsOfACapture) {
  PluginValues v;
  v.serial = 1234;
  v.type = 12;
  v.voltageL1 = 230;
  v.currentL1 = 15;
  v.idiff = 104;
  v.touchCurrent = 250;
  v.rsl = 123;
  v.peTestDone = true;
  v.idiffClamp = true;
  std::string rzth = encodePluginRecord(packPluginValues(v, RecordFormat::Rzth, 48, 'E'));
  std::string rzt = encodePluginRecord(packPluginValues(v, RecordFormat::RztVersioned, 45, 'B'));
  std::string rztLower = encodePluginRecord(packPluginValues(v, RecordFormat::RztLower));
  std::string rztPlain = encodePluginRecord(packPluginValues(v, RecordFormat::RztPlain));
  std::string bad = rzth;
  // Changing the last byte breaks the checksum, so the tool must skip this copy.
  bad.back() = static_cast<char>(bad.back() + 1);
  // The capture holds noise bytes, an LX5 address line, records separated by junk or CRLF, and the
  // broken record.
  std::string capture = "\x01\xFF" "A07012300\r\n" + rzth + "xx" + rzt + bad + rztLower + "\r\n" + rztPlain;
  std::string path = tmp + "/capture.bin";
  ASSERT_TRUE(platform::writeFileAtomic(path, capture));

  int status = -1;
  std::string out = runTool(path, &status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Five lines: the LX5 line and the four valid records. The noise and the broken record print
  // nothing.
  ASSERT_EQ(lines.size(), 5u) << out;
  EXPECT_EQ(lines[0], "LX5 address A07 RSL=1.23 Ohm");
  EXPECT_EQ(lines[1].rfind("RZTH RZh ver 48E serial 1234 type 12 (IDIFF) class I U=230/0/0 V I=1.5/0.0/0.0 A", 0), 0u)
      << lines[1];
  EXPECT_NE(lines[1].find(" IDIFF=1.04 mA IS=0.250 mA RSL=0.123 Ohm"), std::string::npos);
  EXPECT_NE(lines[1].find("flags: IDIFF-clamp IL-clamp PE-test-done"), std::string::npos);
  EXPECT_EQ(lines[2].rfind("RZT Rzt ver 45B serial 1234 type 12 (IDIFF) class I U=230/0/0 V I=15/0/0 A", 0), 0u)
      << lines[2];
  EXPECT_EQ(lines[3].rfind("RZT RZt serial 1234", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("RZT RZT serial 1234", 0), 0u) << lines[4];
  // The same current value of 15 prints as 1.5 for RZTH, 15 for the versioned RZT and 0.15 for the
  // plain one.
  EXPECT_NE(lines[4].find("I=0.15/0.00/0.00 A"), std::string::npos);

  // A missing file makes the tool report that it cannot read it and exit with a non-zero status.
  EXPECT_NE(runTool(tmp + "/missing.bin", &status).find("tnvmon: cannot read"), std::string::npos);
  EXPECT_NE(status, 0);
}

}  // namespace
}  // namespace online
