// Decoding KALORIN C memory images built by the simulator's encoder, the unit texts and the
// engineering format of the values.
#include <gtest/gtest.h>

#include "device_test_support.h"
#include "readerc/modelc_decoder.h"
#include "tools/testersim/image_encoder.h"

namespace {

// Values are shown with up to four significant digits and a prefix. 999.95 rounds up to the next
// prefix as "1 k". From 1e-6 to below 1e-3 they stay in milli with leading zeros, for example 3e-5
// as "0.03 m". Beyond the nano and giga ends an E exponent is added, for example 1e-12 as "1E-3
// n". Zero keeps its trailing space, and infinity gives just "inf".
TEST(FormatEngineering, FourDigitsAndAPrefix) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0123, "12.3 m"}, {230, "230 "},       {1234567, "1.235 M"}, {0, "0 "},          {-0.5, "-500 m"},
      {1, "1 "},          {999.95, "1 k"},     {1e-9, "1 n"},        {1e-12, "1E-3 n"},  {2.5e12, "2.5E3 G"},
      {16.5, "16.5 "},    {0.0285, "28.5 m"},  {1e9, "1 G"},         {0.00012345, "0.1234 m"},
      {3e-5, "0.03 m"},   {2e-7, "200 n"},     {9.99e-7, "999 n"},   {-2.5e-6, "-0.0025 m"},
  };
  for (const auto& c : cases) EXPECT_EQ(readerc::FormatEngineering(c.v), c.text) << c.v;
  EXPECT_EQ(readerc::FormatEngineering(1.0 / 0.0), "inf");
}

TEST(ValueText, NominalCurrentRawCharactersAndStoredValues) {
  // The unit "@" turns the three bytes into a nominal-current text, and "#" joins the raw
  // characters with colons. Other units decode a stored value: the same digits give mOhm or V
  // depending on the third byte.
  EXPECT_EQ(readerc::valueText(0x41, 0x00, 0x30, "@"), "30mA A");
  EXPECT_EQ(readerc::valueText('a', 'b', 'c', "#"), "a:b:c");
  EXPECT_EQ(readerc::valueText(0x23, 0x00, 0x80, "Ohm"), "230 mOhm");
  EXPECT_EQ(readerc::valueText(0x23, 0x00, 0x83, "V"), "230 V");
  EXPECT_EQ(readerc::valueText(0x23, 0x00, 0x93, "V"), ">230 V");  // bits 4-6 mark over range
  // These byte values give the single space that stands for no value.
  EXPECT_EQ(readerc::valueText(0x2D, 0x00, 0x83, "V"), " ");
  EXPECT_EQ(readerc::valueText(0x23, 0x0A, 0x83, "V"), " ");
}

using Fields = std::map<int, std::string>;

std::vector<Fields> expectedExample() {
  // Fields 1 and 2 hold date and time, fields 3 to 7 the record name spread over several fields,
  // field 8 the record number and field 9 the data record count. Measured values start at field
  // 11.
  Fields head7 = {{1, "05.06.2021"}, {2, "10:15"}, {3, "Vertei"}, {4, "ler"}, {5, " K"},
                  {6, "ell"},        {7, "er 2"},  {8, "7"},      {9, "1"}};
  Fields r1 = head7;
  for (auto& kv : Fields{{11, "230 V"},    {12, "229 V"},     {13, "231 V"},   {14, "50 Hz"},
                         {21, "230 mOhm"}, {22, "16.5 A"},    {41, "30mA A"},  {42, "28.5 mA"},
                         {51, "1.2 Ohm"},  {52, "1.1 Ohm"},   {57, "PE"}})
    r1.insert(kv);
  Fields r2 = {{1, "05.06.2021"}, {2, "10:20"}, {3, "Bad"},    {8, "8"},        {9, "1"},       {31, "16mA B"},
               {32, "230 V"},     {33, "229 V"}, {34, "450 mOhm"}, {35, "21 ms"}};
  return {r1, r2};
}

