#pragma once
// The protest days a bank's collection manual accepts for a slip protested in
// calendar days, the only kind the remittance writes (code 1 with the
// portfolio's "Dias Protesto"; 0 writes "do not protest"). Banco do Brasil
// takes 6 to 29, 35 or 40 days; Sicredi at least 3 (3 and 4 it counts as
// working days), within the field's two digits. Other banks' manuals give no
// range beyond the field's width, which their writers check.
#include <cstdint>
#include <string>
#include <string_view>

namespace lumenar::finance::slips {

// What the bank accepts ("o Banco do Brasil aceita de 6 a 29, 35 ou 40 dias
// corridos, ou 0 para não protestar"), when days is outside it; empty when the bank takes days (0 is always taken) or its
// manual gives no range.
std::string protestDaysOutside(std::string_view bank, std::int64_t days);

}  // namespace lumenar::finance::slips
