#pragma once
// The protest days each bank's collection manual accepts, for each layout the
// remittance writes, for a slip protested in days after its due date (the
// remittance writes the bank's protest code or instruction with the
// portfolio's "Dias Protesto"; 0 writes "do not protest"). Where a manual
// gives no range, the file's two-digit field bounds the days.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumenar::finance::slips {

// What the bank accepts in that layout ("o Banco do Brasil aceita de 6 a 29,
// 35 ou 40 dias corridos, ou 0 para não protestar"), when days is outside it;
// empty when the days serve (0 always does) or the program writes no file of
// that layout for the bank.
std::string protestDaysOutside(std::string_view bank, std::string_view layout, std::int64_t days);

}  // namespace lumenar::finance::slips
