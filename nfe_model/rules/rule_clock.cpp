#include "nfe_model/rules/rule_clock.h"

namespace lumenar::nfe {
namespace {

RelogioRegras& relogio() {
  static RelogioRegras atual;
  return atual;
}

}  // namespace

std::chrono::system_clock::time_point AgoraRegras() {
  return relogio() ? relogio()() : std::chrono::system_clock::now();
}

void DefinirRelogioRegras(RelogioRegras novo) { relogio() = std::move(novo); }

}  // namespace lumenar::nfe
