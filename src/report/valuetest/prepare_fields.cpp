#include "report/valuetest/prepare_fields.h"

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

}  // namespace

void PrepareFields(const GroupTable& group, data::FieldTable& fields, PrepareMode mode) {
  for (const Entry& e : group.entries) {
    if (mode == PrepareMode::Copy) {
      if (e.sourceField <= 0) continue;
      std::string source(fields.get(e.sourceField));
      if (source.empty()) continue;
      fields.set(e.field, source == "-" ? "" : source);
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
  for (const Entry& e : GroupLayout(group).entries)
    if (e.sourceField > 0 && e.field == field) return true;
  return false;
}

void InstallFieldPreparation() {
  data::setValueTestHook(
      [](data::DataModel& model, const data::ParsedRecord& record) {
        if (app::settings().pmode == 1) return;  // the guided test keeps its own fields
        int group = GroupFor(record.kind, model.version(), record.kaloVersion);
        if (group < 0) return;
        PrepareFields(GroupLayout(group), model.fields(), PrepareMode::Copy);
      },
      CopyWritesField);
}

}  // namespace report::valuetest
