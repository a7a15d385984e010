// An item's taxes: the ICMS group of its CST (normal regime) or CSOSN
// (Simples Nacional), IPI or the returned IPI, PIS and COFINS, and the
// interstate consumer share.
#include <algorithm>

#include "core/billed_quantity.h"
#include "core/routines/ipi_situation.h"
#include "core/routines/text_routines.h"
#include "invoices/code_texts.h"
#include "invoices/nfe_fill.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_model/datasets/pis_cofins.h"

namespace lumenar::invoices::nfefill {
namespace {

// The fixed rate for retained ST, effective taxation and the relief of CST 40, 41 and 50, which do
// not use the line's own rate.
const Decimal k18 = Decimal::fromInt(18);


// Takes the first character if it lies between '0' and last, else the fallback. With '6' and "4",
// a text beginning with 3 gives "3", while one beginning with 7 or a blank gives "4".
std::string modality(std::string_view name, char last, const char* fallback) {
  const std::string t = trim(name);
  return !t.empty() && t[0] >= '0' && t[0] <= last ? t.substr(0, 1) : fallback;
}

std::string unsupported(int number, const SourceRow& line, std::string_view code) {
  return "Item " + std::to_string(number) + " (" + std::to_string(line.integer("PRODUTO")) +
         "): situação tributária " + std::string(code) + " não é emitida nesta versão.";
}

Decimal percentOf(const Decimal& rate, const Decimal& value) { return round2(pct(rate) * value); }

}  // namespace

// Writes the company's own ICMS as the line stores it, without calculating again. Each amount is
// rounded before it is summed, so the totals match the sum of the written items.
void NfeFill::ownIcms(const SourceRow& line, bool reduction) {
  set("modBC_N13", modality(line.text("MODBC"), '3', "3"));
  if (reduction) set("pRedBC_N14", money(line.number("P_VALORBASERN")));
  set("vBC_N15", money(line.number("ICMSB")));
  set("pICMS_N16", money(line.number("ICMS")));
  set("vICMS_N17", money(line.number("ICMSV")));
  sums.vBC += line.number("ICMSB").rescaled(2);
  sums.vICMS += line.number("ICMSV").rescaled(2);
}

// The flag selects where the base reduction comes from: the product for CST 30, the line for the
// other callers. The field is left out when the reduction is zero.
void NfeFill::st(const SourceRow& line, bool reductionFromProduct) {
  set("modBCST_N18", modality(line.text("MODBCST"), '6', "4"));
  set("pMVAST_N19", money(line.number("ICMSPST")));
  const Decimal reduction = reductionFromProduct ? line.number("P_VALORBASERN") : line.number("ITEMPREDUCAOST");
  if (reduction > kZero) set("pRedBCST_N20", money(reduction));
  set("vBCST_N21", money(line.number("ICMSBST")));
  set("pICMSST_N22", money(line.number("P_ICMSNF")));
  set("vICMSST_N23", money(line.number("ICMSVST")));
  sums.vBCST += line.number("ICMSBST").rescaled(2);
  sums.vST += line.number("ICMSVST").rescaled(2);
}

// The callers may pass any amount; the client's DESTIVA setting and the sign decide here whether
// the relief is stated. Nothing reaches the sum unless the fields were written too.
void NfeFill::relief(const Decimal& amount) {
  if (src_.cliente.text("DESTIVA") != "S" || amount <= kZero) return;
  set("vICMSDeson_N28a", money(amount));
  set("motDesICMS_N28", "9");
  sums.vICMSDeson += amount.rescaled(2);
}

// The ST retained before, at the fixed 18 % the invoice keeps for it, with
// the effective taxation of a consumer.
void NfeFill::retainedAtFixedRate(const Decimal& value) {
  set("pST_N26a", "18.00");
  set("vBCSTRet_N26", money(value));
  set("vBCSTDest_N31", money(value));
  set("vICMSSTDest_N32", money(percentOf(k18, value)));
  set("vICMSSubstituto_N26b", "0.00");
  set("vICMSSTRet_N27", "0.00");
  effectiveTaxation(value);
}

void NfeFill::effectiveTaxation(const Decimal& value) {
  const std::string doc = core::DigitsOnly(src_.nota.text("CPF"));
  const std::string rg = trim(src_.cliente.text("RG"));
  // The registration is the text sought, so "NC", "ISENTO" or "NC ISENTO" match. A CNPJ with a
  // numeric registration gets no effective taxation, while a CPF or an exempt CNPJ does. The
  // emptiness test is needed because partOf finds an empty text everywhere.
  if (doc.size() > 11 && !(!rg.empty() && partOf(rg, "NC ISENTO"))) return;
  set("pRedBCEfet_N34", "0.00");
  set("vBCEfet_N35", money(value));
  set("pICMSEfet_N36", "18.00");
  set("vICMSEfet_N37", money(percentOf(k18, value)));
}

void NfeFill::itemIcmsCst(const SourceRow& line, const Decimal& value, int number) {
  const std::string tributo = line.text("TRIBUTO");
  // TRIBUTO joins the origin and the situation: "060" is origin 0 with CST 60.
  const std::string cst = chars(tributo, 2, 3);
  if (!oneOf(cst, {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"}))
    throw Refused(unsupported(number, line, cst));
  // A line sold at a price under a CST that taxes the company's own ICMS
  // needs its rate and base: zeros would tell the state the sale owed none.
  // An export owes none, whatever the product's CST.
  if (oneOf(cst, {"00", "10", "20", "70"}) && value > kZero && !complementar() && get("idDest_B11a") != "3" &&
      (line.number("ICMS") <= kZero || line.number("ICMSB") <= kZero))
    throw Refused("Item " + std::to_string(number) + " (produto " + std::to_string(line.integer("PRODUTO")) + " - " +
                  plain(line.text("P_NOME")) + "): situação tributária " + cst +
                  " sem alíquota ou base de ICMS. Confira a alíquota do estado e \"Destacar ICMS na NF\" na "
                  "condição de pagamento, e calcule a nota de novo.");
  set("orig_N11", chars(tributo, 1, 1));
  set("CST_N12", cst);
  // The FCP of the company's own ICMS is its state's, on the ICMS base; the
  // FCP of the ST is the destination's.
  const Decimal pFcp = originFcp_, pFcpSt = hand_.difal[1];
  // Without an ICMS base on the line, the FCP is worked out on the line's total.
  const Decimal fcpBase = line.number("ICMSB") > kZero ? line.number("ICMSB").rescaled(2) : value;
  Decimal fcp;
  // CST 30 is included although it writes no own FCP: the amount is still deducted from the FCP of
  // the ST below.
  if (oneOf(cst, {"00", "10", "20", "30", "51", "70", "90"})) fcp = percentOf(pFcp, fcpBase);
  Decimal fcpSt;
  // The FCP of the ST is what remains after the own one: 2 % of 150.00 is 3.00, less 2 % of
  // 100.00, leaves 1.00. The floor stops a larger own FCP from producing a negative amount.
  if (oneOf(cst, {"10", "30", "70", "90"})) fcpSt = std::max(kZero, round2(pct(pFcpSt) * line.number("ICMSBST") - fcp));
  // Writes and sums together, so a branch that does not call it leaves the FCP out of the total as
  // well.
  const auto fcpFields = [&] {
    if (pFcp <= kZero) return;
    set("vBCFCP_N17a", money(fcpBase));
    set("pFCP_N17b", money(pFcp));
    set("vFCP_N17c", money(fcp));
    sums.vFCP += fcp;
  };
  const auto fcpStFields = [&] {
    // A zero rate omits the whole group. When it is written, the amount enters vNF through
    // sums.vFCPST, and the bill and payment add the same sum.
    if (pFcpSt <= kZero) return;
    set("vBCFCPST_N23a", money(line.number("ICMSBST")));
    set("pFCPST_N23b", money(pFcpSt));
    set("vFCPST_N23d", money(fcpSt));
    sums.vFCPST += fcpSt;
  };
  // The ICMS the full value would bear less the one charged: 18 % of 100.00 is 18.00, and with
  // 12.00 charged the relief is 6.00. relief() drops it when it is zero or less.
  const Decimal ownRelief = round2(pct(line.number("ICMS")) * value - line.number("ICMSV"));
  // Each branch writes just the groups its CST has. The calls to ownIcms, st and the FCP lambdas
  // also feed the totals, so adding or moving one changes vNF or the ICMS totals.
  if (cst == "00") {
    ownIcms(line, false);
    fcpFields();
  } else if (cst == "10") {
    ownIcms(line, false);
    fcpFields();
    st(line, false);
    fcpStFields();
  } else if (cst == "20") {
    ownIcms(line, true);
    fcpFields();
    relief(ownRelief);
  } else if (cst == "30") {
    st(line, true);
    fcpStFields();
    relief(ownRelief);
  } else if (oneOf(cst, {"40", "41", "50"})) {
    // These situations charge no ICMS, so the relief is estimated at the fixed rate on the line's
    // total.
    relief(percentOf(k18, value));
  } else if (cst == "51") {
    ownIcms(line, true);
    set("vICMSOp_N16a", money(line.number("ICMSB")));
    set("pDif_N16b", money(line.number("ICMS")));
    set("vICMSDif_N16c", money(line.number("ICMSV")));
    fcpFields();
  } else if (cst == "60") {
    const bool fuel = !trim(line.text("P_NCM")).empty();
    // Fuel for a final consumer states the retained ST stored on the line; the other cases use the
    // fixed rate. indFinal must already have been written by preencheDestinatario.
    if (!fuel || get("indFinal_B25a") == "0") {
      retainedAtFixedRate(value);
      // The rate is stated with zero base and amount, so there is nothing to add to
      // sums.vFCPSTRet.
      if (pFcpSt > kZero) {
        set("vBCFCPSTRet_N27a", "0.00");
        set("pFCPSTRet_N27b", money(pFcpSt));
        set("vFCPSTRet_N27d", "0.00");
      }
    } else {
      set("pST_N26a", money(line.number("ICMS") + pFcp));
      set("vBCSTRet_N26", money(line.number("ICMSBST")));
      set("vICMSSTRet_N27", money(line.number("ICMSVST")));
      set("vBCSTDest_N31", money(line.number("ICMSBST")));
      set("vICMSSTDest_N32", money(line.number("ICMSVST")));
    }
  } else {  // 70, 90
    ownIcms(line, true);
    fcpFields();
    st(line, false);
    fcpStFields();
    relief(ownRelief);
  }
}

// The counterpart of itemIcmsCst for the other regime. Codes 102, 103, 300 and 400 match no branch
// below and carry just the origin and the code.
void NfeFill::itemIcmsCsosn(const SourceRow& line, const Decimal& value, int number) {
  const std::string csosn = trim(line.text("ITEMCSOSN"));
  if (!oneOf(csosn, {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"}))
    throw Refused(unsupported(number, line, csosn));
  set("orig_N11", chars(line.text("TRIBUTO"), 1, 1));
  set("CSOSN_N12a", csosn);
  const Decimal credit = src_.empresa.number("ICMSAPROVEITA");
  // The credit is the company's rate on the line's total: 1.25 % of 200.00 is 2.50. Its sum is not
  // a field of the totals; preencheInfAdic turns it into the sentence on the document.
  const auto creditFields = [&] {
    set("pCredSN_N29", money(credit));
    set("vCredICMSSN_N30", money(percentOf(credit, value)));
    sums.vCredICMSSN += percentOf(credit, value);
  };
  // Like st(), but with the modality fixed at "4" and the reduction taken from the line alone.
  const auto stFields = [&] {
    set("modBCST_N18", "4");
    set("pMVAST_N19", money(line.number("ICMSPST")));
    if (line.number("ITEMPREDUCAOST") > kZero) set("pRedBCST_N20", money(line.number("ITEMPREDUCAOST")));
    set("vBCST_N21", money(line.number("ICMSBST")));
    set("pICMSST_N22", money(line.number("P_ICMSNF")));
    set("vICMSST_N23", money(line.number("ICMSVST")));
    sums.vBCST += line.number("ICMSBST").rescaled(2);
    sums.vST += line.number("ICMSVST").rescaled(2);
  };
  if (csosn == "101") {
    creditFields();
  } else if (csosn == "500") {
    retainedAtFixedRate(value);
  } else if (csosn == "201") {
    stFields();
    creditFields();
  } else if (csosn == "202" || csosn == "203") {
    stFields();
  } else if (csosn == "900") {
    // CSOSN 900 may carry own ICMS, ST, both or neither. Each base decides for its own group, so a
    // zero base writes no fields and adds nothing.
    if (line.number("ICMSB") > kZero) {
      set("modBC_N13", "3");
      set("vBC_N15", money(line.number("ICMSB")));
      set("pRedBC_N14", "0.00");
      set("pICMS_N16", money(line.number("ICMS")));
      set("vICMS_N17", money(line.number("ICMSV")));
      sums.vBC += line.number("ICMSB").rescaled(2);
      sums.vICMS += line.number("ICMSV").rescaled(2);
    }
    if (line.number("ICMSBST") > kZero) stFields();
  }
}

// The result is the IPI that becomes part of the operation, not merely the amount stored on the
// line. The paths that write no IPI value return zero.
Decimal NfeFill::itemIpi(const SourceRow& line) {
  const SourceRow& n = src_.nota;
  const Decimal ipiValue = line.number("IPIVL").rescaled(2);
  if (finNFe() == 4) {
    // A return carries the IPI it gives back in its own group, not as IPI.
    if (ipiValue > kZero) {
      set("pDevol_UA02", "100.00");
      set("vIPIDevol_UA04", money(ipiValue));
      // Summed apart from vIPI, yet still counted by vNF(), so the returned tax remains in the
      // document total.
      sums.vIPIDevol += ipiValue;
    }
    return kZero;
  }
  const std::string saientr = n.text("SAIENTR");
  // An exit with no IPI on the invoice has no group at all, whereas an entry goes on and states
  // its situation even without tax.
  if (!(n.number("IPI") > kZero) && saientr != "E") return kZero;
  const SourceRow& c = src_.cliente;
  const std::string extipi = trim(c.text("IPIDEPA1D"));
  set("EXTIPI_I06", !extipi.empty() && c.text("ALTERAST") == "S" ? extipi : trim(line.text("P_CODEXTIPI")));
  set("cEnq_O06", "999");
  std::string cst;
  if (saientr == "E") {
    // An entry does not consult the product's code: the invoice's IPI alone chooses between "49"
    // and "03".
    cst = n.number("IPI") > kZero ? "49" : "03";
  } else {
    const std::string qipName = line.text("QIPNOME");
    const std::optional<std::string> situation =
        core::IpiSituation(line.text("P_CODIPI"), [&](std::int64_t) -> std::optional<std::string> {
          // The lookup answers with the name already read on the line, whatever number it is asked
          // for, and reports nothing when that name is blank.
          if (line.text("QIPNOME").empty()) return std::nullopt;
          return qipName;
        });
    const bool taxed = situation && oneOf(*situation, {"00", "49", "50", "99"});
    // An amount under an untaxed situation would have no field to go in and be lost from the
    // total, so it is refused just as an unknown code is.
    if (!situation || (!taxed && ipiValue > kZero))
      throw Refused("Produto " + std::to_string(line.integer("PRODUTO")) + ": enquadramento de IPI " +
                    trim(line.text("P_CODIPI")) +
                    " não é uma situação tributária do IPI. Corrija o cadastro do produto.");
    cst = *situation;
  }
  set("CST_O09", cst);
  // The other situations state just their code, without base, rate or amount.
  if (!oneOf(cst, {"00", "49", "50", "99"})) return kZero;
  // "R" marks IPI per unit: IPIB is then read as a quantity and IPI as reais per unit, not as a
  // base and a percentage.
  if (line.text("P_IPIREAL") == "R") {
    set("qUnid_O11", quantity(line.number("IPIB")));
    set("vUnid_O12", line.number("IPI").rescaled(4).toString());  // the layout asks four decimals
  } else {
    set("vBC_O10", money(line.number("IPIB")));
    set("pIPI_O13", money(line.number("IPI")));
  }
  set("vIPI_O14", money(ipiValue));
  sums.vIPI += ipiValue;
  return ipiValue;
}

// PIS and COFINS, each by its own situation code as "Calcular" stored it,
// with the line's own rate, base and value. A model 55 item always carries
// both groups: an item without a code, or with one the contribution's table
// does not have, stops the run naming the item and its product.
void NfeFill::itemPisCofins(const SourceRow& line, int number) {
  // One row per contribution lets the same loop serve both, with column names, field names and
  // total as data. The initialisers below must follow this order of members.
  struct Contribution {
    const char* name;
    const char* code;
    const char* rate;
    const char* base;
    const char* value;
    const char* cstField;
    const char* baseField;
    const char* rateField;
    const char* valueField;
    const char* quantityField;  // the quantity base of a per-unit rate (code 03)
    const char* unitRateField;  // that rate, in reais per unit
    // Points to the member of ItemSums that receives the amount, so each row feeds its own total.
    Decimal ItemSums::*sum;
  };
  static constexpr Contribution kContributions[] = {
      {"PIS", "PISCOD", "PISP", "PISB", "PISV", "CST_Q06", "vBC_Q07", "pPIS_Q08", "vPIS_Q09", "qBCProd_Q10",
       "vAliqProd_Q11", &ItemSums::vPIS},
      {"COFINS", "COFINSCOD", "COFINSP", "COFINSB", "COFINSV", "CST_S06", "vBC_S07", "pCOFINS_S08", "vCOFINS_S11",
       "qBCProd_S09", "vAliqProd_S10", &ItemSums::vCOFINS}};
  const std::string item = "Item " + std::to_string(number) + " (produto " + std::to_string(line.integer("PRODUTO")) +
                           " - " + plain(line.text("P_NOME")) + "): ";
  for (const Contribution& c : kContributions) {
    const std::string code = trim(line.text(c.code));
    const nfe::FormaPisCofins form = nfe::FormaPisCofins33(code);
    // Tested before the form, so a blank code gets the message about a missing situation and not
    // the one about a code that does not exist.
    if (code.empty())
      throw Refused(item + "sem situação tributária de " + c.name +
                    ". Informe-a no cadastro do produto e calcule a nota de novo.");
    if (form == nfe::FormaPisCofins::nenhuma)
      throw Refused(item + "situação tributária de " + c.name + " " + code +
                    " não existe. Corrija o cadastro do produto ou a natureza de operação e calcule a nota de novo.");
    set(c.cstField, code);
    // An untaxed situation states its code alone. The loop goes on, because the other contribution
    // may still be taxed.
    if (form == nfe::FormaPisCofins::naoTributado) continue;
    const Decimal value = line.number(c.value).rescaled(2);
    if (form == nfe::FormaPisCofins::quantidade) {
      // Charged per unit sold: the quantity billed (Q10/S09 qBCProd) at the
      // amount per unit "Calcular" stored as the line's rate (Q11/S10
      // vAliqProd); the value is their product to the cent, or nothing goes.
      const Decimal sold = line.number(core::kBilledQuantity);
      // Rounded to the four decimals that are written, so the check below uses the very rate the
      // document shows.
      const Decimal perUnit = line.number(c.rate).rescaled(4);
      if (sold <= kZero)
        throw Refused(item + "situação tributária de " + c.name + " " + code +
                      " (alíquota por unidade de produto) sem quantidade na nota. Informe a quantidade e calcule a "
                      "nota de novo.");
      // The product must equal the stored value to the cent: 1000 units at 0.0350 require 35.00,
      // and 34.99 stops the run.
      if (perUnit <= kZero || round2(sold * perUnit) != value)
        throw Refused(item + "o valor do " + c.name + " (" + money(value) + ") não é a quantidade " + quantity(sold) +
                      " vezes o valor por unidade " + perUnit.toString() + ". Calcule a nota de novo.");
      set(c.quantityField, quantity(sold));
      set(c.unitRateField, perUnit.toString());
      set(c.valueField, money(value));
      // The expression reads as sums.*(c.sum): the member access on c binds first, and the pointer
      // then selects the total in sums.
      sums.*c.sum += value;
      continue;
    }
    set(c.baseField, money(line.number(c.base)));
    set(c.rateField, money(line.number(c.rate)));
    set(c.valueField, money(value));
    sums.*c.sum += value;
  }
}

// The share of the destination state in a sale to a consumer who pays no
// ICMS of its own there: on the whole operation (IPI included), the
// destination's internal rate less the interstate one, and the destination's
// FCP, which the company's own ICMS group then does not carry twice.
void NfeFill::itemInterstate(const SourceRow& line, const Decimal& operation) {
  // The three conditions are a final consumer, another state and an indicator of "9". They are
  // read from the document, so preencheIde and preencheDestinatario must have filled it first.
  if (get("indFinal_B25a") != "1" || get("idDest_B11a") != "2" || get("indIEDest_E16a") != "9") return;
  if (!trim(line.text("P_NCM")).empty()) return;
  // The positions in difal are fixed: 0 is the destination's FCP, 2 its internal rate, 3 the
  // interstate rate and 4 the percentage due to the destination. Position 1, the FCP of the ST, is
  // read by itemIcmsCst.
  const Decimal pFcp = hand_.difal[0], internal = hand_.difal[2], interstate = hand_.difal[3], part = hand_.difal[4];
  const std::string origin = chars(line.text("TRIBUTO"), 1, 1);
  const bool imported = oneOf(origin, {"1", "2", "3", "8"});
  // Goods of origin 1, 2, 3 or 8 use the interstate rate stored on the line instead of the general
  // one.
  const Decimal interRate = imported ? line.number("P_ICMSNFF") : interstate;
  // An internal rate below the interstate one gives zero, not a negative share.
  const Decimal rate = std::max(kZero, internal - interRate);
  // With an internal rate of 18, an interstate rate of 12 and an operation of 1000.00, the
  // difference is 60.00. A part of 100 sends it all to the destination and 0.00 to the origin.
  const Decimal difference = percentOf(rate, operation);
  const Decimal originShare = round2(pct(Decimal::fromInt(100) - part) * difference);
  const Decimal destShare = round2(pct(part) * difference);
  const Decimal fcp = percentOf(pFcp, operation);
  set("vBCUFDest_NA03", money(operation));
  if (pFcp > kZero) {
    set("vBCFCPUFDest_NA04", money(operation));
    set("pFCPUFDest_NA05", money(pFcp));
    set("vFCPUFDest_NA13", money(fcp));
    sums.vFCPUFDest += fcp;
  }
  set("pICMSUFDest_NA07", money(internal));
  set("pICMSInter_NA09", money(interRate));
  set("pICMSInterPart_NA11", money(part));
  set("vICMSUFDest_NA15", money(destShare));
  set("vICMSUFRemet_NA17", money(originShare));
  // These sums go to their own totals and not into vNF(), so the share does not raise what the
  // client pays.
  sums.vICMSUFDest += destShare;
  sums.vICMSUFRemet += originShare;
}

}  // namespace lumenar::invoices::nfefill
