// The tax groups of a coupon's item. The device takes ICMS00 (CST 00, 20,
// 90) or ICMS40 (40, 41, 50, 60) from a normal-regime issuer and ICMSSN102
// (CSOSN 102, 300, 400, 500) or ICMSSN900 from a Simples one; every item
// carries one PIS and one COFINS group, chosen by the situation code.
#include "sat/window/coupon_taxes.h"

#include <algorithm>
#include <initializer_list>

#include "core/routines/text_routines.h"
#include "nfe_model/code_checks.h"
#include "sat/window/coupon_sale.h"
#include "sat/window/coupon_text.h"

namespace lumenar::sat {
namespace {

bool umDe(const std::string& valor, std::initializer_list<const char*> lista) {
  return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return valor == c; });
}

constexpr const char* kCorrija = ": corrija o cadastro do produto.";

std::string produto(const ItemCupom& item) { return "O produto " + std::to_string(item.produto); }

// The three-digit code a CSOSN row's name starts with ("102 - Tributada..."),
// empty when it starts with none.
std::string csosnDe(const std::string& nome) {
  const std::string codigo = copia(nome, 1, 3);
  if (codigo.size() != 3 || !digitos(codigo)) return {};
  if (nome.size() > 3 && nome[3] >= '0' && nome[3] <= '9') return {};
  return codigo;
}

// The SAT rate of an item: ICMSSAT, where 8 stands for the company's credit
// rate and 9 for "none of its own" (then the product's invoice rate, as the
// taxed group still requires one).
std::string aliquotaSat(const ItemCupom& item, const EmpresaCupom& empresa) {
  if (item.icmssat == Decimal::fromInt(8)) return duas(empresa.icmsaproveita);
  if (item.icmssat == Decimal::fromInt(9)) return duas(item.icmsnf);
  return duas(item.icmssat);
}

TributosItem icmsNormal(const ItemCupom& item, const EmpresaCupom& empresa) {
  const std::string origem = copia(item.tributo, 1, 1);
  const std::string cst = copia(item.tributo, 2, 2);
  TributosItem t;
  const bool origemValida = origem.size() == 1 && origem[0] >= '0' && origem[0] <= '8';
  // Taxed with substitution or deferral: the device has no group for them;
  // the item goes as ICMS already charged by substitution (60).
  const bool comoSessenta = umDe(cst, {"10", "30", "51", "70"});
  if (!origemValida || !(umDe(cst, {"00", "20", "90", "40", "41", "50", "60"}) || comoSessenta)) {
    t.recusa = produto(item) + " tem a situação tributária '" + aparar(item.tributo) +
               "', que não é origem e CST do ICMS aceitos no cupom de uma empresa do regime normal" + kCorrija;
    return t;
  }
  t.campos = {{"Orig_N06", origem}, {"CST_N07", comoSessenta ? "60" : cst}};
  if (comoSessenta) {
    t.campos.emplace_back("pICMS_N08", duas(item.icmssat));
    t.aviso = "Produto " + std::to_string(item.produto) + " com ST " + cst + " nao permitido pro SAT";
  } else {
    t.campos.emplace_back("pICMS_N08", aliquotaSat(item, empresa));
  }
  return t;
}

// A coupon sells to the final consumer, who takes no ICMS credit: an item
// the shop taxes with permission of credit (101, for its NF-e to other
// taxpayers) goes out as taxed without it (102), the code the coupon accepts.
std::string csosnDoCupom(const std::string& csosn) { return csosn == "101" ? "102" : csosn; }

