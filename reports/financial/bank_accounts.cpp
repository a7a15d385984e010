// The bank-side statements: the bank / wallet / cost centre / nature /
// application tree with its running balance (bcogpocta), receivables against
// payables day by day (Creditodebito), and a collaborator's occurrences with
// their settlement (ocorrencias).
#include <array>
#include <memory>

#include "platform/db/value.h"
#include "reports/financial/financial.h"
#include "reports/state.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kBcogpocta;
extern const char* const kCreditodebito;
extern const char* const kOcorrencias;
}  // namespace layouts

namespace {

struct Flow {
  Decimal credit, debit;
  Decimal balance() const { return credit - debit; }
};

// The date the tree shows follows the panel's basis: registration
// ("Competência"), settlement ("Regime de caixa") or due date.
const char* basisColumn(const FinancialRun& fr) {
  if (fr.checked("gop1")) return "CADASTRO";
  if (fr.checked("gop3")) return "VENCIMENTO";
  if (fr.checked("gop2")) return "BAIXA";
  return "CADASTRO";
}

// Each level sums its own credits and debits from its header on, so a bank's
// total is the bank's, not that of its last cost centre; "Acumulado" on the
// lines runs across every group.
void bcogpoctaHandlers(report::Report& r, FinancialRun& fr) {
  static constexpr std::array<const char*, 5> kLevels{"banco", "cart", "grupo", "conta", "sub"};
  struct Tree {
    std::array<Flow, 5> level;
    Decimal running;
  };
  auto t = std::make_shared<Tree>();
  const std::string date = basisColumn(fr);
  for (std::size_t i = 0; i < kLevels.size(); ++i) {
    const std::string n = kLevels[i];
    r.onBeforePrint("bd" + n, [t, i](report::PrintEvent&) { t->level[i] = Flow{}; });
    r.setHandler("bdtot" + n + "BeforePrint", [t, i, n](report::PrintEvent& ev) {
      const Flow& f = t->level[i];
      ev["cre" + n].text = masked(kCash, f.credit);
      ev["deb" + n].text = masked(kCash, f.debit);
      ev["sal" + n].text = masked(kCash, f.balance());
    });
  }
  r.setHandler("bcoanaliticBeforePrint", [t, date](report::PrintEvent& ev) {
    const Decimal credit = money(ev, "CREDITO"), debit = money(ev, "DEBITO");
    for (Flow& f : t->level) {
      f.credit += credit;
      f.debit += debit;
    }
    t->running += credit - debit;
    ev["data"].text = dateText(ev.value(date));
    ev["acumulado"].text = masked(kCash, t->running);
  });
}

void creditodebitoHandlers(report::Report& r, FinancialRun&) {
  struct Totals {
    Flow day, all;
    Decimal running;
  };
  auto t = std::make_shared<Totals>();
  r.setHandler("RLBand9BeforePrint", [t](report::PrintEvent& ev) {
    const Decimal credit = money(ev, "VALOR1"), debit = money(ev, "VALOR2");
    t->day.credit += credit;
    t->day.debit += debit;
    t->all.credit += credit;
    t->all.debit += debit;
    t->running += credit - debit;
    ev["acumulado"].text = masked(kMoney, t->running);
  });
  r.setHandler("bdtotdataBeforePrint", [t](report::PrintEvent& ev) {
    ev["totcre"].text = masked(kMoney, t->day.credit);
    ev["totdeb"].text = masked(kMoney, t->day.debit);
    ev["saldodata"].text = masked(kMoney, t->running);
    t->day = Flow{};
  });
  r.setHandler("bdtotalBeforePrint", [t](report::PrintEvent& ev) {
    ev["totgcre"].text = masked(kMoney, t->all.credit);
    ev["totgdeb"].text = masked(kMoney, t->all.debit);
    ev["saldototal"].text = masked(kMoney, t->all.balance());
  });
}

// An occurrence still open ("Pd") counts: an addition ('N') adds, anything
// else (a discount, or no kind at all) subtracts. With the pay-off asked each
// listed occurrence is settled in the run's unit, once, while it prints as
// it was read.
void ocorrenciasHandlers(report::Report& r, FinancialRun& fr) {
  auto total = std::make_shared<Decimal>();
  const bool settle = fr.state.vquitacomissao == "s";
  r.setHandler("bdocorreBeforePrint", [total, settle, &fr](report::PrintEvent& ev) {
    const bool addition = text(ev, "LISTAGEM") == "N";
    const bool open = text(ev, "BAIXA") != "S";
    ev["sinal"].text = text(ev, "LISTAGEM") == "S" ? "-" : "+";
    ev["situacao"].text = open ? "Pd" : "Ok";
    if (open) *total += addition ? money(ev, "VALOR") : -money(ev, "VALOR");
    if (settle)
      fr.writes.run("update ocorrencias set baixa=:vbaixa where ocorrencias.codigo=:vcod",
                    {{"vbaixa", std::string("S")}, {"vcod", ev.value("CODIGO")}});
  });
  r.setHandler("bdtotocorreBeforePrint", [total](report::PrintEvent& ev) {
    ev["totocorre"].text = masked(kMoney, *total);
    ev["acao"].text = *total > Decimal() ? "Acrescentar" : "Descontar";
  });
}

}  // namespace

std::span<const FinancialLayout> bankAccountLayouts() {
  static const std::array<FinancialLayout, 3> table{{
      {"bcogpocta", layouts::kBcogpocta, "", {"titbcogpo"}, {"qbcogpo"}, bcogpoctaHandlers},
      {"Creditodebito", layouts::kCreditodebito, "", {"titdebcre", "venini"}, {"qgrafico"}, creditodebitoHandlers},
      {"ocorrencias", layouts::kOcorrencias, "", {"titocorre1", "titocorre"}, {"locorre"}, ocorrenciasHandlers},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
