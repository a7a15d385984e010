#pragma once
// Finalizing a service order: one unit in which the order row is locked and
// read again, checked, given a new sale number, its instalments written as
// receivable titles and the order marked finalized; then committed. A second
// terminal finalizing the same order at once waits for the lock and then
// finds it finalized, so one set of titles is ever written.
#include <cstdint>
#include <string>

namespace lumenar::core {
struct Session;
}

namespace lumenar::sales {

struct FinalizedOrder {
  std::string refusal;  // the user's message when nothing was written
  std::int64_t pedido = 0;
};

FinalizedOrder finalizeServiceOrder(core::Session& session, std::int64_t codigo, std::int64_t empresa);

}  // namespace lumenar::sales
