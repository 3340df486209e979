// The DORANEX and MIRALEX appliance testers' records. Field 2 carries the tester's record header,
// a string of hexadecimal byte pairs: which tests were done (byte 101), which did not apply (102),
// which measurements failed (103), which inspections failed (104), the standard and the rated
// value (106) and the protection class (114). From it and the measured values come the texts of
// the 0701-0702 and medical forms.
#include "report/producers/producers.h"
#include "report/producers/toolkit.h"

namespace report::producers {
namespace {

constexpr int kHeader = 2;
constexpr int kStandard = 99;
constexpr int kScratch = 98;  // the measurement a result depends on, as the forms may show it

// Header bytes.
constexpr int kMeasured = 100;      // measurements performed
constexpr int kDone = 101;          // tests done
constexpr int kNotApplicable = 102;
constexpr int kMeasureFailed = 103;
constexpr int kTestFailed = 104;
constexpr int kMarks = 105;
constexpr int kStandardByte = 106;
constexpr int kExtraFailed = 112;
constexpr int kClassByte = 114;
constexpr int kAppliedPart = 115;

class ApplianceProducer {
 public:
  explicit ApplianceProducer(data::FieldTable& table) : f_(table) {}

  void run() {
    if (f_.hasText(kHeader)) {
      headerBytes();
      readFlagBytes();
      standard();
      identifier();
      if (standardIs("0701")) olderLayout();
      protectionClass();
      ratedValue();
      inspectionResults();
      if (!standardHas("751")) measurementLabels();
      measurementResults();
      units();
    }
    f_.set(179, "DORANEX");
  }

 private:
  bool standardIs(std::string_view s) const { return f_.equals(kStandard, s); }
  bool standardHas(std::string_view s) const { return f_.contains(kStandard, s); }
  // The flag bytes are read some seventy times a record, and no step after the first writes their
  // fields: each is read as a hexadecimal number once, after step 1.
  void readFlagBytes() {
    for (int n : {kMeasured, kDone, kNotApplicable, kMeasureFailed, kTestFailed, kMarks, kStandardByte, kExtraFailed})
      flags_[n - kMeasured] = hexValue(f_.view(n));
  }
  // Field n (one of the flag bytes above) read as a hexadecimal number.
  unsigned long flagByte(int n) const { return flags_[n - kMeasured]; }
  bool bit(int n, unsigned long mask) const { return (flagByte(n) & mask) != 0; }
  // "F" when the bit is set, "OK" when clear.
  void byBit(int result, int n, unsigned long mask) { f_.failedWhen(result, bit(n, mask)); }
  // The result depends on measurement m having text: "F"/"OK" by the bit, else empty.
  void byBitWhenMeasured(int result, int m, int n, unsigned long mask) {
    f_.copy(kScratch, m);
    if (f_.hasText(m)) byBit(result, n, mask);
    else f_.clear(result);
  }

  // 1. The header's byte pairs into 100..107, and 108, 109, 112..115 from a long header.
  void headerBytes() {
    const std::string_view header = f_.view(kHeader);  // the pairs go to fields 100 to 115
    for (int i = 0; i < 8; ++i) f_.set(100 + i, pairAt(header, i + 1));
    if (header.size() >= 26) {
      f_.set(108, pairAt(header, 9));
      f_.set(109, pairAt(header, 10));
      for (int i = 0; i < 4; ++i) f_.set(112 + i, pairAt(header, 13 + i));
    }
  }

  // 2. The standard the appliance was tested after.
  void standard() {
    if (f_.view(kHeader).size() == 16) {
      f_.set(kStandard, "701");
    } else {
      static const struct {
        char c;
        const char* standard;
      } kByFirstCharacter[] = {{'6', "751"}, {'7', "601"}, {'8', "FT"},  {'9', "1010"},
                               {'A', "700"}, {'B', "805"}, {'C', "BS"}, {'D', "60974"}};
      const std::string_view c = charAt(f_.view(kStandardByte), 1);
      for (const auto& s : kByFirstCharacter)
        if (!c.empty() && c[0] == s.c) f_.set(kStandard, s.standard);
    }
    if (!f_.hasText(kStandard)) f_.set(kStandard, "0701");
    if (!f_.isTrue(55)) f_.copy(55, 5);
  }

