// The field producers: after Parse record has put a record into the field table, the producer of
// its data kind writes the texts that templates want (pass marks, verdicts, protection classes,
// labels of the measurements performed, numbers without units, quotients) into further fields of
// the same record.
#pragma once
#include <ctime>
#include <string_view>

#include "data/data_model.h"
#include "data/field_table.h"

namespace report::producers {

// What producers need beyond the record itself.
struct ProducerContext {
  bool luxatorMode = false;     // the program runs the guided LUXATOR 5 test (setting pmode 1)
  bool printWithPower = false;  // the guided test's answer to "Drucken mit Leistung ?"
  bool barcodes = false;        // setting BARCODES: the identifier check of the 0701 records
  std::tm today{};              // for the LUXATOR 5 protocol's date
};

// Installation circuits.
void ProduceKalo0100S(data::FieldTable& fields);       // kind 0
void ProduceKaloC(data::FieldTable& fields);           // kind 1, default layout
void ProduceKaloHeaderCarry(data::FieldTable& fields); // kind 1, versions 4 and 5
void ProduceKaloVersion3(data::FieldTable& fields);    // kind 1, version 3 (the model-C reader's files)
void ProduceKalo204(data::FieldTable& fields);         // kind 9

// Appliances.
void ProduceAppliance(data::FieldTable& fields);       // kinds 2 to 7 and 10 to 14
void ProduceLx5(data::FieldTable& fields, const ProducerContext& context);  // kind 8
void ProduceDoranex4(data::FieldTable& fields);        // kind 15
// The identifier check of the setting BARCODES: an identifier of 23 characters whose characters
// 22 and 23 repeat its characters 9 and 10 is split into field 27 and field 51; any other one is
// marked with "! " and field 51 becomes "-".
void CheckIdentifier(data::FieldTable& fields);

// Runs the producer of the record's kind and the kind's extras (the dispatch table).
void RunProducers(data::FieldTable& fields, const data::ParsedRecord& record, std::string_view version,
                  const ProducerContext& context);

// Whether RunProducers may write the field into a record of that kind and file version: a sort
// by fields no producer writes reads them without parsing each record whole.
bool ProducersMayWrite(const data::ParsedRecord& record, std::string_view version, int field,
                       const ProducerContext& context);

// The context of this program run: the settings, the guided test's answer and today's date.
ProducerContext CurrentContext();
// The guided test remembers the answer to "Drucken mit Leistung ?" for the protocol's form.
void SetPrintWithPower(bool yes);

// Installs RunProducers as the data model's producer hook, so that Parse record runs them for
// every parse except a plain fill.
void InstallFieldProducers();

}  // namespace report::producers
