// tarnovw run by a script that cannot answer: it must end, say "ERR" when the job failed, and never
// hang on a FIFO or a device named where a file belongs. Real processes, private settings.
#include <sys/stat.h>
#include <sys/wait.h>

#include "support/test_env.h"

namespace {

const std::string kProgram = std::string(TNV_BIN_DIR) + "/tarnovw";

class UnattendedRun : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    configDir = home + "/.config/tarnovw/";
    platform::makeDirs(configDir);
    data = root + "/Luxator_Lager.pm";
    form = root + "/LX5_Geraeteliste.frm";
    ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Luxator_Lager.pm", data));
    ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/LX5_Geraeteliste.frm", form));
  }
  void defineDataFolder() {
    ASSERT_TRUE(platform::writeFileAtomic(configDir + "HKCU.keys", "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" +
                                                                       root + "\"\n1 \"lfn_PP\" \"" + root + "/\"\n"));
  }
  // Runs the program headless with a hard limit well above what the job needs: 124 means it hung.
  int run(const std::string& args, const std::string& env = "") {
    std::string errFile = root + "/stderr.txt";
    std::string cmd = "env TARNOVW_UI=headless " + env + " timeout 20 " + kProgram + " " + args + " 2>" + errFile +
                      " </dev/null";
    int status = std::system(cmd.c_str());
    errText = platform::readFile(errFile).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string resultFile() { return platform::readFile(root + "/~auto.001").value_or(""); }

  std::string configDir, data, form, errText;
};

TEST_F(UnattendedRun, AnUncreatableDocumentsFolderWithoutAnswersEndsWithErr) {
  // The proposed data folder lies below a plain file, so it can never be created. Without answers,
  // or with only a line for a scripted dialog (which answers no question), the run stops asking.
  ASSERT_TRUE(platform::writeFileAtomic(root + "/blocker", "x"));
  for (const char* answers : {"", " TARNOVW_ANSWERS=wait"}) {
    int code = run("-p " + data + " " + form, "XDG_DOCUMENTS_DIR=" + root + "/blocker/Dokumente" + answers);
    ASSERT_NE(code, 124) << "the run kept asking for the data folder\n" << errText.substr(0, 2000);
    EXPECT_NE(code, 0) << answers;
    EXPECT_EQ(resultFile().substr(0, 5), "ERR\r\n") << errText;
    EXPECT_NE(errText.find("No answer left for the repeated question"), std::string::npos) << errText;
    EXPECT_FALSE(platform::fileExists(root + "/LX5_Geraeteliste.RTF"));
  }
}

TEST_F(UnattendedRun, AnAnswerScriptCanStillChooseAnotherFolderAfterTheFailure) {
  ASSERT_TRUE(platform::writeFileAtomic(root + "/blocker", "x"));
  std::string chosen = root + "/Messungen";
  int code = run("-p " + data + " " + form, "XDG_DOCUMENTS_DIR=" + root +
                                                "/blocker/Dokumente 'TARNOVW_ANSWERS=ok\nAnderen Pfad auswählen\n" +
                                                chosen + "\nok'");
  EXPECT_EQ(code, 0) << errText;
  EXPECT_TRUE(platform::isDirectory(chosen));
  EXPECT_EQ(resultFile().substr(0, 4), "OK\r\n") << errText;
}

// A FIFO where the job expects a file: opening it for reading would wait for a writer for ever.
TEST_F(UnattendedRun, AFifoInPlaceOfAFileNeverHangsTheJob) {
  defineDataFolder();
  std::string fifo = root + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((root + "/pipe.frm").c_str(), 0600), 0);
  const std::string target = root + "/ziel.pm";
  ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string args, env, expect;
  } cases[] = {
      {"data file", "-p " + fifo + " " + form, "", "MsgBox: Die Datei '" + fifo + "' kann nicht geöffnet werden."},
      {"form", "-p " + data + " " + root + "/pipe.frm", "",
       "MsgBox: Die Datei '" + root + "/pipe.frm' kann nicht geöffnet werden."},
      {"answer file", "-p " + data + " " + form, "TARNOVW_ANSWERS_FILE=" + fifo,
       "Answer file '" + fifo + "' cannot be read: not a regular file"},
      {"missing answer file", "-p " + data + " " + form, "TARNOVW_ANSWERS_FILE=" + root + "/none",
       "Answer file '" + root + "/none' cannot be read: No such file or directory"},
      {"read target", "/x" + target, "", "MsgBox: Die Datei '" + target + "' kann nicht geschrieben werden."},
  };
  for (const auto& c : cases) {
    int code = run(c.args, c.env);
    EXPECT_NE(code, 124) << c.what << " hung the job";
    EXPECT_NE(errText.find(c.expect), std::string::npos) << c.what << "\n" << errText;
  }
}

TEST_F(UnattendedRun, AFifoAsTheSettingsFileIsNeitherReadNorReplaced) {
  defineDataFolder();
  std::string ini = configDir + "TARNOVW.INI";
  ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
  int code = run("-p " + data + " " + form);
  EXPECT_NE(code, 124) << "the settings FIFO hung the job";
  EXPECT_EQ(resultFile().substr(0, 4), "OK\r\n") << errText;
  struct stat st;
  ASSERT_EQ(::lstat(ini.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the settings file was replaced";
}

}  // namespace
