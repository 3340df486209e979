// The scratch files of a fill, tried through the real program as an unlucky or hostile user would:
// two batch fills started at once from one folder, a user's file that merely looks like a scratch
// file, planted symlinks at the names of the report's side files, and a job ended by SIGTERM.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/test_env.h"

namespace {

const std::string kBin = std::string(TNV_BIN_DIR) + "/";

using testenv::countOf;

class ScratchFilesCli : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    work = root + "/gemeinsam";
    platform::makeDirs(work);
  }

  // A private settings world for one job (as for one user): config, runtime folder; TMPDIR is
  // shared on purpose, so the private folders must keep the jobs apart.
  std::vector<std::string> world(const std::string& name) {
    const std::string h = root + "/" + name;
    platform::makeDirs(h + "/.config/tarnovw");
    platform::makeDirs(h + "/run");
    platform::writeFileAtomic(h + "/.config/tarnovw/HKCU.keys",
                              "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + work + "\"\n");
    return {"PATH=/usr/bin:/bin", "TARNOVW_UI=headless", "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config",
            "XDG_RUNTIME_DIR=" + h + "/run", "TMPDIR=" + root + "/tmp"};
  }

  // The Doranex demo's records, copied n times with identifiers "<prefix>-0001"...
  std::string dataFile(const std::string& name, const std::string& prefix, int n) {
    const std::string demo = platform::readFile(kBin + "Doranex_Werkstatt.ps").value_or("");
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < demo.size()) {
      size_t end = demo.find("\r\n", at);
      if (end == std::string::npos) end = demo.size();
      if (end > at) lines.push_back(demo.substr(at, end - at));
      at = end + 2;
    }
    std::string out = lines.at(0) + "\r\n";
    for (int i = 0; i < n; ++i) {
      std::string rec = lines.at(1 + static_cast<size_t>(i) % (lines.size() - 1));
      size_t id = rec.find(std::string("\0" "27,", 4));
      char ident[32];
      std::snprintf(ident, sizeof ident, "%s-%04d", prefix.c_str(), i + 1);
      if (id != std::string::npos) rec.replace(id + 4, rec.find('\0', id + 1) - id - 4, ident);
      else rec += std::string("27,") + ident + std::string(1, '\0');
      out += rec + "\r\n";
    }
    const std::string path = work + "/" + name;
    platform::writeFileAtomic(path, out);
    return path;
  }

  std::string form(const std::string& name) {
    const std::string path = work + "/" + name;
    EXPECT_TRUE(platform::copyFile(kBin + "0701_Pruefprotokoll.frm", path));
    return path;
  }

  std::string fillCommand(const std::string& who, const std::string& data, const std::string& frm) {
    std::string env;
    for (const auto& v : world(who)) env += v + " ";
    return "cd '" + work + "' && env -i " + env + "timeout 300 " + kBin + "tarnovw -a " + data + " " + frm + " 2>" +
           root + "/" + who + ".err </dev/null";
  }

  std::vector<std::string> scratchFolders() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(root + "/tmp"))
      if (e.path().filename().string().rfind("tarnovw-", 0) == 0) out.push_back(e.path().string());
    return out;
  }

  std::string work;
};

