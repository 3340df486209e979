// The kit's agreement is an RTF document. This reader keeps what a person reading it needs:
// paragraphs with their alignment, indents and spacing, and runs of text that are bold, italic,
// underlined, struck through or of a font size. Text arrives as Windows-1252 bytes (also written
// as \'xx) or as Unicode (\uN followed by \ucN stand-in characters) and leaves as UTF-8. Font,
// colour and style tables, document information, pictures, headers and footers, field
// instructions, binary data and every destination marked "\*" are left out.
//
// Nothing is assumed to be well formed: any bytes give a document, unknown control words are
// passed over and stray braces are ignored.
#pragma once
#include <string>
#include <vector>

namespace setup {

struct RtfCharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int halfPoints = 0;  // font size in half points (\fsN); 0 when the document names none
  bool operator==(const RtfCharFormat&) const = default;
};

// Text of one format, in UTF-8: '\n' is a line break inside the paragraph, '\t' a tab.
struct RtfRun {
  RtfCharFormat format;
  std::string text;
};

enum class RtfAlignment { Left, Center, Right, Justify };

struct RtfParagraph {
  RtfAlignment alignment = RtfAlignment::Left;
  // In twips (1/1440 inch), as the document gives them.
  int leftIndent = 0;
  int rightIndent = 0;
  int firstLineIndent = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
  std::vector<RtfRun> runs;

  std::string text() const;  // the runs' text
};

struct RtfDocument {
  std::vector<RtfParagraph> paragraphs;
};

RtfDocument ReadRtf(const std::string& rtf);

// The document as plain text: paragraphs ended by "\n", blank lines and spaces at the end dropped.
std::string PlainText(const RtfDocument& document);

// PlainText(ReadRtf(rtf)): the agreement where no formatting can be shown (an answer script).
std::string RtfToText(const std::string& rtf);

}  // namespace setup
