#pragma once
// What the receivables window does to titles, free of the window: marking for
// the terminal, settling the marked titles, reversing a settlement, deleting
// a title or a whole sale with its log, and moving a sale to another client.
// None of these commits; the caller decides (the settlement commits at once,
// the rest with the window's close).
//
// Sale numbers 1 and below mark stock adjustments and transfers, which share
// one number: an operation on "the sale" of such a title acts on the title
// alone and never touches those lines.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "finance/state.h"
#include "finance/titles/cash_entry.h"
#include "platform/base/decimal.h"

#include "platform/db/value.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

inline bool isRealSale(std::int64_t pedido) { return pedido > 1; }

// Who acts, on which terminal, when.
struct Actor {
  std::int64_t userCode = 0;
  std::string userName;
  std::string terminal;  // the terminal name
  Timestamp now{};
};

// Marks or unmarks with the terminal number: the whole sale when wholeSale
// and the title belongs to a real sale, else the title alone. Unmarks when the
// title already carries the number. Gives true when it marked.
bool toggleMark(db::Transaction& tr, std::int64_t title, int terminal, bool wholeSale);
// "Selecionar": marks or unmarks one title and the lines of its sale (a real
// sale) by its own mark as read; gives true when it marked.
bool toggleTitleAndLines(db::Transaction& tr, std::int64_t title, int terminal);
// "Selecionar todos": toggleTitleAndLines for every title of the list, in
// its order, with the same outcome (the lines of a sale that several listed
// titles share take the mark of the last of them), in a few set-based
// statements instead of several per title.
void toggleTitlesAndLines(db::Transaction& tr, std::span<const std::int64_t> titles, int terminal);
// Clears the terminal number from every title and sale line.
void clearTerminalMarks(db::Transaction& tr, int terminal);

// A title just settled, with what the receipt and its e-mail name.
struct SettledTitle {
  std::int64_t codigo = 0, pedido = 0, codcli = 0, empresa = 0, nota = 0;
  Decimal valor, desconto;
  std::string nossonumero, obs;
  std::optional<Date> emissao, vencto;
};

// The titles the terminal marked (only the open ones when asked), in the
// order given (an ORDER BY list over contarec and clientes).
std::vector<SettledTitle> markedTitles(db::Transaction& tr, int terminal, const std::string& order, bool openOnly,
                                       std::optional<std::int64_t> onlyCompany = std::nullopt);
// "Bx User " + user code + " " + date + " " + time.
std::string settlementNote(const Actor& who);
// Settles the terminal's marked titles that are still open, with the date,
// the user (CODCAIXA) and the note (OBSIMP); a title settled before keeps its
// settlement. Gives the titles settled, in the order given (an ORDER BY list
// over contarec and clientes). onlyCompany: a user bound to his company
// settles none of another's. The marks stay. The rows are locked before any
// is settled: run it in one savepoint, and a title another workstation is
// changing throws the lock conflict with nothing settled.
std::vector<SettledTitle> settleMarked(db::Transaction& tr, int terminal, Date date, const Actor& who,
                                       const std::string& order,
                                       std::optional<std::int64_t> onlyCompany = std::nullopt);
// The sums of VALOR and DESCONTO of the titles the terminal marked (qsomar).
MarkedSums markedSums(db::Transaction& tr, int terminal);

// "Ped Esto " + sale + "/" + title + " " + the user's first name and a blank
// (a name without blanks whole).
std::string reversalDescription(std::int64_t pedido, std::int64_t codigo, const std::string& userName);
enum class Reversal { Done, Missing, Open };
// Reopens a settled title, or one whose money is still in the cash, and
// gives back the entries its money went through, each once, as "Ped Esto"
// debits (cash_giveback.h); a title settled without a cash entry gets none.
// The title's earlier entries stay.
// What the title's slip held besides it from a bank's payment (a surplus
// title, an open rest) is taken back first; `taken` gets the words for it.
Reversal reverseSettlement(db::Transaction& tr, std::int64_t title, const Actor& who, std::string* taken = nullptr);

// What "Excluir" does to a title.
enum class DeletionPlan {
  Missing,    // the title is gone
  Alone,      // no sale lines (or not a real sale): the title alone goes
  WholeSale,  // the sale's titles, lines and cash entries go, after a motive
  Invoiced,   // an invoice or coupon was issued: nothing goes
};
DeletionPlan planDeletion(db::Transaction& tr, std::int64_t title);
// Deletes a title of no sale (or of a sale without lines) alone: its cash
// history goes with it as a whole sale's does (dropTitlesCash), its share of
// an entry it shared handed back signed by `who`.
void deleteTitle(db::Transaction& tr, std::int64_t title, const Actor& who);

// The title "Excluir" was pressed on, as read then: the deletion and its log
// act on it even when the list has moved since.
struct TitleSnapshot {
  std::int64_t codigo = 0, pedido = 0, codcli = 0, vendedor = 0, empresa = 0;
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0, bancocart = 0, cartbanco = 0, condpagto = 0;
  Decimal valor;
  std::optional<Date> emissao;
};
std::optional<TitleSnapshot> readTitle(db::Transaction& tr, std::int64_t title);
// A ledger entry of value zero dated now and classified as the title (group,
// nature, application, bank, portfolio, condition, company), for the logs of
// what was done to a sale.
CashEntry titleLogEntry(const TitleSnapshot& title, const Actor& who, std::int64_t registro);
// The motives a sale deletion may take (CANCELAMOTIVO "Ped").
bool hasSaleMotives(db::Transaction& tr);
// Deletes every line, title and cash entry of the sale's titles (not a
// payable's entry of the same number), recomputes the stock
// of its products (recalc, once per product) and writes the log: a CANCELAOS
// row and a CAIXA row "Ped Exc Ped ...". Gives the products recomputed.
std::vector<std::int64_t> deleteWholeSale(db::Transaction& tr, const TitleSnapshot& title, std::int64_t motivo,
                                          const Actor& who, const std::function<void(std::int64_t)>& recalc);

// What an edit of the title carries to the lines of its sale.
enum class LineField {
  Carrier,    // ENTREGADOR
  Load,       // CARGA (an empty load changes nothing)
  Company,    // EMPRESA
  Condition,  // CODPAGTO, and the sale's stock letter (core::setSaleStockLetter): returns stay returns
};
// Writes the value into every line of the sale; nothing for a stock
// adjustment or transfer (sale numbers 1 and below). A sale whose fiscal
// document names it (fiscal_hold.h) keeps its lines' company and condition:
// those throw the fiscal hold's refusal, writing nothing.
void propagateToLines(db::Transaction& tr, std::int64_t pedido, LineField field, const db::Value& value);

// Moves the title (a real sale: its lines and every title) to another client.
void changeClient(db::Transaction& tr, std::int64_t title, std::int64_t client);

}  // namespace lumenar::finance
