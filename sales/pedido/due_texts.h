#pragma once
// The due-date texts of a confirmation print: the instalment lists the order
// layouts show, built from the header's slots VC01..VC25 / VL01..VL25 and the
// payment condition's name.
#include <string>
#include <vector>

#include "sales/confirm/order_print.h"

namespace lumenar::sales::pedido {

struct DueTexts {
  std::vector<std::string> lvccup;     // "Previsão de Vencimentos", instalments 1-3
  std::vector<std::string> lvccup2;    // the condition's name, instalments 1-3 (lvccup5 the same)
  std::vector<std::string> lvccup5c;   // the condition's name
  std::vector<std::string> lvccuptxt;  // instalments 1-3
  std::string vcto;                    // every instalment on one line, then the condition (vcto01, vcto03)
};

// Instalment 1 always; 2 and 3 only with an amount; the one-line text takes
// every later instalment up to 25 with an amount.
DueTexts dueTexts(const PrintRow& header, const std::string& condition);

// Lines joined for a memo.
std::string memoText(const std::vector<std::string>& lines);

}  // namespace lumenar::sales::pedido
