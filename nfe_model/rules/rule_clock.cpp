/*
 * Supplies the current time to the date rules and turns NF-e date texts into comparable moments.
 * Local results and true instants have different types, so the compiler stops a rule from mixing
 * them.
 */
#include "nfe_model/rules/rule_clock.h"

#include <ctime>
#include <string>

#include "nfe_model/date_texts.h"
#include "platform/base/datetime.h"

namespace lumenar::nfe {
namespace {

RelogioRegras& relogio() {
  static RelogioRegras atual;
  return atual;
}

}  // namespace

std::chrono::system_clock::time_point AgoraRegras() {
  // An empty std::function tests false, which selects the wall clock.
  return relogio() ? relogio()() : wallClockNow();
}

void DefinirRelogioRegras(RelogioRegras novo) { relogio() = std::move(novo); }

using namespace std::chrono;

local_seconds AgoraLocalRegras() {
  const std::time_t agora = system_clock::to_time_t(AgoraRegras());
  std::tm local{};
  localtime_r(&agora, &local);
  // The UTC count is shifted by the zone's offset: 14:00 UTC at -03:00 becomes 11:00 local.
  return local_seconds{seconds{agora + local.tm_gmtoff}};
}

local_days HojeRegras() { return floor<days>(AgoraLocalRegras()); }

local_seconds InicioDoDiaNFe(std::string_view data) {
  return local_days{sys_days{DataNFeToDate(data)}.time_since_epoch()};
}

sys_seconds InstanteNFe(std::string_view dataHora) {
  const std::string hora = StrToHoraNFe(dataHora);  // raises for any other form
  const sys_seconds meiaNoite{sys_days{DataNFeToDate(dataHora)}};
  const seconds noDia = hours{std::stoi(hora.substr(0, 2))} + minutes{std::stoi(hora.substr(3, 2))} +
                        seconds{std::stoi(hora.substr(6, 2))};
  const std::string_view fuso = dataHora.substr(19);
  const int sinal = fuso.front() == '-' ? -1 : 1;
  const minutes deslocamento =
      hours{std::stoi(std::string(fuso.substr(1, 2)))} + minutes{std::stoi(std::string(fuso.substr(4, 2)))};
  // Local time minus its offset gives UTC: 14:07:09-03:00 becomes 17:07:09.
  return meiaNoite + noDia - sinal * deslocamento;
}

}  // namespace lumenar::nfe
