// A fixture for fill tests: a private folder with its own settings, a headless Host whose message
// boxes are recorded, and a helper that writes a template, fills it from an in-memory source and
// returns the report without the line breaks the writer inserts.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/registry.h"
#include "report/form_filler.h"
#include "report/memory_record_source.h"
#include "report/support/test_dir.h"
#include "ui/headless_host.h"

namespace report::test {

// The report without CR and LF.
inline std::string flat(const std::string& report) {
  std::string out;
  for (char c : report)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

class FillFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);  // every run starts from an empty folder
    platform::makeDirs(dir_);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("TMPDIR", dir_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    platform::setRegistryFolderForTesting(dir_ + "/config");
    host_ = std::make_unique<ui::HeadlessHost>(std::vector<std::string>{}, &hostLog_);
    ui::setHost(host_.get());
    header_[0] = "Elektro M\xfcller GmbH";
    header_[1] = "Hauptstr. 1";
  }
  void TearDown() override { ui::setHost(nullptr); }

  void answer(const std::string& a) { host_->addAnswer(a); }
  const std::vector<std::string>& shown() const { return host_->shown(); }
  std::string allShown() const {
    std::string out;
    for (const auto& s : shown()) out += s + "\n---\n";
    return out;
  }

  std::string templatePath() const { return dir_ + "/form.frm"; }
  std::string reportPath() const { return dir_ + "/form.rtf"; }

  // Fills templ; returns the report (flattened), or "<failed>" when the fill failed.
  std::string fill(const std::string& templ, MemoryRecordSource& source, FillRequest request = {}) {
    writeAll(templatePath(), templ);
    if (request.templatePath.empty()) request.templatePath = templatePath();
    if (request.reportPath.empty()) request.reportPath = reportPath();
    if (!request.header) request.header = &header_;
    if (request.systemDateFormat.empty()) request.systemDateFormat = "dd.MM.yyyy";
    lastOk_ = FillReport(source, request);
    if (!lastOk_) return "<failed>";
    raw_ = readAll(request.reportPath);
    return flat(raw_);
  }

  std::string dir_;
  std::ostringstream hostLog_;
  std::unique_ptr<ui::HeadlessHost> host_;
  CompanyHeader header_;
  bool lastOk_ = false;
  std::string raw_;
};

// Records of kind 5 with field 27 (identifier) set to the given texts.
inline MemoryRecordSource devices(std::vector<std::string> ids, int kind = 3) {
  MemoryRecordSource s(kind);
  for (auto& id : ids) s.addRecord({{27, id}});
  return s;
}

}  // namespace report::test
