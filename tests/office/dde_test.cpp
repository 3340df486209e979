// The DDE conversation: frames on the socket, the server's answers and commands, and the server in
// the program's loop talking to real partners on the real socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "app/commands.h"
#include "app/front_end.h"
#include "app/menu_rules.h"
#include "app/session.h"
#include "data/data_model.h"
#include "data/loading.h"
#include "data/table_file.h"
#include "office/dde_client.h"
#include "office/dde_message.h"
#include "office/dde_server.h"
#include "platform/local_socket.h"
#include "support/test_env.h"

namespace {

using office::dde::Client;
using office::dde::Kind;
using office::dde::Message;

std::string demo(const std::string& name) { return std::string(TNV_SOURCE_DIR) + "/demodata/" + name; }

TEST(DdeFrames, RoundTripAndRefuseWhatCannotBeAMessage) {
  Message m;
  m.kind = Kind::Data;
  m.status = office::dde::kDataResponse;
  m.format = 1;
  m.item = "#@(27,20) 3";
  m.data = std::string("A\0B\r\n", 5);
  std::string frame = encode(m);
  office::dde::FrameReader reader;
  // Byte by byte: nothing until the frame is complete.
  for (size_t i = 0; i + 1 < frame.size(); ++i) {
    reader.feed(&frame[i], 1);
    EXPECT_FALSE(reader.next());
  }
  reader.feed(&frame.back(), 1);
  auto got = reader.next();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, Kind::Data);
  EXPECT_EQ(got->item, m.item);
  EXPECT_EQ(got->data, m.data);

  struct Case {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"unknown kind", std::string("\x0d\x00\x00\x00\x09\0\0\0\0\0\0\0\0\0\0\0\0", 17)},
      {"item longer than the body", std::string("\x0d\x00\x00\x00\x06\0\0\0\0\0\xff\x00\0\0\0\0\0", 17)},
      {"data length beyond the body", std::string("\x0d\x00\x00\x00\x06\0\0\0\0\0\0\0\x05\0\0\0\0", 17)},
      {"body too large", std::string("\xff\xff\xff\x7f", 4)},
  };
  for (const auto& c : bad) {
    office::dde::FrameReader r;
    r.feed(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(r.next()) << c.what;
    EXPECT_TRUE(r.broken()) << c.what;
  }
}

TEST(DdeFrames, SocketNamesStayInTheirFolder) {
  setenv("XDG_RUNTIME_DIR", "/run/user/1", 1);
  EXPECT_EQ(office::dde::serverSocketPath("TarNovW"), "/run/user/1/tnvdde/TARNOVW.sock");
  EXPECT_EQ(office::dde::serverSocketPath("../x"), "/run/user/1/tnvdde/.._X.sock");
  EXPECT_EQ(office::dde::serverSocketPath(""), "/run/user/1/tnvdde/_.sock");
}

class DdeServerTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    hostOut_.str("");
    host = std::make_unique<ui::HeadlessHost>(std::vector<std::string>{}, &hostOut_);
    ui::setHost(host.get());
    data::model().clear();
    data::model().tableRequest = data::TableRequest{};
    app::session().options = app::StartOptions{};
    app::session().ddeOpened = false;
    app::RegisterCommand(app::kCmdExit, [this] { ++exits_; });
  }
  void TearDown() override {
    office::ddeServer().stop();
    data::model().clear();
    data::model().tableRequest = data::TableRequest{};
    PrivateWorld::TearDown();
  }
  void loadDemo() {
    app::session().options.batchDataFile = demo("Luxator_Lager.pm");  // all records, no list
    ASSERT_EQ(data::LoadDataFile(demo("Luxator_Lager.pm")), 1);
    app::session().options.batchDataFile.clear();
    data::model().currentPath = root + "/Lager";  // a name without extension
  }
  // Runs the program's loop while a partner thread plays its part, until it is done.
  void serveWhile(const std::function<void()>& partner) {
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    app::frontEnd().watchFd(done[0], [&] {
      app::frontEnd().unwatchFd(done[0]);
      app::frontEnd().quit(0);
    }, true);
    std::thread t([&] {
      partner();
      (void)!::write(done[1], "x", 1);
    });
    app::frontEnd().run();
    t.join();
    ::close(done[0]);
    ::close(done[1]);
  }
  std::string shownText() const { return hostOut_.str(); }

  std::ostringstream hostOut_;
  int exits_ = 0;
};

