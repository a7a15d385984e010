#pragma once
// Puts the banks, portfolios and bank-movements windows where the tables
// hub, the receivables, payables and cash windows open them.
namespace lumenar::core {
struct Session;
}

namespace lumenar::finance {

void installBankWindows(core::Session& session);

}  // namespace lumenar::finance
