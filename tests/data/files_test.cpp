// The record edit file, the table export file and appending records to a data file.
#include <gtest/gtest.h>

#include "data/data_writer.h"
#include "data/record_edit_file.h"
#include "data/table_file.h"
#include "data_fixture.h"

using namespace std::string_literals;

namespace {

class FilesTest : public DataTest {};

TEST_F(FilesTest, RecordEditFileRoundTripsValuesAndMarks) {
  data::FieldTable t;
  t.set(0, "null");
  t.set(27, "ID-7");
  t.set(550, std::string(250, 'z'));
  t.setMark(27, data::kMarkValueTest);
  t.setMark(501, data::kMarkFromBatchFile | 0x80);
  ASSERT_TRUE(data::writeRecordEditFile("", 12, t));
  EXPECT_TRUE(platform::fileExists(path("~0000012.tmp")));
  EXPECT_EQ(read(path("~0000012.tmp")).substr(0, 27), "~0000012.tmp\n0,0\nnull\n1,0\n\n");

  data::FieldTable back;
  back.set(3, "alt");
  ASSERT_TRUE(data::readRecordEditFile("", 12, back));
  EXPECT_EQ(back.get(27), "ID-7");
  EXPECT_EQ(back.get(550), std::string(250, 'z'));
  EXPECT_EQ(back.get(3), "");
  EXPECT_EQ(back.mark(27), data::kMarkValueTest);
  EXPECT_EQ(back.mark(501), data::kMarkFromBatchFile);
}

TEST_F(FilesTest, RecordEditFileThatDoesNotMatchIsIgnored) {
  data::FieldTable t;
  t.set(5, "fuenf");
  ASSERT_TRUE(data::writeRecordEditFile("", 3, t));
  const std::string good = read(path("~0000003.tmp"));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"other name", "~0000004.tmp" + good.substr(12)},
      {"broken off", good.substr(0, good.size() / 2)},
      {"last line without end", good.substr(0, good.size() - 1)},
      {"slot out of order", [&] {
         std::string b = good;
         b.replace(b.find("\n7,0\n"), 5, "\n8,0\n");
         return b;
       }()},
      {"value too long", [&] {
         std::string b = good;
         b.replace(b.find("\nfuenf\n"), 7, "\n" + std::string(251, 'x') + "\n");
         return b;
       }()},
  };
  for (const auto& c : cases) {
    write("~0000003.tmp", c.bytes);
    data::FieldTable target;
    target.set(9, "bleibt");
    EXPECT_FALSE(data::readRecordEditFile("", 3, target)) << c.what;
    EXPECT_EQ(target.get(9), "bleibt") << c.what;
  }
  EXPECT_FALSE(data::readRecordEditFile("", 99, t));
}

std::string tableOf(const std::vector<std::vector<std::string>>& rows) {
  std::string out = data::tableHeaderLine();
  for (const auto& values : rows) {
    data::FieldTable t;
    for (size_t i = 0; i < values.size(); ++i) t.set(static_cast<int>(i + 1), values[i]);
    out += data::tableRow(t);
  }
  return out;
}

TEST_F(FilesTest, TableFileWriteAndValidate) {
  std::string header = data::tableHeaderLine();
  EXPECT_EQ(header.substr(0, 10), "F001\tF002\t");
  EXPECT_EQ(header.substr(header.size() - 6), "F170\r\n");

  std::string table = tableOf({{"a\tb", "", "c"}, {"x"}});
  EXPECT_EQ(data::tableRowCount(table), 2);
  EXPECT_NE(table.find("a b\t \tc\t \t"), std::string::npos);
  EXPECT_EQ(data::tableRowCount(header), 0);

  std::string lfFree;
  for (char c : table)
    if (c != '\n') lfFree += c;
  EXPECT_EQ(data::tableRowCount(lfFree), 2);  // LF bytes are skipped

  std::string tabAfterLast = header;
  tabAfterLast.replace(tabAfterLast.size() - 2, 1, "\t");
  EXPECT_FALSE(data::tableRowCount(tabAfterLast));
  std::string emptyCell = table;
  emptyCell.replace(emptyCell.find("\tc\t"), 3, "\t\t");
  EXPECT_FALSE(data::tableRowCount(emptyCell));
  EXPECT_FALSE(data::tableRowCount(table.substr(0, table.size() - 3)));  // last row broken off
  EXPECT_FALSE(data::tableRowCount(""));
  EXPECT_FALSE(data::tableRowCount("F001\r\n"));
  std::string longCell = table;
  longCell.replace(longCell.find("\tc\t"), 3, "\t" + std::string(251, 'c') + "\t");
  EXPECT_FALSE(data::tableRowCount(longCell));

  EXPECT_EQ(data::ReadTableFile(write("t.pdb", table)), 2);
  EXPECT_EQ(data::ReadTableFile(write("bad.pdb", emptyCell)), 0);
  EXPECT_EQ(data::ReadTableFile(path("missing.pdb")), 0);
}

TEST_F(FilesTest, AppendingARecordToADataFile) {
  const std::string file = path("geraet.pm");
  ASSERT_TRUE(data::appendRecordToDataFile(file, "VDE0LX5", "3.0", data::recordLine({{27, "A1"}})));
  EXPECT_EQ(read(file), "VDE0LX5,3.0\r\n27,A1\0\r\n"s);
  write("geraet.pm", "VDE0LX5,3.0\r\n27,A1\0"s);  // last line without line end
  ASSERT_TRUE(data::appendRecordToDataFile(file, "VDE0LX5", "3.0", data::recordLine({{27, "A2"}, {0, "x"}})));
  EXPECT_EQ(read(file), "VDE0LX5,3.0\r\n27,A1\0\r\n27,A2\0\r\n"s);
  EXPECT_FALSE(data::appendRecordToDataFile(path("no/such/dir.pm"), "VDE0LX5", "", "27,x\0\r\n"s));
}

}  // namespace
