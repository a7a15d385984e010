// Net billing on a cash basis: per settlement date and description the
// credits, the debits and the running balance, which starts at zero on every
// run.
#include <memory>

#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {

namespace {

constexpr const char* kRunning = "###,###,##0.00;-##,###,##0.00;0.00";

}  // namespace

void fatliquidoHandlers(report::Report& r, FinancialRun&) {
  struct Sums {
    Decimal creditDesc, debitDesc, creditDate, debitDate, credit, debit, balance;
    std::string description, date;  // of the last line: footers stand on the next one
  };
  auto s = std::make_shared<Sums>();
  r.setHandler("bdfatBeforePrint", [s](report::PrintEvent& ev) {
    const Decimal credit = money(ev, "CREDITO");
    const Decimal debit = money(ev, "DEBITO");
    s->creditDesc += credit;
    s->debitDesc += debit;
    s->creditDate += credit;
    s->debitDate += debit;
    s->credit += credit;
    s->debit += debit;
    s->balance += credit - debit;
    s->description = text(ev, "DESCRICAO");
    s->date = dateText(ev.value("BAIXA"));
  });
  r.setHandler("bdtotdescBeforePrint", [s](report::PrintEvent& ev) {
    ev["descricao"].text = s->description;
    ev["creditodesc"].text = masked(kRunning, s->creditDesc);
    ev["debitodesc"].text = masked(kRunning, s->debitDesc);
    ev["saldodesc"].text = masked(kRunning, s->balance);
    s->creditDesc = s->debitDesc = Decimal();
  });
  r.setHandler("bdtotdataBeforePrint", [s](report::PrintEvent& ev) {
    ev["data"].text = s->date;
    ev["creditodata"].text = masked(kRunning, s->creditDate);
    ev["debitodata"].text = masked(kRunning, s->debitDate);
    ev["saldodata"].text = masked(kRunning, s->balance);
    s->creditDate = s->debitDate = Decimal();
  });
  r.setHandler("bdtotalBeforePrint", [s](report::PrintEvent& ev) {
    ev["creditototal"].text = masked(kRunning, s->credit);
    ev["debitototal"].text = masked(kRunning, s->debit);
    ev["saldototal"].text = masked(kRunning, s->credit - s->debit);
  });
}

}  // namespace lumenar::reports::financial
