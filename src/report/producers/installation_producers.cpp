// The installation testers' records (KALORIN 0100S and KALORIN C): their fields are moved or
// copied into the slots 101..128 that the 0100 report forms name.
#include "report/producers/producers.h"
#include "report/producers/toolkit.h"

namespace report::producers {

void ProduceKalo0100S(data::FieldTable& table) {
  Fields f(table);
  for (int i = 0; i < 4; ++i) f.copy(101 + i, 1 + i);
  for (int i = 0; i < 7; ++i) f.copy(105 + i, 6 + i);
  for (int i = 0; i < 6; ++i) f.copy(112 + i, 15 + i);
  for (int n : {118, 119, 120, 124, 125, 127}) f.clear(n);
  for (int i = 0; i < 3; ++i) f.copy(121 + i, 23 + i);
  f.copy(126, 26);
  f.copy(128, 13);
  f.copy(129, 22);
}

void ProduceKaloC(data::FieldTable& table) {
  Fields f(table);
  for (int i = 1; i <= 27; ++i) f.copy(100 + i, i);
  // The line's short-circuit current from the mains voltage and the line impedance.
  if (f.isTrue(11) && f.isTrue(7)) f.set(128, divide(f.view(7), f.view(11)));
}

void ProduceKaloHeaderCarry(data::FieldTable& table) {
  // Versions 4 and 5 keep the circuit's data in 1..27 or in 101..127, depending on the firmware:
  // each half fills the other where that one is empty.
  Fields f(table);
  for (int i = 1; i <= 27; ++i) {
    std::string low = trim(f.view(i)), high = trim(f.view(100 + i));
    f.set(i, low);
    f.set(100 + i, high);
    if (low.empty() && !high.empty()) f.set(i, high);
    else if (high.empty() && !low.empty()) f.set(100 + i, low);
  }
}

void ProduceKaloVersion3(data::FieldTable& table) {
  // The model-C reader writes item k's values as fields 10k+1...; they are rebuilt in the older
  // layout in 301..400 and then moved to where the 0100 forms expect them.
  Fields f(table);
  auto numberOf = [&](int to, int from) { f.set(to, numberPart(f.view(from))); };

  // 1. The RCD's rated current and its type letters: "30mA A" gives "30mA" and " A".
  for (int from : {31, 41}) {
    std::string text = f.get(from);
    if (text.size() >= 3) {
      f.set(302, text.substr(0, text.size() - 2));
      f.set(301, text.substr(text.size() - 2));
    }
  }
  // 2. Date, time and name; the measured values without their units.
  for (int i = 0; i < 6; ++i) f.copy(321 + i, 1 + i);
  const int numbers[][2] = {{330, 11}, {331, 12}, {307, 13}, {308, 14}, {309, 21}, {310, 22},
                            {303, 32}, {317, 33}, {315, 34}, {304, 35}, {306, 42}};
  for (const auto& [to, from] : numbers) numberOf(to, from);
  for (int i = 0; i < 7; ++i) f.copy(350 + i, 37 + 10 * i);  // the items' texts
  if (f.isTrue(51)) {
    numberOf(315, 51);
    f.copy(350, 57);
  }
  numberOf(332, 52);
  f.copy(329, 61);
  if (f.startsWith(87, "N")) {
    numberOf(318, 81);
    numberOf(319, 82);
  } else {
    numberOf(312, 81);
    numberOf(313, 82);
  }
  numberOf(334, 83);
  numberOf(336, 91);
  numberOf(335, 92);
  numberOf(314, 93);
  for (int i = 0; i <= 5; ++i) {
    numberOf(337 + 2 * i, 101 + 10 * i);
    numberOf(338 + 2 * i, 102 + 10 * i);
  }
  numberOf(302, 302);
  // 3. The older layout moves to 101..199 and 1..99.
  for (int i = 301; i <= 399; ++i) {
    std::string text = f.get(i);
    f.set(i - 200, text);
    f.set(i - 300, text);
    f.clear(i);
  }
  // 4. The place of the circuit as one text, and the values the forms read from 313..317.
  f.set(400, f.get(124) + "." + f.get(125) + "." + f.get(126));
  numberOf(316, 130);
  numberOf(317, 131);
  numberOf(313, 136);
  numberOf(314, 135);
}

}  // namespace report::producers
