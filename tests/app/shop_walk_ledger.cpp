// The walk's actions on the cash desk's ledger (page "Caixa" and its entry
// page "Laç.do Caixa"): a direct entry made, an entry edited (its amounts,
// description, date, condition), deleted, or a pending one settled.
#include "core/data/conexao.h"
#include "finance/cash/formcaixa.h"
#include "finance/recebecx/frmrecebecx.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormcaixa;

db::DataSet& ledger(Clerk& c) { return c.w.session().conexao.caixa; }

// Page "Caixa", the entries of the last two months listed ("Localizar").
void listLedger(TFormcaixa& cx) {
  cx.PageCaixa.userSelectPage(cx.tscaixa);
  cx.vpedidoc.clear();
  cx.editpesquisac.clear();
  if (!cx.op2c.checked()) cx.op2c.userClick();
  cx.vperic.userSetDate(addDays(today(), -60));
  cx.vperfc.userSetDate(addDays(today(), 1));
  cx.BitBtn2.userClick();  // "Localizar"
}

// An entry that moved a title's money (it names one, or has shares), or
// the cashier's own (a direct entry, a deletion's log): read from its data.
bool titleEntry(Clerk& c, std::int64_t entry) {
  return db::toInt64(db::selectValue(
             c.w.tr(),
             "select count(*) from caixa c where c.codigo=:e and (coalesce(c.registro, 0) <> 0 or exists (select 1 "
             "from caixatitulo s where s.caixa=c.codigo))",
             {{"e", entry}})) != 0;
}

Decimal entryNet(Clerk& c, std::int64_t entry) {
  const db::Value v = db::selectValue(
      c.w.tr(), "select coalesce(credito, 0) - coalesce(debito, 0) from caixa where codigo=:e", {{"e", entry}});
  return db::isNull(v) ? Decimal::fromScaled(0, 2) : db::toDecimal(v, 2);
}

bool entryExists(Clerk& c, std::int64_t entry) {
  return db::toInt64(db::selectValue(c.w.tr(), "select count(*) from caixa where codigo=:e", {{"e", entry}})) != 0;
}

// One field of the entry page (of the entry `entry`), as the cashier types it.
std::string typeEntryField(Clerk& c, TFormcaixa& cx, std::int64_t entry, bool fresh, bool ofTitle = false,
                           bool titleGone = false, bool zero = false) {
  int which = fresh ? c.rng.below(2) : c.rng.below(5);
  if (which == 2 && ofTitle && awaited("caixa: editar a descrição de um lançamento de título")) which = 3;
  if (which < 2 && titleGone && awaited("caixa: editar o valor de um lançamento de um título excluído")) which = 3;
  if (which < 2 && ofTitle && zero && awaited("caixa: editar o valor de um lançamento de título de 0,00")) which = 3;
  switch (which) {
    case 0:
    case 1: {
      forms::DBEdit& box = which == 0 ? cx.dbcredito : cx.dbdebito;
      const Typed typed = typeAmount(c.rng, Decimal::fromScaled(100 + c.rng.below(50000), 2));
      const std::string column = which == 0 ? "credito" : "debito";
      // An entry is a credit or a debit: the other side stays at zero.
      c.typedInto("caixa." + column, typed, storedBy("select " + column + " from caixa where codigo=:e", {{"e", entry}}),
                  "zero");
      retype(box, typed.text);
      if (fresh) retype(cx.dbdesccx, c.rng.chance(80) ? "Lançamento " + std::to_string(c.rng.below(1000)) : "");
      return std::string(which == 0 ? "crédito " : "débito ") + typed.kind + " \"" + typed.text + "\"";
    }
    case 2: {
      static const char* const kTexts[] = {"Ped Esto 0 acerto", "Baixa efetuada cancelada 2/5", "Troco",
                                           "Ped Canc 3/1", "Despesa"};
      const std::string text = kTexts[c.rng.below(5)];
      retype(cx.dbdesccx, text);
      return "descrição \"" + text + "\"";
    }
    case 3: {
      const std::string date = c.rng.chance(70) ? toBr(addDays(today(), -c.rng.below(5))) : "32/13/2026";
      retype(cx.dbcadastro, date);
      return "cadastro \"" + date + "\"";
    }
    default:
      pickAny(c.rng, cx.DBLookupComboBox4);
      return "condição " + cx.DBLookupComboBox4.text();
  }
}

// Leaving the entry page posts it ("Localizar" of the ledger).
void post(Clerk& c, TFormcaixa& cx) {
  c.answer("Este lançamento não tem condição de pagamento", c.rng.chance(70));
  cx.PageCaixa.userSelectPage(cx.tscaixa);
  cx.BitBtn2.userClick();
  // Refused, the entry page stays: the cashier gives his edit up.
  if (ledger(c).state() != db::DataSetState::Browse) ledger(c).cancel();
}

void newEntry(Clerk& c) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    listLedger(cx);
    if (!cx.BitBtn26.userClick()) return c.decline("Novo não disponível");  // "Novo"
    if (ledger(c).state() == db::DataSetState::Browse) return;
    const std::int64_t entry = ledger(c).fieldByName("CODIGO").asInt64();
    c.did("novo lançamento " + std::to_string(entry) + ": " + typeEntryField(c, cx, entry, true));
    if (c.rng.chance(60)) pickAny(c.rng, cx.DBLookupComboBox4);
    post(c, cx);
    if (entryExists(c, entry)) c.cashIn(entryNet(c, entry));
  });
}

