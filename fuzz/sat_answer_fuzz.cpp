// An answer of the SAT device (or of the MF-e integrator, as the device's
// pipe-separated text): its fields read for the session sent and a sale's
// coupon decoded from its Base64 field, as the SAT window reads a sale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sat/device/arquivos_troca.h"
#include "sat/device/resposta_sat.h"
#include "sat/model/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::sat;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  for (const int session : {123456, 0}) {
    if (!RespostaSat::Valida(answer, session, 654321)) continue;
    const RespostaSat r(answer, session, 654321);
    r.Codigo();
    r.Mensagem();
    for (int n = 1; n <= r.QuantidadeCampos() + 1; ++n) r.Campo(n);
    try {
      r.Exigir(7);
    } catch (const EqelCFeSatException&) {
    }
    const std::string coupon = r.Campo(7);
    DecodificarCupomCFe(coupon, false);
    DecodificarCupomCFe(coupon, true);
    ChaveCFeValida(r.Campo(9));
  }
  return 0;
}
