// PIS and Cofins per product, and the taxes of quotes: sums of the values
// their panels hand them, kept exact.
#include <array>
#include <memory>

#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {

namespace {

constexpr const char* kTaxMask = "##,###,##0.00";

}  // namespace

// The product band remembers whose lines follow, pis02 adds each line to two sets of sums, the
// product footer prints and clears one set, and the final band prints the other. With PISV lines
// of 1.00 and 2.00 for one product and 4.00 for the next, the footers show 3.00 and 4.00 and the
// end 7.00.
void relpisHandlers(report::Report& r, FinancialRun&) {
  struct Sums {
    std::array<Decimal, 3> product{}, all{};
    std::string name, code, factory;
  };
  // The position here is the index into both sum arrays, so the footers' 0, 1 and 2 must keep this
  // order.
  static const char* const kFields[] = {"PISB", "PISV", "COFINSV"};
  // The handlers run after this function has returned, so they share ownership of the sums.
  auto s = std::make_shared<Sums>();
  r.setHandler("bdprodutoBeforePrint", [s](report::PrintEvent& ev) {
    s->name = text(ev, "NOME");
    s->code = text(ev, "PRODUTO");
    s->factory = text(ev, "CODFABRICA");
  });
  r.onBeforePrint("pis02", [s](report::PrintEvent& ev) {
    for (int i = 0; i < 3; ++i) {
      const Decimal v = money(ev, kFields[i]);
      s->product[i] += v;
      s->all[i] += v;
    }
  });
  r.setHandler("bdtotprodutoBeforePrint", [s](report::PrintEvent& ev) {
    ev["lnomeprod"].text = s->name;
    ev["lcodprod"].text = s->code;
    ev["lcodfab"].text = s->factory;
    ev["tpisbprod"].text = masked(kTaxMask, s->product[0]);
    ev["tpisvprod"].text = masked(kTaxMask, s->product[1]);
    ev["tcofinsprod"].text = masked(kTaxMask, s->product[2]);
    // Without this the next product's footer would include this one's lines; the overall sums run
    // on.
    s->product = {};
  });
  r.setHandler("bdtotalBeforePrint", [s](report::PrintEvent& ev) {
    ev["tpisb"].text = masked(kTaxMask, s->all[0]);
    ev["tpisv"].text = masked(kTaxMask, s->all[1]);
    ev["tcofins"].text = masked(kTaxMask, s->all[2]);
  });
}

// The two name lists are parallel: the sum of kFields[i] prints in kTotals[i], so VALORICMSST
// lands in ticmsst.
void impostoorcHandlers(report::Report& r, FinancialRun&) {
  static const char* const kFields[] = {"PIS", "COFINS", "VALORICMSST", "VALORTOTAL"};
  static const char* const kTotals[] = {"tpis", "tcofins", "ticmsst", "tvalor"};
  auto sums = std::make_shared<std::array<Decimal, 4>>();
  r.onBeforePrint("bdorc", [sums](report::PrintEvent& ev) {
    for (int i = 0; i < 4; ++i) (*sums)[i] += money(ev, kFields[i]);
  });
  r.setHandler("bdtotalBeforePrint", [sums](report::PrintEvent& ev) {
    for (int i = 0; i < 4; ++i) ev[kTotals[i]].text = masked(kMoney, (*sums)[i]);
  });
}

}  // namespace lumenar::reports::financial
