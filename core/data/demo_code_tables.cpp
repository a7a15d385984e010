// The small code lists of CANCELAMOTIVO that a new shop needs before its first sale.
#include <string_view>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"

namespace lumenar::core::demo {
namespace {

std::int64_t entry(db::Transaction& tr, std::string_view type, std::string_view name, std::string_view obs = {},
                   std::string_view officialCode = {}) {
  Row row{{"TIPO", text(type)}, {"NOME", text(name)}};
  if (!obs.empty()) row.emplace_back("OBS", text(obs));
  if (!officialCode.empty()) row.emplace_back("CODOFICIAL", text(officialCode));
  return insertNew(tr, "CANCELAMOTIVO", row);
}

struct Entry {
  std::string_view name;
  std::string_view obs;
};

// Cities keep their IBGE code in OBS.
constexpr Entry kCities[] = {
    {"Campinas", "3509502"},    {"Valinhos", "3556206"}, {"Sumaré", "3552403"},
    {"Hortolândia", "3519071"}, {"Jundiaí", "3525904"},  {"São Paulo", "3550308"},
};

// States keep in OBS, at the positions the tax computation and the NF-e read:
// the IBGE code (1-2), the interstate ICMS rate from SP (4-8), the internal
// rate (10-14), the destination's share of the difference (16-18), FCP
// (20-24) and FCP-ST (26-30).
constexpr Entry kStates[] = {
    {"SP", "35 12,00 18,00 100 00,00 00,00"},
    {"MG", "31 12,00 18,00 100 02,00 02,00"},
    {"RJ", "33 12,00 20,00 100 02,00 02,00"},
    {"PR", "41 12,00 19,50 100 00,00 00,00"},
};

constexpr std::string_view kUnits[] = {"UN", "PC", "CX", "SC", "KG", "M", "BR", "RL", "LT"};
constexpr std::string_view kStreetTypes[] = {"Rua", "Av.", "Al.", "Pça", "Rod", "Est"};
constexpr std::string_view kCancelReasons[] = {"Desistência do cliente", "Preço acima do esperado",
                                               "Produto sem estoque", "Erro de digitação"};

}  // namespace

void loadCodeTables(db::Transaction& tr, DemoKeys& keys) {
  // The login takes a terminal's number from the first two characters of its
  // name; both terminals sign their SAT coupons with the company's first
  // signature (CODOFICIAL "1").
  entry(tr, "Ter", "01-Vendas", {}, "1");
  entry(tr, "Ter", "02-Caixa", {}, "1");

  for (const Entry& c : kCities) entry(tr, "Cid", c.name, c.obs);
  for (const Entry& s : kStates) entry(tr, "Est", s.name, s.obs);
  entry(tr, "Pai", "Brasil", "1058", "1058");
  for (std::string_view u : kUnits) entry(tr, "Uni", u);
  for (std::string_view l : kStreetTypes) entry(tr, "Log", l);
  for (std::string_view r : kCancelReasons) entry(tr, "Ped", r);

  // Company types and tax regimes are stored in EMPRESA by name; the NF-e reads the
  // regime's first character.
  entry(tr, "Tem", "1-Industria");
  entry(tr, "Tem", "2-Comércio");
  entry(tr, "Cst", "1-Simples Nacional");
  entry(tr, "Cst", "2-Simples Nacional - excesso de sublimite");
  entry(tr, "Cst", "3-Regime Normal");

  CodeKeys& k = keys.codes;
  k.sectorCentro = entry(tr, "Set", "Centro");
  k.sectorCambui = entry(tr, "Set", "Cambuí");
  k.sectorValinhos = entry(tr, "Set", "Valinhos");
  k.routeCampinas = entry(tr, "Rot", "Rota 1 - Campinas e Sumaré");
  k.routeValinhos = entry(tr, "Rot", "Rota 2 - Valinhos");
  k.roleManager = entry(tr, "Tvd", "Gerente");
  k.roleSeller = entry(tr, "Tvd", "Vendedor");
  k.roleCashier = entry(tr, "Tvd", "Caixa");
  k.roleRepresentative = entry(tr, "Tvd", "Representante");
  k.consumerClass = entry(tr, "Tcl", "Consumidor final");
  k.builderClass = entry(tr, "Tcl", "Construtora");
  k.resellerClass = entry(tr, "Tcl", "Revenda");
  k.manufacturerClass = entry(tr, "Tfo", "Fabricante");
  k.distributorClass = entry(tr, "Tfo", "Distribuidor");
}

}  // namespace lumenar::core::demo
