// The commission per sale line: by the product's price-level table per order
// and day (comissaoitens), by the line's own percent per product
// (comissaoitens2), on the orders' discounts (comissaoitensdesc), pending
// against released lines (liberadoitens) and the difference to one price
// level (comidifitens). A return line ('D') counts against every total.
#include <memory>
#include <stdexcept>

#include "platform/db/query.h"
#include "platform/db/value.h"
#include "reports/financial/commission_calc.h"
#include "reports/financial/commission_layouts.h"

namespace lumenar::reports::financial {

namespace {

bool isReturn(const report::PrintEvent& ev) { return text(ev, "VD") == "D"; }
Decimal signedMoney(const report::PrintEvent& ev, std::string_view field) {
  const Decimal v = money(ev, field);
  return isReturn(ev) ? -v : v;
}

// Reads the current row into the form calccomissao takes. TOTAL goes in unsigned with the return
// flag beside it, since calccomissao does the negating; signedMoney here would negate a return
// twice and count it as a sale.
CommissionLine lineOf(const report::PrintEvent& ev) {
  CommissionLine l;
  l.unitario = money(ev, "UNITARIO");
  // The percent fields can't be built from the index as the prices are: the first one is COMPR,
  // without a number, and it pairs with VALOR1.
  const char* const rates[] = {"COMPR", "COMPR2", "COMPR3", "COMPR4", "COMPR5", "COMPR6"};
  for (std::size_t k = 0; k < 6; ++k) {
    l.valor[k] = money(ev, "VALOR" + std::to_string(k + 1));
    l.comissao[k] = money(ev, rates[k]);
  }
  l.comvendedor = money(ev, "COMVD");
  l.total = money(ev, "TOTAL");
  l.devolucao = isReturn(ev);
  return l;
}

}  // namespace

// Bands 1 to 3 open an order, take its lines and close it; band 4 closes a day and band 5 the
// report. Bands 3 and 4 clear their own level's sums after printing, so the wider sums run on. fr
// is held by reference and has to outlive the run; the switch and the seller's percent are read
// once, before the first band.
void comissaoitensHandlers(report::Report& r, FinancialRun& fr) {
  struct Totals {
    Decimal orderSales, orderDiscount, orderCommission, orderCost;
    Decimal dayDiscount, dayCommission, daySales, dayMargin;
    Decimal reportDiscount, sellerCommission, sellerSales, reportMargin;
    std::int64_t dayOrders = 0, reportOrders = 0;
  };
  auto t = std::make_shared<Totals>();
  const bool ascending = configSwitch(fr, "O044") == "S";
  const Decimal sellerPercent = readSeller(fr).comissao;
  r.setHandler("bandcomitens1BeforePrint", [t, &fr](report::PrintEvent& ev) {
    const db::Value pedido = ev.value("PEDIDO");
    // The order's discount is the sum over its titles in contarec, queried as the order opens and
    // added to the order, day and report sums together. Doing this in the line band would count it
    // again for each further line.
    const Decimal discount = money(db::selectValue(
        fr.tr(), "select sum(desconto) descped from contarec where contarec.pedido=:vped", {{"vped", pedido}}));
    t->orderDiscount += discount;
    t->dayDiscount += discount;
    t->reportDiscount += discount;
    db::Query somavda(fr.tr(), "somavda");
    somavda.setSql(
        "select sum(itenspedido.custo*itenspedido.qtde) custo,sum(itenspedido.total) venda from itenspedido "
        "where itenspedido.pedido=:vped and (itenspedido.vd='V' or itenspedido.vd='M')");
    somavda.setParam("vped", pedido);
    somavda.open();
    t->orderCost = money(somavda.fieldByName("CUSTO").value());
    ev["itlanc"].text = text(ev, "CODIGO");
    ev["itpedido"].text = db::toText(pedido);
    ev["lcombonus"].text.clear();
    ev["lcomvd"].text.clear();
    ev["itemissao"].text = dateText(ev.value("DATAVENDA"));
    ev["itcliente"].text = text(ev, "NOCLI");
    ev["tittotdia"].text = "Total dia " + dateText(ev.value("DATAVENDA"));
  });
  r.setHandler("bandcomitens2BeforePrint", [t, ascending, &fr](report::PrintEvent& ev) {
    t->orderSales += signedMoney(ev, "TOTAL");
    // No positive level can be reached at price zero, and calccomissao would then fall back to the
    // cheapest end's percent; leaving here keeps that commission out of the sums and records a
    // message instead.
    if (money(ev, "UNITARIO").isZero()) {
      fr.messages.push_back("Unitario com valor 0");
      return;
    }
    // The result is already signed. With a level percent of 3, a COMVD of 2 and a total of 200, a
    // sale adds 10 to the commissions and 200 to the sales; a return takes the same amounts away.
    const LineCommission c = calccomissao(lineOf(ev), ascending);
    t->orderCommission += c.commission;
    t->dayCommission += c.commission;
    t->sellerCommission += c.commission;
    t->daySales += c.value;
    t->sellerSales += c.value;
    ev["lcombonus"].text = masked(kPercent, c.rate);
    ev["lcomvd"].text = masked(kPercent, money(ev, "COMVD"));
  });
  r.setHandler("bandcomitens3BeforePrint", [t](report::PrintEvent& ev) {
    ev["itvalor"].text = masked(kMoney, t->orderSales);
    ev["itdesconto"].text = masked(kMoney, t->orderDiscount);
    ev["itcomissao"].text = masked(kMoney, t->orderCommission);
    // Orders are counted here, where they close, as the divisor of both averages. An order without
    // cost is counted too and adds no margin: 40 and none make 40 over 2 orders.
    ++t->dayOrders;
    ++t->reportOrders;
    if (t->orderCost > Decimal()) {
      const Decimal m = margin(t->orderSales - t->orderDiscount, t->orderCost);
      ev["itmargem"].text = masked(kMoney, m);
      t->dayMargin += m;
      t->reportMargin += m;
    } else {
      ev["itmargem"].text = masked(kMoney, Decimal());
    }
    // orderCost needs no clearing, as the opening band assigns it afresh; these three are added to
    // and would run on into the next order.
    t->orderSales = t->orderDiscount = t->orderCommission = Decimal();
  });
  r.setHandler("bandcomitens4BeforePrint", [t](report::PrintEvent& ev) {
    // A failure in the average leaves an error text in place of the figure and the report goes on.
    // The clearing below stands outside the try, so a failed day does not pass its sums on to the
    // next.
    try {
      ev["itdescdia"].text = masked(kMoney, t->dayDiscount);
      ev["itcomdia"].text = masked(kMoney, t->dayCommission);
      ev["ltotcomdia"].text = masked(kMoney, t->daySales);
      // sellerSales is not cleared with the day, so this figure runs on from day to day.
      ev["ltotcomger"].text = masked(kMoney, t->sellerSales);
      ev["itmediadia"].text = masked(kMoney, t->dayOrders > 0 ? averageOr(t->dayMargin, t->dayOrders) : Decimal());
    } catch (const std::exception&) {
      ev["itmediadia"].text = "Erro na margem de venda";
    }
    t->dayDiscount = t->dayCommission = t->daySales = t->dayMargin = Decimal();
    t->dayOrders = 0;
  });
  r.setHandler("bandcomitens5BeforePrint", [t, sellerPercent](report::PrintEvent& ev) {
    const Decimal onDiscount = percentOf(sellerPercent, t->reportDiscount);
    ev["itdesctot"].text = masked(kMoney, t->reportDiscount);
    ev["itcomtot"].text = masked(kMoney, t->sellerCommission);
    ev["itmediatot"].text = masked(kMoney, averageOr(t->reportMargin, t->reportOrders));
    ev["itcomdesc"].text = masked(kMoney, onDiscount);
    ev["itliquido"].text = masked(kMoney, t->sellerCommission + onDiscount);
  });
}

void comissaoitens2Handlers(report::Report& r, FinancialRun&) {
  struct Totals {
    Decimal productCommission, productValue, reportCommission, reportValue;
  };
  auto t = std::make_shared<Totals>();
  r.setHandler("bd01BeforePrint", [](report::PrintEvent& ev) {
    ev["i2percent"].text = masked(kPercent, money(ev, "COMISSAO"));
    ev["i2cliente"].text = text(ev, "NOCLI");
    ev["i2produto"].text = text(ev, "NPROD");
    ev["i2pedido"].text = text(ev, "PEDIDO");
    ev["i2data"].text = dateText(ev.value("DATAVENDA"));
  });
  r.setHandler("bd02BeforePrint", [t](report::PrintEvent& ev) {
    const Decimal value = signedMoney(ev, "TOTAL");
    // Taken on the signed value, so a return needs no branch of its own: 4 percent of -50 gives
    // -2, which lowers both commission sums.
    const Decimal commission = percentOf(money(ev, "COMISSAO"), value);
    ev["i2linha"].text = masked(kMoney, commission);
    ev["i2total"].text = masked(kMoney, value);
    t->productCommission += commission;
    t->reportCommission += commission;
    t->productValue += value;
    t->reportValue += value;
  });
  r.setHandler("bd03BeforePrint", [t](report::PrintEvent& ev) {
    ev["i2comprod"].text = masked(kMoney, t->productCommission);
    ev["i2valprod"].text = masked(kMoney, t->productValue);
    t->productCommission = t->productValue = Decimal();
  });
  r.setHandler("bd04BeforePrint", [t](report::PrintEvent& ev) {
    ev["valorcomitot"].text = masked(kMoney, t->reportCommission);
    ev["ltotger"].text = masked(kMoney, t->reportValue);
  });
}

void comissaoitensdescHandlers(report::Report& r, FinancialRun&) {
  struct Totals {
    Decimal discount, commission;
  };
  auto t = std::make_shared<Totals>();
  r.setHandler("bddesc1BeforePrint", [t](report::PrintEvent& ev) {
    const Decimal percent = money(ev, "COMVD");
    const Decimal onDiscount = percentOf(percent, money(ev, "DESCONTO"));
    ev["dspedido"].text = text(ev, "PEDIDO");
    ev["dsemissao"].text = dateText(ev.value("EMISSAO"));
    ev["dscliente"].text = text(ev, "NOCLI");
    ev["dsdesconto"].text = masked(kMoney, money(ev, "DESCONTO"));
    ev["dspercent"].text = masked(kPercent, percent);
    ev["dscomissao"].text = masked(kMoney, onDiscount);
    // Commission is summed in this band and the discount in the next, so the two printed totals
    // match only while both bands print for the same rows.
    t->commission += onDiscount;
  });
  r.setHandler("bddesc2BeforePrint", [t](report::PrintEvent& ev) { t->discount += money(ev, "DESCONTO"); });
  r.setHandler("bddesc3BeforePrint", [t](report::PrintEvent& ev) {
    ev["dsdesctot"].text = masked(kMoney, t->discount);
    ev["dscomtot"].text = masked(kMoney, t->commission);
  });
}

void liberadoitensHandlers(report::Report& r, FinancialRun&) {
  // A P and a B sum for the order, the type and the report. A line goes into one side at all three
  // levels, so clearing the order or type pair leaves the wider sums whole.
  struct Totals {
    Decimal orderP, orderB, typeP, typeB, reportP, reportB;
  };
  auto t = std::make_shared<Totals>();
  r.setHandler("bdlibera01BeforePrint", [](report::PrintEvent& ev) {
    ev["lbdata"].text = dateText(ev.value("DATAVENDA"));
    ev["lbpedido"].text = text(ev, "PEDIDO");
    ev["lbnota"].text = text(ev, "NOTA");
    ev["lbcliente"].text = text(ev, "NOCLI");
  });
  // Only a pending line ('P') is pending: released, blocked and paid lines go together.
  r.setHandler("bdlibera02BeforePrint", [t](report::PrintEvent& ev) {
    const Decimal value = signedMoney(ev, "TOTAL");
    const bool pending = text(ev, "COMISSAOSTATUS") == "P";
    (pending ? t->orderP : t->orderB) += value;
    (pending ? t->typeP : t->typeB) += value;
    (pending ? t->reportP : t->reportB) += value;
  });
  r.setHandler("bdlibera03BeforePrint", [t](report::PrintEvent& ev) {
    ev["lbp"].text = masked(kMoney, t->orderP);
    ev["lbb"].text = masked(kMoney, t->orderB);
    t->orderP = t->orderB = Decimal();
  });
  r.setHandler("bdlibera04BeforePrint", [t](report::PrintEvent& ev) {
    ev["lbtipop"].text = masked(kMoney, t->typeP);
    ev["lbtipob"].text = masked(kMoney, t->typeB);
    t->typeP = t->typeB = Decimal();
  });
  r.setHandler("bdlibera05BeforePrint", [t](report::PrintEvent& ev) {
    ev["lbtotp"].text = masked(kMoney, t->reportP);
    ev["lbtotb"].text = masked(kMoney, t->reportB);
  });
}

void comidifitensHandlers(report::Report& r, FinancialRun& fr) {
  struct Totals {
    Decimal productQty, productSales, productLevel;
    Decimal qty, sales, table, difference;
  };
  auto t = std::make_shared<Totals>();
  const std::string choice = fr.option("diftab");
  // One character from 1 to 6 picks the price field, so "3" reads VALOR3. Anything else, such as
  // "7", "12" or nothing, leaves the name empty; the level price is then zero and the difference
  // equals the sales.
  const bool validLevel = choice.size() == 1 && choice[0] >= '1' && choice[0] <= '6';
  const std::string levelField = validLevel ? "VALOR" + choice : std::string();
  r.setHandler("bddif1BeforePrint", [](report::PrintEvent& ev) {
    ev["pedido"].text = text(ev, "PEDIDO");
    ev["dtavda"].text = dateText(ev.value("DATAVENDA"));
    ev["vddif"].text = text(ev, "VD");
    ev["dfproduto"].text = text(ev, "NPROD");
  });
  r.setHandler("bddif2BeforePrint", [t, levelField](report::PrintEvent& ev) {
    const Decimal qty = signedMoney(ev, "QTDE"), sales = signedMoney(ev, "TOTAL");
    t->productQty += qty;
    t->productSales += sales;
    t->qty += qty;
    t->sales += sales;
    // The level of the line current when the group ends.
    t->productLevel = levelField.empty() ? Decimal() : money(ev, levelField);
  });
  r.setHandler("bddif3BeforePrint", [t](report::PrintEvent& ev) {
    // Quantity and sales are net of returns: 6 sold and 1 returned leave 5, and at a level price
    // of 10 the table value is 50, so sales of 55 show a difference of 5.
    const Decimal table = t->productLevel * t->productQty;
    const Decimal difference = t->productSales - table;
    ev["dfqtde"].text = masked(kMoney, t->productQty);
    ev["dfvenda"].text = masked(kMoney, t->productSales);
    ev["dftabela"].text = masked(kMoney, table);
    ev["dfdiferenca"].text = masked(kMoney, difference);
    // Summed product by product, since the level price belongs to the product and the report's
    // total quantity could not reproduce the table value.
    t->table += table;
    t->difference += difference;
    t->productQty = t->productSales = Decimal();
  });
  // The discounts are read from the first row on every run, so a second
  // preview prints the same "Descontos".
  r.setHandler("bddif4BeforePrint", [t, &r](report::PrintEvent& ev) {
    Decimal discounts;
    // A run without this data source prints discounts of zero, and rows lacking the field are
    // passed over.
    if (report::ReportData* d = r.data("descontos")) {
      for (d->first(); !d->eof(); d->next())
        if (const db::Value* v = d->find("DESCONTO")) discounts += money(*v);
    }
    ev["dfqtdetot"].text = masked(kMoney, t->qty);
    ev["dfvendatot"].text = masked(kMoney, t->sales);
    ev["dftabelatot"].text = masked(kMoney, t->table);
    ev["dfdiferencatot"].text = masked(kMoney, t->difference);
    ev["dfdescontos"].text = masked(kMoney, discounts);
    ev["dftotalgeral"].text = masked(kMoney, t->difference - discounts);
  });
}

}  // namespace lumenar::reports::financial
