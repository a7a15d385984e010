#pragma once
// Values of the SAT subsystem that live for the whole run, beside
// core::CoreState: what one opening of the SAT window hands to the next.
//
// A sale's coupon: a build leaves `montagem` (its XML and the rows it read);
// a send of that XML writes the authorised coupon on those rows and forgets
// the build. A send the device left without an answer, or whose coupon was
// authorised but could not be written, stays in `pendentes` until the next
// send of the same rows settles it (writing that coupon, or, when the device
// has no answer for its session, sending the sale again): a sale is never
// issued twice.
#include <optional>
#include <string>
#include <vector>

#include "sat/window/coupon_build.h"
#include "sat/window/session_numbers.h"

namespace lumenar::sat {

struct EnvioPendente {
  CupomMontado cupom;
  int sessao = 0;
  std::string resposta;  // empty: the device gave no answer
};

struct SatState {
  // The device's call numbers: one generator for the run, seeded once.
  SessionNumbers sessoes;
  // The order typed last for a coupon.
  std::string vpedidosat;
  // "s" when the build read receivables of more than one client.
  std::string vclientesdiferentes = "n";
  std::optional<CupomMontado> montagem;
  std::vector<EnvioPendente> pendentes;
};

}  // namespace lumenar::sat
