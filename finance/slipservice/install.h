#pragma once
// Puts the web-service slip window behind the receivables window's "Boleto".
namespace lumenar::core {
struct Session;
}

namespace lumenar::finance {

class TFormctarec;

void installSlipServiceWindow(core::Session& session, TFormctarec& receivables);

}  // namespace lumenar::finance
