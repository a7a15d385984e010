#pragma once
// Values of the SAT subsystem that live for the whole run, beside
// core::CoreState: what one opening of the SAT window hands to the next.
// The coupon road adds its filters and order number here.

#include "sat/window/session_numbers.h"

namespace lumenar::sat {

struct SatState {
  // The device's call numbers: one generator for the run, seeded once.
  SessionNumbers sessoes;
};

}  // namespace lumenar::sat