  // 3. The identifier, and whether the appliance is of protection class III.
  void identifier() {
    if (standardIs("0701")) {
      if (f_.hasText(60)) f_.copy(27, 60);
      else if (f_.hasText(3)) f_.copy(27, 3);
    } else if (f_.hasText(3) && (!f_.hasText(60) || f_.startsWith(60, "@"))) {
      f_.copy(60, 3);
    }
    classThree_ = f_.equals(kClassByte, "07") || f_.equals(kClassByte, "09") || f_.equals(kClassByte, "0A");
  }

  // 4. Records of the older 0701 layout move into the common one.
  void olderLayout() {
    f_.copy(54, 5);
    f_.copy(23, 6);
    for (int i = 0; i < 8; ++i) f_.copy(3 + i, 7 + i);
    f_.copy(80, 15);
    f_.copy(81, 16);
    f_.copy(11, 21);
    f_.copy(12, 22);
    f_.copy(15, 19);
    f_.copy(16, 20);
    f_.limitCheck(15, 16, 256, LimitKind::Maximum);
    f_.limitCheck(17, 18, 257, LimitKind::Maximum);
    f_.copy(19, 80);
    f_.copy(20, 81);
    f_.copy(13, 29);
    f_.copy(14, 30);
    if (f_.isTrue(56)) f_.copy(23, 56);
    for (int i = 0; i < 3; ++i) f_.copy(24 + i, 57 + i);
    for (int i = 0; i < 14; ++i) f_.copy(28 + i, 61 + i);
    f_.copy(22, f_.isTrue(55) ? 55 : 54);
    for (int n = 50; n <= 56; ++n) f_.clear(n);
    for (int n = 60; n <= 63; ++n) f_.clear(n);
    for (int n = 67; n <= 97; ++n) f_.clear(n);
  }

  // 5. Protection class: from the class byte when byte 106 is "50", else from the tests done.
  void protectionClass() {
    f_.clear(110);
    if (f_.equals(kStandardByte, "50")) {
      static const struct {
        const char* code;
        const char* cls;
      } kClasses[] = {{"05", "I"}, {"06", "II"}, {"07", "III"}, {"08", "I+II"}, {"09", "I+III"}, {"0A", "II+III"}};
      for (const auto& c : kClasses)
        if (f_.equals(kClassByte, c.code)) f_.set(110, c.cls);
    }
    if (!f_.hasText(110)) {
      f_.set(110, "II");
      if (bit(kDone, 1)) f_.set(110, "I");
      if (bit(kDone, 2)) f_.set(110, "III");
    }
  }

  // 6. Rated value, and for medical standards the type of the applied part.
  void ratedValue() {
    if (standardIs("701")) {
      f_.set(111, bit(kDone, 16) ? "240" : "-");
    } else {
      static const struct {
        unsigned long value;
        const char* text;
      } kRated[] = {{0x10, "1"}, {0x20, "200"}, {0x30, "240"}, {0x40, "260"}};
      for (const auto& r : kRated)
        if ((flagByte(kStandardByte) & 0xF0) == r.value) f_.set(111, r.text);
      if (bit(kNotApplicable, 128)) f_.set(111, f_.get(111) + " BF");
      if (bit(kDone, 4)) f_.set(111, f_.get(111) + " CF");
    }
    if (standardIs("601") || standardIs("751") || standardIs("60974")) {
      const std::string_view part = f_.view(kAppliedPart);
      f_.set(111, sameNumber(part, "1") ? "B" : sameNumber(part, "2") ? "BF" : sameNumber(part, "3") ? "CF" : "");
    }
  }

