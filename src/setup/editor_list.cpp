/*
 * Chooses the word processor to propose by scanning the class view's keys. Each key name is sorted
 * by a case-insensitive prefix into Word, WordPad or Writer, and a key counts only when it has a
 * non-empty open command. A Word match clears the list and closes every kind. A Writer match
 * clears it and closes Writer and WordPad. A WordPad match closes only WordPad, so a later Writer
 * or Word still replaces it.
 */
#include "setup/editor_list.h"

#include <strings.h>

#include <cstring>

#include "app/dumplog.h"
#include "platform/doc_classes.h"

namespace setup {
namespace {

// The kinds' values index the open array; kNone marks a name that matched no prefix.
enum Kind { kWord = 0, kWordPad = 1, kWriter = 2, kNone = -1 };

// The class key names of each kind, matched as name prefixes without regard to case.
const std::vector<const char*>& prefixesOf(Kind k) {
  static const std::vector<const char*> word = {"Word.Document", "application/msword",
                                                "application/vnd.openxmlformats-officedocument.wordprocessingml"};
  static const std::vector<const char*> wordPad = {"Wordpad.Document", "application/rtf", "text/rtf"};
  static const std::vector<const char*> writer = {"opendocument.WriterDocument", "application/vnd.oasis.opendocument.text"};
  // kindOf never passes kNone, so every kind other than Word and WordPad gets Writer's prefixes.
  return k == kWord ? word : k == kWordPad ? wordPad : writer;
}

Kind kindOf(const std::string& name) {
  for (Kind k : {kWord, kWordPad, kWriter})
    for (const char* p : prefixesOf(k))
      if (::strncasecmp(name.c_str(), p, std::strlen(p)) == 0) return k;
  return kNone;
}

}  // namespace

void InitEditorList(Installation& inst, const platform::ClassView& classes) {
  app::Log("InitEditorList..\r\n");
  inst.editors.clear();
  inst.editorSelection = 0;
  bool open[3] = {true, true, true};
  auto keys = classes.keys();
  for (std::size_t index = 0; index < keys.size(); ++index) {
    // The scan stops once every kind is closed, since no later key can change the choice.
    if (!open[kWord] && !open[kWordPad] && !open[kWriter]) break;
    const auto& key = keys[index];
    Kind kind = kindOf(key.name);
    // Keys of a kind that is already closed are skipped before their command is read.
    if (kind == kNone || !open[kind]) continue;
    app::Log("RegEnumKey(%d)=<%s>\r\n", static_cast<int>(index), key.name.c_str());
    app::Log("RegQueryValue1(%s)\r\n", key.name.c_str());
    auto command = classes.value(key, "shell\\open\\command");
    if (!command || command->empty()) {
      app::Log("RegQueryValue1=err\r\n");
      continue;
    }
    app::Log("RegQueryValue1=<%s>\r\n", command->c_str());
    if (kind == kWord) {
      inst.editors.clear();
      open[kWord] = open[kWordPad] = open[kWriter] = false;
    } else if (kind == kWriter) {
      inst.editors.clear();
      open[kWriter] = open[kWordPad] = false;
    } else {
      open[kWordPad] = false;
    }
    // The shown name starts as the key name and is replaced by the key's default value when that
    // is non-empty.
    EditorEntry entry{key.name, key.name};
    app::Log("RegQueryValue2(%s)\r\n", key.name.c_str());
    if (auto shown = classes.value(key, ""); shown && !shown->empty()) {
      entry.shown = *shown;
      app::Log("LB_ADDSTRING szBuff3=<%s>\r\n", shown->c_str());
    } else {
      app::Log("LB_ADDSTRING EditKeyName=<%s>\r\n", key.name.c_str());
    }
    inst.editors.push_back(entry);
    if (inst.editors.size() >= 10) break;
    app::Log("EditKeyNum++ = %d\r\n", static_cast<int>(inst.editors.size()));
  }
  app::Log("InitEditorList end\r\n");
}

}  // namespace setup
