#pragma once
// Values of the SAT subsystem that live for the whole run, beside
// core::CoreState: what one opening of the SAT window hands to the next.
//
// A sale's coupon: a build leaves `montagem` (its XML and the rows it read);
// a send of that build records it in the database before the device is
// called, and writes the authorised coupon on those rows with the record's
// end (finance/titles/coupon_sends.h). A send the device left without an
// answer stays recorded there, across a restart, until the next send of the
// same rows from this terminal asks the device for its session: a sale is
// never issued twice.
#include <optional>
#include <string>

#include "sat/window/coupon_build.h"
#include "sat/window/session_numbers.h"

namespace lumenar::sat {

struct SatState {
  // The device's call numbers: one generator for the run, seeded once.
  SessionNumbers sessoes;
  // The order typed last for a coupon.
  std::string vpedidosat;
  // "s" when the build read receivables of more than one client.
  std::string vclientesdiferentes = "n";
  std::optional<CupomMontado> montagem;
};

}  // namespace lumenar::sat
