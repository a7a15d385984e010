// The commission by title: per title with its release status and the pay-off
// (comissao), per day and order with the order's margin (comissaodt), and the
// overdue titles of the wallets that hold commission (inadimplencia).
#include "reports/financial/commission_layouts.h"

#include <memory>

#include "platform/base/capped_list.h"
#include "platform/db/value.h"
#include "reports/state.h"

namespace lumenar::reports::financial {

namespace {

// The amount printed on lines that earn nothing, so that their cell shows a formatted zero instead
// of standing empty.
const Decimal kZero;
// How many lines paid off meanwhile the message names before it counts the rest.
constexpr std::size_t kTakenNamed = 10;

}  // namespace

// Each title line decides whether its commission is released, pays it off when asked to, and adds
// it to the day, group and grand sums. The day and group footers print their sum and set it back
// to zero for the next block, while the grand sum runs to the end. The handlers keep a reference
// to fr, so it must outlive the report's run.
void comissaoHandlers(report::Report& r, FinancialRun& fr) {
  struct Totals {
    Decimal day, group, grand;
    CappedList taken{kTakenNamed};  // lines another terminal paid off meanwhile
  };
  // Shared because the handlers run after this function has returned and must all see the same
  // sums.
  auto t = std::make_shared<Totals>();
  const SellerRow seller = readSeller(fr);
  const bool blockUndelivered = configSwitch(fr, "O048") == "S";
  const bool entries = fr.checked("cop2");
  const bool dayTotals = fr.checked("cop1");
  const bool payOff = fr.state.vquitacomissao == "s";
  const Date today = fr.today;
  // The day band and the title lines take turns: with cop2 checked the lines are 14 high and the
  // day band 0, without it they are 0 and 16.
  r.setHandler("bddiaBeforePrint", [entries](report::PrintEvent& ev) { ev.band.height = entries ? 0 : 16; });
  // A line of height 0 still goes through the whole handler, so the sums and the pay-off come out
  // the same whether or not the lines show.
  r.setHandler("bdcomissaoBeforePrint",
               [t, seller, blockUndelivered, entries, payOff, today, &fr](report::PrintEvent& ev) {
                 ev.band.height = entries ? 14 : 0;
                 ev["descricao"].text = displayName(ev, "NFAN", "NOCLI");
                 const bool isSettled = settled(ev.value("BAIXA"));
                 bool ok = true;
                 // With PGCOMISSAO at S the commission waits for the title to be paid and nothing
                 // else counts. Otherwise two cases block it: a title that is due, unpaid and has
                 // OPCAO2 at S, or an unconfirmed delivery while O048 is on. The due day itself
                 // already counts as due, and a title without VENCTO is not due.
                 if (text(ev, "PGCOMISSAO") == "S") {
                   ok = isSettled;
                 } else {
                   const db::Value& vencto = ev.value("VENCTO");
                   const bool due = !db::isNull(vencto) && today >= db::toDate(vencto);
                   if (due && !isSettled && text(ev, "OPCAO2") == "S")
                     ok = false;
                   else if (text(ev, "CONFIRMAENTREGA") == "N" && blockUndelivered)
                     ok = false;
                 }
                 ev["prazo"].text = ok ? "Ok" : "Bloq";
                 // A blocked title leaves here, ahead of the write and the sums, so it is neither
                 // paid off nor totalled.
                 if (!ok) {
                   ev["percent"].text.clear();
                   ev["vlcomis"].text = masked(kMoney, kZero);
                   return;
                 }
                 // The pay-off writes before it counts: only a title whose commission
                 // is still open is paid off, and one another terminal paid off since
                 // the list was read is named, neither counted nor paid again.
                 if (payOff &&
                     fr.writes.run("update contarec set quitacomissao=:vqcomi where contarec.codigo=:vcod and "
                                   "(contarec.quitacomissao is null or contarec.quitacomissao='P')",
                                   {{"vqcomi", std::string("Q")}, {"vcod", ev.value("CODIGO")}}) == 0 &&
                     !fr.writes.failed()) {
                   // PrintWrites::run returns 0 both when no row matched and when the write
                   // failed, so failed() has to be asked after it. Only the first case lands here;
                   // after a failure the line goes on below and is counted.
                   ev["prazo"].text = "Pago";
                   ev["percent"].text.clear();
                   ev["vlcomis"].text = masked(kMoney, kZero);
                   t->taken.add(text(ev, "CODIGO") + " (pedido " + text(ev, "PEDIDO") + ")");
                   return;
                 }
                 // A seller with fiva F earns one rate on all titles, otherwise the title's own
                 // rate applies. A rate of 2.5 on 1,200.00 gives 2.5 × 1200 / 100 = 30.00.
                 const Decimal rate = seller.fiva == "F" ? seller.comissao : money(ev, "COMISSAO");
                 const Decimal commission = percentOf(rate, money(ev, "VALOR"));
                 t->day += commission;
                 t->group += commission;
                 t->grand += commission;
                 ev["percent"].text = masked(kPercent, rate);
                 ev["vlcomis"].text = masked(kMoney, commission);
               });
  r.setHandler("bdtotdiaBeforePrint", [t, dayTotals](report::PrintEvent& ev) {
    ev.band.height = dayTotals ? 16 : 0;
    ev["totdia"].text = masked(kMoney, t->day);
    // Cleared only after it was printed, and also when the band is hidden, so that the next day
    // starts from zero.
    t->day = Decimal();
  });
  r.setHandler("bdtotgpoBeforePrint", [t](report::PrintEvent& ev) {
    ev["totgpo"].text = masked(kMoney, t->group);
    t->group = Decimal();
  });
  // previewFinancial shows what is pushed to fr.messages once the pages are built, just before the
  // preview opens.
  r.setHandler("bdtotalBeforePrint", [t, &fr](report::PrintEvent& ev) {
    ev["impvlctotg"].text = masked(kMoney, t->grand);
    if (t->taken.count() > 0)
      fr.messages.push_back("Outro terminal quitou durante esta impressão a comissão " +
                            std::string(t->taken.count() == 1 ? "do título " : "dos títulos ") + t->taken.joined() +
                            ": está no relatório como \"Pago\", sem contar no total, e não foi quitada de novo.");
  });
}

// Titles add up into their order, and orders into the day and the report: bdcdt2 gathers, bdcdt3
// closes the order and works out its margin, bdcdtdiatot closes the day. The two closing handlers
// print first and then clear only their own level, so an order has to be closed before its day is.
void comissaodtHandlers(report::Report& r, FinancialRun&) {
  struct Totals {
    Decimal custo, desconto, valor, comOrder;  // the order
    Decimal comDay, marginDay, comGrand, marginReport;
    std::int64_t titlesDay = 0, titlesReport = 0;
  };
  auto t = std::make_shared<Totals>();
  r.setHandler("bdcdtdiaBeforePrint", [](report::PrintEvent& ev) {
    const std::string day = dateText(ev.value("EMISSAO"));
    ev["ltdia"].text = "Total dia " + day;
    ev["lemissao"].text = day;
  });
  r.setHandler("bdcdt1BeforePrint", [](report::PrintEvent& ev) {
    ev["cdt1"].text = text(ev, "NOTA");
    ev["cdt2"].text = text(ev, "PEDIDO");
    ev["cdt3"].text = dateText(ev.value("EMISSAO"));
    ev["cdt4"].text = text(ev, "NOCLI");
    ev["cdt7"].text = masked(kPercent, money(ev, "COMISSAO"));
  });
  r.setHandler("bdcdt2BeforePrint", [t](report::PrintEvent& ev) {
    const Decimal valor = money(ev, "VALOR");
    t->custo += money(ev, "CUSTO");
    t->desconto += money(ev, "DESCONTO");
    t->valor += valor;
    const Decimal commission = percentOf(money(ev, "COMISSAO"), valor);
    t->comOrder += commission;
    t->comDay += commission;
    t->comGrand += commission;
    ++t->titlesDay;
    ++t->titlesReport;
    ev["cdtcomlinha"].text = masked(kMoney, commission);
  });
  // An order without cost has no margin to show: its (value − 1) × 100 still
  // enters the day and report sums, its cell stays empty.
  r.setHandler("bdcdt3BeforePrint", [t](report::PrintEvent& ev) {
    // A cost of zero or below counts as no cost, which also keeps margin() from dividing by zero.
    // A value of 150.00 over a cost of 100.00 gives (1.5 − 1) × 100 = 50; the same value without
    // cost adds (150 − 1) × 100 = 14,900 to the sums.
    const bool costed = t->custo > Decimal();
    const Decimal m =
        costed ? margin(t->valor, t->custo)
               : (t->valor - Decimal::fromInt(1)).mulDiv(Decimal::fromInt(100), Decimal::fromInt(1), kProductPlaces);
    t->marginDay += m;
    t->marginReport += m;
    ev["cdtvl"].text = masked(kMoney, t->valor);
    ev["cdtdesc"].text = masked(kMoney, t->desconto);
    ev["cdt6"].text = costed ? masked(kPercent, m) : std::string();
    ev["cdtcom"].text = masked(kMoney, t->comOrder);
    // The commission can be cleared with the order because bdcdt2 has already added it to the day
    // and to the report.
    t->custo = t->desconto = t->valor = t->comOrder = Decimal();
  });
  r.setHandler("bdcdtdiatotBeforePrint", [t](report::PrintEvent& ev) {
    ev["comdia"].text = masked(kMoney, t->comDay);
    ev["ltmargem"].text = masked(kPercent, averageOr(t->marginDay, t->titlesDay));
    t->marginDay = t->comDay = Decimal();
    t->titlesDay = 0;
  });
  r.setHandler("bdcdttotalBeforePrint", [t](report::PrintEvent& ev) {
    ev["ttmargem"].text = masked(kPercent, averageOr(t->marginReport, t->titlesReport));
    ev["comtotal"].text = masked(kMoney, t->comGrand);
  });
}

// Commission here is always the title's own COMISSAO on its VALOR; neither the seller's rate nor a
// release check comes into it, and nothing is written.
void inadimplenciaHandlers(report::Report& r, FinancialRun&) {
  auto total = std::make_shared<Decimal>();
  r.setHandler("bdinadi2BeforePrint", [total](report::PrintEvent& ev) {
    ev["descricao"].text = displayName(ev, "FANTASIA", "NOME");
    const Decimal commission = percentOf(money(ev, "COMISSAO"), money(ev, "VALOR"));
    *total += commission;
    ev["vlcomis"].text = masked(kMoney, commission);
  });
  r.setHandler("bdinadi3BeforePrint", [total](report::PrintEvent& ev) { ev["comtot"].text = masked(kMoney, *total); });
  // Once the "Total" has printed its values start again; the reset touches
  // this layout's values only, never another report's.
  r.setHandler("bdinadi3AfterPrint", [total](report::PrintEvent&) { *total = Decimal(); });
}

}  // namespace lumenar::reports::financial
