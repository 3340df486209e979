/*
 * Keeps records in memory as field maps and serves them through the RecordSource interface. Only
 * one record at a time is parsed into a field table. Its index is remembered in current_, so
 * repeated field reads reparse only when the record changes. It also holds per-field marks and
 * snapshots of edited records. The static rules read numbers with unit suffixes and dates, and
 * turn texts into sort keys.
 */
#include "report/memory_record_source.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "report/numbers.h"

namespace report {

int MemoryRecordSource::parseRecord(int index) {
  for (auto& t : table_) t.clear();
  // Nothing is current until the index is known to be valid; an out-of-range index leaves an empty
  // table.
  current_ = -1;
  if (index < 0 || index >= recordCount()) return kind_;
  for (const auto& [n, text] : records_[static_cast<size_t>(index)])
    if (n >= 0 && n <= kMaxField) table_[static_cast<size_t>(n)] = text.substr(0, 250);
  current_ = index;
  ++parses_;
  return kind_;
}

std::string MemoryRecordSource::getField(int record, int field, size_t maxLength) {
  if (field < 0 || field > kMaxField) return {};
  // Records are numbered from 1 here, but parseRecord takes a 0-based index.
  if (record - 1 != current_) parseRecord(record - 1);
  return table_[static_cast<size_t>(field)].substr(0, maxLength);
}

std::string_view MemoryRecordSource::fieldText(int record, int field) {
  if (field < 0 || field > kMaxField) return {};
  if (record - 1 != current_) parseRecord(record - 1);
  // The view points into the field table and is valid only until the next parse or setField.
  return table_[static_cast<size_t>(field)];
}

std::string MemoryRecordSource::field(int n) const {
  return n >= 0 && n <= kMaxField ? table_[static_cast<size_t>(n)] : std::string();
}

void MemoryRecordSource::setField(int n, const std::string& text) {
  if (n >= 0 && n <= kMaxField) table_[static_cast<size_t>(n)] = text.substr(0, 250);
}

unsigned MemoryRecordSource::fieldMark(int n) const {
  return n >= 0 && n <= kMaxField ? marks_[static_cast<size_t>(n)] : 0;
}

void MemoryRecordSource::setFieldMark(int n, unsigned mark) {
  if (n >= 0 && n <= kMaxField) marks_[static_cast<size_t>(n)] = mark;
}

NumberReading MemoryRecordSource::readNumber(const std::string& text) const { return readNumberText(text); }
double MemoryRecordSource::sortKey(const std::string& text) const { return sortKeyText(text); }

NumberReading MemoryRecordSource::readNumberText(const std::string& input) {
  NumberReading r;
  std::string text = input;
  if (!text.empty() && (text[0] == '<' || text[0] == '>')) text.erase(0, 1);
  text = text.substr(0, 49);
  size_t i = 0;
  // A second '<' or '>' is skipped only for the reading; the decimal count below starts after it.
  if (i < text.size() && (text[i] == '<' || text[i] == '>')) ++i;
  for (auto& c : text)
    if (c == ',') c = '.';
  size_t point = text.find('.', i);
  if (point != std::string::npos)
    for (size_t k = point + 1; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) ++r.decimals;
  while (i < text.size() && text[i] == ' ') ++i;
  double v = 0;
  size_t used = readDouble(std::string_view(text).substr(i), &v);
  // The negated test also rejects NaN. Any failure or magnitude over 1e10 returns a default
  // NumberReading.
  if (used == 0 || !(v <= 1e10 && v >= -1e10)) return NumberReading{};
  size_t k = i;
  while (k < text.size() && ((text[k] >= '0' && text[k] <= '9') || text[k] == '-' || text[k] == '.')) ++k;
  while (k < text.size() && text[k] == ' ') ++k;
  // A unit prefix after the number and spaces scales it. For example, "2,5k" reads 2.5, becomes
  // 2500 with exponentStep 1, and has decimals 1.
  if (k < text.size()) {
    switch (text[k]) {
      case 'm': v *= 0.001, r.exponentStep = -1; break;
      case 'k': v *= 1000, r.exponentStep = 1; break;
      case 'M': v *= 1e6, r.exponentStep = 2; break;
      case 'G': v *= 1e9, r.exponentStep = 3; break;
      default: break;
    }
  }
  r.value = v;
  return r;
}

bool MemoryRecordSource::readDateDays(const std::string& text, double* days) {
  int d, m, y;
  char tail;
  if (std::sscanf(text.c_str(), "%d.%d.%d%c", &d, &m, &y, &tail) < 3) return false;
  if (d < 1 || d > 31 || m < 1 || m > 12) return false;
  // Two-digit years 90..99 and 0..20 are accepted, and four-digit years 1990..2020.
  if (!((y >= 90 && y <= 99) || (y >= 0 && y <= 20) || (y >= 1990 && y <= 2020))) return false;
  // Years 0..20 become 100..120 so they sort after 90..99.
  if (y <= 20) y += 100;
  *days = y * 366.0 + m * 31.0 + d;
  return true;
}

double MemoryRecordSource::sortKeyText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  unsigned lead = 0;
  // The first non-digit byte weighs 1,000,000, so texts sort by that byte first. For "A12":
  // 65·1,000,000 + 12.
  if (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) lead = static_cast<unsigned char>(text[i]);
  while (i < text.size() && !(text[i] >= '0' && text[i] <= '9')) ++i;
  std::string rest = text.substr(i);
  double value = 0;
  if (!readDateDays(rest, &value)) {
    size_t colon = rest.find(':');
    // Only the first ':' and the first ',' become points, so a time like "12:30" reads as 12.30.
    if (colon != std::string::npos) rest[colon] = '.';
    size_t comma = rest.find(',');
    if (comma != std::string::npos) rest[comma] = '.';
    NumberReading n = readNumberText(rest);
    value = n.value == kNoValue ? 0 : n.value;
  }
  return lead * 1000000.0 + value;
}

void MemoryRecordSource::sortRecords(const std::vector<SortKeySpec>& keys) {
  std::vector<std::vector<double>> k(records_.size());
  // Keys are computed once per record; a missing field sorts as the key of an empty text, 0.
  for (size_t r = 0; r < records_.size(); ++r)
    for (const auto& key : keys) {
      auto it = records_[r].find(key.field);
      k[r].push_back(sortKeyText(it == records_[r].end() ? "" : it->second));
    }
  std::vector<size_t> order(records_.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps records with equal keys in their former order. A direction above 0 sorts
  // ascending, otherwise descending.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    for (size_t i = 0; i < keys.size(); ++i)
      if (k[a][i] != k[b][i]) return keys[i].direction > 0 ? k[a][i] < k[b][i] : k[a][i] > k[b][i];
    return false;
  });
  std::vector<Record> sorted;
  for (size_t i : order) sorted.push_back(records_[i]);
  records_ = std::move(sorted);
  // Indices have changed, so the parsed table no longer belongs to any record index.
  current_ = -1;
}

bool MemoryRecordSource::restoreEditedRecord(int index) {
  auto it = edited_.find(index);
  if (it == edited_.end()) return false;
  table_ = it->second.text;
  for (int n = 0; n < kFieldSlots; ++n)
    marks_[static_cast<size_t>(n)] = it->second.marks[static_cast<size_t>(n)] & kMarkValueTest;
  // The record counts as current without a parse, so later field reads use the restored texts.
  current_ = index;
  return true;
}

// A later call for the same index replaces the earlier snapshot.
void MemoryRecordSource::keepEditedRecord(int index) { edited_[index] = Table{table_, marks_}; }

}  // namespace report
