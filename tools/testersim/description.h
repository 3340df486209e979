// The readable description of a simulated tester: which model it plays, how it identifies itself,
// and the test records stored in its memory. One statement per line, '#' starts a comment:
//
//   tester 204                       (or: tester C)
//   id "KALORIN204,V2.01,AS,0815"
//   record 1 "Verteiler 1" 12.03.2005 14:30   [repeat N]
//   item 1 230 0.0123 1.2 0.5 text "L1"
//   item 2 >1e9 500 1e6
//   textline "WERTE0=14,  2.300E-01Ohm"       (model C: a line of the text mode, instead of
//                                              those made from the records)
//
// A value is a number in the base unit (ohm, volt, ampere, second, hertz), ">" before it marks it
// over range, "-" is no value, "=123483" gives the three stored bytes in hex; for the model C
// "@30A" is a nominal current (30 mA, character A) and "#abc" (in quotes, as # starts a comment)
// three raw characters. An item gets
// as many values as its kind holds; missing ones are stored as no value.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace testersim {

enum class Model { Kalorin204, KalorinC };

struct ValueSpec {
  enum class Kind { Number, NoValue, Raw, Nominal, Chars } kind = Kind::NoValue;
  double number = 0;
  bool overRange = false;
  unsigned char raw[3] = {0, 0, 0};  // Raw, Chars; Nominal: raw[0] is the character
  int nominal = 0;                    // Nominal: the current in mA (0..9999)
};

struct Item {
  int kind = 0;
  std::vector<ValueSpec> values;
  std::string text;
};

struct StoredRecord {
  int number = 0;
  std::string name;
  unsigned char date[3] = {0x01, 0x01, 0x05};  // packed BCD day, month, year
  unsigned char time[2] = {0x12, 0x00};        // packed BCD hour, minute
  std::vector<Item> items;
};

struct TesterDescription {
  Model model = Model::Kalorin204;
  std::string id;
  std::vector<StoredRecord> records;
  std::vector<std::string> textLines;
};

// Splits a statement into words: "..." is one word (with \" for a quote; the word is marked as
// quoted, unquoted() takes the mark off), '#' outside quotes ends the line.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string* error);
std::string unquoted(const std::string& word);

// Parses a description; on error nullopt and *error says where.
std::optional<TesterDescription> parseDescription(const std::string& text, std::string* error);
std::optional<TesterDescription> loadDescription(const std::string& path, std::string* error);

// The identification a model gives when the description names none.
std::string defaultId(Model model);

}  // namespace testersim