// An entry of the ledger listed (with `sharedOnly`, one that paid several
// titles, when the list holds one), selected.
std::int64_t pickEntry(Clerk& c, TFormcaixa& cx, bool sharedOnly = false) {
  std::vector<ListRow> rows = rowsOf(ledger(c), {"CREDITO", "DEBITO"});
  if (sharedOnly)
    std::erase_if(rows, [&](const ListRow& r) {
      return count(c, "select count(*) from caixatitulo where caixa=:e", {{"e", r.codigo}}) == 0;
    });
  if (rows.empty()) return 0;
  const ListRow& r = c.rng.pick(rows);
  if (!ledger(c).locate("CODIGO", db::Value{r.codigo})) return 0;
  cx.gridcaixa.userSelectRow(ledger(c).recNo() - 1);
  return r.codigo;
}

void editEntry(Clerk& c) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    listLedger(cx);
    // Now and then an entry that paid several titles, its text typed as a
    // reversal's: its shares, not its text, say what it is to each title.
    std::int64_t entry = c.rng.chance(40) ? pickEntry(c, cx, true) : 0;
    const bool shared = entry != 0;
    if (!shared) entry = pickEntry(c, cx);
    if (entry == 0) return c.decline("nenhum lançamento");
    const bool ofTitle = titleEntry(c, entry);
    // Whether the title the entry names, on its side, is gone.
    const char side = c.sideOf(entry);
    const bool titleGone =
        ofTitle && db::toInt64(db::selectValue(
                       c.w.tr(),
                       std::string("select count(*) from caixa c where c.codigo=:e and not exists (select 1 from ") +
                           (side == 'P' ? "contapag" : "contarec") + " t where t.codigo=c.registro)",
                       {{"e", entry}})) != 0;
    const Decimal before = entryNet(c, entry);
    cx.BitBtn29.userClick();  // "Editar"
    std::string typed;
    if (shared) {
      static const char* const kReversals[] = {"Baixa efetuada cancelada 2/5", "Ped Esto 0 acerto", "Ped Canc 3/1",
                                               "Baixa Cta pagar cancelada 1/1"};
      typed = kReversals[c.rng.below(4)];
      retype(cx.dbdesccx, typed);
      typed = "descrição \"" + typed + "\" de um lançamento de vários títulos";
    } else {
      typed = typeEntryField(c, cx, entry, false, ofTitle, titleGone, before.isZero());
    }
    c.did("editar o lançamento " + std::to_string(entry) + (ofTitle ? " (de um título)" : "") + ": " + typed);
    post(c, cx);
    // The cashier's own entry is his to correct; a title's keeps its money.
    if (!ofTitle && entryExists(c, entry)) c.cashIn(entryNet(c, entry) - before);
  });
}

void deleteEntry(Clerk& c) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    listLedger(cx);
    const std::int64_t entry = pickEntry(c, cx);
    if (entry == 0) return c.decline("nenhum lançamento");
    const bool ofTitle = titleEntry(c, entry);
    const Decimal before = entryNet(c, entry);
    c.answer("Deseja realmente excluir esse item ?", true);
    c.did("excluir o lançamento " + std::to_string(entry) + (ofTitle ? " (de um título)" : "") + " de " +
          brMoney(before));
    cx.btnexccx.userClick();
    if (!ofTitle && !entryExists(c, entry)) c.cashIn(-before);
  });
}

void settleEntry(Clerk& c) {
  fromMenu<TFormcaixa>(c, &core::Tmenu1::bt5, "TFormcaixa", [&](TFormcaixa& cx) {
    listLedger(cx);
    std::vector<ListRow> pending;
    for (const ListRow& r : rowsOf(ledger(c), {"BAIXA"}))
      if (db::isNull(r.values.at("BAIXA")) || c.rng.chance(5)) pending.push_back(r);
    if (pending.empty()) return c.decline("nenhum lançamento pendente");
    const ListRow& r = c.rng.pick(pending);
    ledger(c).locate("CODIGO", db::Value{r.codigo});
    cx.gridcaixa.userSelectRow(ledger(c).recNo() - 1);
    c.answer("Documento " + std::to_string(r.codigo) + " Será baixado", true);
    Classified classified;
    whenOpened<finance::TFrmRecebeCx>(c, "TFrmRecebeCx", [&](finance::TFrmRecebeCx& d) { classify(c, d, 1, classified); });
    const bool ofTitle = titleEntry(c, r.codigo);
    const Decimal before = entryNet(c, r.codigo);
    c.did("baixar o lançamento " + std::to_string(r.codigo));
    cx.btnbaixacx.userClick();
    // The classification types the entry's amount: the cashier's own entry takes it.
    if (!ofTitle && entryExists(c, r.codigo)) c.cashIn(entryNet(c, r.codigo) - before);
  });
}

}  // namespace

std::vector<ActionImpl> ledgerActions() {
  return {
      {"caixa: novo lançamento", newEntry},
      {"caixa: editar lançamento", editEntry},
      {"caixa: excluir lançamento", deleteEntry},
      {"caixa: baixar lançamento pendente", settleEntry},
  };
}

}  // namespace lumenar::app::walk
