// The titles of the forecast grouped by cost centre, nature and application,
// each with its sum, and the day sums inside them.
#include <array>
#include <memory>

#include "reports/financial/forecast_layouts.h"

namespace lumenar::reports::financial {

namespace {

// The order carries meaning: kApplication to kCentre, less kApplication, index the three names,
// and kLevels sizes the sums.
enum Level { kDay, kApplication, kNature, kCentre, kAll, kLevels };

}  // namespace

void centrocustoHandlers(report::Report& r, FinancialRun& fr) {
  // Shared ownership keeps the sums and names alive for the handlers, which run after this
  // function has returned.
  auto sums = std::make_shared<std::array<Decimal, kLevels>>();
  auto names = std::make_shared<std::array<std::string, 3>>();  // application, nature, centre
  const bool lines = fr.checked("op9");
  const bool days = fr.checked("op11");
  const bool applications = fr.checked("op10");
  const bool payables = fr.checked("op7");
  // The headers keep the group names because a footer already stands on the next record.
  r.setHandler("bdccBeforePrint", [names](report::PrintEvent& ev) { (*names)[2] = text(ev, "NGPO"); });
  r.setHandler("bdnaturezaBeforePrint", [names](report::PrintEvent& ev) { (*names)[1] = text(ev, "NCTA"); });
  r.setHandler("bdaplicaBeforePrint", [names](report::PrintEvent& ev) { (*names)[0] = text(ev, "NSUB"); });
  r.setHandler("bdcentroBeforePrint", [=](report::PrintEvent& ev) {
    ev.band.height = lines ? 16 : 0;
    ev["nome"].text = text(ev, payables ? "NCLIFOR" : "NOME");
    const Decimal value = money(ev, "VALOR");
    // Every level takes the value directly, so resetting an inner sum leaves the outer ones whole:
    // applications of 100 and 50 under one nature print 100.00, 50.00, then 150.00.
    for (Decimal& s : *sums) s += value;
  });
  // Each summary prints its level's sum and starts it again.
  const auto summary = [sums, names](const char* valueLabel, Level level, const char* caption, int height) {
    return [=](report::PrintEvent& ev) {
      ev.band.height = height;
      // The day level must pass no caption, since its index into the names would be -1.
      if (caption) ev[caption].text = (*names)[level - kApplication];
      ev[valueLabel].text = masked(kMoney, (*sums)[level]);
      (*sums)[level] = Decimal();
    };
  };
  // A height of 0 hides the band, yet its handler still resets the sum.
  r.setHandler("bdtotdiaBeforePrint", summary("valordia", kDay, nullptr, days ? 16 : 0));
  r.setHandler("bdtotaplicaBeforePrint", summary("valoraplica", kApplication, "laplica", applications ? 16 : 0));
  r.setHandler("bdtotnaturezaBeforePrint", summary("valornatureza", kNature, "lnatureza", 16));
  r.setHandler("bdtotccBeforePrint", summary("valorcc", kCentre, "lcc", 18));
  r.setHandler("bdtotalBeforePrint",
               [sums](report::PrintEvent& ev) { ev["valorgeral"].text = masked(kMoney, (*sums)[kAll]); });
}

}  // namespace lumenar::reports::financial
