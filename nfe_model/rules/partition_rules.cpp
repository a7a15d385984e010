// Rules of the 2015 note on interstate sales to final consumers who pay no
// ICMS: the group for the destination state, its rates, the partition by year,
// the poverty fund, the CST and CSOSN with a non-contributor or an exempt
// contributor, and the CEST of items with ICMS-ST. Each applies from the day
// of emission the note set for it, compared by calendar date.
#include <optional>
#include <string>

#include "nfe_model/access_key.h"
#include "nfe_model/code_checks.h"
#include "nfe_model/date_texts.h"
#include "nfe_model/rules/rule_kit.h"
#include "nfe_model/rules/rule_lists.h"
#include "nfe_model/rules/rule_values.h"

namespace lumenar::nfe {
namespace {

constexpr std::string_view k2016Jan = "2016-01-01T00:01:00-03:00";
constexpr std::string_view k2016Abr = "2016-04-01T00:01:00-03:00";
constexpr std::string_view k2016Jul = "2016-07-01T00:01:00-03:00";

// The emission date is that day or later.
template <typename Regra>
bool EmitidaDesde(const Regra& r, std::string_view dia) {
  return !DataMaior(r.Texto("dhEmi_B09"), dia);
}

template <typename Regra>
Decimal ValorPartilha(const Regra& r, std::string_view campo) {
  return ValorNumerico(r.Texto(campo));
}

constexpr std::string_view kOrigensImportadas[] = {"1", "2", "3", "8"};
constexpr std::string_view kCfopsRemessa[] = {"5915", "5916", "6915", "6916", "5912", "5913"};

// The return of goods that entered before 2016: a return NF-e whose every
// referenced key is of 2015 or earlier.
bool DevolucaoAnterior(RegraDocumento& r) {
  if (r.ParteNFe("NREF").RecordCount() == 0 || r.Texto("finNFe_B25") != "4") return false;
  return !AlgumaReferencia(r, [&] {
    const std::string aamm = DecodificarChaveNFe(r.TextoParte("NREF", "refNFe_BA02"), TVersaoManual::vm50a).AAMM;
    return InteiroNFe(aamm.substr(0, 2)) > 15;
  });
}

// Whether the current item of an interstate sale to a non-contributor final
// consumer may go without the group for the destination state.
bool PartilhaDispensada(RegraDocumento& r, std::optional<bool>& devolucao) {
  if (r.Texto("tpNF_B11") == "0" || r.Texto("idDest_B11a") != "2" || r.Texto("indFinal_B25a") != "1" ||
      r.Texto("indIEDest_E16a") != "9" || !r.Texto("vBC_U02").empty() || r.Preenchida("NA")) {
    return true;
  }
  bool dispensada = false;
  TXmlDataSetNFe& produtos = r.ParteNFe("I");
  for (produtos.First(); !produtos.Eof(); produtos.Next()) {
    if (!r.Texto("UFST_N24").empty() || !EmitidaDesde(r, k2016Jul) ||
        NaLista(CfopsSemPartilha(), r.TextoParte("I", "CFOP_I08")) ||
        NaLista(AnpSemPartilha(), r.Texto("cProdANP_LA02"))) {
      dispensada = true;
      continue;
    }
    if (!devolucao) devolucao = DevolucaoAnterior(r);
    dispensada = *devolucao || r.Texto("UF_C12") == r.Texto("UF_G09");
  }
  return dispensada;
}

// The interstate rate of the current item's destination group, where the
// partition applies: above 12 %, or 12 % from the south and south-east to the
// north, north-east and Espírito Santo, is refused.
bool AliquotaInterestadualPassa(RegraDocumento& r) {
  if (r.Texto("UF_C12") == r.Texto("UF_G09") || r.Texto("indIEDest_E16a") == "9") return true;
  if (UmDe(r.Texto("tpOp_J02"), {"2", "3"}) || r.Texto("finNFe_B25") == "4") return true;
  const std::string cfop = r.TextoParte("I", "CFOP_I08");
  if (!cfop.starts_with('6') || NaLista(kOrigensImportadas, r.Texto("orig_N11"))) return true;
  const Decimal aliquota = ValorPartilha(r, "pICMSInter_NA09");
  if (aliquota > Decimal::fromInt(12)) return false;
  if (aliquota <= Decimal::fromInt(7)) return true;
  return !(NaLista(UFsSulSudeste(), r.Texto("UF_C12")) && NaLista(UFsNorteNordeste(), r.Texto("UF_E12")));
}

}  // namespace

void RegistrarRegrasPartilha(RuleRegistry& reg) {
  // Every item is looked at; the return exemption is decided once per NF-e.
  RegistrarDocumento(reg, "TqelNFeNA01_20_NT003_2015", [](RegraDocumento& r) {
    std::optional<bool> devolucao;
    return AlgumItem(r, [&] { return !PartilhaDispensada(r, devolucao); });
  });
  RegistrarItem(reg, "TqelNFeNA01_30_NT003_2015", [](RegraItem& r) {
    if (!EmitidaDesde(r, k2016Jan) || !r.Preenchida("NA")) return true;
    const bool combustivel = r.Preenchida("L1") && NaLista(AnpSemPartilha(), r.Texto("cProdANP_LA02"));
    return !(r.Texto("idDest_B11a") != "2" || r.Texto("indFinal_B25a") != "1" || r.Texto("indIEDest_E16a") != "9" ||
             !r.Texto("vBC_U02").empty() || combustivel);
  });
  RegistrarItem(reg, "TqelNFeNA09_10_NT003_2015", [](RegraItem& r) {
    if (!r.Preenchida("NA")) return true;
    return !(ValorPartilha(r, "pICMSInter_NA09") == Decimal::fromInt(4) && !NaLista(kOrigensImportadas, r.Texto("orig_N11")) &&
             EmitidaDesde(r, k2016Jul));
  });
  // Imported goods take 4 %: 7 or 12 % with an import origin is refused.
  RegistrarItem(reg, "TqelNFeNA09_20_NT003_2015", [](RegraItem& r) {
    const Decimal aliquota = ValorPartilha(r, "pICMSInter_NA09");
    if (aliquota != Decimal::fromInt(7) && aliquota != Decimal::fromInt(12)) return true;
    return !(NaLista(kOrigensImportadas, r.Texto("orig_N11")) && EmitidaDesde(r, k2016Jul));
  });
  RegistrarItem(reg, "TqelNFeNA09_30_NT003_2015", [](RegraItem& r) {
    if (!EmitidaDesde(r, k2016Jul) || r.Texto("pICMSInter_NA09").empty()) return true;
    if (r.Texto("finNFe_B25") == "4" && r.Texto("tpNF_B11") == "0" && NaLista(CfopsSemPartilha(), r.Cfop())) return true;
    const Decimal aliquota = ValorPartilha(r, "pICMSInter_NA09");
    if (aliquota != Decimal::fromInt(4) && aliquota != Decimal::fromInt(7) && aliquota != Decimal::fromInt(12)) {
      return false;
    }
    return !(aliquota == Decimal::fromInt(7) && !NaLista(UFsSulSudeste(), r.Texto("UF_C12")) &&
             !NaLista(UFsNorteNordeste(), r.Texto("UF_E12")));
  });
  // Every item is looked at.
  RegistrarDocumento(reg, "TqelNFeN16_20_NT003_2015", [](RegraDocumento& r) {
    return AlgumItem(r, [&] { return !AliquotaInterestadualPassa(r); });
  });
  RegistrarItem(reg, "TqelNFeNA11_10_NT003_2015", [](RegraItem& r) {
    if (!EmitidaDesde(r, k2016Jan) || !r.Preenchida("NA") || r.Texto("pICMSInterPart_NA11").empty()) return true;
    const std::optional<int> percentual = PercentualPartilha(AnoDataNFe(r.Texto("dhEmi_B09")));
    return !percentual || ValorPartilha(r, "pICMSInterPart_NA11") == Decimal::fromInt(*percentual);
  });
  RegistrarItem(reg, "TqelNFeNA13_10_NT003_2015", [](RegraItem& r) {
    if (!EmitidaDesde(r, k2016Jan)) return true;
    const Decimal calculado = PercentualDe(ValorPartilha(r, "pFCPUFDest_NA05"), ValorPartilha(r, "vBCUFDest_NA03"));
    const Decimal declarado = ValorPartilha(r, "vFCPUFDest_NA13");
    return !(calculado + declarado > Decimal()) ||
           ValorDentroTolerancia(Decimal::fromScaled(1, 2), calculado, declarado);
  });
  RegistrarDocumento(reg, "TqelNFeE16a_30_NT003_2015", [](RegraDocumento& r) {
    if (!EmitidaDesde(r, k2016Jul) || r.Texto("indIEDest_E16a") != "2") return false;
    if (!NaLista(UFsSemContribuinteIsento(), r.Texto("UF_E12"))) return false;
    Decimal st;
    Decimal retido;
    AlgumItem(r, [&] {
      st += ValorPartilha(r, "vICMSST_N23");
      retido += ValorPartilha(r, "vICMSSTRet_N27");
      return false;
    });
    return !(st > Decimal()) && !(retido > Decimal());
  });
  // Every item is looked at, not only those up to the first non-contributor item.
  RegistrarDocumento(reg, "TqelNFeN12_70_NT003_2015", [](RegraDocumento& r) {
    if (!EmitidaDesde(r, k2016Jul) || r.Preenchida("J") || r.Texto("tpNF_B11") == "0") return false;
    return AlgumItem(r, [&] {
      return r.Texto("indIEDest_E16a") == "9" && !UmDe(r.Texto("CST_N12"), {"00", "20", "40", "41", "60"}) &&
             !UmDe(r.Texto("tpOp_J02"), {"3", "2"}) && !NaLista(kCfopsRemessa, r.TextoParte("I", "CFOP_I08"));
    });
  });
  RegistrarItem(reg, "TqelNFeN12_80_NT003_2015", [](RegraItem& r) {
    if (r.Texto("indIEDest_E16a") != "2" || !EmitidaDesde(r, k2016Jul)) return true;
    const std::string cst = r.Texto("CST_N12");
    return !(cst == "51" || (cst == "50" && !NaLista(kCfopsRemessa, r.Cfop())));
  });
  RegistrarItem(reg, "TqelNFeN12a_70_NT003_2015", [](RegraItem& r) {
    if (!EmitidaDesde(r, k2016Jul) || r.Texto("indIEDest_E16a") != "9" || r.Texto("tpNF_B11") == "0") return true;
    const std::string csosn = r.Texto("CSOSN_N12a");
    return csosn.empty() || UmDe(csosn, {"102", "103", "300", "400", "500"}) || NaLista(kCfopsRemessa, r.Cfop());
  });
  RegistrarDocumento(reg, "TqelNFeN23_10_NT003_2015", [](RegraDocumento& r) {
    if (!EmitidaDesde(r, k2016Abr) || r.Preenchida("NA")) return false;
    return AlgumItem(r, [&] {
      const std::string st = r.Texto("vICMSST_N23");
      if (!r.Texto("CEST_I05c").empty() || st.empty() || ValorNumerico(st) == Decimal()) return false;
      const bool comSt = UmDe(r.Texto("CST_N12"), {"10", "30", "60", "70", "90"}) ||
                         UmDe(r.Texto("CSOSN_N12a"), {"201", "202", "203", "500", "900"});
      return comSt && r.Texto("UFST_N24").empty();
    });
  });
}

}  // namespace lumenar::nfe
