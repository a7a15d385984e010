#pragma once
// Which of a shop's titles: money to receive (CONTAREC) or to pay (CONTAPAG).
// Both tables count from 1, so a code alone never says which.

namespace lumenar::finance {

enum class TitleSide { Receivable, Payable };

// How the cash entries' shares (CAIXATITULO.LADO) name the side.
inline const char* sideCode(TitleSide side) { return side == TitleSide::Receivable ? "R" : "P"; }

}  // namespace lumenar::finance
