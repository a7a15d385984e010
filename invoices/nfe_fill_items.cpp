// The NF-e's items: product fields, values, fuel, ICMS by CST or CSOSN with
// FCP, FCP-ST, relief and retained ST, IPI (or the returned IPI), PIS,
// COFINS and the interstate consumer share. Every amount that a total of
// the NF-e sums is added to the sums as it is written.
#include <algorithm>

#include "core/billed_quantity.h"
#include "core/routines/text_routines.h"
#include "invoices/code_texts.h"
#include "invoices/nfe_fill.h"
#include "nfe_model/datasets/nfe_datasets.h"

namespace lumenar::invoices::nfefill {
namespace {

// A GTIN of 8, 12, 13 or 14 digits, else "SEM GTIN" as the layout asks.
std::string gtin(std::string_view code) {
  const std::string t = trim(code);
  const bool digits = !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Length and digits are what is tested; the check digit is not verified. A seven-digit internal
  // code therefore becomes "SEM GTIN".
  return digits && (t.size() == 8 || t.size() == 12 || t.size() == 13 || t.size() == 14) ? t : "SEM GTIN";
}


}  // namespace

void NfeFill::preencheItens() {
  // Also protects the division below, which uses lineCount as its divisor.
  if (hand_.lineCount <= 0 || src_.lines.empty()) throw Refused("Totalize a nota fiscal");
  const FcpRead origin = readFcp(src_.empresa.text("ESTADO"), src_.originStateObs.value_or(std::string()));
  if (!origin.message.empty()) throw Refused(origin.message);
  originFcp_ = origin.rate;
  // Starts the totals from zero, so filling the items again does not add to the sums of an earlier
  // run.
  sums = ItemSums{};
  const Decimal ii = src_.nota.number("II");
  const Decimal share = ii.divide(Decimal::fromInt(hand_.lineCount), 2);
  // The first line takes the rounding remainder so that the shares add up to the import tax:
  // 100.00 over three lines gives 33.33 for the second and third and 33.34 for the first.
  const Decimal firstShare = ii - share * Decimal::fromInt(static_cast<std::int64_t>(src_.lines.size()) - 1);
  int number = 0;
  for (const SourceRow& line : src_.lines) {
    ++number;
    ds_.IncluirItem();
    item(line, number, number == 1 ? firstShare : share);
    ds_.SalvarItem();
  }
}

// The order of the calls at the end matters: operation collects price, freight, insurance,
// discount and surcharge, then the IPI, and only then does itemInterstate use it as its base.
void NfeFill::item(const SourceRow& line, int number, const Decimal& iiShare) {
  const SourceRow& n = src_.nota;
  const SourceRow& c = src_.cliente;
  const bool comp = complementar();
  const bool first = number == 1;
  set("nItem_H02", std::to_string(number));
  const std::string usa = c.text("USACODORIGINAL");
  std::string code = std::to_string(line.integer("PRODUTO"));
  // The client chooses which code identifies the product. If the chosen column is blank, the
  // internal product number stays, so cProd is not left empty.
  const std::string own = usa == "2" ? trim(line.text("P_CODFABRICA"))
                          : usa == "3" ? trim(line.text("P_CODBARRA3"))
                          : usa == "4" ? trim(line.text("P_CODBARRA2"))
                                       : std::string();
  if (!own.empty()) code = own;
  set("cProd_I02", code);
  set("cEAN_I03", gtin(line.text("P_CODBARRA1")));
  const std::string o036 = src_.config.text("O036");
  // P_NOMERES replaces the name whenever it has text. Otherwise options "1" and "3" append the
  // line's observation and the first 120 characters of P_OBS2.
  if (!plain(line.text("P_NOMERES")).empty())
    set("xProd_I04", plain(line.text("P_NOMERES")));
  else if (o036 == "1" || o036 == "3")
    set("xProd_I04", plain(line.text("P_NOME") + " " + line.text("OBS") + " " + chars(line.text("P_OBS2"), 1, 120)));
  else
    set("xProd_I04", plain(line.text("P_NOME")));
  set("NCM_I05", core::DigitsOnly(line.text("P_CLASSIFICACAOFISCAL")));
  set("CFOP_I08", core::DigitsOnly(line.text("ITEMCFOP")));
  set("uCom_I09", plain(line.text("P_UNIDADE")));
  const Decimal billed = line.number(core::kBilledQuantity);
  set("qCom_I10", quantity(billed));
  const Decimal value = line.number("TOTAL2");
  // A complementary invoice states no product value, but value keeps the line's total, because the
  // tax groups below still need it as a base.
  const Decimal vProd = comp ? kZero : value;
  set("vUnCom_I10a", comp ? "0.00" : quantity(line.number("UNITARIO2")));
  set("vProd_I11", money(vProd));
  set("cEANTrib_I12", gtin(line.text("P_CODBARRA1")));
  set("uTrib_I13", plain(line.text("P_UNIDADE")));
  set("qTrib_I14", quantity(billed));
  set("vUnTrib_I14a", comp ? "0.00" : quantity(line.number("UNITARIO2")));
  // What the recipient pays for the item: the base of the share of the
  // destination state.
  Decimal operation = vProd.rescaled(2);
  // Freight belongs to the invoice, not to a line, so it is written on the first item alone;
  // repeating it would multiply it in the total. Insurance follows the same rule.
  if (first && n.number("FRETE") > kZero) {
    operation += n.number("FRETE").rescaled(2);
    set("vFrete_I15", money(n.number("FRETE")));
    sums.vFrete += n.number("FRETE").rescaled(2);
  }
  if (first && n.number("SEGURO") > kZero) {
    operation += n.number("SEGURO").rescaled(2);
    set("vSeg_I16", money(n.number("SEGURO")));
    sums.vSeg += n.number("SEGURO").rescaled(2);
  }
  const Decimal desconto = line.number("DESCONTO").rescaled(2);
  if (desconto > kZero) {
    // The discount lowers the base used for the interstate share, just as the surcharge below
    // raises it.
    operation -= desconto;
    set("vDesc_I17", money(desconto));
    sums.vDesc += desconto;
  }
  const Decimal outro = line.number("ACRESCIMOITEM").rescaled(2);
  if (outro > kZero) {
    operation += outro;
    set("vOutro_I17a", money(outro));
    sums.vOutro += outro;
  }
  const bool counted = src_.condicao.text("SOVALORICM") != "S";
  set("indTot_I17b", counted ? "1" : "0");
  // indTot and this sum must change together: an item marked "0" states its value but stays out of
  // vProd, and so out of vNF.
  if (counted) sums.vProd += vProd.rescaled(2);
  const std::string obs = line.text("P_OBS");
  // For "PEDIDO 4500", position 8 is the first character after the separator, so the order number
  // is "4500". The item number is padded and followed by a zero: item 2 becomes "0020".
  if (upper(chars(obs, 1, 6)) == "PEDIDO") {
    set("xPed_I60", trim(chars(obs, 8, 37)));
    set("nItemPed_I61", core::PadLeftZeros(3, std::to_string(number)) + "0");
  }
  const Decimal approx = line.number("ITEMIMP").rescaled(2);
  set("vTotTrib_M02", money(approx));
  sums.vTotTrib += approx;
  // The group appears only for a line with a share of the import tax. What is added to the sums is
  // the same amount rounded to cents, as vNF counts it.
  if (iiShare > kZero) {
    set("vBC_P02", money(value));
    set("vDespAdu_P03", money(n.number("DESPESA")));
    set("vIOF_P05", "0.00");
    set("vII_P04", money(iiShare));
    sums.vII += iiShare.rescaled(2);
  }

  const std::string tributo = line.text("TRIBUTO");
  const std::string regime = chars(src_.empresa.text("REGIMETRIB"), 1, 1);
  // Regimes 2 and 3 describe ICMS by CST; other values go by CSOSN. The choice is used twice, for
  // the CEST rule and for the ICMS group.
  const bool cstRegime = regime == "2" || regime == "3";
  if (src_.config.text("O091") == "S") {
    // The length test backs up partOf, which would also find "0" or an empty code inside the list.
    const bool withCest = cstRegime ? partOf(chars(tributo, 2, 3), "10 30 60 70 90") && chars(tributo, 2, 3).size() == 2
                                    : partOf(trim(line.text("ITEMCSOSN")), "201 202 203 500 900") &&
                                          trim(line.text("ITEMCSOSN")).size() == 3;
    const std::string cest = core::DigitsOnly(line.text("P_CEST"));
    if (withCest && cest.size() == 7) set("CEST_I05c", cest);
  }
  const std::string anp = trim(line.text("P_NCM"));
  // P_NCM holds the ANP product code, while the NCM itself comes from P_CLASSIFICACAOFISCAL. Text
  // here marks the item as fuel, and itemIcmsCst and itemInterstate rely on the same test.
  if (!anp.empty()) {
    set("cProdANP_LA02", anp);
    const std::string desc = trim(chars(line.text("P_OBS2"), 1, 95));
    set("descANP_LA03", plain(desc.empty() ? line.text("P_NOME") : desc));
    set("UFCons_LA06", n.text("ESTADO").empty() ? c.text("ESTADO") : n.text("ESTADO"));
  }
  if (cstRegime)
    itemIcmsCst(line, value, number);
  else
    itemIcmsCsosn(line, value, number);
  // itemIpi returns zero for a return or an untaxed item, so only IPI charged as such enters the
  // operation.
  operation += itemIpi(line);
  itemPisCofins(line, number);
  itemInterstate(line, operation);
}

}  // namespace lumenar::invoices::nfefill
