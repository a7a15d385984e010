// The reports window's installation serves every stock hook, so the callers'
// "not available yet" gives way to the preview.
#include "core/session.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

TEST_F(ReportsTest, TheReportsWindowInstallsEveryStockLayoutHook) {
  const auto& r = session.reports;
  const std::pair<const char*, bool> hooks[] = {
      {"relitens", bool(r.relitens)},         {"relitenspend", bool(r.relitenspend)},
      {"etiquetas", bool(r.etiquetas)},       {"relestoque", bool(r.relestoque)},
      {"relestoquetot", bool(r.relestoquetot)}, {"rmaisvda", bool(r.rmaisvda)},
      {"media", bool(r.media)},               {"totalizacao", bool(r.totalizacao)},
      {"analisepreco", bool(r.analisepreco)}, {"cotacaoprecos", bool(r.cotacaoprecos)},
      {"consumoItens", bool(r.consumoItens)}, {"vendacompra", bool(r.vendacompra)},
      {"relitensvende", bool(r.relitensvende)}, {"relprodu", bool(r.relprodu)},
      {"etiquetasProducao", bool(r.etiquetasProducao)}, {"regiao", bool(r.regiao)},
      {"relentrega", bool(r.relentrega)},     {"relentregauf", bool(r.relentregauf)},
      {"relentregaped", bool(r.relentregaped)}, {"historico", bool(r.historico)},
      {"historicolista", bool(r.historicolista)}, {"comprasup", bool(r.comprasup)},
      {"inventa", bool(r.inventa)}};
  for (const auto& [name, installed] : hooks) EXPECT_TRUE(installed) << name;
}

}  // namespace
}  // namespace lumenar::reports::test
