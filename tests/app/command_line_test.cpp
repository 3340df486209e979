/*
 * Checks how ParseCommandLine turns an argument vector into job options: form fills, send and read
 * jobs, switches and prefill values. Options are written with a leading "-" or "/", and an
 * option's value may be attached to it or come as the next token. JoinCommandLine rebuilds the
 * line used as the trace label.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

using app::Job;
using app::ParseCommandLine;

TEST(CommandLine, FormFillTokensAttachedOrFollowing) {
  auto a = ParseCommandLine({"-a", "data.ps", "form.frm"});
  // In the attached form, the rest of the token after the letter is the data path, including its
  // own leading slash.
  auto b = ParseCommandLine({"/a/home/u/data.ps", "/home/u/form.frm"});
  EXPECT_EQ(a.job, Job::FormFill);
  EXPECT_EQ(a.batchDataFile, "data.ps");
  EXPECT_EQ(a.formPath, "form.frm");
  EXPECT_TRUE(a.batch);
  EXPECT_FALSE(a.plainFill);
  EXPECT_EQ(b.batchDataFile, "/home/u/data.ps");
  EXPECT_EQ(b.formPath, "/home/u/form.frm");
  EXPECT_FALSE(b.hidden) << "a path after /a is never read as /h";
}

struct PrintCase {
  std::vector<std::string> args;
  int printMode;
  bool plainFill;
};

// Capital /W gives print mode 2 and small /w gives 1. When two fill options are given, the first
// one sets the mode. /c needs a fourth token as its target, and only /a leaves plainFill false.
TEST(CommandLine, PrintModesOfTheFillOptions) {
  const PrintCase cases[] = {
      {{"/W", "d.ps", "f.frm"}, 2, true},
      {{"/w", "d.ps", "f.frm"}, 1, true},
      {{"/w", "d.ps", "f.frm", "/W", "e.ps", "g.frm"}, 1, true},
      {{"/p", "d.ps", "f.frm"}, 0, true},
      {{"/c", "d.ps", "f.frm", "out.rtf"}, 1, true},
      {{"/a", "d.ps", "f.frm"}, 0, false},
  };
  for (const auto& c : cases) {
    auto o = ParseCommandLine(c.args);
    SCOPED_TRACE(app::JoinCommandLine(c.args));
    EXPECT_EQ(o.job, Job::FormFill);
    EXPECT_EQ(o.printMode, c.printMode);
    EXPECT_EQ(o.plainFill, c.plainFill);
    EXPECT_FALSE(o.malformed);
  }
}

TEST(CommandLine, MissingTokensMakeTheJobMalformed) {
  EXPECT_TRUE(ParseCommandLine({"/a", "d.ps"}).malformed);
  EXPECT_TRUE(ParseCommandLine({"/c", "d.ps", "f.frm"}).malformed);
  EXPECT_TRUE(ParseCommandLine({"/a"}).malformed);
  // The opening quote is never closed, so the job is malformed, and malformedText keeps the text
  // that follows the quote.
  auto q = ParseCommandLine({"/ms\"/home/u/my data.pp"});
  EXPECT_TRUE(q.malformed);
  EXPECT_EQ(q.malformedText, "/home/u/my data.pp");
}

TEST(CommandLine, SendAndReadJobs) {
  // Inside the closed quotes the space stays part of the path.
  auto ms = ParseCommandLine({"/ms\"/home/u/my data.pp\""});
  EXPECT_EQ(ms.job, Job::Send);
  EXPECT_EQ(ms.sendMode, 1);
  EXPECT_EQ(ms.batchDataFile, "/home/u/my data.pp");
  // The value given as the next token has its surrounding blanks trimmed.
  auto su = ParseCommandLine({"/su", "  x.p2 "});
  EXPECT_EQ(su.sendMode, 2);
  EXPECT_TRUE(su.suFlag);
  EXPECT_EQ(su.batchDataFile, "x.p2");
  auto x = ParseCommandLine({"/x/tmp/out.pm"});
  EXPECT_EQ(x.job, Job::Read);
  EXPECT_EQ(x.readJob, 1);
  EXPECT_EQ(x.readTarget, "/tmp/out.pm");
  EXPECT_EQ(ParseCommandLine({"/4r", "/tmp/d.pp"}).readJob, 4);
  auto k204 = ParseCommandLine({"-2r/tmp/k.p2"});
  EXPECT_EQ(k204.job, Job::Read);
  EXPECT_TRUE(k204.batch);
  EXPECT_EQ(k204.readJob, app::kReadJobKalo204);
  EXPECT_EQ(k204.readTarget, "/tmp/k.p2");
  auto kc = ParseCommandLine({"/KR", "/tmp/c.pt"});
  EXPECT_EQ(kc.readJob, app::kReadJobKaloC);
  EXPECT_EQ(kc.readTarget, "/tmp/c.pt");
  EXPECT_EQ(ParseCommandLine({"/us", "x"}).sendMode, 3);
  // "/x" wins over "/a".
  EXPECT_EQ(ParseCommandLine({"/a", "d", "f.frm", "/x", "/t.pm"}).job, Job::Read);
}

TEST(CommandLine, SwitchesAndPrefills) {
  // DEBUGSTOP is recognised without any slash. The /B value loses its trailing blank, and /T stops
  // at the next slash, so "TType/x" gives "Type".
  auto o = ParseCommandLine({"DEBUGSTOP", "/h", "/@5", "/BOrder 7 ", "/TType/x", "/isn 12", "/N", "Meier"});
  EXPECT_TRUE(o.debugStop);
  EXPECT_TRUE(o.hidden);
  EXPECT_FALSE(o.batch);
  EXPECT_EQ(o.templateTestCount, 5);
  EXPECT_EQ(o.prefillOrder, "Order 7");
  EXPECT_EQ(o.prefillType, "Type");
  EXPECT_EQ(o.prefillSerial, "sn 12");
  EXPECT_EQ(o.prefillInspector, "Meier");
  // The later /F value is the one that ends up in prefillSerial.
  EXPECT_EQ(ParseCommandLine({"/i", "a", "/F", "b"}).prefillSerial, "b");
  // The count is capped at 100000.
  EXPECT_EQ(ParseCommandLine({"/@999999"}).templateTestCount, 100000);
  EXPECT_TRUE(ParseCommandLine({"/setlimit"}).setLimit);
  EXPECT_FALSE(ParseCommandLine({"/SETLIMIT"}).setLimit);
  // DEBUGSTOP is left out of the rebuilt line, and tokens that contain blanks come back quoted.
  EXPECT_EQ(o.commandLine, "/h /@5 \"/BOrder 7 \" /TType/x \"/isn 12\" /N Meier");
}

}  // namespace