TEST_F(ScratchFilesCli, TwoFillsFromOneFolderEachWriteOnlyTheirOwnValuesAndLeaveTheUsersFiles) {
  const std::string a = dataFile("kunde_a.ps", "AA", 60), b = dataFile("kunde_b.ps", "BB", 60);
  const std::string formA = form("a.frm"), formB = form("b.frm");
  platform::writeFileAtomic(work + "/~notes01.tmp", "meine Notizen");
  platform::writeFileAtomic(work + "/~0000001.tmp", "sieht aus wie eine Hilfsdatei");
  const std::string both = "(" + fillCommand("eins", a, formA) + ") & (" + fillCommand("zwei", b, formB) +
                           ") & wait";
  ASSERT_EQ(std::system(("bash -c \"" + both + "\"").c_str()), 0);

  const std::string reportA = platform::readFile(work + "/a.RTF").value_or("");
  const std::string reportB = platform::readFile(work + "/b.RTF").value_or("");
  ASSERT_FALSE(reportA.empty()) << platform::readFile(root + "/eins.err").value_or("");
  ASSERT_FALSE(reportB.empty()) << platform::readFile(root + "/zwei.err").value_or("");
  EXPECT_EQ(countOf(reportA, "AA-00"), 60u);
  EXPECT_EQ(countOf(reportA, "BB-00"), 0u) << "the other job's values in report a";
  EXPECT_EQ(countOf(reportB, "BB-00"), 60u);
  EXPECT_EQ(countOf(reportB, "AA-00"), 0u) << "the other job's values in report b";
  EXPECT_EQ(platform::readFile(work + "/~notes01.tmp").value_or("<gone>"), "meine Notizen");
  EXPECT_EQ(platform::readFile(work + "/~0000001.tmp").value_or("<gone>"), "sieht aus wie eine Hilfsdatei");
  EXPECT_TRUE(scratchFolders().empty()) << "every job removes its private folder";
  for (const auto& e : std::filesystem::directory_iterator(work)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name.find(".~part") == std::string::npos && name.find("$$$") == std::string::npos) << name;
  }
}

TEST_F(ScratchFilesCli, PlantedSymlinksAtTheSideFileNamesAreNeverWrittenThrough) {
  const std::string data = dataFile("kunde.ps", "CC", 6);
  const std::string frm = form("kunde.frm");
  const std::string victim = root + "/opfer.txt";
  platform::writeFileAtomic(victim, "geheim");
  // The names the side files had: the report's working copy and the copy of the removal pass
  // (the appliance form cuts out condition blocks), and the old scratch names in the folder.
  for (const char* name : {"kunde.RTF.~part", "kunde.$$$", "~0000000.tmp", "~0000002.tmp"})
    ASSERT_EQ(::symlink(victim.c_str(), (work + "/" + name).c_str()), 0) << name;
  ASSERT_EQ(std::system(fillCommand("eins", data, frm).c_str()), 0)
      << platform::readFile(root + "/eins.err").value_or("");
  EXPECT_EQ(platform::readFile(victim).value_or("<gone>"), "geheim");
  for (const char* name : {"kunde.RTF.~part", "kunde.$$$", "~0000000.tmp", "~0000002.tmp"}) {
    struct stat st {};
    EXPECT_EQ(::lstat((work + "/" + name).c_str(), &st), 0) << name << " was removed";
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
  }
  const std::string report = platform::readFile(work + "/kunde.RTF").value_or("");
  EXPECT_EQ(countOf(report, "CC-00"), 6u);
  // A symlink at the report's own name is replaced by the report, not written through.
  ASSERT_EQ(::unlink((work + "/kunde.RTF").c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), (work + "/kunde.RTF").c_str()), 0);
  ASSERT_EQ(std::system(fillCommand("eins", data, frm).c_str()), 0);
  EXPECT_EQ(platform::readFile(victim).value_or("<gone>"), "geheim");
  EXPECT_EQ(countOf(platform::readFile(work + "/kunde.RTF").value_or(""), "CC-00"), 6u);
}

TEST_F(ScratchFilesCli, AJobEndedBySigtermRemovesItsPrivateFolder) {
  const std::string data = dataFile("gross.ps", "DD", 4000);
  const std::string frm = form("gross.frm");
  const std::vector<std::string> env = world("eins");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::vector<char*> envp;
    for (const auto& v : env) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    const std::string program = kBin + "tarnovw";
    if (::chdir(work.c_str()) == 0)
      ::execle(program.c_str(), "tarnovw", "-a", data.c_str(), frm.c_str(), static_cast<char*>(nullptr), envp.data());
    ::_exit(127);
  }
  // The record edit state spills into the private folder once the second record is filled.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool seen = false;
  while (!seen && std::chrono::steady_clock::now() < until) {
    for (const auto& folder : scratchFolders())
      if (std::filesystem::exists(folder + "/record-edits")) seen = true;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(seen) << "no private folder appeared";
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(scratchFolders().empty()) << "the private folder outlived the job";
  EXPECT_FALSE(platform::fileExists(work + "/gross.RTF")) << "an ended fill leaves no report";
}

}  // namespace
