/*
 * Converts the defects list between the record's fields and the dialog's state. The constructor
 * counts a defect as ticked when its field has any text. It joins fields 248 and 249, drops the
 * leading prefix and converts the text to UTF-8. apply writes each ticked defect's text, or an
 * empty string, and hands the further text to splitFurther. splitFurther cleans the text, adds the
 * prefix and splits it over the two fields.
 */
#include "online/defects_list.h"

#include "platform/codepage.h"

namespace online {

namespace {
const std::string& prefix() {
  // The prefix is kept in the ANSI code page because the record stores ANSI text; it is 16 bytes
  // long.
  static const std::string p = ansi("Weitere Mängel: ");
  return p;
}
}  // namespace

const std::array<const char*, 10>& DefectsList::texts() {
  static const std::array<const char*, 10> t = {
      "Gerät kann nicht mehr sicher instandgesetzt werden!",
      "Gerät hat erhebliche sicherheitstechnische Mängel!",
      "Gefahr vor elektrischen Schlag",
      "Warnhinweis (M.-Nr. 3882990) auf Gerätestecker und Hauptschalter geklebt.",
      "Den Anwender über die Gefahren aufgeklärt.",
      "Der Potentialausgleich am Gerät muss angeschlossen werden!",
      "Frequenzumformer mit hohen Ableitsrömen > 15 mA!",
      "Herd oder Backofen oder Kochmulde mit Ableitströmen > 10 mA!",
      "Gerät mit hohen Ableitströmen > 3,5 mA (max. Gesamtleistung 3,5 kW)",
      "Gerät mit hohen Ableitströmen > 1 mA / kW!",
  };
  return t;
}

const std::array<int, 10>& DefectsList::fields() {
  static const std::array<int, 10> f = {240, 241, 242, 243, 244, 334, 335, 336, 337, 338};
  return f;
}

DefectsList::DefectsList(const TestRecord& record) {
  // Any text in the field counts as ticked; it is not compared with the defect text.
  for (size_t i = 0; i < 10; ++i) checked[i] = record.hasText(fields()[i]);
  std::string stored = record.get(248) + record.get(249);
  // rfind at position 0 is a starts-with test, so the prefix is removed only from the front.
  if (stored.rfind(prefix(), 0) == 0) stored.erase(0, prefix().size());
  further = platform::ansiToUtf8(stored);
}

void DefectsList::splitFurther(const std::string& text, std::string* first, std::string* second) {
  std::string clean;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Control characters, CR and LF among them, are dropped.
    if (u < 0x20) continue;
    if (c == ';') c = ',';
    // A blank that follows a blank is skipped, so a run of blanks becomes one.
    if (c == ' ' && !clean.empty() && clean.back() == ' ') continue;
    clean.push_back(c);
  }
  // The limit is 490 minus the 16-byte prefix, so the whole text fits the 250 + 240 characters of
  // the two fields.
  if (clean.size() > kFurtherMax) clean.resize(kFurtherMax);
  // A text made only of blanks stores nothing, not even the prefix.
  std::string whole = clean.find_first_not_of(' ') == std::string::npos ? std::string() : prefix() + clean;
  size_t cut = whole.size() <= 250 ? whole.size() : 250;
  // Field 248 ends at the first blank between index 240 and 249, otherwise at 250. Example: 300
  // bytes with a blank at 245 put 0..244 into field 248 and the rest, starting with that blank,
  // into field 249. Joining the two fields restores the text.
  for (size_t i = 240; i < whole.size() && i < 250; ++i)
    if (whole[i] == ' ') {
      cut = i;
      break;
    }
  *first = whole.substr(0, cut);
  *second = cut < whole.size() ? whole.substr(cut, 250) : std::string();
}

void DefectsList::apply(TestRecord& record) const {
  for (size_t i = 0; i < 10; ++i) record.set(fields()[i], checked[i] ? ansi(texts()[i]) : std::string());
  std::string first, second;
  splitFurther(platform::utf8ToAnsi(further), &first, &second);
  record.set(248, first);
  record.set(249, second);
}

}  // namespace online