  // 7. The inspections' results from the flag bytes.
  void inspectionResults() {
    const bool notApplicable = bit(kNotApplicable, 1);
    if (bit(kDone, 1) && !notApplicable) byBit(120, kTestFailed, 1);
    else f_.set(120, kNotTested);
    const struct {
      int field;
      unsigned long mask;
    } kInspections[] = {{121, 2}, {122, 4}, {123, 8}, {124, 16}, {127, 32}};
    for (const auto& i : kInspections) {
      if (notApplicable) f_.set(i.field, kNotTested);
      else byBit(i.field, kTestFailed, i.mask);
    }
    f_.clear(126);
    if (notApplicable) {
      f_.set(125, kNotTested);
    } else if (bit(kTestFailed, 0x3F)) {
      f_.set(125, kFailed);
      f_.set(126, kOne);
    } else {
      f_.set(125, kOk);
    }
  }

  // 8. Which measurements were made, with their labels, values and limits.
  void measurementLabels() {
    const bool protective = bit(kDone, 1);
    f_.set(130, protective ? "Schutzleiter (Ohm)" : "");
    if (protective) {
      f_.copy(131, 3);
      f_.copy(132, 4);
      const bool failed = bit(kMeasureFailed, 1);
      f_.set(133, failed ? "" : kOk);
      f_.set(160, failed ? kOne : "");
    } else {
      for (int n : {131, 132, 133, 160}) f_.clear(n);
    }
    f_.set(134, protective ? "" : kOk);

    const bool insulation = bit(kMeasured, 2);
    f_.set(135, insulation ? "Isolationswiderstand (MOhm)" : "");
    if (insulation) {
      f_.copy(136, 7);
      f_.copy(137, 8);
      f_.set(138, bit(kMeasureFailed, 2) ? "" : kOk);
    }
    f_.set(139, bit(kDone, 16) && !bit(kNotApplicable, 4) ? kOk : "");
    if (bit(kMeasured, 1) && bit(kNotApplicable, 4)) {
      f_.set(135, "Diff. Schutzleiterwid.");
      f_.copy(136, 5);
      f_.copy(137, 6);
      f_.set(138, kOk);
    }

    for (int n = 140; n <= 149; ++n) f_.clear(n);
    const struct {
      unsigned long mask;
      const char* label;
      int value, limit;
    } kLeakage[] = {{4, "Ersatzableitstrom (mA)", 11, 12},
                    {8, "Sondenstrom (mA)", 13, 14},
                    {16, "Kleinspannung (V)", 15, 16},
                    {32, "Differenzstrom (mA)", 19, 20}};
    for (const auto& l : kLeakage) {
      if (!bit(kMeasured, l.mask)) continue;
      f_.set(140, l.label);
      f_.copy(141, l.value);
      f_.copy(142, l.limit);
      if (!bit(kMeasureFailed, l.mask)) f_.set(143, kOk);
    }
  }

