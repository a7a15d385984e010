#pragma once
// Which of a shop's titles: money to receive (CONTAREC) or to pay (CONTAPAG).
// Both tables count from 1, so a code alone never says which.

namespace lumenar::finance {

enum class TitleSide { Receivable, Payable };

}  // namespace lumenar::finance
