// What the staff earn and cost the shop, per collaborator: the sale lines
// they made (reccolabora: collaborator on its own page, client, product) and
// the payables issued to them (despcolabora).
#include <array>
#include <memory>

#include "reports/financial/financial.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kReccolabora;
extern const char* const kDespcolabora;
}  // namespace layouts

namespace {

// The lines come newest first inside each client and product; with "ignora"
// ticked only the first three of each pair print. The client total sums the
// lines printed, so it matches what the page shows.
void reccolaboraHandlers(report::Report& r, FinancialRun& fr) {
  struct Lines {
    int count = 0;
    Decimal total;
  };
  auto t = std::make_shared<Lines>();
  const bool lastThree = fr.checked("ignora");
  const int height = r.layout().findBand("bdvenda")->height;
  r.setHandler("bdcliBeforePrint", [t](report::PrintEvent& ev) {
    ev["lcliente"].text = text(ev, "NCLI") + " / " + text(ev, "NCLIFAN");
    t->total = Decimal();
  });
  r.setHandler("bdprodBeforePrint", [t](report::PrintEvent&) { t->count = 0; });
  r.setHandler("bdvendaBeforePrint", [t, lastThree, height](report::PrintEvent& ev) {
    ++t->count;
    const bool shown = !lastThree || t->count <= 3;
    ev.band.height = shown ? height : 0;
    if (shown) t->total += money(ev, "TOTAL");
  });
  r.setHandler("bdtotcliBeforePrint", [t](report::PrintEvent& ev) { ev["totcli"].text = masked(kMoney, t->total); });
}

}  // namespace

std::span<const FinancialLayout> staffAccountLayouts() {
  static const std::array<FinancialLayout, 2> table{{
      {"reccolabora",
       layouts::kReccolabora,
       "Movimentação financeira por colaboradores",
       {"titcorec"},
       {"drcolarec"},
       reccolaboraHandlers},
      {"despcolabora",
       layouts::kDespcolabora,
       "Movimentação financeira por colaboradores",
       {"titco"},
       {"drcola"},
       {}},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
