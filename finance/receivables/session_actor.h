#pragma once
// What the finance windows take from their session for the operations they
// hand on: who acts (the authenticated user, his name, the terminal, now) and
// the product stock recount the deletions and entries call once per product.
#include <cstdint>
#include <functional>

#include "finance/receivables/title_operations.h"

namespace lumenar::core {
struct Session;
}

namespace lumenar::finance {

Actor sessionActor(const core::Session& session);
// Recounts one product's stock for tomorrow, every company, invoiced or not;
// does nothing while the shared routines do not exist.
std::function<void(std::int64_t product)> stockRecount(core::Session& session);

}  // namespace lumenar::finance
