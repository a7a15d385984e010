// Rules that hold a total of the NF-e against the sum of its items. Amounts
// are exact decimals, so a bound is a bound: 10.10 + 20.20 is 30.30.
#include <functional>
#include <string>

#include "nfe_model/code_checks.h"
#include "nfe_model/datasets/record_set.h"
#include "nfe_model/rules/rule_kit.h"
#include "nfe_model/rules/rule_values.h"

namespace lumenar::nfe {
namespace {

const Decimal kUm = Decimal::fromScaled(100, 2);
const Decimal kMeio = Decimal::fromScaled(50, 2);

struct Soma {
  std::string parte;  // the item part holding the value
  std::string campo;
  std::string total;  // read through GetCampo
  std::function<bool(RegraDocumento&)> filtro;  // empty: every item
};

Decimal Somar(RegraDocumento& r, const Soma& soma) {
  Decimal total;
  TXmlDataSetNFe& itens = r.ParteNFe("H");
  for (itens.First(); !itens.Eof(); itens.Next()) {
    if (soma.filtro && !soma.filtro(r)) continue;
    total += ValorNumerico(r.TextoParte(soma.parte, soma.campo));
  }
  return total;
}

// Rejects when the sum lies more than the tolerance away from the total (an
// empty tolerance: when they differ at all).
RegraDocumento::Condicao SomaForaDoTotal(Soma soma, std::optional<Decimal> tolerancia) {
  return [soma, tolerancia](RegraDocumento& r) {
    const Decimal somado = Somar(r, soma);
    const Decimal total = ValorNumerico(r.Texto(soma.total));
    return tolerancia ? !ValorDentroTolerancia(*tolerancia, total, somado) : somado != total;
  };
}

bool CstFora(RegraDocumento& r, std::initializer_list<std::string_view> csts) {
  const std::string cst = r.TextoParte("N", "CST_N12");
  for (std::string_view c : csts) {
    if (cst == c) return false;
  }
  return true;
}

bool ComIcms(RegraDocumento& r) { return !r.TextoParte("N", "Orig_N11").empty(); }
bool ComIssqn(RegraDocumento& r) { return !r.TextoParte("U", "vISSQN_U04").empty(); }

// The sums shared by the rules of manual 4.0 and their successors of 2012, by
// the id they are registered with.
struct Familia {
  std::string_view sufixo;  // "GW03" -> TqelNFeGW03 and TqelNFeGW03_NT003_2012
  Soma soma;
};

std::vector<Familia> Familias() {
  return {
      {"GW03", {"N", "vBC_N15", "vBC_W03", [](RegraDocumento& r) { return CstFora(r, {"51"}); }}},
      {"GW04", {"N", "vICMS_N17", "vICMS_W04", [](RegraDocumento& r) { return CstFora(r, {"40", "41", "50", "51"}); }}},
      {"GW05", {"N", "vBCST_N21", "vBCST_W05", {}}},
      {"GW06", {"N", "vICMSST_N23", "vST_W06", {}}},
      {"GW07", {"I", "vProd_I11", "vProd_W07",
                [](RegraDocumento& r) { return r.TextoParte("I", "indTot_I17b") == "1" && ComIcms(r); }}},
      {"GW08", {"I", "vFrete_I15", "vFrete_W08", {}}},
      {"GW09", {"I", "vSeg_I16", "vSeg_W09", {}}},
      {"GW10", {"I", "vDesc_I17", "vDesc_W10", {}}},
      {"GW11", {"P", "vII_P04", "vII_W11", {}}},
      {"GW12", {"O", "vIPI_O14", "vIPI_W12", {}}},
      {"GW13", {"Q", "vPIS_Q09", "vPIS_W13", ComIcms}},
      {"GW14", {"S", "vCOFINS_S11", "vCOFINS_W14", ComIcms}},
      {"GW15", {"I", "vOutro_I17a", "vOutro_W15", {}}},
      {"GW18", {"I", "vProd_I11", "vServ_W18", ComIssqn}},
      {"GW19", {"U", "vBC_U02", "vBC_W19", {}}},
      {"GW20", {"U", "vISSQN_U04", "vISS_W20", {}}},
      {"GW21", {"Q", "vPIS_Q09", "vPIS_W21", ComIssqn}},
      {"GW22", {"S", "vCOFINS_S11", "vCOFINS_W22", ComIssqn}},
  };
}

// The expected total of the NF-e from the totals part: products, ST (not in a
// vehicle operation of type 2), freight, insurance, other, import tax, IPI and
// services, less the discount.
Decimal TotalEsperado(RegraDocumento& r) {
  const auto w = [&r](std::string_view campo) { return ValorNumerico(r.TextoParte("W", campo)); };
  Decimal total = w("vProd_W07") + w("vFrete_W08") + w("vSeg_W09") + w("vOutro_W15") + w("vII_W11") +
                  w("vIPI_W12") + w("vServ_W18") - w("vDesc_W10");
  if (r.Texto("tpOp_J02") != "2") total += w("vST_W06");
  return total;
}

// Sums once from the first item: the filled values of a field over all items
// against a total that, when filled, must lie within 1.00 of a non-zero sum.
void RegistrarSomaUnica(RuleRegistry& reg, std::string_view classe, std::string campo, std::string total) {
  RegistrarItem(reg, classe, [campo, total](RegraItem& r) {
    Decimal soma;
    TXmlDataSetNFe& itens = r.ParteNFe("H");
    for (itens.First(); !itens.Eof(); itens.Next()) {
      const std::string valor = r.Texto(campo);
      if (!valor.empty()) soma += ValorNumerico(valor);
    }
    const std::string declarado = r.Texto(total);
    if (soma != Decimal() && !declarado.empty() && !ValorDentroTolerancia(kUm, ValorNumerico(declarado), soma)) {
      r.Recusar();
    }
    return true;
  });
}

// The interstate partition totals: the items whose part "NA" is filled.
enum class Nulo { Zerar, Ignorar };
void RegistrarPartilha(RuleRegistry& reg, std::string_view classe, std::string campo, std::string total, Nulo nulo) {
  RegistrarDocumento(reg, classe, [campo, total, nulo](RegraDocumento& r) {
    Decimal soma;
    TXmlDataSetNFe& itens = r.ParteNFe("H");
    for (itens.First(); !itens.Eof(); itens.Next()) {
      if (!r.Preenchida("NA")) continue;
      RecordField& valor = r.ParteNFe("NA").FieldByName(campo);
      if (nulo == Nulo::Zerar && valor.AsString() == "NULL") {
        // The NF-e is already written: the part is reopened for the change.
        TXmlDataSetNFe& partilha = r.ParteNFe("NA");
        const bool aberta = partilha.EmEdicao();
        if (!aberta) partilha.Edit();
        valor.SetAsString("0.00");
        if (!aberta) partilha.Post();
      }
      if (nulo == Nulo::Ignorar && Maiusculas(valor.AsString()) == "NULL") continue;
      soma += ValorNumerico(valor.AsString());
    }
    return !ValorDentroTolerancia(kUm, ValorNumerico(r.TextoParte("W", total)), soma);
  });
}

}  // namespace

void RegistrarRegrasTotais(RuleRegistry& reg) {
  for (const Familia& familia : Familias()) {
    const std::string classe = "TqelNFe" + std::string(familia.sufixo);
    RegistrarDocumento(reg, classe, SomaForaDoTotal(familia.soma, kUm));
    // Freight of the 2012 note must add up exactly.
    const std::optional<Decimal> tolerancia =
        familia.sufixo == "GW08" ? std::nullopt : std::optional<Decimal>(kMeio);
    RegistrarDocumento(reg, classe + "_NT003_2012", SomaForaDoTotal(familia.soma, tolerancia));
  }
  // Every item's exempted ICMS, whatever its CST (groups 20, 30, 40 (also CST
  // 41 and 50), 70 and 90 carry it), against the total.
  RegistrarDocumento(reg, "TqelNFeGW04a",
                     SomaForaDoTotal({"N", "vICMSDeson_N27a", "vICMSDeson_W04a", {}}, kMeio));
  // Layout 3.10 deducts the exempted ICMS from the total; both forms pass.
  RegistrarDocumento(reg, "TqelNFeGW16_NT003_2012", [](RegraDocumento& r) {
    if (r.Texto("tpNF_B11") != "1") return false;
    const Decimal total = ValorNumerico(r.TextoParte("W", "vNF_W16"));
    const Decimal esperado = TotalEsperado(r);
    if (ValorDentroTolerancia(kMeio, esperado, total)) return false;
    return !ValorDentroTolerancia(kMeio, esperado - ValorNumerico(r.TextoParte("W", "vICMSDeson_W04a")), total);
  });
  RegistrarDocumento(reg, "TqelNFeGW16_NT005_2013", [](RegraDocumento& r) {
    if (r.Texto("tpNF_B11") != "1" || r.Texto("CFOP_I08").starts_with('3')) return false;
    const Decimal total = ValorNumerico(r.TextoParte("W", "vNF_W16"));
    const Decimal desonerado = ValorNumerico(r.TextoParte("W", "vICMSDeson_W04a"));
    const Decimal esperado = TotalEsperado(r) - desonerado;
    if (total == esperado + desonerado) return false;
    return !ValorDentroTolerancia(kUm, esperado, total);
  });
  RegistrarDocumento(reg, "TqelNFeGW16b_NT003_2013", [](RegraDocumento& r) {
    Decimal soma;
    TXmlDataSetNFe& itens = r.ParteNFe("H");
    for (itens.First(); !itens.Eof(); itens.Next()) {
      const RecordField* valor = r.ParteNFe("M").FindField("vTotTrib_M02");
      if (valor != nullptr && !valor->AsString().empty()) soma += ValorNumerico(valor->AsString());
    }
    TXmlDataSetNFe& totais = r.ParteNFe("W");
    for (totais.First(); !totais.Eof(); totais.Next()) {
      const RecordField* total = totais.FindField("vTotTrib_W16a");
      if (total != nullptr && !total->AsString().empty()) {
        if (!ValorDentroTolerancia(kUm, ValorNumerico(total->AsString()), soma)) return true;
      } else if (soma > Decimal()) {
        return true;
      }
    }
    return false;
  });
  RegistrarSomaUnica(reg, "TqelNFeGW16a", "vTotTrib_M02", "vTotTrib_W16a");
  RegistrarSomaUnica(reg, "TqelNFeGW22b", "vDeducao_U07", "vDeducao_W22b");
  RegistrarSomaUnica(reg, "TqelNFeGW22c", "vOutro_U08", "vOutro_W22c");
  RegistrarSomaUnica(reg, "TqelNFeGW22d", "vDescIncond_U09", "vDescIncond_W22d");
  RegistrarSomaUnica(reg, "TqelNFeGW22e", "vDescCond_U10", "vDescCond_W22e");
  RegistrarSomaUnica(reg, "TqelNFeGW22f", "vISSRet_U11", "vISSRet_W22f");
  RegistrarPartilha(reg, "TqelNFeW04c_10_NT003_2015", "vFCPUFDest_NA13", "vFCPUFDest_W04c", Nulo::Ignorar);
  RegistrarPartilha(reg, "TqelNFeW04e_10_NT003_2015", "vICMSUFDest_NA15", "vICMSUFDest_W04e", Nulo::Zerar);
  RegistrarPartilha(reg, "TqelNFeW04g_10_NT003_2015", "vICMSUFRemet_NA17", "vICMSUFRemet_W04g", Nulo::Zerar);
}

}  // namespace lumenar::nfe
