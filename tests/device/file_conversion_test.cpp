// The program's side of the file conversions, in the process: the commands' open dialogs and
// remembered names, and ConvertDeviceFile's refusals before the library is asked.
#include <unistd.h>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/settings.h"
#include "device/file_conversion.h"
#include "device/read_command.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tools/testersim/export_writer.h"

namespace {

// Notes what every open dialog was asked with, then answers as the headless Host does.
class DialogHost : public devtest::TestHost {
 public:
  using TestHost::TestHost;
  std::optional<ui::FileDialogResult> openFile(const ui::FileDialogRequest& request) override {
    std::string filter;
    for (const auto& f : request.filters) filter += f.name + "|" + f.pattern + "|";
    filters.push_back(filter);
    starts.push_back(request.initialPath);
    return TestHost::openFile(request);
  }
  std::vector<std::string> filters, starts;
};

class FileConversion : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    dialogs_ = std::make_unique<DialogHost>(std::vector<std::string>{}, &hostOut_);
    ui::setHost(dialogs_.get());
    // No exchange program has an export.
    writeIni("[TARNOVW]\nEXCHANGE_DIR=" + tmp_ + "exchange/\n");
    freshLog("tnvdump.txt");
  }
  void freshLog(const std::string& name) {
    app::dumpLog().setEnabled(false);
    log_ = tmp_ + name;
    app::dumpLog().setPath(log_);
    app::dumpLog().setFullMode(false);
    ASSERT_TRUE(app::dumpLog().start());
  }
  void TearDown() override {
    app::dumpLog().setEnabled(false);
    DeviceTest::TearDown();
  }
  std::string dumped() {
    app::dumpLog().flush();
    return devtest::readText(log_);
  }
  std::unique_ptr<DialogHost> dialogs_;
  std::string log_;
};

TEST_F(FileConversion, TheDoranex4FileImportPicksAnyOfTheThreeFormsAndRemembersIt) {
  std::string source = tmp_ + "stick.dora";
  std::string demo = devtest::readText(std::string(TNV_SOURCE_DIR) + "/demodata/Doranex_Werkstatt.ps");
  ASSERT_TRUE(platform::writeFileAtomic(source, *testersim::makeExport(testersim::ExportForm::Doranex4Dora, demo, nullptr)));
  app::settings().lfnXML = tmp_ + "earlier.xml";
  dialogs_->addAnswer(source);
  std::string target = tmp_ + "d4.ps";
  EXPECT_TRUE(device::RunFileConversionCommand(device::kReadDoranex4Xml, target));
  ASSERT_EQ(dialogs_->filters.size(), 1u);
  EXPECT_EQ(dialogs_->filters[0], "Geräte XML/ETC/DORA-Datei|*.xml;*.etc;*.dora|");
  EXPECT_EQ(dialogs_->starts[0], tmp_ + "earlier.xml");
  EXPECT_EQ(app::settings().lfnXML, source);
  EXPECT_EQ(app::settings().lfnLG, source);
  EXPECT_EQ(app::settings().lfiPP, 3);
  EXPECT_EQ(devtest::parseDataFile(devtest::readText(target)).records, devtest::parseDataFile(demo).records);
  std::string log = dumped();
  EXPECT_NE(log.find("IDD_READ_DORANEX4 from XML\r\n"), std::string::npos);
  EXPECT_NE(log.find("==read Doranex4 XML\r\n"), std::string::npos);
  EXPECT_EQ(log.find("XML_ETC"), std::string::npos);  // this command does not ask the exchange program
}

