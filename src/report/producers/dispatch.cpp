// Which producer a record gets, which fields it may write, and its installation as the data
// model's producer hook.
#include "app/settings.h"
#include "data/data_kind.h"
#include "platform/clock.h"
#include "report/producers/producers.h"
#include "report/producers/toolkit.h"

namespace report::producers {
namespace {

bool g_printWithPower = false;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// What the settings decide; the rest of the context is the run's.
ProducerContext settingsContext() {
  ProducerContext c;
  c.luxatorMode = app::settings().pmode == 1;
  c.barcodes = app::settings().barcodes != 0;
  return c;
}

// The settings, the guided test's answer and, when asked for, today's date.
ProducerContext runContext(bool withDate) {
  ProducerContext c = settingsContext();
  c.printWithPower = g_printWithPower;
  if (withDate) c.today = platform::clock().localTime();
  return c;
}

}  // namespace

void RunProducers(data::FieldTable& fields, const data::ParsedRecord& record, std::string_view version,
                  const ProducerContext& context) {
  const bool version4 = startsWith(version, "4.");
  switch (record.kind) {
    case data::kKalo0100S:
      ProduceKalo0100S(fields);
      break;
    case data::kKaloC:
      if (record.kaloVersion == 3) ProduceKaloVersion3(fields);
      else if (record.kaloVersion == 4 || record.kaloVersion == 5) ProduceKaloHeaderCarry(fields);
      else ProduceKaloC(fields);
      break;
    case data::kDoranex0700:
    case data::kDoranex0751:
      ProduceAppliance(fields);
      break;
    case data::kDoranex0701:
    case data::kDoranex0701_0702:
      if (version4) break;
      ProduceAppliance(fields);
      if (context.barcodes) CheckIdentifier(fields);
      break;
    case data::kDoranex0702:
      if (version4) break;
      ProduceAppliance(fields);
      if (fields.get(99) == "0701" || fields.get(99) == "701") fields.set(99, "702");
      break;
    case data::kDoranex601:
    case data::kDoranex601Iec1010:
    case data::kDoranex60335:
    case data::kDoranex60950:
    case data::kDoranex601Bs:
    case data::kDoranexQvnW: {
      ProduceAppliance(fields);
      // The tester's own "@" numbers are no identifiers: the automatic number takes their place.
      const int id = data::identifierField(record.kind);
      if (fields.get(id).substr(0, 1) == "@") fields.set(id, "");
      break;
    }
    case data::kLx5:
      ProduceLx5(fields, context);
      break;
    case data::kKalo204:
      ProduceKalo204(fields);
      break;
    case data::kDoranex4:
      ProduceDoranex4(fields);
      break;
    default:
      break;
  }
}

bool ProducersMayWrite(const data::ParsedRecord& record, std::string_view version, int field,
                       const ProducerContext& context) {
  // Each case names what its producer writes (or more, never less). The appliance producer may
  // write any field: a record of the older 0701 layout moves its whole data block. The circuits'
  // producers keep to 101 and above except where a layout moves its data down, the LUXATOR 5's to
  // 126 and above apart from its "@" suffixes. The producers' test holds them to this table.
  const bool version4 = startsWith(version, "4.");
  auto from = [field](int first) { return field >= first && field <= kLastProducerField; };
  switch (record.kind) {
    case data::kKalo0100S:
      return field >= 101 && field <= 129;
    case data::kKaloC:
      if (record.kaloVersion == 3) return from(kFirstProducerField);
      if (record.kaloVersion == 4 || record.kaloVersion == 5)
        return (field >= 1 && field <= 27) || (field >= 101 && field <= 127);
      return field >= 101 && field <= 128;
    case data::kDoranex0701:
    case data::kDoranex0701_0702:
    case data::kDoranex0702:
      return !version4 && from(kFirstProducerField);
    case data::kDoranex0700:
    case data::kDoranex0751:
    case data::kDoranex601:
    case data::kDoranex601Iec1010:
    case data::kDoranex60335:
    case data::kDoranex60950:
    case data::kDoranex601Bs:
    case data::kDoranexQvnW:
      return from(kFirstProducerField);
    case data::kLx5:
      if (!context.luxatorMode)
        for (int n : {3, 5, 7, 9, 13, 19})
          if (field == n) return true;
      return from(126);
    case data::kKalo204:
      return field >= 101 && field <= 156;  // the results and, for a failed check, copies of its values
    case data::kDoranex4:
      return from(126);
    default:
      return false;
  }
}

void SetPrintWithPower(bool yes) { g_printWithPower = yes; }

ProducerContext CurrentContext() { return runContext(true); }

void InstallFieldProducers() {
  data::setProducerHook(
      [](data::DataModel& model, const data::ParsedRecord& record) {
        // Only the guided test's LUXATOR 5 protocol shows today's date: the clock is not read for
        // every record parsed.
        const ProducerContext c = runContext(record.kind == data::kLx5 && app::settings().pmode == 1);
        RunProducers(model.fields(), record, model.version(), c);
      },
      [](const data::ParsedRecord& record, std::string_view version, int field) {
        return ProducersMayWrite(record, version, field, settingsContext());
      });
}

}  // namespace report::producers
