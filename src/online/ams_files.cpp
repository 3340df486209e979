/*
 * Writes one result file per order into the AMS exchange folder and reads the current order file
 * that AMS leaves there. WriteAmsOrderFile first makes the order number in the record usable as a
 * file name. It then builds a text of entries, each ended by ";" and CR LF: a status code,
 * labelled identity lines, measurement groups as value/limit/result triples, and the remarks.
 * ReadAmsCurrentOrder reads the whole file and splits it into lines. For each known key it finds,
 * the filtered text after the key goes into a record field and its dialog control. Both functions
 * take their folder from amsFolder.
 */
#include "online/ams_files.h"

#include <cerrno>
#include <fstream>

#include "app/messages.h"
#include "app/msgbox.h"
#include "online/test_data_file.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace online {

// The subfolder is appended directly, so dataFolder has to end with a separator for the result to
// lie below it.
std::string amsFolder(const std::string& dataFolder) { return dataFolder + "AMS/VDE/"; }

int WriteAmsOrderFile(TestRecord& record, const std::string& remarks, const std::string& folder) {
  // The folder is created before the write. The result of makeDirs is not checked; a failure shows
  // up as the write error below.
  platform::makeDirs(folder);
  // The cleaned order number is stored back so that the record and the file name agree.
  std::string order = record.get(217);
  replaceUnsafeNameChars(order);
  record.set(217, order);
  std::string path = folder + order + ".vde";

  const bool ok = record.get(159) == "OK";
  // The code is 1 for a passed full test, 0 for a failed full test, 2 for a passed partial test
  // and 3 for a failed partial test (field 327 marks a partial test). Example: result "OK" with
  // 327 set gives "2;".
  int code = record.hasText(327) ? (ok ? 2 : 3) : (ok ? 1 : 0);
  std::string text = format("%d;\r\n", code);
  text += "Ergebnis:" + record.get(159) + ";\r\n";
  text += "Auftrags-Nr.:" + record.get(217) + ";\r\n";
  text += "Fabr.-Nr.:" + record.get(27) + ";\r\n";
  text += "Typ:" + record.get(211) + ";\r\n";
  // Field 275 is preferred when it has text; otherwise field 274 is used.
  text += ansi("Prüfgeräteadressen:") + record.get(record.hasText(275) ? 275 : 274) + ";\r\n";
  text += ansi("Prüfer:") + record.get(208) + ";\r\n";
  text += "Datum:" + record.get(22) + ";\r\n";
  text += "Messwerte/Grenzwerte:";
  struct Group {
    const char* name;
    int value, limit, result;
  };
  static const Group kGroups[] = {{"Rsl", 3, 4, 151},        {"Iea", 11, 12, 154}, {"RisoB", 261, 262, 263},
                                  {"IeaB", 264, 265, 266},   {"Ia", 13, 14, 155},  {"Idiff", 19, 20, 157}};
  auto orDash = [&](int f) { return record.hasText(f) ? record.get(f) : std::string("-"); };
  for (const auto& g : kGroups) {
    // A group is left out only when both its value and its limit are empty. Example: value "0.12
    // Ohm", no limit, result "OK" gives " Rsl:0.12 Ohm/-/OK".
    if (!record.hasText(g.value) && !record.hasText(g.limit)) continue;
    text += std::string("\r\n ") + g.name + ":" + orDash(g.value) + "/" + orDash(g.limit) + "/" + orDash(g.result);
  }
  text += ";\r\n";
  std::string comments = remarks;
  // Every entry ends at ";", so semicolons in the remarks are turned into commas to keep the
  // entries apart.
  for (char& c : comments)
    if (c == ';') c = ',';
  text += "Kommentare:\r\n" + comments + ";";

  if (!platform::writeFileAtomic(path, text)) {
    app::MsgBox(app::kMbError, msg::kCannotWrite, platform::ansiToUtf8(path).c_str());
    return 0;
  }
  return 1;
}

namespace {

// Keeps ASCII letters and digits, blank, "-", "." and ",", and the Windows-1252 letters. It drops
// everything else, ";" and "=" among them.
bool isKeptChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == ' ' || c == '-' || c == '.' || c == ',') return true;
  // Letters of Windows-1252 (umlauts and the like).
  return (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C ||
         c == 0x9E || c == 0x9F;
}

}  // namespace

int ReadAmsCurrentOrder(GuidedTestState& dlg, const std::string& folder) {
  std::string path = folder + "CurrentOrder.vde";
  // errno is reset so that the value read after a failed read does not come from an earlier call.
  errno = 0;
  auto bytes = platform::readFile(path);
  if (!bytes) {
    // errno is saved before the message box, which may change it.
    int err = errno;
    app::MsgBox(app::kMbError, "Die Datei '%s' kann nicht gelesen werden.\n%s", platform::ansiToUtf8(path).c_str(),
                platform::systemErrorText(err).c_str());
    return 0;
  }
  struct Key {
    const char* key;
    int field;
    int control;
  };
  static const Key kKeys[] = {{"O.NO_INT=", 217, 1369}, {"O.PRODDESCR=", 211, 1367}, {"O.SERIALNO=", 27, 1301}};
  bool found = false;
  size_t pos = 0;
  const std::string& all = *bytes;
  // A line longer than 99 bytes is cut, and its rest is read as the next line. Example: 150 bytes
  // give the pieces 0..98 and 99..149.
  while (pos < all.size()) {
    // A line ends at LF, at CR, or after 99 bytes.
    size_t end = pos;
    while (end < all.size() && end - pos < 99 && all[end] != '\n' && all[end] != '\r') ++end;
    std::string line = all.substr(pos, end - pos);
    pos = end;
    // Only one line-end byte is consumed here, so CR LF leaves an empty line in between, and that
    // line matches no key.
    if (pos < all.size() && (all[pos] == '\n' || all[pos] == '\r')) ++pos;
    for (const Key& k : kKeys) {
      // A key may appear anywhere in the line. When a key appears in more than one line, the last
      // one wins.
      size_t at = line.find(k.key);
      if (at == std::string::npos) continue;
      std::string value;
      for (char c : line.substr(at + std::string(k.key).size()))
        if (isKeptChar(static_cast<unsigned char>(c)) && value.size() < 248) value += c;
      dlg.record.set(k.field, value);
      dlg.setText(k.control, platform::ansiToUtf8(value));
      found = true;
    }
  }
  // The result is 1 as soon as any key was seen, even when the value after it was empty.
  return found ? 1 : 0;
}

}  // namespace online
