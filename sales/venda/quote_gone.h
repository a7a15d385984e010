#pragma once
// What the sales window says when the quote it shows was sold or deleted on
// another terminal.
namespace lumenar::sales {

inline constexpr const char* kQuoteGone =
    "Este orçamento já foi confirmado ou excluído em outro terminal. Nada foi gravado.";

}  // namespace lumenar::sales