  // 9. The results of the single measurements and the overall verdict.
  void measurementResults() {
    f_.set(161, bit(kMeasureFailed, 0x7E) ? kOne : "");
    f_.clear(150);
    f_.clear(162);
    if (bit(kMeasured, 64)) {
      byBit(150, kTestFailed, 128);
      if (bit(kTestFailed, 128)) f_.set(162, kOne);
    }
    f_.set(164, kOne);
    if (standardIs("0701")) f_.set(kStandard, "701");
    const bool is701 = standardIs("701");

    // Protective conductor.
    f_.copy(kScratch, is701 ? 3 : 7);
    if (bit(kDone, 1) && f_.hasText(kScratch)) byBit(151, kMeasureFailed, 1);
    else f_.clear(151);

    // Insulation.
    if (standardHas("751")) {
      if (f_.hasText(31)) byBit(152, kMeasured, 4);
      else f_.clear(152);
    } else {
      f_.copy(kScratch, is701 ? 5 : 9);
      if (bit(kDone, 0x11) && f_.hasText(kScratch)) byBit(152, kMeasureFailed, 1);
      else f_.clear(152);
    }

    byBitWhenMeasured(153, is701 ? 7 : 11, kMeasureFailed, 2);

    // Protection class III: the safety extra-low voltage values.
    if (standardHas("701") && classThree_) {
      f_.copy(230, 43);
      f_.copy(231, 44);
      f_.copy(233, 45);
      f_.copy(234, 46);
      if (f_.hasText(43)) byBit(232, kDone, 8);
      else f_.clear(232);
      if (f_.hasText(45)) byBit(235, kDone, 16);
      else f_.clear(235);
    } else if (standardIs("60974")) {
      if (f_.hasText(45)) byBit(323, kDone, 8);
      else f_.clear(323);
      if (f_.hasText(43)) byBit(324, kDone, 16);
      else f_.clear(324);
    }

    const int leakage = standardHas("701") ? 11 : standardHas("751") || standardHas("700") ? 21 : 25;
    byBitWhenMeasured(154, leakage, kMeasureFailed, 4);
    byBitWhenMeasured(155, is701 ? 13 : 29, kMeasureFailed, 8);

    f_.clear(156);
    if (standardHas("701")) {
      if (f_.hasText(15)) byBit(156, kMeasureFailed, 16);
    } else if (standardHas("60974")) {
      if (f_.hasText(17) || f_.hasText(19)) byBit(156, kMeasureFailed, 16);
    } else if (standardHas("751") || standardHas("700")) {
      if (f_.hasText(23)) byBit(156, kMeasured, 32);
      if (f_.hasText(33)) byBit(325, kMeasureFailed, 16);
      if (f_.hasText(37)) byBit(326, kMeasured, 8);
    } else if (f_.hasText(33)) {
      byBit(156, kMeasureFailed, 16);
    }

    byBitWhenMeasured(157, is701 ? 19 : 15, kMeasureFailed, 32);

    if (f_.hasText(41)) byBit(165, kMeasureFailed, 64);
    else f_.clear(165);

    if (f_.hasText(49)) {
      byBit(166, kExtraFailed, 1);
      f_.set(167, bit(kExtraFailed, 1) ? kOne : "");
    } else {
      f_.clear(166);
    }

    // Fields 9 and 10 as "%lf" reads them: a comma ends the number.
    f_.clear(177);
    f_.clear(178);
    auto value = leadingNumber(f_.view(9)), limit = leadingNumber(f_.view(10));
    if (value && limit) {
      if (*value < *limit - 0.00001) {
        f_.set(177, kFailed);
        f_.set(178, kOne);
      } else {
        f_.set(177, kOk);
      }
    }

    byBit(159, kMeasureFailed, 128);
    f_.set(163, bit(kMeasureFailed, 128) ? kOne : "");

    f_.set(169, bit(kMarks, 0xDF) ? kCrossed : kNotTested);
    const unsigned long kMarkBits[] = {1, 2, 4, 8, 16, 64, 128};
    for (int i = 0; i < 7; ++i) f_.set(170 + i, bit(kMarks, kMarkBits[i]) ? kCrossed : kNotTested);
  }

  // 10. Power, current and energy values get their units: "2500." becomes "2500W".
  void units() {
    for (int n = 200; n <= 209; ++n) {
      std::string_view v = f_.view(n);
      if (v.empty() || v.size() >= 20) continue;
      char last = v.back();
      if (!((last >= '0' && last <= '9') || last == '.')) continue;
      if (last == '.') v.remove_suffix(1);
      const std::string_view unit = n == 200 ? "W" : n == 202 ? "A" : n == 203 ? "kWh" : "";
      char text[24];
      v.copy(text, v.size());
      unit.copy(text + v.size(), unit.size());
      f_.set(n, std::string_view(text, v.size() + unit.size()));
    }
  }

  Fields f_;
  bool classThree_ = false;
  unsigned long flags_[kExtraFailed - kMeasured + 1] = {};  // the flag bytes by field number - 100
};

}  // namespace

void ProduceAppliance(data::FieldTable& table) { ApplianceProducer(table).run(); }

}  // namespace report::producers
