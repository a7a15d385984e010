#pragma once
// Giving a title's money back to where it came from. Money that changed hands
// for a title is in the cash entries that name it in REGISTRO: a sale at the
// counter writes one per instalment (a return's is negative), the cash desk's
// receipt and payment write theirs. An entry that paid several titles (a
// batch at the cash desk, a general settlement) is each one's for its share
// alone (cash_shares.h), whatever its REGISTRO names. Settling a title elsewhere (the
// receivables' or payables' "Baixar", the bank window, a cheque) moves no
// money through the cash book and writes none.
//
// Every road that undoes a sale or a settlement (the order's cancellation, the
// cash desk's "Estorno" on either page, the receivables' and the payables'
// "Estorno", the bank window's payable "Estorno") gives back, here, exactly
// the entries the title's money went through and nothing else: one opposite
// entry for each, of the same amount and sign, on the account it went to.
// Entries given back once are never given back again, whichever road comes
// next; a title whose money never passed the cash gets no entry at all, and
// an entry of 0,00 is never written.
//
// An entry whose shares name the title is the title's by that data: on the
// title's side a receipt is a credit, a payment a debit, and the other column
// is their reversal; every reversal written here records its share so. An
// entry without shares (older rows, the counter's sale) is read by REGISTRO,
// which holds a receivable's code or a payable's (both tables count from 1):
// it belongs to a side by the column its money is in, and its reversals are
// told apart from settlements by the reason they carry (MOTIVO) or by the
// reversal's own description, which the ledger keeps from being edited.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "finance/titles/title_side.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// Descriptions the reversals write, in front of "pedido/title".
inline constexpr std::string_view kDeskReceiptReversal = "Baixa efetuada cancelada ";
inline constexpr std::string_view kPaymentReversal = "Baixa Cta pagar cancelada ";
inline constexpr std::string_view kOrderCancelled = "Ped Canc ";
inline constexpr std::string_view kReceivableReversal = "Ped Esto ";

// One cash entry as the rule reads it.
struct LedgerEntry {
  std::int64_t codigo = 0;
  Decimal credito, debito;
  std::optional<std::int64_t> motivo;
  std::string descricao;
};
enum class EntryRole { Other, Settlement, Reversal };
// What an entry naming a title of this side is to that title.
EntryRole roleOf(TitleSide side, const LedgerEntry& entry);

// An entry the title's money went through that no reversal gave back yet.
struct HeldEntry {
  std::int64_t codigo = 0;
  Decimal amount;  // a receipt's CREDITO (negative for money handed back), a payment's DEBITO
  std::int64_t grupo = 0, conta = 0, subconta = 0, banco = 0, carteira = 0, pagto = 0, empresa = 0;
  std::optional<std::int64_t> npedido;
};
// The entries written for the title since its last reversal, oldest first.
std::vector<HeldEntry> heldEntries(db::Transaction& tr, TitleSide side, std::int64_t title);
// The entries' codes as refusals name them: "7, 9".
std::string heldEntryCodes(std::span<const HeldEntry> held);

// How the road signs what it gives back.
struct GiveBackBy {
  std::string descricao;               // cut to the column's 50 characters
  std::optional<std::int64_t> motivo;  // the reason chosen, when the road asks one
  std::string obs;
  Date day;
  std::string terminal;  // PEDINTERNO
};
struct GivenBack {
  int entries = 0;
  Decimal total;  // the sum of the amounts given back
};
// Locks the title's row, then writes the opposite of every held entry. Does
// not commit.
GivenBack giveBack(db::Transaction& tr, TitleSide side, std::int64_t title, const GiveBackBy& by);

// Deleting titles (a whole sale) takes their cash history with them: every
// entry of their side that is theirs alone goes, settlements and reversals
// alike (an entry of the other side that carries the same number stays).
// An entry that also paid a title outside them stays as the clerk handled
// it, and each of theirs gives back, signed by byOf(title), the share of it
// it still holds; a title that keeps such an entry and was reversed keeps
// all of its entries (its reversals answer for the one that stays). Gives
// how many entries went. Does not commit.
std::int64_t dropTitlesCash(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles,
                            const std::function<GiveBackBy(std::int64_t)>& byOf);

// How a payable's "Estorno" outside the cash desk (the payables window, the
// bank window) signs what it gives back: "Baixa Cta pagar cancelada
// purchase/payable", " Usuario user Cancelado Baixa date time".
GiveBackBy paymentGivenBackBy(std::int64_t pedido, std::int64_t payable, std::int64_t user,
                              const std::string& terminal, const Timestamp& now);

// Reopens the title (BAIXA and CODCAIXA null: nobody holds it settled or
// received any more) and gives back what it holds. Does not commit.
GivenBack reopenTitle(db::Transaction& tr, TitleSide side, std::int64_t title, const GiveBackBy& by);

}  // namespace lumenar::finance
