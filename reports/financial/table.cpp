// The table of the financial layouts: name, the compiled-in layout, the header
// title, the subtitle labels the caller fills, the queries it reads and its
// handlers.
#include <array>

#include "core/session.h"
#include "reports/financial/commission_layouts.h"
#include "reports/financial/forecast_layouts.h"
#include "reports/state.h"

namespace lumenar::reports::financial {
namespace layouts {
// The layout texts are defined elsewhere; only their pointers go into the table below, so a new
// layout needs its declaration here as well as its row.
extern const char* const kComissao;
extern const char* const kComissaodt;
extern const char* const kInadimplencia;
extern const char* const kComissaoitens;
extern const char* const kComissaoitens2;
extern const char* const kComissaoitensdesc;
extern const char* const kLiberadoitens;
extern const char* const kComidifitens;
extern const char* const kComissamargem;
extern const char* const kComiitenspg;
extern const char* const kComidtbaipg;
extern const char* const kReldescontos;
extern const char* const kAcumulavend;
}  // namespace layouts

// The span points into a function-local static, built on the first call and kept until the program
// ends, so callers may hold it and the rows it refers to. Several rows share a query name, such as
// qcomissao2, so renaming one of those queries touches every row that lists it.
std::span<const FinancialLayout> commissionLayouts() {
  // The size has to follow the rows: one row too many does not compile, but one too few leaves a
  // value-initialized entry at the end, which would be registered with the others.
  static const std::array<FinancialLayout, 13> table{{
      {"comissao", layouts::kComissao, "Comissão por vendas", {"ltitcomi"}, {"qcomissao"}, comissaoHandlers},
      {"comissaodt", layouts::kComissaodt, "Vendas por representante", {"titcomdt"}, {"qcomissao"}, comissaodtHandlers},
      {"inadimplencia",
       layouts::kInadimplencia,
       "Inadimplencia de clientes por colaborador/representante",
       {"titinadi"},
       {"inadi"},
       inadimplenciaHandlers},
      {"comissaoitens",
       layouts::kComissaoitens,
       "Comissão por vendas",
       {"ltitcomi"},
       {"qcomissao2"},
       comissaoitensHandlers},
      {"comissaoitens2",
       layouts::kComissaoitens2,
       "Comissão por vendas",
       {"titcomi2"},
       {"qcomissao2"},
       comissaoitens2Handlers},
      {"comissaoitensdesc",
       layouts::kComissaoitensdesc,
       "Listagem dos pedidos com descontos",
       {"ltitcomi"},
       {"qcomissao"},
       comissaoitensdescHandlers},
      {"liberadoitens",
       layouts::kLiberadoitens,
       "Comissão por vendas - Títulos liberados",
       {"titlibera"},
       {"qcomissao2"},
       liberadoitensHandlers},
      {"comidifitens",
       layouts::kComidifitens,
       "Comissão de vendas - Diferença entre  preço de venda e tabela padrão",
       {"titcomidiftab"},
       {"qcomissao2", "descontos"},
       comidifitensHandlers},
      {"comissamargem", layouts::kComissamargem, "Comissão por vendas", {"ltitcomi"}, {"qcomissao2"}, {}},
      {"comiitenspg", layouts::kComiitenspg, "", {"tituloiq"}, {"qcomissao"}, comiitenspgHandlers},
      {"comidtbaipg", layouts::kComidtbaipg, "", {"titcomiquita"}, {"qcomissao"}, comidtbaipgHandlers},
      {"reldescontos",
       layouts::kReldescontos,
       "Descontos aplicados nos pedidos de vendas",
       {"titdesconto"},
       {"descontos"},
       reldescontosHandlers},
      {"acumulavend",
       layouts::kAcumulavend,
       "Acumulado de vendas por vendedor e empresa",
       {"titacumulavende"},
       {"acvend"},
       acumulavendHandlers},
  }};
  return table;
}

// Hands each group's table to the registration, so a row added to a table listed here needs no
// change in this function, while a new table needs its own call. It assigns no print hook itself:
// those of boleto4 or pendenciaf, for example, come from installSlips and installSupplierPending.
void installFinancialLayouts(core::Session& session, ReportsState& state) {
  registerFinancial(session, state, commissionLayouts());
  registerCashLayouts(session, state);
  registerFinancial(session, state, listLayouts());
  // installSupplierPending picks these two rows by position, 0 for pendenciaf and 1 for
  // itenspedpendf, so reordering that table would print the wrong layout.
  registerFinancial(session, state, supplierPendingLayouts());
  registerFinancial(session, state, forecastLayouts());
  registerFinancial(session, state, staffAccountLayouts());
  registerFinancial(session, state, clientAccountLayouts());
  registerFinancial(session, state, bankAccountLayouts());
  // The slips are found by name through layoutNamed, so their rows may change order but not name.
  registerFinancial(session, state, slipLayouts());
  resetFinancialForm(state);
}

}  // namespace lumenar::reports::financial
