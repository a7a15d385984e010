#pragma once
// The forms of the PIS and COFINS groups, chosen by the CST, and the template
// each form is written with. The base layout knows four codes in four forms;
// from layout 2.00 on, 33 codes choose among the same forms.
#include <string_view>

namespace lumenar::nfe {

enum class FormaPisCofins { nenhuma, aliquota, quantidade, naoTributado, outras };

// 01, 02 rate; 03 quantity; 04 to 09 untaxed; 99 other; anything else none.
FormaPisCofins FormaPisCofinsBase(std::string_view cst);
// 01, 02 rate; 03 quantity; 04 to 09 untaxed; 49, 50 to 56, 60 to 67, 70 to
// 75, 98 and 99 other; anything else none. Codes are compared exactly.
FormaPisCofins FormaPisCofins33(std::string_view cst);
// Layout 1.10's last package: the 33-code table without 05 (anything else none).
FormaPisCofins FormaPisCofins32(std::string_view cst);

// The template of the form (placeholders of part Q, or S), empty for none.
std::string_view ModeloPIS(FormaPisCofins forma);
std::string_view ModeloCOFINS(FormaPisCofins forma);

}  // namespace lumenar::nfe
