#pragma once
// A decimal written in a test as text ("12.50"): exact, never through double.
#include "platform/base/decimal.h"

namespace lumenar::test {

inline Decimal dec(const char* text) { return *Decimal::parse(text); }

}  // namespace lumenar::test
