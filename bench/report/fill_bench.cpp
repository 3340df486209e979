// A form with one repeat block filled from 10000 and 100000 records, against copying the same
// number of report bytes; and the peak memory of the process, which must not grow with the
// report beyond the engine's position tables (the records here are made up on the fly and take
// no memory).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "report/company_header.h"
#include "report/form_filler.h"
#include "report/memory_record_source.h"
#include "support/private_folder.h"
#include "ui/headless_host.h"

namespace {

// Records 1..n with an identifier, a date and a measured value, made when asked for.
class GeneratedSource : public report::MemoryRecordSource {
 public:
  explicit GeneratedSource(int n) : MemoryRecordSource(3), n_(n) {}
  int recordCount() const override { return n_; }
  // Overwrites the one held record in place, so memory stays the same for any count: index 0 gives
  // "WZ-000001" and "0,00 Ohm", index 123 gives "WZ-000124" and "0,23 Ohm"; fields 22 and 24 are
  // the same in every record.
  int parseRecord(int index) override {
    current_ = index;
    char id[32], value[32];
    std::snprintf(id, sizeof id, "WZ-%06d", index + 1);
    std::snprintf(value, sizeof value, "0,%02d Ohm", index % 100);
    fields_[27] = id;
    fields_[22] = "04.02.2019";
    fields_[24] = "Bohrmaschine M\xfcller";
    fields_[30] = value;
    return 3;
  }
  int currentRecord() const override { return current_; }
  // Record numbers here start at 1 while indexes start at 0, so record 5 is index 4; it parses
  // again only when that index is not the one held. A field outside 0..kMaxField gives an empty
  // string.
  std::string getField(int record, int field, size_t maxLength) override {
    if (record - 1 != current_) parseRecord(record - 1);
    return field >= 0 && field <= report::kMaxField ? fields_[static_cast<size_t>(field)].substr(0, maxLength) : "";
  }
  // Reads the held record as it stands and never parses.
  std::string field(int n) const override { return n >= 0 && n <= report::kMaxField ? fields_[static_cast<size_t>(n)] : ""; }

 private:
  int n_;
  // -1 matches no record, so the first getField always parses.
  int current_ = -1;
  std::array<std::string, report::kFieldSlots> fields_;
};

// The placeholders name fields 24, 27, 22 and 30, the ones parseRecord fills.
const char* kForm =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20{\\v ##V701}{\\b Pr\\'fcfprotokoll}\\par\r\n"
    "{\\v ##B}Ger\\'e4t: {\\v #@(24,40)}{\\b Bezeichnung}{\\v @#}\\tab Id: {\\v #@(27,20)}XXXXXXXX{\\v @#}\\par\r\n"
    "Datum: {\\v #@(22,10)}TT.MM.JJJJ\\tab N\\'e4chste: {\\v #@(DF22,12)}TT.MM.JJJJ\\tab RPE: {\\v "
    "#@(30,15+)}XXXX\\par\r\n{\\v ##C}Summe RPE: {\\v #@(<F30,2)}XXXXXXXX\\par\r\n}";

const std::string& folder() { return benchsupport::privateFolder("tnv_fill_bench"); }

// On Linux ru_maxrss is in kilobytes and is the process's peak so far, so it never falls between
// calls.
long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_FillRepeatBlock(benchmark::State& state) {
  static ui::HeadlessHost host({}, nullptr);
  ui::setHost(&host);
  std::string form = folder() + "/form.frm", report = folder() + "/form.rtf";
  platform::writeFileAtomic(form, kForm);
  report::CompanyHeader header;
  GeneratedSource source(static_cast<int>(state.range(0)));
  report::FillRequest request;
  request.templatePath = form;
  request.reportPath = report;
  request.header = &header;
  request.systemDateFormat = "dd.MM.yyyy";
  // The peak before the fills; because the peak only rises, the 100000-record run counts only
  // growth beyond what earlier runs reached.
  long before = peakKilobytes();
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    if (!report::FillReport(source, request)) state.SkipWithError("fill failed");
    // Size of the last report written, 0 when the file is missing.
    bytes = platform::fileSize(report).value_or(0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["report_bytes"] = static_cast<double>(bytes);
  state.counters["peak_kB"] = static_cast<double>(peakKilobytes());
  state.counters["peak_growth_kB"] = static_cast<double>(peakKilobytes() - before);
}

// Copying the report's bytes through the same kind of buffered file writes.
void BM_CopyReportBytes(benchmark::State& state) {
  // Copies the report left by the fill registered just before it; with no report the size is 0 and
  // nothing is copied.
  std::string from = folder() + "/form.rtf", to = folder() + "/copy.rtf";
  std::uint64_t bytes = platform::fileSize(from).value_or(0);
  for (auto _ : state) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    char buffer[10000];
    size_t n;
    while (in && out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
    if (in) std::fclose(in);
    if (out) std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["report_bytes"] = static_cast<double>(bytes);
}

}  // namespace

// Registration order pairs each fill with a copy of that fill's report, so these four lines must
// stay in this order.
BENCHMARK(BM_FillRepeatBlock)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyReportBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRepeatBlock)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyReportBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
