#include "report/valuetest/prepare_fields.h"

#include <vector>

#include "app/settings.h"
#include "data/data_model.h"

namespace report::valuetest {
namespace {

std::string trimmed(std::string s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

// Copy mode for one entry.
void copyFromSource(data::FieldTable& fields, int field, int sourceField) {
  const std::string_view source = fields.get(sourceField);
  if (source.empty()) return;
  fields.set(field, source == "-" ? std::string_view() : source);  // the table moves bytes within itself
}

// The entries of each group that have a source field, in the group's order: copy mode runs after
// every parse, and the group's entries (word lists, labels, keys) are far larger than these pairs.
struct SourceCopy {
  int field, sourceField;
};
const std::vector<SourceCopy>& sourceCopies(int group) {
  static const std::vector<std::vector<SourceCopy>> kCopies = [] {
    std::vector<std::vector<SourceCopy>> all(kGroupCount);
    for (int g = 0; g < kGroupCount; ++g)
      for (const Entry& e : GroupLayout(g).entries)
        if (e.sourceField > 0) all[static_cast<size_t>(g)].push_back({e.field, e.sourceField});
    return all;
  }();
  return kCopies[static_cast<size_t>(group)];
}

}  // namespace

void PrepareFields(const GroupTable& group, data::FieldTable& fields, PrepareMode mode) {
  for (const Entry& e : group.entries) {
    if (mode == PrepareMode::Copy) {
      if (e.sourceField > 0) copyFromSource(fields, e.field, e.sourceField);
    } else {
      if (!fields.isEmpty(e.field)) continue;
      if (!e.defaultKey.empty())
        fields.set(e.field, trimmed(app::MyReadProfileStr(app::kSection, e.defaultKey, 250, false)));
      if (e.control == kIntervalControl && fields.isEmpty(e.field)) fields.set(e.field, "24");
    }
  }
}

bool CopyWritesField(const data::ParsedRecord& record, std::string_view version, int field) {
  if (app::settings().pmode == 1) return false;
  int group = GroupFor(record.kind, version, record.kaloVersion);
  if (group < 0) return false;
  for (const SourceCopy& c : sourceCopies(group))
    if (c.field == field) return true;
  return false;
}

void InstallFieldPreparation() {
  data::setValueTestHook(
      [](data::DataModel& model, const data::ParsedRecord& record) {
        if (app::settings().pmode == 1) return;  // the guided test keeps its own fields
        int group = GroupFor(record.kind, model.version(), record.kaloVersion);
        if (group < 0) return;
        for (const SourceCopy& c : sourceCopies(group)) copyFromSource(model.fields(), c.field, c.sourceField);
      },
      CopyWritesField);
}

}  // namespace report::valuetest
