#include "finance/titles/cash_giveback.h"

#include <array>

#include "finance/titles/cash_entry.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr std::array<std::string_view, 4> kReversalTexts = {kDeskReceiptReversal, kPaymentReversal, kOrderCancelled,
                                                            kReceivableReversal};

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool isReversal(const LedgerEntry& e) {
  if (e.motivo && *e.motivo != kDirectEntry) return true;
  for (std::string_view t : kReversalTexts)
    if (startsWith(e.descricao, t)) return true;
  return false;
}

const char* tableOf(TitleSide side) { return side == TitleSide::Receivable ? "contarec" : "contapag"; }

Decimal amountOf(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? Decimal::fromScaled(0, 2) : q.fieldByName(column).asDecimal();
}

}  // namespace

EntryRole roleOf(TitleSide side, const LedgerEntry& e) {
  const bool credit = !e.credito.isZero(), debit = !e.debito.isZero();
  if (credit == debit && (credit || !isReversal(e))) return EntryRole::Other;
  if (isReversal(e)) {
    // A reversal's money is in the column opposite to the settlement's: a
    // receipt given back is a debit, a payment given back a credit. Old
    // reversals of 0,00 tell their side by their description alone.
    const bool payable = credit || (!debit && startsWith(e.descricao, kPaymentReversal));
    return payable == (side == TitleSide::Payable) ? EntryRole::Reversal : EntryRole::Other;
  }
  return credit == (side == TitleSide::Receivable) ? EntryRole::Settlement : EntryRole::Other;
}

namespace {

struct TitleEntry {
  EntryRole role = EntryRole::Other;
  HeldEntry held;
};

// The entries that name the title and belong to its side, oldest first.
std::vector<TitleEntry> titleEntries(db::Transaction& tr, TitleSide side, std::int64_t title) {
  db::Query q(tr, "titleentries");
  q.setSql(
      "select codigo, credito, debito, motivo, descricao, grupo, conta, subconta, banco, carteira, pagto, empresa, "
      "npedido from caixa where registro=:r order by codigo");
  q.setParam("r", title);
  q.open();
  std::vector<TitleEntry> entries;
  const auto code = [&](const char* c) { return q.fieldByName(c).isNull() ? 0 : q.fieldByName(c).asInt64(); };
  for (; !q.eof(); q.next()) {
    LedgerEntry e;
    e.codigo = q.fieldByName("CODIGO").asInt64();
    e.credito = amountOf(q, "CREDITO");
    e.debito = amountOf(q, "DEBITO");
    if (!q.fieldByName("MOTIVO").isNull()) e.motivo = q.fieldByName("MOTIVO").asInt64();
    e.descricao = q.fieldByName("DESCRICAO").asString();
    TitleEntry t;
    t.role = roleOf(side, e);
    if (t.role == EntryRole::Other) continue;
    HeldEntry& h = t.held;
    h.codigo = e.codigo;
    h.amount = side == TitleSide::Receivable ? e.credito : e.debito;
    h.grupo = code("GRUPO");
    h.conta = code("CONTA");
    h.subconta = code("SUBCONTA");
    h.banco = code("BANCO");
    h.carteira = code("CARTEIRA");
    h.pagto = code("PAGTO");
    h.empresa = code("EMPRESA");
    if (!q.fieldByName("NPEDIDO").isNull()) h.npedido = q.fieldByName("NPEDIDO").asInt64();
    entries.push_back(t);
  }
  return entries;
}

}  // namespace

std::vector<HeldEntry> heldEntries(db::Transaction& tr, TitleSide side, std::int64_t title) {
  std::vector<HeldEntry> held;
  for (const TitleEntry& t : titleEntries(tr, side, title)) {
    // A reversal gave back everything the title held when it was written.
    if (t.role == EntryRole::Reversal)
      held.clear();
    else
      held.push_back(t.held);
  }
  return held;
}

std::vector<std::int64_t> entriesOfTitle(db::Transaction& tr, TitleSide side, std::int64_t title) {
  std::vector<std::int64_t> codes;
  for (const TitleEntry& t : titleEntries(tr, side, title)) codes.push_back(t.held.codigo);
  return codes;
}

GivenBack giveBack(db::Transaction& tr, TitleSide side, std::int64_t title, const GiveBackBy& by) {
  // Two roads undoing the same title at once: the second waits for the lock
  // (or is refused by it) and then finds nothing left to give back.
  db::execute(tr, std::string("update ") + tableOf(side) + " set codigo=codigo where codigo=:c", {{"c", title}});
  GivenBack given;
  for (const HeldEntry& h : heldEntries(tr, side, title)) {
    CashEntry e;
    const Decimal zero = Decimal::fromScaled(0, 2);
    e.credito = side == TitleSide::Payable ? h.amount : zero;
    e.debito = side == TitleSide::Receivable ? h.amount : zero;
    e.descricao = by.descricao;
    e.cadastro = e.vencimento = e.baixa = by.day;
    e.grupo = h.grupo;
    e.conta = h.conta;
    e.subconta = h.subconta;
    e.banco = h.banco;
    e.carteira = h.carteira;
    e.pagto = h.pagto;
    e.empresa = h.empresa;
    e.registro = title;
    e.pedinterno = by.terminal;
    e.motivo = by.motivo;
    e.npedido = h.npedido;
    e.obs = by.obs;
    insertCashEntry(tr, e);
    ++given.entries;
    given.total += h.amount;
  }
  return given;
}

GiveBackBy paymentGivenBackBy(std::int64_t pedido, std::int64_t payable, std::int64_t user,
                              const std::string& terminal, const Timestamp& now) {
  GiveBackBy by;
  by.descricao = std::string(kPaymentReversal) + std::to_string(pedido) + "/" + std::to_string(payable);
  by.obs = " Usuario " + std::to_string(user) + " Cancelado Baixa " + toBr(now.date) + " " + toIso(now.time);
  by.day = now.date;
  by.terminal = terminal;
  return by;
}

GivenBack reopenTitle(db::Transaction& tr, TitleSide side, std::int64_t title, const GiveBackBy& by) {
  db::execute(tr, std::string("update ") + tableOf(side) + " set baixa=null, codcaixa=null where codigo=:c",
              {{"c", title}});
  return giveBack(tr, side, title, by);
}

}  // namespace lumenar::finance
