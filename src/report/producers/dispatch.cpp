// Which producer a record gets, and its installation as the data model's producer hook.
#include "app/settings.h"
#include "data/data_kind.h"
#include "platform/clock.h"
#include "report/producers/producers.h"
#include "report/producers/toolkit.h"

namespace report::producers {
namespace {

bool g_printWithPower = false;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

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

void SetPrintWithPower(bool yes) { g_printWithPower = yes; }

ProducerContext CurrentContext() {
  ProducerContext c;
  c.luxatorMode = app::settings().pmode == 1;
  c.printWithPower = g_printWithPower;
  c.barcodes = app::settings().barcodes != 0;
  c.today = platform::clock().localTime();
  return c;
}

void InstallFieldProducers() {
  data::setProducerHook([](data::DataModel& model, const data::ParsedRecord& record) {
    RunProducers(model.fields(), record, model.version(), CurrentContext());
  });
}

}  // namespace report::producers