TributosItem icmsSimples(const ItemCupom& item, const EmpresaCupom& empresa) {
  const std::string origem = copia(item.tributo, 1, 1);
  const std::string csosn = csosnDoCupom(csosnDe(item.ncsosn));
  TributosItem t;
  if (origem.size() != 1 || origem[0] < '0' || origem[0] > '8') {
    t.recusa = produto(item) + " tem a situação tributária '" + aparar(item.tributo) + "', sem a origem da mercadoria" +
               kCorrija;
  } else if (csosn.empty()) {
    t.recusa = produto(item) +
               " não tem CSOSN, e uma empresa do Simples Nacional leva o CSOSN no cupom (102, 300, 400, 500 ou 900)" +
               kCorrija;
  } else if (!umDe(csosn, {"102", "300", "400", "500", "900"})) {
    t.recusa =
        produto(item) + " tem o CSOSN " + csosn + ", que o cupom não aceita (102, 300, 400, 500 ou 900)" + kCorrija;
  } else {
    t.campos = {{"Orig_N06", origem}, {"CSOSN_N10", csosn}};
    if (csosn == "900") t.campos.emplace_back("pICMS_N08", aliquotaSat(item, empresa));
  }
  return t;
}

}  // namespace

std::optional<RegimeCupom> regimeDoCupom(const std::string& regimetrib) {
  const std::string codigo = copia(aparar(regimetrib), 1, 1);
  if (codigo == "1") return RegimeCupom::Simples;
  if (codigo == "2" || codigo == "3") return RegimeCupom::Normal;
  return std::nullopt;
}

TributosItem icmsDoItem(const ItemCupom& item, const EmpresaCupom& empresa, RegimeCupom regime) {
  return regime == RegimeCupom::Simples ? icmsSimples(item, empresa) : icmsNormal(item, empresa);
}

TributosItem contribuicoesDoItem(const std::string& codigo, const ItemCupom& item, const EmpresaCupom& empresa) {
  TributosItem t;
  CamposCupom& c = t.campos;
  const Decimal cem = Decimal::fromInt(100);
  const std::string pis = quatro(empresa.pis.divide(cem, 4));
  const std::string cofins = quatro(empresa.cofins.divide(cem, 4));
  c = {{"CST_Q07", codigo}, {"CST_S07", codigo}};
  if (umDe(codigo, {"01", "02", "05", "99"})) {
    // On the value, at the company's rates (99 takes the same pair).
    c.insert(
        c.end(),
        {{"vBC_Q08", duas(item.total)}, {"pPIS_Q09", pis}, {"vBC_S08", duas(item.total)}, {"pCOFINS_S09", cofins}});
  } else if (codigo == "03") {
    // On the quantity sold, at the product's value per unit.
    if (item.vlpis <= Decimal() || item.vlcofins <= Decimal()) {
      t.recusa = produto(item) +
                 " tem a situação do PIS/Cofins 03, por quantidade, sem o valor por unidade do PIS e da Cofins" +
                 kCorrija;
      return t;
    }
    c.insert(c.end(), {{"qBCProd_Q11", quatro(item.qtde)},
                       {"vAliqProd_Q12", quatro(item.vlpis)},
                       {"qBCProd_S11", quatro(item.qtde)},
                       {"vAliqProd_S12", quatro(item.vlcofins)}});
  } else if (!umDe(codigo, {"04", "06", "07", "08", "09", "49"})) {
    t.recusa = codigo.empty() ? produto(item) + " não tem a situação tributária do PIS/Cofins" + kCorrija
                              : produto(item) + " tem a situação do PIS/Cofins '" + codigo +
                                    "', que o cupom não aceita (01 a 09, 49 ou 99)" + kCorrija;
    return t;
  }
  // The COFINS withheld by substitution, on the lines the shop taxes so.
  if (umDe(codigo, {"01", "02", "03", "04", "49"}) && aparar(item.tributo) == "10") {
    c.insert(c.end(), {{"vBC_T02", duas(item.total)}, {"pCOFINS_T03", cofins}});
  } else if (codigo == "06") {
    c.insert(c.end(), {{"vBC_T02", duas(item.unitario)}, {"pCOFINS_T03", "0.0000"}});
  }
  return t;
}

std::string gtinDoItem(const std::string& codbarra) {
  const std::string codigo = core::DigitsOnly(codbarra);
  const std::size_t n = codigo.size();
  if ((n != 8 && n != 12 && n != 13 && n != 14) || !nfe::ValidarGTIN(codigo)) return {};
  return codigo;
}

}  // namespace lumenar::sat
