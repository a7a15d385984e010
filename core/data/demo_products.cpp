// Product groups, brands and the demo products with their cost, six prices and
// opening stock.
#include <array>
#include <string_view>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"

namespace lumenar::core::demo {
namespace {

enum Group { Cement, Hardware, Plumbing, Electrical, Paint, kGroupCount };
enum Brand { SerraAzul, ForteAco, Hidrolar, Condufio, Aquarela, kBrandCount };
enum Source { CementMaker, HardwareDistributor, PaintMaker };

struct GroupRow {
  std::string_view name;
  std::string_view commission;
};
constexpr GroupRow kGroups[kGroupCount] = {{"Cimento e argamassa", "1.00"},
                                           {"Ferragens", "2.00"},
                                           {"Hidráulica", "2.00"},
                                           {"Elétrica", "2.00"},
                                           {"Tintas e acessórios", "3.00"}};
constexpr std::string_view kBrands[kBrandCount] = {"Serra Azul", "Forte Aço", "Hidrolar", "Condufio", "Aquarela"};

// Margins of price levels 1 to 6 over the cost: 1 the shelf price, 2 the builders'
// and resellers' price, 4 the long-term price.
using Margins = std::array<int, 6>;
constexpr Margins kRetail{40, 30, 25, 50, 20, 15};
constexpr Margins kBulk{25, 18, 15, 32, 12, 10};

struct Product {
  std::string_view name, unit, ncm, barcode, supplierCode;
  Group group;
  Brand brand;
  Source source;
  bool sisterCompany;           // sold and stocked by the paint shop
  std::string_view tablePrice;  // the supplier's list price
  std::string_view discount;    // DESC1, percent (negative)
  std::string_view freight;     // FRETE, percent
  const Margins& margins;
  std::string_view stock, minimum;
  std::string_view weight;  // kg, net; the printed order adds it up
};

constexpr Product kProducts[] = {
    {"Cimento CP II-E-32 50 kg", "SC", "25232910", "2001420000012", "CP2E32-50", Cement, SerraAzul, CementMaker, false,
     "29.90", "-5", "3", kBulk, "320", "50", "50"},
    {"Argamassa AC-I cinza 20 kg", "SC", "38245000", "2001420000029", "ACI-20", Cement, SerraAzul, CementMaker, false,
     "16.50", "-5", "3", kRetail, "180", "30", "20"},
    {"Cal hidratada CH-III 20 kg", "SC", "25222000", "2001420000036", "CH3-20", Cement, SerraAzul, CementMaker, false,
     "13.20", "-5", "3", kRetail, "90", "20", "20"},
    {"Vergalhão CA-50 10 mm x 12 m", "BR", "72142000", "2001420000043", "CA50-10", Hardware, ForteAco,
     HardwareDistributor, false, "52.80", "-3", "2", kBulk, "150", "20", "7.400"},
    {"Prego 17x27 com cabeça", "KG", "73170090", "2001420000050", "PR1727", Hardware, ForteAco, HardwareDistributor,
     false, "14.60", "0", "2", kRetail, "85.500", "10", "1"},
    {"Tubo PVC soldável 25 mm x 6 m", "BR", "39172300", "2001420000067", "TS25-6", Plumbing, Hidrolar,
     HardwareDistributor, false, "21.40", "-8", "2", kRetail, "60", "10", "1.100"},
    {"Registro de gaveta 3/4\"", "UN", "84818093", "2001420000074", "RG34", Plumbing, Hidrolar, HardwareDistributor,
     false, "38.90", "-8", "2", kRetail, "24", "5", "0.450"},
    {"Fio flexível 2,5 mm² rolo 100 m", "RL", "85444900", "2001420000081", "FF25-100", Electrical, Condufio,
     HardwareDistributor, false, "189.00", "-5", "2", kRetail, "18", "4", "3.100"},
    {"Tinta acrílica fosca branco neve 18 L", "LT", "32091010", "2001420000098", "AQ-AF18", Paint, Aquarela, PaintMaker,
     true, "289.00", "-10", "0", kRetail, "36", "6", "24.500"},
    {"Esmalte sintético preto brilhante 3,6 L", "LT", "32081010", "2001420000104", "AQ-ES36", Paint, Aquarela,
     PaintMaker, true, "98.50", "-10", "0", kRetail, "28", "6", "4.200"},
    {"Rolo de lã 23 cm com cabo", "UN", "96034090", "2001420000111", "AQ-RL23", Paint, Aquarela, PaintMaker, true,
     "24.90", "-10", "0", kRetail, "40", "10", "0.250"},
};

Decimal hundredPlus(std::string_view percent) { return Decimal::fromInt(100) + dec(percent); }

// The product window's cost chain reduced to what the demo products use: the supplier's
// discount on the list price, then freight on the discounted price (IPI and tax
// substitution stay out of the cost with the demo settings).
Decimal costOf(const Product& p) {
  return (dec(p.tablePrice) * hundredPlus(p.discount) * hundredPlus(p.freight)).divide(Decimal::fromInt(10000), 2);
}

Decimal priceOf(const Decimal& cost, int margin) {
  return (cost * Decimal::fromInt(100 + margin)).divide(Decimal::fromInt(100), 2);
}

struct Lookups {
  std::array<std::int64_t, kGroupCount> groups{};
  std::array<std::int64_t, kBrandCount> brands{};
  std::int64_t subgroup = 0, control = 0;
};

Lookups insertLookups(db::Transaction& tr) {
  Lookups l;
  for (int g = 0; g < kGroupCount; ++g)
    l.groups[g] =
        insertNew(tr, "GRUPOPRO", {{"NOME", text(kGroups[g].name)}, {"COMISSAO", dec(kGroups[g].commission)}});
  for (int b = 0; b < kBrandCount; ++b) l.brands[b] = insertNew(tr, "MARCA", {{"NOME", text(kBrands[b])}});
  l.subgroup = insertNew(tr, "GRUPOPROSUB", {{"NOME", text("Geral")}});
  l.control = insertNew(tr, "CONTROLE", {{"NOME", text("Padrão")}});
  return l;
}

std::int64_t insertProduct(db::Transaction& tr, const Product& p, const Lookups& l, const DemoKeys& keys,
                           const Decimal& cost, const std::array<Decimal, 6>& prices) {
  const std::int64_t suppliers[] = {keys.cementSupplier, keys.hardwareSupplier, keys.paintSupplier};
  Row row{{"NOME", text(p.name)},
          {"UNIDADE", text(p.unit)},
          {"CLASSIFICACAOFISCAL", text(p.ncm)},
          {"CODBARRA1", text(p.barcode)},
          {"CODBARRA2", text(p.supplierCode)},
          {"GRUPO", l.groups[p.group]},
          {"SUBGRUPO", l.subgroup},
          {"CONTROLE", l.control},
          {"MARCA", l.brands[p.brand]},
          {"FORNECEDOR", suppliers[p.source]},
          {"EMPRESA", p.sisterCompany ? keys.sisterCompany : keys.mainCompany},
          {"PRECOTABELA", dec(p.tablePrice)},
          {"DESC1", dec(p.discount)},
          {"FRETE", dec(p.freight)},
          {"IPI", Decimal::fromInt(0)},
          {"IPIREAL", text("P")},
          {"ICMSNF", Decimal::fromInt(18)},
          {"TRIBUTO", text("000")},
          {"CUSTO", cost},
          {"DECIMAIS", std::int64_t{0}},
          {"DECIMAISV1", std::int64_t{2}},
          {"QTEMBALA", Decimal::fromInt(1)},
          {"PESO", dec(p.weight)},
          {"PESOB", dec(p.weight)},
          {"QTMINIMA", dec(p.minimum)},
          {"ESTOQUE", dec(p.stock)},
          {"ETIQUETA", std::int64_t{0}},
          {"CTR1", text("S")},
          {"CTR2", text("S")},
          {"CTR3", text("S")},
          {"CTR4", text("N")},
          {"CTR5", text("L")},
          {"CTR6", text("N")},
          {"CTR7", text("N")},
          {"CTR8", text("N")},
          {"CTR9", text("N")},
          {"CTR10", text("N")},
          {"DTCADASTRO", today()},
          {"ATUALIZA1", today()},
          {"ATUALIZA2", today()}};
  for (int k = 0; k < 6; ++k) {
    const std::string n = std::to_string(k + 1);
    row.emplace_back("MARGEM" + n, Decimal::fromInt(p.margins[k]));
    row.emplace_back("VALOR" + n, prices[k]);
  }
  return insertNew(tr, "PRODUTOS", row);
}

// Stock is recomputed from movements, so the opening stock is one adjustment line
// per product, as the stock recount writes it: a return ("D") under the condition
// "Acerto de estoque", already delivered, for client, order and quote 1.
void insertOpeningStock(db::Transaction& tr, std::int64_t product, const Product& p, const DemoKeys& keys,
                        const Decimal& cost, const Decimal& price) {
  Row line = itemLine(product, dec(p.stock), price, cost);
  for (auto& column : Row{{"CODCLI", keys.walkInClient},
                          {"PEDIDO", std::int64_t{1}},
                          {"ORCAMENTO", std::int64_t{1}},
                          {"DATAVENDA", today()},
                          {"ATUALIZA", today()},
                          {"DTENTREGA", today()},
                          {"HORA", timeNow()},
                          {"VENDEDOR", keys.admin},
                          {"USUARIO", text(kAdminName)},
                          {"VD", text("D")},
                          {"REE", text("R")},
                          {"EMPRESA", p.sisterCompany ? keys.sisterCompany : keys.mainCompany},
                          {"CODPAGTO", keys.finance.stockAdjustment}})
    line.push_back(std::move(column));
  insertNew(tr, "ITENSPEDIDO", std::move(line));
}

}  // namespace

void loadProducts(db::Transaction& tr, const DemoKeys& keys) {
  const Lookups lookups = insertLookups(tr);
  for (const Product& p : kProducts) {
    const Decimal cost = costOf(p);
    std::array<Decimal, 6> prices;
    for (int k = 0; k < 6; ++k) prices[k] = priceOf(cost, p.margins[k]);
    const std::int64_t code = insertProduct(tr, p, lookups, keys, cost, prices);
    insertOpeningStock(tr, code, p, keys, cost, prices[0]);
  }
}

}  // namespace lumenar::core::demo
