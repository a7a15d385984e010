// The commission on received titles: the seller's share of each order
// (comiitenspg), the title's percent with an additional percent by margin
// range (comidtbaipg); the discounts by client type (reldescontos); and sales
// with margins per company and seller (acumulavend).
#include <memory>

#include "platform/db/value.h"
#include "reports/financial/commission_layouts.h"

namespace lumenar::reports::financial {

namespace {

// Holds one title's figures or the sum of many. The title handler fills it by position, so
// changing the field order would silently print figures in the wrong places.
struct Five {
  Decimal order, share, commission, valor, desconto;
  void add(const Five& o) {
    order += o.order;
    share += o.share;
    commission += o.commission;
    valor += o.valor;
    desconto += o.desconto;
  }
};

// Element names are the prefix plus a fixed ending: "dia" reaches "diapedido" and "tot" reaches
// "totpedido", so the layout's names must keep to this pattern.
void showFive(report::PrintEvent& ev, const char* prefix, const Five& f) {
  const std::string p(prefix);
  ev[p + "pedido"].text = masked(kMoney, f.order);
  ev[p + "vendedor"].text = masked(kMoney, f.share);
  ev[p + "comissao"].text = masked(kMoney, f.commission);
  ev[p + "pago"].text = masked(kMoney, f.valor);
  ev[p + "desc"].text = masked(kMoney, f.desconto);
}

}  // namespace

// A title earns the seller the same part of its value as the seller's lines have in the order. The
// title band works this out and adds it to the day and report sums, which the footer bands print.
// fr is held by reference and must outlive the run.
void comiitenspgHandlers(report::Report& r, FinancialRun& fr) {
  struct State {
    std::optional<db::Value> lastOrder, lastSeller;
    Decimal orderValue, sellerShare;
    Five day, report;
  };
  auto s = std::make_shared<State>();
  const SellerRow seller = readSeller(fr);
  const bool entries = fr.checked("cop2");
  const bool dayTotals = fr.checked("cop1");
  r.setHandler("bdtitcomiBeforePrint",
               [](report::PrintEvent& ev) { ev["ltotdiapg"].text = "Total do Dia " + dateText(ev.value("BAIXA")); });
  // The seller's share is the run's seller's; a run for every seller takes
  // each title's own.
  r.setHandler("bdcomipg2BeforePrint", [s, seller, entries, &fr](report::PrintEvent& ev) {
    const db::Value pedido = ev.value("PEDIDO");
    const db::Value vend = seller.found ? db::Value{seller.cod} : ev.value("VENDEDOR");
    // Both totals are queried again only when the order or the seller differs from the previous
    // title's. The two fields are set together, so testing lastOrder first also covers reading
    // lastSeller on the first title.
    if (!s->lastOrder || *s->lastOrder != pedido || *s->lastSeller != vend) {
      constexpr const char* kOrder =
          "select sum(itenspedido.total) totped from itenspedido where (itenspedido.vd='V' or itenspedido.vd='M') "
          "and itenspedido.pedido=:vpedido";
      s->orderValue = fr.totped(kOrder, {{"vpedido", pedido}});
      s->sellerShare =
          fr.totped(std::string(kOrder) + " and itenspedido.vendedor=:vvend", {{"vpedido", pedido}, {"vvend", vend}});
      s->lastOrder = pedido;
      s->lastSeller = vend;
    }
    const Decimal valor = money(ev, "VALOR");
    // For an order of 1000 with 400 sold by the seller, a title of 250 gives 250 times 400 over
    // 1000, which is 100. An order without value gives zero instead of a division by zero.
    const Decimal commission =
        s->orderValue > Decimal() ? valor.mulDiv(s->sellerShare, s->orderValue, kProductPlaces) : Decimal();
    ev["pgpedido"].text = masked(kMoney, s->orderValue);
    ev["pgvendedor"].text = masked(kMoney, s->sellerShare);
    ev["pgcomissao"].text = masked(kMoney, commission);
    // A title that earns nothing is hidden and kept out of the sums, so the day and report figures
    // cover only titles with a commission.
    if (commission.isZero()) {
      ev.band.height = 0;
      return;
    }
    // Set again for each title that counts, since one before it may have set the height to 0.
    // Without cop2 the line is hidden but still added to the sums below.
    ev.band.height = entries ? 14 : 0;
    const Five line{s->orderValue, s->sellerShare, commission, valor, money(ev, "DESCONTO")};
    s->day.add(line);
    s->report.add(line);
  });
  r.setHandler("bdcomipg3BeforePrint", [s, dayTotals](report::PrintEvent& ev) {
    ev.band.height = dayTotals && s->day.order > Decimal() ? 14 : 0;
    showFive(ev, "dia", s->day);
    // Cleared even when the band is hidden, or the day would run into the next one.
    s->day = Five{};
  });
  r.setHandler("bdcomipg4BeforePrint", [s, seller, &fr](report::PrintEvent& ev) {
    showFive(ev, "tot", s->report);
    const std::optional<db::Value> from = fr.param("vini"), to = fr.param("vfim");
    Decimal sales, returns;
    // These sums need one known seller and both ends of the period; otherwise zeros print. They go
    // by sale date, so they need not match the received titles above.
    if (seller.found && from && to) {
      constexpr const char* kSales =
          "select sum(itenspedido.total) totped from itenspedido where itenspedido.vd=:vvd and "
          "itenspedido.datavenda>=:vdtini and itenspedido.datavenda<=:vdtfim and itenspedido.vendedor=:vvend";
      const auto sum = [&](const char* vd) {
        return fr.totped(kSales, {{"vvd", std::string(vd)}, {"vdtini", *from}, {"vdtfim", *to}, {"vvend", seller.cod}});
      };
      sales = sum("V");
      returns = sum("D");
    }
    ev["totvendas"].text = masked(kMoney, sales);
    ev["totdevol"].text = masked(kMoney, returns);
    ev["totgeralvendas"].text = masked(kMoney, sales - returns);
  });
}

void comidtbaipgHandlers(report::Report& r, FinancialRun& fr) {
  struct Totals {
    Decimal dayCommission, dayAdditional, reportCommission, reportAdditional;
  };
  auto t = std::make_shared<Totals>();
  const SellerRow seller = readSeller(fr);
  r.setHandler("bdquita1BeforePrint", [](report::PrintEvent& ev) { ev["dtquita"].text = dateText(ev.value("BAIXA")); });
  r.setHandler("bdquita2BeforePrint", [t, seller](report::PrintEvent& ev) {
    ev["qtcliente"].text = displayName(ev, "NFAN", "NOCLI");
    const Decimal valor = money(ev, "VALOR"), custo = money(ev, "CUSTO");
    const Decimal commission = percentOf(money(ev, "COMISSAO"), valor);
    t->dayCommission += commission;
    t->reportCommission += commission;
    ev["qtcomissao"].text = masked(kMoney, commission);
    // The margin stays zero unless the title has a cost and marF[1] is above zero; a zero margin
    // earns no additional percent.
    const Decimal m = seller.marF[1] > Decimal() && custo > Decimal() ? margin(valor, custo) : Decimal();
    ev["qtadcom"].text = masked(kMoney, m.divide(Decimal::fromInt(100), kProductPlaces));
    if (m <= Decimal()) return;
    // Both ends of a range count and the first match ends the search, so with ranges 10 to 20 and
    // 20 to 30 a margin of 20 earns the first percent alone. A margin in no range earns no
    // additional.
    for (std::size_t k = 0; k < 6; ++k)
      if (seller.marI[k] <= m && m <= seller.marF[k]) {
        const Decimal additional = percentOf(seller.com[k], valor);
        t->dayAdditional += additional;
        t->reportAdditional += additional;
        break;
      }
  });
  r.setHandler("bdquita3BeforePrint", [t](report::PrintEvent& ev) {
    ev["qtcomdia"].text = masked(kMoney, t->dayCommission);
    ev["qtaddia"].text = masked(kMoney, t->dayAdditional);
    t->dayCommission = t->dayAdditional = Decimal();
  });
  r.setHandler("bdquita4BeforePrint", [t](report::PrintEvent& ev) {
    ev["qtcomtot"].text = masked(kMoney, t->reportCommission);
    ev["qtadtot"].text = masked(kMoney, t->reportAdditional);
    ev["qttotcom"].text = masked(kMoney, t->reportCommission + t->reportAdditional);
  });
}

void reldescontosHandlers(report::Report& r, FinancialRun&) {
  struct Totals {
    Decimal p, b;
  };
  auto t = std::make_shared<Totals>();
  r.setHandler("bdrdesc2BeforePrint", [t](report::PrintEvent& ev) {
    const std::string status = text(ev, "QUITACOMISSAO");
    // A discount with any other status counts in neither sum.
    if (status == "P") t->p += money(ev, "DESCONTO");
    if (status == "B") t->b += money(ev, "DESCONTO");
  });
  r.setHandler("bdrdesc3BeforePrint", [t](report::PrintEvent& ev) {
    ev["ltdp"].text = masked(kMoney, t->p);
    ev["ltdb"].text = masked(kMoney, t->b);
    *t = Totals{};
  });
}

void acumulavendHandlers(report::Report& r, FinancialRun& fr) {
  struct Sums {
    Decimal sales, cost;
  };
  struct Totals {
    Sums seller, company, report;
  };
  constexpr const char* kSum = "#,###,##0.00";
  auto t = std::make_shared<Totals>();
  const bool analytic = fr.checked("op01");
  // Prints one level and then clears it through the reference, so the next group starts at zero.
  // The margin comes from the summed sales and cost, not from averaging the rows' margins, and is
  // zero without cost.
  const auto show = [kSum](report::PrintEvent& ev, const std::string& p, Sums& s) {
    ev[p + "venda"].text = masked(kSum, s.sales);
    ev[p + "custo"].text = masked(kSum, s.cost);
    ev[p + "margem"].text = masked(kMoney, s.cost > Decimal() ? margin(s.sales, s.cost) : Decimal());
    s = Sums{};
  };
  r.setHandler("bd01acvdBeforePrint", [analytic](report::PrintEvent& ev) {
    ev["avnome"].text = analytic ? "Total" : text(ev, "NVEND");
    ev["avcod"].text = analytic ? std::string() : text(ev, "VEND");
  });
  r.setHandler("bd02acvdBeforePrint", [t](report::PrintEvent& ev) {
    const Decimal sales = money(ev, "VALOR_VENDA"), cost = money(ev, "VALOR_CUSTO");
    // A row is added to the three levels at once; clearing the seller's sums at its footer
    // therefore takes nothing from the company or the report.
    for (Sums* s : {&t->seller, &t->company, &t->report}) {
      s->sales += sales;
      s->cost += cost;
    }
    ev["avmargem"].text = masked(kMoney, cost > Decimal() ? margin(sales, cost) : Decimal());
  });
  r.setHandler("bdacv4BeforePrint", [t, show](report::PrintEvent& ev) { show(ev, "vd", t->seller); });
  r.setHandler("bdacv5BeforePrint", [t, show](report::PrintEvent& ev) { show(ev, "emp", t->company); });
  r.setHandler("bdacv6BeforePrint", [t, show](report::PrintEvent& ev) { show(ev, "tot", t->report); });
}

}  // namespace lumenar::reports::financial
