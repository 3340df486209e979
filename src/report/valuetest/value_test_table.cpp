/*
 * Builds the entry tables of the value-test groups: which control shows which field, how it is
 * edited, its word list, label, remembered default key and source field. MakeGroupTable picks the
 * dialog id, title, Auto text and entries of a group. GroupTableOf fills the installation word
 * lists from the session's current lists on each call. GroupLayout caches one table per group with
 * empty lists, which is enough where only fields, keys and sources are read. GroupFor maps a
 * record kind, file version and tester version to a group, or to -1 when the kind has none.
 */
#include "report/valuetest/value_test_table.h"

#include "app/session.h"

namespace report::valuetest {
namespace {

// Texts beyond kMaxWords are dropped, and each word gets an empty second text.
WordList wordsOf(const std::vector<std::string>& texts) {
  WordList out;
  for (const auto& t : texts)
    if (out.size() < kMaxWords) out.push_back({t, ""});
  return out;
}

// substr clamps the length, so a version shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The rows of the installation circuit: the same in the groups 0, 5 and 6; in 5 and 6 the
// tester has judged the values itself, so everything but the place is only shown.
std::vector<Entry> installationEntries(const InstallationWords& words, bool testerJudged) {
  // In the tester-judged groups the combo and edit rows turn into Text; accept still writes them
  // back in those groups.
  const EntryKind combo = testerJudged ? EntryKind::Text : EntryKind::Combo;
  const EntryKind edit = testerJudged ? EntryKind::Text : EntryKind::Edit;
  // The vector's order, not the control number, sets the order of the button-box summary and of
  // write-back; rows with an empty label hold the second value of the row before them.
  std::vector<Entry> e = {
      {3004, 126, EntryKind::Text, {}, "Str.-kreis Nr:", "", 0},
      {3005, 501, testerJudged ? EntryKind::Edit : EntryKind::Combo, wordsOf(words.places), "Ort/Anlageteil:", "", 0},
      {3006, 502, combo, wordsOf(words.cableTypes), "Art:", "", 0},
      {3007, 503, combo, wordsOf(words.conductorCounts), "Leiteranzahl:", "", 0},
      {3008, 504, combo, wordsOf(words.crossSections), "Querschnitt [mm\xc2\xb2]:", "", 0},
      {3009, 505, combo, FuseTypes(), "Art/Charakteristik:", "", 0},
      {3010, 506, combo, Ratings(), "In [A]:", "", 0},
      {3011, 109, EntryKind::Text, {}, "Rschl [Ohm], Ik [A]:", "", 0},
      {3012, 110, EntryKind::Text, {}, "", "", 0},
      {3013, 111, EntryKind::Text, {}, "Ri [Ohm], Ik [A]:", "", 0},
      {3014, 128, EntryKind::Text, {}, "", "", 0},
      {3015, 112, EntryKind::Text, {}, "Riso [Ohm], U [V]:", "", 0},
      {3016, 113, EntryKind::Text, {}, "", "", 0},
      {3019, 507, edit, {}, "In [A], Art, UL<[V]:", "", 0},
      {3017, 101, EntryKind::Text, {}, "", "", 0},
      {3018, 117, EntryKind::Text, {}, "", "", 0},
      {3020, 102, EntryKind::Text, {}, "Idn [A], Uidn [V]:", "", 0},
      {3021, 103, EntryKind::Text, {}, "", "", 0},
      {3022, 106, EntryKind::Text, {}, "Id [A], Uid [V]:", "", 0},
      {3023, 105, EntryKind::Text, {}, "", "", 0},
      {3024, 104, EntryKind::Text, {}, "ta [s]:", "", 0},
      {3025, 107, EntryKind::Text, {}, "Un [V], fn [Hz]:", "", 0},
      {3026, 108, EntryKind::Text, {}, "", "", 0},
      {3212, 201, EntryKind::Edit, {}, "Pr\xc3\xbc" "fintervall", "F100_PPERIOD", 201},
  };
  return e;
}

// The user data of an appliance. medical: the fields of the medical and 0751 records (57..64);
// allKeys: every entry remembers its default and has its source field, else only the order number
// and the test interval.
std::vector<Entry> applianceEntries(bool medical, bool allKeys) {
  // field is used for ordinary appliances and medicalField for medical records; source is the
  // field that copy mode reads.
  struct Row {
    int control;
    const char* label;
    int field, medicalField;
    const char* key;
    int source;
  };
  static const Row kRows[] = {
      {3201, "Auftrag Nummer", 51, 301, "F700_AUFTRAG", 301},
      {3202, "Kundennummer", 50, 302, "F700_KNUMMER", 302},
      {3203, "Kundenname", 28, 61, "F700_KNAME", 303},
      {3204, "Stra\xc3\x9f" "e", 29, 62, "F700_STRASSE", 304},
      {3205, "Postleitzahl", 30, 63, "F700_POST", 305},
      {3206, "Ort", 31, 64, "F700_ORT", 306},
      {3207, "Ger\xc3\xa4" "teart", 24, 57, "F700_GART", 307},
      {3208, "Hersteller", 25, 58, "F700_HRSTL", 308},
      {3209, "Type / Modell", 26, 59, "F700_TYPE", 309},
      {3210, "Schutzklasse", 110, 110, "F700_SCHKL", 310},
      {3211, "ID-Nummer", 27, 60, "F700_IDN", 311},
      {3212, "Pr\xc3\xbc" "fintervall", 312, 312, "F700_PPERIOD", 312},
  };
  std::vector<Entry> out;
  for (const Row& r : kRows) {
    // Without allKeys only the order number (3201) and the test interval keep their key and
    // source; the others get an empty key and source 0, so defaults mode skips them and write-back
    // writes them into their own field.
    const bool keyed = allKeys || r.control == 3201 || r.control == kIntervalControl;
    // For example, "Kundenname" goes to field 28, or to field 61 in a medical record.
    out.push_back({r.control, medical ? r.medicalField : r.field, EntryKind::Edit, {}, r.label,
                   keyed ? r.key : "", keyed ? r.source : 0});
  }
  return out;
}

}  // namespace

const WordList& FuseTypes() {
  // Stored text first, shown text second; the form compares fields with the stored text, and word
  // 2 ("B") is its preselection.
  static const WordList kFuses = {{"gL5", "gL/gG/gM 5s"},           {"gL04", "gL/gG/gM 0,4s"},
                                  {"B", "B/E (L) <0,2s/0,4s"},      {"C", "C (G/U) <0,2s/0,4s"},
                                  {"D", "D <0,2s/0,4s"},            {"K", "K <0,1s"}};
  return kFuses;
}

const WordList& Ratings() {
  static const WordList kRatings = [] {
    WordList w;
    // The same ratings as kRatingsA, in the same order; word 5 ("10") is the form's preselection.
    for (const char* r : {"2", "3", "4", "6", "8", "10", "13", "16", "20", "25", "32", "35", "40", "50", "63", "80",
                          "100", "125", "160"})
      w.push_back({r, ""});
    return w;
  }();
  return kRatings;
}

GroupTable MakeGroupTable(int group, const InstallationWords& words) {
  GroupTable t;
  t.group = group;
  // The three installation groups share title and Auto text and differ only in dialog id and in
  // whether the tester judged the values.
  const std::string installationTitle = "VDE0100 Tabelle";
  switch (group) {
    case kInstallation:
      t = {group, 3000, installationTitle, "Auto-Pr\xc3\xbc" "fung", installationEntries(words, false)};
      break;
    case kKaloCVersion4:
      t = {group, 3001, installationTitle, "Auto-Pr\xc3\xbc" "fung", installationEntries(words, true)};
      break;
    case kKaloCVersion5:
      t = {group, 3002, installationTitle, "Auto-Pr\xc3\xbc" "fung", installationEntries(words, true)};
      break;
    case kApplianceUser:
      t = {group, 3200, "Anwenderdaten", "Auto", applianceEntries(false, true)};
      break;
    case kApplianceVersion4:
    case kDoranex4User:
      t = {group, 3200, "Anwenderdaten", "Auto", applianceEntries(false, false)};
      break;
    case kMedicalUser:
      t = {group, 3200, "Anwenderdaten", "Auto", applianceEntries(true, true)};
      break;
    // Any other group keeps only its number and gets no entries and no dialog id.
    default:
      break;
  }
  return t;
}

GroupTable GroupTableOf(int group) {
  const app::ValueTestWordLists& lists = app::session().wordLists;
  return MakeGroupTable(group, InstallationWords{lists.O, lists.A, lists.Z, lists.Q});
}

const GroupTable& GroupLayout(int group) {
  static const std::vector<GroupTable> kLayouts = [] {
    std::vector<GroupTable> t;
    // The word lists are empty here, so combo boxes have no words in these layouts.
    for (int g = 0; g < kGroupCount; ++g) t.push_back(MakeGroupTable(g, InstallationWords{}));
    return t;
  }();
  static const GroupTable kNone;
  // An out-of-range group gets an empty table, so loops over its entries do nothing.
  return group >= 0 && group < kGroupCount ? kLayouts[static_cast<size_t>(group)] : kNone;
}

int GroupFor(int kind, std::string_view version, int kaloVersion) {
  switch (kind) {
    case 0:
      return kInstallation;
    case 1:
      // Kind 1 goes to its own group for tester version 4 or 5; any other version is checked like
      // kind 0.
      return kaloVersion == 4 ? kKaloCVersion4 : kaloVersion == 5 ? kKaloCVersion5 : kInstallation;
    case 3:
    case 4:
    case 5:
    case 8:
      // A version "4.1" gives kApplianceVersion4; "14.0" does not start with "4." and gives
      // kApplianceUser.
      return startsWith(version, "4.") ? kApplianceVersion4 : kApplianceUser;
    case 15:
      return kDoranex4User;
    case 2:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
      return kMedicalUser;
    // Kind 9 and every kind not listed have no value test.
    default:
      return -1;
  }
}

}  // namespace report::valuetest
