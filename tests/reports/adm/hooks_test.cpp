// The reports window's installation serves the administrative hooks, so the
// callers' "not available yet" gives way to the preview.
#include "core/session.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

TEST_F(ReportsTest, TheReportsWindowInstallsTheAdministrativeLayoutHooks) {
  const auto& r = session.reports;
  const std::pair<const char*, bool> hooks[] = {
      {"staffListing", bool(r.staffListing)}, {"admcliente2", bool(r.admcliente2)}, {"fichacli", bool(r.fichacli)},
      {"fichaclif", bool(r.fichaclif)},       {"FichaVendas", bool(r.FichaVendas)}, {"historicocli", bool(r.historicocli)},
      {"maladireta", bool(r.maladireta)},     {"maladiretac", bool(r.maladiretac)}, {"maladiretaf", bool(r.maladiretaf)},
      {"maladiretactarec", bool(r.maladiretactarec)}, {"etqentrega", bool(r.etqentrega)},
      {"duplicatas", bool(r.duplicatas)},     {"relnotas", bool(r.relnotas)},       {"somast", bool(r.somast)},
      {"relnotaspg", bool(r.relnotaspg)},     {"fatcont", bool(r.fatcont)}};
  for (const auto& [name, installed] : hooks) EXPECT_TRUE(installed) << name;
}

}  // namespace
}  // namespace lumenar::reports::test
