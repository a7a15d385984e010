#pragma once
// The documents desk's per-terminal selection of orders: a whole order (its
// receivables and its open sale lines) or one receivable with the order's
// open lines, marked with this terminal's number in SELECIONAI. Marking
// copies each line's values into its working copies (QTDE2, UNITARIO2,
// TOTAL2), which the invoice steps change instead of the sale. Lines that
// carry an invoice are never touched.
//
// Each mark or unmark is one unit: the rows another attachment is changing
// refuse it whole. Marking takes over another terminal's marks without a
// question; unmarking touches only this terminal's marks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

// Why this terminal may not mark by number, or empty when it may: a name
// without a number, a number another registered terminal shares, or marks
// that belong to an invoice whose NF-e awaits the state.
std::string terminalMarkRefusal(db::Transaction& tr, std::string_view terminal);

struct OrderMark {
  int terminal = 0;                    // this terminal's number
  std::int64_t pedido = 0;             // the order
  std::optional<std::int64_t> titulo;  // one receivable ("Selecionar"); else every one of the order
  // SELECIONAI of the row the user acted on: this terminal's number unmarks.
  std::int64_t rowMark = 0;
  // "Selecionar": purchase lines (VD "C") stay out, and unmarking leaves
  // IMPRIME null.
  bool single = false;
};

enum class MarkOutcome { Marked, Unmarked, InUse };

// Marks or unmarks by the row the user acted on; commits (retaining) what it did.
MarkOutcome toggleOrderMark(db::Transaction& tr, const OrderMark& mark);

// Clears this terminal's mark of one receivable ("Desmarcar"); commits it.
void unmarkReceivable(db::Transaction& tr, std::int64_t receivable, int terminal);

// Clears this terminal's marks on receivables and sale lines. Does not commit.
void clearTerminalMarks(db::Transaction& tr, int terminal);

inline constexpr const char* kOrderInUse = "Pedido em uso por outro usuário !!";

}  // namespace lumenar::invoices
