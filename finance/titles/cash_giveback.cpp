#include "finance/titles/cash_giveback.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "finance/titles/cash_entry.h"
#include "finance/titles/cash_shares.h"
#include "finance/titles/title_settlement.h"
#include "platform/db/key_list.h"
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

// An entry whose shares name the title (cash_shares.h) is the title's by
// that data: on the title's side the settlement's column holds a receipt or
// a payment, the other column its reversal, whatever the entry's text says.
EntryRole roleByColumn(TitleSide side, const LedgerEntry& e) {
  const bool credit = !e.credito.isZero(), debit = !e.debito.isZero();
  if (credit == debit) return EntryRole::Other;
  return credit == (side == TitleSide::Receivable) ? EntryRole::Settlement : EntryRole::Reversal;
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
  bool shared = false;  // a share of an entry that paid several titles
  HeldEntry held;
};

constexpr const char* kEntryColumns =
    "select c.codigo, c.credito, c.debito, c.motivo, c.descricao, c.grupo, c.conta, c.subconta, c.banco, c.carteira, "
    "c.pagto, c.empresa, c.npedido";

// The entries that name the title and belong to its side, oldest first.
std::vector<TitleEntry> titleEntries(db::Transaction& tr, TitleSide side, std::int64_t title) {
  // An entry that paid several titles (cash_shares.h) is the title's only
  // for its share, whatever title its REGISTRO names.
  db::Query q(tr, "titleentries");
  q.setSql(std::string(kEntryColumns) +
           ", cast(null as numeric(18,2)) parte from caixa c where c.registro=:r and not exists (select 1 from "
           "caixatitulo s where s.caixa=c.codigo) union all " +
           kEntryColumns +
           ", s.valor parte from caixatitulo s join caixa c on c.codigo=s.caixa where s.titulo=:r and s.lado=:l "
           "order by 1");
  q.setParam("r", title);
  q.setParam("l", std::string(sideCode(side)));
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
    t.shared = !q.fieldByName("PARTE").isNull();
    t.role = t.shared ? roleByColumn(side, e) : roleOf(side, e);
    if (t.role == EntryRole::Other) continue;
    HeldEntry& h = t.held;
    h.codigo = e.codigo;
    h.amount = side == TitleSide::Receivable ? e.credito : e.debito;
    if (t.shared) h.amount = q.fieldByName("PARTE").asDecimal();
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

// The entries the title still holds: a reversal gave back everything the
// title held when it was written.
std::vector<TitleEntry> held(const std::vector<TitleEntry>& entries) {
  std::vector<TitleEntry> held;
  for (const TitleEntry& t : entries) {
    if (t.role == EntryRole::Reversal)
      held.clear();
    else
      held.push_back(t);
  }
  return held;
}

void writeOpposite(db::Transaction& tr, TitleSide side, std::int64_t title, const HeldEntry& h, const GiveBackBy& by) {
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
  // The reversal names its title in its share, as the settlement did: what
  // it is to the title is that data, not its description.
  recordShare(tr, side, insertCashEntry(tr, e), TitleShare{title, h.amount});
}

// Whether every title the entry paid is one of these.
bool sharedOnlyAmong(db::Transaction& tr, TitleSide side, std::int64_t entry, const std::set<std::int64_t>& titles) {
  db::Query q(tr, "partes");
  q.setSql("select titulo, lado from caixatitulo where caixa=:c");
  q.setParam("c", entry);
  for (q.open(); !q.eof(); q.next())
    if (q.fieldByName("LADO").asString() != sideCode(side) || !titles.contains(q.fieldByName("TITULO").asInt64()))
      return false;
  return true;
}

}  // namespace

std::vector<HeldEntry> heldEntries(db::Transaction& tr, TitleSide side, std::int64_t title) {
  std::vector<HeldEntry> out;
  for (const TitleEntry& t : held(titleEntries(tr, side, title))) out.push_back(t.held);
  return out;
}

std::string heldEntryCodes(std::span<const HeldEntry> held) {
  std::string codes;
  for (const HeldEntry& h : held) codes += (codes.empty() ? "" : ", ") + std::to_string(h.codigo);
  return codes;
}

std::int64_t dropTitlesCash(db::Transaction& tr, TitleSide side, std::span<const std::int64_t> titles,
                            const std::function<GiveBackBy(std::int64_t)>& byOf) {
  const std::set<std::int64_t> dropped(titles.begin(), titles.end());
  std::vector<std::pair<std::int64_t, std::vector<TitleEntry>>> perTitle;
  for (std::int64_t title : dropped) perTitle.emplace_back(title, titleEntries(tr, side, title));
  // An entry that also paid a title outside them stays as the clerk handled
  // it. A title that keeps one and was reversed keeps every entry of its
  // own as well: its reversals answer for the entry that stays, and
  // dropping them would bring that money back.
  std::set<std::int64_t> kept;
  for (const auto& [title, entries] : perTitle)
    for (const TitleEntry& t : entries)
      if (t.shared && !sharedOnlyAmong(tr, side, t.held.codigo, dropped)) kept.insert(t.held.codigo);
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [title, entries] : perTitle) {
      const auto keeps = [&](const TitleEntry& t) { return kept.contains(t.held.codigo); };
      const auto reversal = [](const TitleEntry& t) { return t.role == EntryRole::Reversal; };
      if (!std::any_of(entries.begin(), entries.end(), keeps) ||
          !std::any_of(entries.begin(), entries.end(), reversal))
        continue;
      for (const TitleEntry& t : entries) grew = kept.insert(t.held.codigo).second || grew;
    }
  }
  std::set<std::int64_t> own;
  for (const auto& [title, entries] : perTitle) {
    for (const TitleEntry& t : entries)
      if (!kept.contains(t.held.codigo)) own.insert(t.held.codigo);
    for (const TitleEntry& t : held(entries))
      if (kept.contains(t.held.codigo)) writeOpposite(tr, side, title, t.held, byOf(title));
  }
  const std::vector<std::int64_t> gone(own.begin(), own.end());
  db::executeForKeys(tr, "delete from caixatitulo where caixa in (:keys)", gone);
  db::executeForKeys(tr, "delete from caixa where codigo in (:keys)", gone);
  return static_cast<std::int64_t>(gone.size());
}

GivenBack giveBack(db::Transaction& tr, TitleSide side, std::int64_t title, const GiveBackBy& by) {
  // Two roads undoing the same title at once: the second waits for the lock
  // (or is refused by it) and then finds nothing left to give back.
  db::execute(tr, std::string("update ") + tableOf(side) + " set codigo=codigo where codigo=:c", {{"c", title}});
  GivenBack given;
  for (const HeldEntry& h : heldEntries(tr, side, title)) {
    writeOpposite(tr, side, title, h, by);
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
  clearSettlement(tr, side, title);
  return giveBack(tr, side, title, by);
}

}  // namespace lumenar::finance
