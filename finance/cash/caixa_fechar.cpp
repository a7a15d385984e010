// The cash closing of the "Caixa" page ("Fechar"): the ledger entries settled
// in the period on cash conditions (RECEITA or TRANSFERE 'S'), by bank and
// portfolio, optionally opened by the balance settled before the period, and
// the period's sales per seller. Like every list of the cash desk, the closing
// takes the entries and sales of every company; it is headed with the session's.
//
// The statements are made of fixed fragments only; the bank, portfolio and
// terminal filters and the dates are bound. The closing and its balance read
// an empty amount as 0. Asking for the balance also stores 0 in every empty
// CREDITO and DEBITO of the ledger, for readers that sum without that care;
// a row another terminal holds just stays empty for now.
#include <optional>
#include <stdexcept>
#include <string>

#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash_reports/cash_reports.h"
#include "finance/state.h"
#include "finance/titles/cash_entry.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/forms/dialogs.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"

namespace lumenar::finance {
namespace {

constexpr const char* kBankFilter = " and caixa.banco=:vban";
constexpr const char* kPortfolioFilter = " and caixa.carteira=:vcar";
constexpr const char* kPeriod = " caixa.baixa>=:vbai and caixa.baixa<=:vbaf ";
constexpr const char* kJoins = " and caixa.banco=banco.codigo and caixa.carteira=carteira.codigo ";
constexpr const char* kTerminal = " and caixa.pedinterno=:vpedint ";
constexpr const char* kCashConditions =
    " and caixa.pagto=condpagto.codigo and (condpagto.receita='S' or condpagto.transfere='S')";

constexpr const char* kSaldoa =
    "select caixa.banco,caixa.carteira,sum(coalesce(caixa.credito,0)-coalesce(caixa.debito,0)) saldoa "
    "from caixa,condpagto,banco,carteira where caixa.baixa<:vini and caixa.baixa is not null and caixa.baixa>:vbx";
// Entries without group, nature or application are listed all the same, with
// those names empty, so one period's closing balance is the next one's "Saldo ant.".
constexpr const char* kQcaixa =
    "select caixa.*,banco.nome nbco,carteira.nome ncar,condpagto.receita,grupocta.nome ngpo,contagpo.nome "
    "ncta,contasub.nome nsub from condpagto,banco,carteira,caixa left join grupocta on "
    "caixa.grupo=grupocta.codigo left join contagpo on caixa.conta=contagpo.codigo left join contasub on "
    "caixa.subconta=contasub.codigo where";
constexpr const char* kQcomissao =
    "SELECT contarec.*,vendedor.nome,condpagto.* FROM contarec,vendedor,condpagto WHERE "
    "contarec.vendedor=vendedor.cod  and contarec.condpagto=condpagto.codigo and condpagto.receita='S'  and "
    "contarec.emissao>=:peri and contarec.emissao<=:perf ORDER BY contarec.vendedor,contarec.baixa";

// The ledger filters of the page: each is set when its box shows a text.
struct LedgerFilters {
  std::optional<std::int64_t> banco, carteira;
  std::optional<std::string> terminal;

  std::string bankAndPortfolio() const {
    return std::string(banco ? kBankFilter : "") + (carteira ? kPortfolioFilter : "");
  }
  std::string terminalText() const { return terminal ? kTerminal : ""; }
  void bind(db::Query& q) const {
    if (banco) q.setParam("vban", *banco);
    if (carteira) q.setParam("vcar", *carteira);
    if (terminal) q.setParam("vpedint", *terminal);
  }
};

LedgerFilters ledgerFilters(const TFormcaixa& w) {
  LedgerFilters f;
  if (!w.vdbco.text().empty()) f.banco = db::toInt64(w.vdbco.keyValue());
  if (!w.vdcar.text().empty()) f.carteira = db::toInt64(w.vdcar.keyValue());
  if (!w.nterminal.text().empty()) f.terminal = w.nterminal.text();
  return f;
}

FinanceState& financeState(core::Session& session) {
  if (!session.financeState) throw std::logic_error("finance state not set");
  return *session.financeState;
}

// Empty amounts read as 0,00, unless another workstation holds an entry.
void zeroEmptyAmounts(db::Transaction& tr) {
  try {
    db::Savepoint unit(tr);
    zeroEmptyCashAmounts(tr);
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
  }
}

}  // namespace

void TFormcaixa::btnfecharClick() {
  // The entry being typed counts in the closing.
  if (!postLedger()) return;
  FinanceState& state = financeState(session);
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const bool carryOver = dialogs().confirm("Calcular saldo anterior ?");
  const Date ini = vperic.date(), fim = vperfc.date();
  state.vperiodoini = ini;
  state.vperiodofim = fim;
  const LedgerFilters filters = ledgerFilters(*this);
  CashClosingPrint print;
  print.heading = readReportHeading(tr, session.state.loginCompanyCode);
  state.vsaldoanterior = Decimal();
  if (carryOver) {
    zeroEmptyAmounts(tr);
    saldoa.close();
    saldoa.setSql(std::string(kSaldoa) + kCashConditions + filters.bankAndPortfolio() + kJoins +
                  filters.terminalText() + " group by caixa.banco,caixa.carteira");
    saldoa.setParam("vini", ini);
    saldoa.setParam("vbx", makeDate(1900, 1, 1));
    filters.bind(saldoa);
    saldoa.open();
    for (saldoa.first(); !saldoa.eof(); saldoa.next()) {
      const Decimal saldo = saldoa.fieldByName("SALDOA").asDecimal();
      print.saldoGrupo[{saldoa.fieldByName("BANCO").asInt64(), saldoa.fieldByName("CARTEIRA").asInt64()}] = saldo;
      state.vsaldoanterior += saldo;
    }
    print.vlsaldoa = "Saldo ant. " + formatWithMask(kSaldoMask, state.vsaldoanterior);
  }
  print.vsaldoanterior = state.vsaldoanterior;

  qcaixa.close();
  qcaixa.setSql(std::string(kQcaixa) + kPeriod + filters.bankAndPortfolio() + kJoins + filters.terminalText() +
                kCashConditions + " order by caixa.banco,caixa.carteira,caixa.baixa,caixa.codigo");
  qcaixa.setParam("vbai", ini);
  qcaixa.setParam("vbaf", fim);
  filters.bind(qcaixa);
  qcaixa.open();

  qcomissao.close();
  qcomissao.setSql(kQcomissao);
  qcomissao.setParam("peri", ini);
  qcomissao.setParam("perf", fim);
  qcomissao.open();

  print.tperi = ini;
  print.tperf = fim;
  print.relacionar = dialogs().confirm("Relacionar os lançamentos ?");

  if (userFlag("O036") == "S") {
    report::DbData rows(dqcomissao);
    report::Report vendas = fechacomissaoReport(print.heading, "Vendas por representante", ini, fim, state);
    vendas.setData("dqcomissao", rows);
    report::preview::preview(session.app, vendas, true, "Vendas por representante");
  }
  report::DbData entries(dqcaixa);
  report::Report closing = fechacxReport(print);
  closing.setData("dqcaixa", entries);
  report::preview::preview(session.app, closing, true, "Fechamento do caixa");
}

}  // namespace lumenar::finance
