#include "reports/fiscal_files/efd_item_line.h"

#include "core/billed_quantity.h"
#include "core/routines/ipi_situation.h"
#include "core/routines/text_routines.h"
#include "nfe_model/datasets/pis_cofins.h"
#include "platform/base/number_format.h"
#include "reports/fiscal_files/code_tables.h"
#include "reports/fiscal_files/efd_block0.h"
#include "reports/fiscal_files/record_file.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {
namespace {

// Decimal places of the line's quantity, ICMS and IPI rates, PIS and COFINS
// rates and quantity base.
constexpr int kQuantity = 5;
constexpr int kLineRate = 2;
constexpr int kContributionRate = 4;
constexpr int kBaseQuantity = 3;

Decimal cents(db::Query& q, std::string_view col) { return number(q, col).rescaled(2); }

// The goods less their discount plus other expenses: what a reduced base
// leaves partly untaxed.
Decimal goods(db::Query& i) { return number(i, "TOTAL2") - number(i, "DESCONTO") + number(i, "ACRESCIMOITEM"); }

// CST, base, rate, quantity base, rate per unit and value of PIS or COFINS,
// as the line's code says the NF-e carried them: untaxed codes carry the code alone.
std::vector<std::string> contribution(db::Query& i, const char* name, const char* code, const char* base,
                                      const char* rate, const char* value, const std::string& owner) {
  const std::string cst = text(i, code);
  if (cst.empty()) {
    if (number(i, value) == Decimal()) return {"", "", "", "", "", ""};
    throw FileRefused("Arquivo não gerado: a linha (" + owner + ") tem valor de " + name +
                      " sem a sua situação tributária. Calcule a nota de novo antes de gerar o arquivo.");
  }
  switch (nfe::FormaPisCofins33(cst)) {
    case nfe::FormaPisCofins::naoTributado:
      return {cst, "", "", "", "", ""};
    case nfe::FormaPisCofins::quantidade:
      // The quantity billed, as the NF-e's qBCProd: the line's base column
      // keeps it to the cent only.
      return {cst,
              "",
              "",
              efdNumber(number(i, core::kBilledQuantity), kBaseQuantity),
              efdNumber(number(i, rate), kContributionRate),
              efdAmount(i, value)};
    case nfe::FormaPisCofins::aliquota:
    case nfe::FormaPisCofins::outras:
      return {cst, efdAmount(i, base), efdNumber(number(i, rate), kContributionRate), "", "", efdAmount(i, value)};
    case nfe::FormaPisCofins::nenhuma:
      break;
  }
  throw FileRefused("Arquivo não gerado: a situação tributária de " + std::string(name) + " " + cst + " da linha (" +
                    owner + ") não existe. Corrija-a e calcule a nota de novo antes de gerar o arquivo.");
}

}  // namespace

std::string EfdLineReader::exitIpiSituation(db::Query& i, const std::string& owner) const {
  const auto s = core::IpiSituation(text(i, "CODIPI"), [&](std::int64_t key) -> std::optional<std::string> {
    const std::string name = codes_.byCode("Qip", key).nome;
    if (name.empty()) return std::nullopt;
    return name;
  });
  if (!s)
    throw FileRefused("Arquivo não gerado: a linha (" + owner + ") tem IPI, mas o enquadramento de IPI " +
                      text(i, "CODIPI") +
                      " do produto não é uma situação tributária do IPI. Corrija o cadastro "
                      "do produto.");
  return *s;
}

std::string EfdLineReader::situation(db::Query& line) const {
  return text(line, company_.simples ? "ITEMCSOSN" : "TRIBUTO");
}

bool EfdLineReader::ownIcms(const std::string& cst) const { return !company_.simples || cst == "900"; }

EfdAnalytical EfdLineReader::analytical(db::Query& i) const {
  EfdAnalytical a;
  a.cst = situation(i);
  const std::string lineCfop = digitsOf(i, "ITEMCFOP");
  a.cfop = lineCfop.empty() ? cfop_ : lineCfop;
  a.rate = efdNumber(number(i, "ICMS"), kLineRate);
  a.stBase = cents(i, "ICMSBST");
  a.st = cents(i, "ICMSVST");
  a.ipi = cents(i, "IPIVL");
  a.operation = goods(i) + a.st + a.ipi;
  if (ownIcms(a.cst)) {
    a.base = cents(i, "ICMSB");
    a.icms = cents(i, "ICMSV");
  }
  const std::string taxation = a.cst.size() == 3 ? a.cst.substr(1) : "";
  if (!company_.simples && (taxation == "20" || taxation == "70") && goods(i) > a.base) a.reduced = goods(i) - a.base;
  return a;
}

std::vector<std::string> EfdLineReader::item(db::Query& i, const EfdAnalytical& a, int number,
                                             const std::string& owner) const {
  // The IPI with its situation: an entry takes the one of a taxed entry; an
  // exit the product's, which must be a situation of the IPI table.
  const bool ipi = a.ipi > Decimal();
  const std::string ipiCst = !ipi ? "" : entry_ ? "49" : exitIpiSituation(i, owner);
  // What the document carries: the quantity, unit and value billed, which
  // the desk may have cut below the order's (QTDE2 under QTDE).
  std::vector<std::string> v = {core::PadLeftZeros(2, std::to_string(number)),
                                efdItemCode(i.fieldByName("PRODUTO").asInt64()),
                                // The name as block 0 describes its item: through the shared accent table.
                                plainText(text(i, "NPRO")),
                                efdNumber(fiscal::number(i, core::kBilledQuantity), kQuantity),
                                EfdItems::unitOf(i, "PUNIDADE"),
                                efdAmount(i, "TOTAL2"),
                                efdAmount(i, "DESCONTO"),
                                "0",
                                a.cst,
                                a.cfop,
                                nature_,
                                efdAmount(a.base),
                                a.rate,
                                efdAmount(a.icms),
                                efdAmount(a.stBase),
                                "",
                                efdAmount(a.st),
                                ipi ? "0" : "",
                                ipiCst,
                                "",
                                ipi ? efdAmount(i, "IPIB") : "",
                                ipi ? efdNumber(fiscal::number(i, "IPI"), kLineRate) : "",
                                ipi ? efdAmount(a.ipi) : ""};
  for (auto& part : {contribution(i, "PIS", "PISCOD", "PISB", "PISP", "PISV", owner),
                     contribution(i, "COFINS", "COFINSCOD", "COFINSB", "COFINSP", "COFINSV", owner)})
    v.insert(v.end(), part.begin(), part.end());
  v.push_back("");                    // COD_CTA
  v.push_back(efdAmount(Decimal()));  // VL_ABAT_NT, where the layout has it
  return v;
}

}  // namespace lumenar::reports::fiscal