TEST_F(DdeServerTest, AnswersTheItemsOfTheLoadedFile) {
  loadDemo();
  std::string field27 = data::model().getField(3, 27, 20);
  struct Case {
    const char* item;
    std::string answer;
  } cases[] = {
      {"grnum", "4"},
      {"GRNUM and more", "4"},
      {"devid", "5"},
      {"runmode", "0"},
      {"fname", root + "/Lager."},
      {"'grnum", "'4"},
      {"#@(27,20) 3", field27.empty() ? " " : field27},
      {"#@(27,300) 3", "####"},
      {"cname x", " "},
  };
  for (const auto& c : cases) {
    auto a = office::DdeRequestAnswer(c.item);
    ASSERT_TRUE(a) << c.item;
    EXPECT_EQ(*a, c.answer) << c.item;
  }
  // "?" asks whether the data are ready: not before a partner's file arrived.
  EXPECT_EQ(office::DdeRequestAnswer("?grnum").value(), "...");
  EXPECT_EQ(office::DdeRequestAnswer("?'grnum").value(), "'...");
  EXPECT_FALSE(office::DdeRequestAnswer("Kaffee"));
  EXPECT_NE(shownText().find("MsgBox: DDE - Falsches Thema: 'Kaffee'"), std::string::npos) << shownText();
}

