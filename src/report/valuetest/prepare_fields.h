// Prepare fields: the value test's fields of a record are filled before anyone sees them. After
// every parse they take the values of their source fields (copy mode); before the value test
// shows a record, empty ones take the defaults remembered in the settings (defaults mode).
#pragma once
#include <string_view>

#include "data/data_model.h"
#include "data/field_table.h"
#include "report/valuetest/value_test_table.h"

namespace report::valuetest {

enum class PrepareMode { Copy, Defaults };

// Copy mode: an entry's field takes the text of its source field when that has text; a source
// field holding "-" (written back for an empty value) empties it instead.
// Defaults mode: an empty field with a default key takes that setting (at most 249 characters,
// trimmed); the test interval (3212) is "24" months when it is still empty.
void PrepareFields(const GroupTable& group, data::FieldTable& fields, PrepareMode mode);

// Whether copy mode writes the field in a record of that kind and version: the fields of the
// record's group that have a source field (none in the LUXATOR 5 mode).
bool CopyWritesField(const data::ParsedRecord& record, std::string_view version, int field);

// The data model's value-test hook: copy mode after the producers of every parse, for the group
// of the record's kind (not in the LUXATOR 5 mode).
void InstallFieldPreparation();

}  // namespace report::valuetest