std::string exampleTransfer() {
  std::string error;
  auto desc = testersim::parseDescription(devtest::exampleDescription("kalorinc.txt"), &error);
  EXPECT_TRUE(desc) << error;
  auto image = testersim::encodeModelCImage(*desc, &error);
  EXPECT_TRUE(image) << error;
  // The example is short enough that its image carries end marks.
  EXPECT_TRUE(image->endMarks);
  return image->transfer;
}

TEST(DecodeModelC, TheExampleTestersRecords) {
  std::string bytes;
  // 1 means records were decoded, 0 means none, and -3 means a pointer outside the transfer.
  ASSERT_EQ(readerc::DecodeModelCImageToBytes(exampleTransfer(), bytes), 1);
  auto file = devtest::parseDataFile(bytes);
  EXPECT_TRUE(file.wellFormed);
  EXPECT_EQ(file.header, "VDE0101,3.01");
  EXPECT_EQ(file.records, expectedExample());
}

TEST(DecodeModelC, AnItemCountsAsManyDataRecordsAsItsKindRepeats) {
  testersim::TesterDescription d;
  d.model = testersim::Model::KalorinC;
  testersim::StoredRecord r;
  r.number = 3;
  r.name = "Short";
  testersim::ValueSpec v;
  v.kind = testersim::ValueSpec::Kind::Number;
  v.number = 1.5;
  // Two items of kind 5 and one of kind 11. The second kind-5 item starts a second data record,
  // while kind 11 still goes into the first.
  r.items = {{5, {v, v}, ""}, {5, {v}, "second"}, {11, {v, v}, ""}};
  d.records.push_back(r);
  auto image = testersim::encodeModelCImage(d, nullptr);
  ASSERT_TRUE(image);
  std::string bytes;
  ASSERT_EQ(readerc::DecodeModelCImageToBytes(image->transfer, bytes), 1);
  auto file = devtest::parseDataFile(bytes);
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0][51], "1.5 Ohm");
  EXPECT_EQ(file.records[0][111], "1.5 A");
  // Field 9 counts the data records of the stored record, so the second is "2".
  EXPECT_EQ(file.records[1][9], "2");
  EXPECT_EQ(file.records[1][52], " ");  // stored as no value
  EXPECT_EQ(file.records[1][57], "second");
  EXPECT_EQ(file.records[1].count(4), 0u);  // a name of 5 characters fills field 3 only
}

TEST(DecodeModelC, NoRecordNoFileAndAPointerOutsideTheTransferFails) {
  std::string bytes;
  EXPECT_EQ(readerc::DecodeModelCImageToBytes(std::string(2, '\0'), bytes), 0);
  EXPECT_EQ(bytes, "");
  // A pointer to offset 0x100 in a transfer of 0x80 bytes.
  std::string t(0x80, '\0');
  // The pointer reads 0x8E00. Minus the base 0x8D00 this is offset 0x100, past the 0x80-byte
  // transfer.
  t[0] = static_cast<char>(0x8E);
  t[1] = 0x00;
  EXPECT_EQ(readerc::DecodeModelCImageToBytes(t, bytes), -3);
}

TEST(DecodeModelC, LengthsRunningPastTheTransferReadNothingOutside) {
  std::string t = exampleTransfer();
  // The last record claims the largest length and a long name; the transfer still ends where it did.
  size_t last = ((static_cast<unsigned char>(t[2]) << 8) | static_cast<unsigned char>(t[3])) - 0x8D00;
  ASSERT_LT(last + 3, t.size());
  t[last + 1] = 0x7F;
  t[last + 2] = static_cast<char>(0xFF);
  t[last + 3] = static_cast<char>(0xF0);
  std::string bytes;
  // Despite the oversized lengths the decode succeeds and its output still parses.
  EXPECT_EQ(readerc::DecodeModelCImageToBytes(t, bytes), 1);
  EXPECT_TRUE(devtest::parseDataFile(bytes).wellFormed);
}

}  // namespace