// Each command asks the exchange program first where it has one, then its own dialog; the log
// file comes after a failed conversion, starting with the last log file name.
TEST_F(FileConversion, TheCommandsOpenTheirDialogsWithTheirFilters) {
  struct Case {
    int command;
    const char* filter;
    bool asksExchange;
  } cases[] = {
      {device::kReadKalorinM, "Geräte XML-Datei|*.xml|", true},
      {device::kReadOrbelonXml, "Geräte XML-Datei|*.xml|", false},
      {device::kReadDoranex4Etc, "Geräte XML/ETC/DORA-Datei|*.xml;*.etc;*.dora|", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    dialogs_->filters.clear();
    freshLog("dump" + std::to_string(c.command) + ".txt");
    std::string bad = tmp_ + "bad.xml";
    ASSERT_TRUE(platform::writeFileAtomic(bad, "kein XML"));
    dialogs_->addAnswer(bad);  // refused by the library, then no log file: cancelled
    EXPECT_FALSE(device::RunFileConversionCommand(c.command, tmp_ + "never.ps"));
    ASSERT_EQ(dialogs_->filters.size(), 2u);
    EXPECT_EQ(dialogs_->filters[0], c.filter);
    EXPECT_EQ(dialogs_->filters[1], "Geräte LOG-Datei|*.log|");
    EXPECT_EQ(dialogs_->starts[1], bad);  // the picked file is the last log file name too
    std::string log = dumped();
    EXPECT_EQ(log.find("XML_ETC mode") != std::string::npos, c.asksExchange) << log;
    EXPECT_NE(log.find("==read LOG\r\n"), std::string::npos);
    EXPECT_FALSE(platform::fileExists(tmp_ + "never.ps"));
  }
}

TEST_F(FileConversion, ASourceThatCannotBeReadOrAFolderThatCannotBeWrittenStopsBeforeTheLibrary) {
  std::string temp = tmp_ + "tmp/TNVx";
  ASSERT_TRUE(platform::writeFileAtomic(temp, ""));
  EXPECT_EQ(device::ConvertDeviceFile(tmp_ + "missing.xml", temp, false, "ORBELON"), -1);
  ASSERT_FALSE(dialogs_->shown().empty());
  EXPECT_EQ(dialogs_->shown().back(), "Die Datei '" + tmp_ + "missing.xml' kann nicht gelesen werden.");

  ASSERT_TRUE(platform::writeFileAtomic(tmp_ + "o.xml", "<OrbelonExport/>"));
  app::settings().dataPath = tmp_ + "no-such-folder/";
  EXPECT_EQ(device::ConvertDeviceFile(tmp_ + "o.xml", temp, false, "ORBELON"), -1);
  EXPECT_EQ(dialogs_->shown().back().rfind("Die Datei '" + tmp_ + "no-such-folder/lastXML.log' kann nicht geschrieben", 0),
            0u);
  EXPECT_EQ(devtest::readText(temp), "");
}

// A huge file picked by mistake is refused by the library as too large, and the data folder gets
// no more than a cut copy of it.
TEST_F(FileConversion, AHugeSourceIsHandedOverCutAndRefused) {
  std::string huge = tmp_ + "huge.xml";
  ASSERT_TRUE(platform::writeFileAtomic(huge, "<OrbelonExport>"));
  ASSERT_EQ(::truncate(huge.c_str(), 200LL * 1024 * 1024), 0);  // sparse: no disk used
  std::string temp = tmp_ + "tmp/TNVhuge";
  ASSERT_TRUE(platform::writeFileAtomic(temp, ""));
  EXPECT_EQ(device::ConvertDeviceFile(huge, temp, false, "ORBELON"), -1);
  EXPECT_EQ(platform::fileSize(app::settings().dataPath + "lastXML.log").value_or(0), 9 + 64ull * 1024 * 1024 + 1);
  EXPECT_NE(dumped().find("refused, error 43"), std::string::npos);
  EXPECT_EQ(devtest::readText(temp), "");
}

}  // namespace

// Without the driver library beside the program the exchange folder cannot be asked: the user is
// told so and chooses the export file instead.
TEST_F(FileConversion, WithoutTheExchangeFunctionTheUserIsToldAndChooses) {
  const std::string programDir = platform::programDir();
  platform::setProgramDirForTesting(tmp_);  // no TARNOVWDR.DLL here
  dialogs_->addAnswer("");                  // the choice is cancelled
  EXPECT_FALSE(device::RunFileConversionCommand(device::kReadKalorinM, tmp_ + "never.ps"));
  platform::setProgramDirForTesting(programDir);
  EXPECT_NE(hostOut_.str().find("Die Datei 'XML_ETC' kann nicht geöffnet werden."), std::string::npos)
      << hostOut_.str();
  EXPECT_EQ(dialogs_->filters.size(), 1u);
  EXPECT_FALSE(platform::fileExists(tmp_ + "never.ps"));
}
