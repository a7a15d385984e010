#pragma once
// The one clock of the business rules: the system clock unless a test sets
// another. The date rules compare the NF-e's dates with it.
#include <chrono>
#include <functional>

namespace lumenar::nfe {

using RelogioRegras = std::function<std::chrono::system_clock::time_point()>;

std::chrono::system_clock::time_point AgoraRegras();
// An empty clock restores the system clock.
void DefinirRelogioRegras(RelogioRegras relogio);

}  // namespace lumenar::nfe
