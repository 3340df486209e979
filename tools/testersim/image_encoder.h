// Builds the memory images the testers send, from a description: the inverse of the program's
// decoders. Both images start with a table of 2-byte record pointers (high byte first) ended by a
// pair whose high byte is 0; the records follow from offset 0x300 on, where the table area ends.
#pragma once
#include <optional>
#include <string>

#include "tools/testersim/description.h"

namespace testersim {

inline constexpr int k204ImageBytes = 29696;
inline constexpr int kModelCImageBytes = 28160;
inline constexpr int kRecordAreaOffset = 0x300;

// KALORIN 204: values per item kind (1..6), 0 for other kinds.
int valueCount204(int kind);
// The three stored bytes: BCD mantissa 0.dddd and an exponent byte whose bit 5 marks over range
// when it equals bit 7.
std::string encodeValue204(const ValueSpec& v);
// The whole 29696-byte image; nullopt (with *error) when a record does not fit or uses a kind
// the 204 does not know. With emptyMemory the pointer table is empty.
std::optional<std::string> encode204Image(const TesterDescription& d, bool emptyMemory, std::string* error);

// KALORIN C: the unit of value position n of an item kind (1..15); nullptr past the last one.
const char* unitC(int kind, int n);
int valueCountC(int kind);
// Three bytes: BCD mantissa 0.dddd and the exponent byte 0x80+e (e 0..15), bit 4 set over range;
// "@" units store the character and four BCD digits of the current, "#" units three characters.
std::string encodeValueC(const ValueSpec& v, const char* unit, std::string* error);

struct ModelCImage {
  std::string transfer;   // the bytes the tester sends (its length is the transfer length)
  bool endMarks = false;  // the reader finds the end in the pointer table (else a full transfer)
};
std::optional<ModelCImage> encodeModelCImage(const TesterDescription& d, std::string* error);

// The lines the model C sends in its text mode, "WERTE0=code,text;...", one per stored record
// (the description's own text lines when it has any).
std::vector<std::string> modelCTextLines(const TesterDescription& d);

}  // namespace testersim
