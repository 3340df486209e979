// The value test's field table: seven groups of entries, one group per family of data kinds. Each
// entry ties a dialog control to a field: how the field is shown (text, edit box, list, combo box
// with a word list), which setting remembers its default, and which field it is copied from.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace report::valuetest {

enum class EntryKind : int {
  Text = 0,      // the field's text, shown
  Edit = 1,      // an edit box
  List = 2,      // a list box of the word list
  Combo = 3,     // a combo box: a word from the list or a typed text
  ReadOnly = 4,  // a read-only edit box
};

// A word of a list: the text stored in the field and the text shown (the stored one when empty).
struct Word {
  std::string stored;
  std::string shown;
  const std::string& display() const { return shown.empty() ? stored : shown; }
};
using WordList = std::vector<Word>;
inline constexpr size_t kMaxWords = 100;

struct Entry {
  int control = 0;
  int field = 0;
  EntryKind kind = EntryKind::Text;
  WordList words;             // kinds List and Combo
  std::string label;          // UTF-8; empty for the second and third control of a row
  std::string defaultKey;     // the setting that remembers the value; empty: none
  int sourceField = 0;        // the field the value is copied from; 0: none
};

// The groups and the dialogs that show them.
enum Group : int {
  kInstallation = 0,       // kinds 0 and 1: dialog 3000
  kApplianceUser = 1,      // kinds 3, 4, 5, 8: dialog 3200
  kApplianceVersion4 = 2,  // kinds 3, 4, 5, 8 with version "4.": 3200
  kDoranex4User = 3,       // kind 15: 3200
  kMedicalUser = 4,        // kinds 2, 6, 7, 10 to 14: 3200
  kKaloCVersion4 = 5,      // kind 1 version 4: dialog 3001
  kKaloCVersion5 = 6,      // kind 1 version 5: dialog 3002
};
inline constexpr int kGroupCount = 7;
inline constexpr int kMaxEntries = 30;

// The Auto button of every value test dialog.
inline constexpr int kAutoButton = 3003;
// Controls the dialog logic treats specially.
inline constexpr int kPlaceControl = 3005;   // "Ort/Anlageteil:"
inline constexpr int kFuseControl = 3009;    // fuse type
inline constexpr int kRatingControl = 3010;  // rated current
inline constexpr int kIntervalControl = 3212;  // "Prüfintervall"

struct GroupTable {
  int group = 0;
  int dialog = 0;           // 3000, 3001, 3002, 3200
  std::string title;        // "VDE0100 Tabelle", "Anwenderdaten"
  std::string autoText;     // "Auto-Prüfung" or "Auto"
  std::vector<Entry> entries;
};

// The word lists of the installation groups' combo boxes, as read from "VT100STR." at start.
struct InstallationWords {
  std::vector<std::string> places, cableTypes, conductorCounts, crossSections;  // "O", "A", "Z", "Q"
};

// The fuse types and the ratings the installation dialog offers.
const WordList& FuseTypes();
const WordList& Ratings();

// The table of a group, with the installation groups' word lists taken from words.
GroupTable MakeGroupTable(int group, const InstallationWords& words);
// The same with the word lists of this program run (the session's).
GroupTable GroupTableOf(int group);
// A group's entries without word lists, made once: what the field preparation and the limit check
// need on every parse.
const GroupTable& GroupLayout(int group);

// The group that serves a record: by the data kind and the file's version; kind 1 by its layout
// (kaloVersion 4 or 5 from Parse record). -1 when the kind has no value test.
int GroupFor(int kind, std::string_view version, int kaloVersion);

}  // namespace report::valuetest
