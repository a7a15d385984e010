/*
 * Builds the instalment texts of a print from numbered header columns. Each line pairs a slot's
 * date with its amount; the same lines feed several lists that differ in their heading, and a
 * longer run of slots feeds the one-line text.
 */
#include "sales/pedido/due_texts.h"

#include <cstdio>

#include "platform/base/number_format.h"
#include "sales/pedido/band_rules.h"

namespace lumenar::sales::pedido {
namespace {

constexpr const char* kDueMask = "#,###,##0.00;-#,###,##0.00";

// Pads the number to two digits, so "VC" and 3 give "VC03". The buffer holds seven characters plus
// the terminator.
std::string slot(const char* prefix, int n) {
  char name[8];
  std::snprintf(name, sizeof name, "%s%02d", prefix, n);
  return name;
}

std::string dueLine(const PrintRow& header, int n) {
  // A slot without a usable date still prints its amount, after a leading blank.
  const std::optional<Date> due = date(header, slot("VC", n));
  return (due ? toBr(*due) : std::string()) + " " + formatWithMask(kDueMask, number(header, slot("VL", n)));
}

}  // namespace

DueTexts dueTexts(const PrintRow& header, const std::string& condition) {
  DueTexts t;
  std::vector<std::string> lines;
  for (int n = 1; n <= 3; ++n)
    if (n == 1 || !number(header, slot("VL", n)).isZero()) lines.push_back(dueLine(header, n));
  t.lvccup.push_back("Previsão de Vencimentos");
  t.lvccup2.push_back(condition);
  t.lvccup5c.push_back(condition);
  for (const std::string& l : lines) {
    t.lvccup.push_back(l);
    t.lvccup2.push_back(l);
    t.lvccuptxt.push_back(l);
  }
  // Each entry brings its own " - ", so the text has a dash between the last instalment and the
  // condition.
  for (int n = 1; n <= 25; ++n)
    if (n == 1 || !number(header, slot("VL", n)).isZero()) t.vcto += dueLine(header, n) + " - ";
  t.vcto += " " + condition;
  return t;
}

std::string memoText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace lumenar::sales::pedido