TEST_F(DdeServerTest, ServesAPartnerOnThePrivateSocket) {
  ASSERT_TRUE(office::ddeServer().start());
  struct stat st;
  ASSERT_EQ(::stat(office::dde::serverSocketPath("TARNOVW").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(office::dde::serverSocketFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(office::DdeServer().start()) << "a second server must not take the name over";

  loadDemo();
  std::string table = root + "/ziel.pdb";
  data::FieldTable row;
  row.set(1, "eins");
  ASSERT_TRUE(platform::writeFileAtomic(table, data::tableHeaderLine() + data::tableRow(row) + data::tableRow(row)));

  Client client(5000);
  std::string beforeFile, afterFile, xlTable;
  Client::Result unknown = Client::Result::Ok;
  serveWhile([&] {
    std::string app = "tarnovw", topic = "TARNOVW";
    ASSERT_EQ(client.initiate(&app, &topic), Client::Result::Ok);
    ASSERT_EQ(client.execute("open2"), Client::Result::Ok);
    ASSERT_EQ(client.request("?grnum", office::dde::kFormatText, &beforeFile), Client::Result::Ok);
    unknown = client.execute("format c:");
  });
  EXPECT_EQ(beforeFile, "...");
  EXPECT_EQ(unknown, Client::Result::Refused);
  EXPECT_NE(shownText().find("MsgBox: Unbekannter DDE-Befehl"), std::string::npos);
  EXPECT_TRUE(data::model().tableRequest.tableMode);

  // The user opens the partner's table file: it is read as a table, not as a data file.
  ASSERT_EQ(data::LoadDataFile(table), 1);
  serveWhile([&] {
    ASSERT_EQ(client.request("?grnum", office::dde::kFormatText, &afterFile), Client::Result::Ok);
    ASSERT_EQ(client.request("grnum", office::dde::kFormatXlTable, &xlTable), Client::Result::Ok);
    EXPECT_EQ(client.poke("grnum", "9"), Client::Result::Refused);
    EXPECT_EQ(client.execute("close"), Client::Result::Ok);
    EXPECT_EQ(client.terminate(), Client::Result::Ok);
  });
  EXPECT_EQ(afterFile, "2");
  EXPECT_EQ(xlTable, "2");
  EXPECT_FALSE(office::ddeServer().hasConversation());
  EXPECT_FALSE(data::model().tableRequest.tableMode);
  // "close" posts the exit command; the loop ran it.
  EXPECT_EQ(exits_, 1);
}

TEST_F(DdeServerTest, OpenIsAcknowledgedBeforeTheMenuDialogChanges) {
  ASSERT_TRUE(office::ddeServer().start());
  // A reading job of the command line ("/mr"): the menu dialog shows only the job's button.
  app::session().options.readJob = 2;
  const int shownByOpen[] = {1201, 1203, 1213, 1260, 1239, 1252, 1255, 1256};
  for (int id : shownByOpen) EXPECT_FALSE(app::MenuRules().control(id).visible) << id;

  std::atomic<bool> acknowledged{false};
  int changes = 0;
  bool partnerHeldTheAnswer = false;
  office::setDdeOpenHandler([&] {
    ++changes;
    // The partner must be holding its acknowledgement by now: wait for it on the clock, at most 20 s.
    for (int i = 0; i < 1000 && !acknowledged; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    partnerHeldTheAnswer = acknowledged;
  });
  Client client(5000);
  std::string runmode;
  serveWhile([&] {
    std::string name = "TARNOVW";
    ASSERT_EQ(client.initiate(&name, &name), Client::Result::Ok);
    ASSERT_EQ(client.execute("open"), Client::Result::Ok);
    acknowledged = true;
    // The server goes on serving after it changed the menu.
    EXPECT_EQ(client.request("runmode", office::dde::kFormatText, &runmode), Client::Result::Ok);
    EXPECT_EQ(client.terminate(), Client::Result::Ok);
  });
  office::setDdeOpenHandler(nullptr);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(partnerHeldTheAnswer);
  EXPECT_EQ(runmode, "0");
  for (int id : shownByOpen) {
    app::ControlState c = app::MenuRules().control(id);
    EXPECT_TRUE(c.visible && c.enabled) << id;
  }
  // The other tester buttons stay as the job has them.
  EXPECT_FALSE(app::MenuRules().control(1242).visible);
}

TEST_F(DdeServerTest, IgnoresOtherNamesAndSurvivesGarbageAndHangUps) {
  ASSERT_TRUE(office::ddeServer().start());
  Client::Result excel = Client::Result::Ok, bare = Client::Result::TimedOut;
  std::string answer;
  serveWhile([&] {
    std::string app = "EXCEL", topic = "TARNOVW";
    Client a(3000);
    excel = a.initiate(&app, &topic);

    // Garbage instead of an initiate, and a partner that connects and says nothing.
    int junk = platform::connectLocal(office::dde::serverSocketPath("TARNOVW"));
    int silent = platform::connectLocal(office::dde::serverSocketPath("TARNOVW"));
    (void)!::write(junk, "\xff\xff\xff\x7fjunkjunk", 12);

    // One without application and topic is accepted, and hangs up in mid-conversation.
    Client b(3000);
    bare = b.initiate(nullptr, nullptr);
    Client c(3000);
    std::string tarnovw = "TARNOVW";
    // A new partner ends the old conversation first.
    EXPECT_EQ(c.initiate(&tarnovw, &tarnovw), Client::Result::Ok);
    EXPECT_EQ(c.request("runmode", office::dde::kFormatText, &answer), Client::Result::Ok);
    ::close(junk);
    ::close(silent);
  });
  EXPECT_EQ(excel, Client::Result::NoServer);
  EXPECT_EQ(bare, Client::Result::Ok);
  EXPECT_EQ(answer, "0");
}

TEST_F(DdeServerTest, EndingTheProgramDoesNotWaitForASilentPartner) {
  ASSERT_TRUE(office::ddeServer().start());
  int raw = -1;
  serveWhile([&] {
    // A partner that opens the conversation and then never answers anything.
    raw = platform::connectLocal(office::dde::serverSocketPath("TARNOVW"));
    Message m;
    m.kind = Kind::Initiate;
    office::dde::writeAll(raw, encode(m));
    char buf[256];
    ASSERT_GT(::read(raw, buf, sizeof buf), 0);  // the acknowledgement
  });
  ASSERT_TRUE(office::ddeServer().hasConversation());
  auto start = std::chrono::steady_clock::now();
  office::ddeServer().terminateAll();
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(office::ddeServer().hasConversation());
  EXPECT_LT(took, std::chrono::seconds(3));  // 500 ms of silence end the wait, not 10 s
  ::close(raw);
}

}  // namespace
