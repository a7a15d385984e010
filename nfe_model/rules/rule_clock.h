#pragma once
// The one clock of the business rules: the program's wall clock unless a test sets
// another. The date rules compare the NF-e's dates with it.
#include <chrono>
#include <functional>
#include <string_view>

namespace lumenar::nfe {

using RelogioRegras = std::function<std::chrono::system_clock::time_point()>;

std::chrono::system_clock::time_point AgoraRegras();
// An empty clock restores the system clock.
void DefinirRelogioRegras(RelogioRegras relogio);

// Now on the wall clock of this workstation, and today's date there.
std::chrono::local_seconds AgoraLocalRegras();
std::chrono::local_days HojeRegras();
// A date (or the date of a date-time) of the NF-e as a local moment at midnight.
std::chrono::local_seconds InicioDoDiaNFe(std::string_view data);
// A date-time of layout 3.10 ("2024-03-05T14:07:09-03:00") as an instant, its
// offset honoured; another form raises the time-text failure.
std::chrono::sys_seconds InstanteNFe(std::string_view dataHora);

}  // namespace lumenar::nfe
