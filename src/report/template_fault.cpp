/*
 * Builds the message shown for a bad template. FaultMessage formats a head with the path and
 * position, shortens the path with ShortenPathInMessage and trims it with cutChars. It then adds
 * FaultText's wording and, when a source is given, the template bytes around the position, read
 * back through the source's seek and get and turned into UTF-8 by OemToUtf8.
 */
#include "report/template_fault.h"

#include <cstdio>

#include "app/messages.h"
#include "platform/codepage.h"

namespace report {
namespace {

// Code page 850, bytes 0x80..0xFF, as Unicode code points.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Cuts UTF-8 text to at most n characters.
std::string cutChars(const std::string& text, size_t n) {
  // Only lead bytes are counted; 10xxxxxx continuation bytes are skipped. The text is cut before
  // the lead byte of character n+1, so for n = 2, "aäb" becomes the three bytes of "aä".
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == n) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string OemToUtf8(const std::string& oem) {
  std::string out;
  // Bytes below 0x80 stay as their own code points; the others index the table at c - 0x80.
  for (unsigned char c : oem) platform::appendUtf8(out, c < 0x80 ? c : kCp850[c - 0x80]);
  return out;
}

std::string FaultText(int number) {
  switch (number) {
    case 1: return "Einige Gruppen ##/#@ sind unzulässig gemischt. Bitte Font dazwischen wechseln.";
    case 2: return "#@-@#-Feld Definitions Feher";
    case 3: return "Keine ##C-Gruppe nach dem letzten ##P/##S";
    case 4: return "Kein ##S nach ##P";
    case 5: return "Falsche Dateiposition für ##B Kennzeichnung (intern)";
    case 6: return "Keine ##C Gruppe nach dem letzten ##B-Block";
    case 7: return "Kein Inkrementierzeichen '+' im ##B-Block";
    case 8: return "Unzulässiges Sortierblock-Endezeichen";
    case 9: return "Zu viele Blöcke zu sortieren (>500)";
    case 10: return "Unzulässiges Sortieranfangszeichen";
    case 11: return "Sortierfelddefinition wurde wiederholt";
    case 12: return "Sortierblock nicht geschlossen";
    case 13: return "Unzulässige Anzahl von Sortierfeldern (1-10 zulässig)";
    case 14: return "Einige Sortierfelder befinden sich nicht in den Sorierblöcken";
    case 15: return "Seitenumbruch innerhalb des Sortierblockes";
    case 16: return "##B-Kennzeichen innerhalb des Sortierblockes";
    case 17: return "##C-Kennzeichen innerhalb des Sortierblockes";
    case 18: return "#@(R ohne  ##R oder vor dem nächsten @+";
    // Numbers with no text here, such as 19 to 22, 98 or 133 in the fault list, come out as "E19",
    // "E98" and so on.
    default: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "E%ld", static_cast<long>(number));
      return buf;
    }
  }
}

std::string ShortenPathInMessage(const std::string& text) {
  // The part from after the last ":\" through the last backslash is dropped. With no further
  // backslash, last equals first and the text is returned unchanged.
  size_t colon = text.rfind(":\\");
  if (colon != std::string::npos) {
    size_t first = colon + 1;
    size_t last = text.rfind('\\');
    if (last > first) return text.substr(0, first) + text.substr(last + 1);
    return text;
  }
  // Everything from the first slash through the last one is dropped; with a single slash, only
  // that slash goes.
  size_t first = text.find('/');
  size_t last = text.rfind('/');
  if (first == std::string::npos) return text;
  return text.substr(0, first) + text.substr(last + 1);
}

std::string FaultMessage(const std::string& templatePath, std::int64_t position, int number,
                         TemplateSource* templateBytes) {
  char head[600];
  std::snprintf(head, sizeof head, msg::kInvalidDataFile, templatePath.c_str(), static_cast<long>(position));
  std::string text = cutChars(ShortenPathInMessage(head), 70) + "\n" + FaultText(number);
  if (!templateBytes) return text;
  text = cutChars(text, 120);
  // The excerpt starts up to 50 bytes before the position. For position 200 it reads bytes 150 to
  // 249, with the line break before byte 200; for position 30 it reads from byte 0. The source is
  // left after the last byte read.
  std::int64_t from = position > 50 ? position - 50 : 0;
  std::string excerpt;
  if (templateBytes->seek(from)) {
    excerpt = "\n\n\"";
    for (std::int64_t at = from; at < from + 100; ++at) {
      if (at == position) excerpt += "\n";
      int c = templateBytes->get();
      if (c < 0) break;
      // Control bytes become spaces. The quotes and breaks added here are ASCII, so OemToUtf8
      // leaves them as they are.
      excerpt.push_back(static_cast<char>(c < 0x20 ? ' ' : c));
    }
    excerpt += "\"";
  }
  return text + OemToUtf8(excerpt);
}

}  // namespace report
