#pragma once
// The legal time of the issuing company's state, in which an NF-e states
// when it was issued. Brazil has kept no daylight saving since 2019: Acre is
// at -05:00; Amazonas, Mato Grosso, Mato Grosso do Sul, Rondônia and Roraima
// at -04:00; the other states at -03:00. Two states keep a second zone for
// part of their land (western Amazonas at -05:00, Fernando de Noronha in
// Pernambuco at -02:00); a company there names it in its own setting.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::invoices {

// "-03:00" and the like. `configured` (the company's own setting) counts only
// when it is one of the state's zones, or when `uf` names no state and it is
// an offset; otherwise the state's main zone. Empty when neither gives one.
std::string stateUtcOffset(std::string_view uf, std::string_view configured);

// The wall clock of an offset ("-03:00") at an instant.
Timestamp wallClock(std::chrono::sys_seconds instant, std::string_view offset);

}  // namespace lumenar::invoices
