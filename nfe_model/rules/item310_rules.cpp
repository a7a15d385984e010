// Rules of layout 3.10 on the items: CFOP against destination, purpose and
// recipient, import declarations, export, fuel, RECOPI, the ICMS values of
// deferral and of the usual CSTs, the free zone, the IPI framework, the PIS and
// COFINS groups, the NCM and the discount.
#include <chrono>
#include <string>

#include "nfe_model/access_key.h"
#include "nfe_model/code_checks.h"
#include "nfe_model/date_texts.h"
#include "nfe_model/rules/rule_clock.h"
#include "nfe_model/rules/rule_kit.h"
#include "nfe_model/rules/rule_lists.h"
#include "nfe_model/rules/rule_values.h"

namespace lumenar::nfe {
namespace {

using namespace std::chrono;

// Registers the layout 3.10 checks in two forms whose answers are opposite: a lambda given to
// RegistrarItem returns true when the item passes, one given to RegistrarDocumento returns true
// when the NF-e is refused. Moving a rule from one form to the other therefore means inverting its
// result. Item rules see the current item, while document rules walk the items themselves with
// AlgumItem. The helpers turn field texts into Decimal values, so that amounts are compared as
// numbers and declared totals are checked with a tolerance.
Decimal ValorItem(const RegraItem& r, std::string_view campo) { return ValorNumerico(r.Texto(campo)); }

// A percentage of a base against the stated value, within 1.00.
bool Confere(const RegraItem& r, std::string_view percentual, std::string_view base, std::string_view declarado) {
  // With a rate of 18 and a base of 100.00 the expected value is 18.00: a declared 18.50 passes,
  // 20.00 does not.
  return ValorDentroTolerancia(kToleranciaUm, PercentualDe(ValorItem(r, percentual), ValorItem(r, base)), ValorItem(r, declarado));
}

bool Vazios(const RegraItem& r, std::initializer_list<std::string_view> campos) {
  for (std::string_view campo : campos) {
    // One filled field settles the answer, so the result is true only when the whole list is
    // blank.
    if (!r.Texto(campo).empty()) return false;
  }
  return true;
}

// The first product record of the current item with an import CFOP and
// without the group decides: its CFOP must be one that needs no such group.
bool ImportacaoSemGrupo(RegraDocumento& r, std::string_view grupo, std::initializer_list<std::string_view> dispensados) {
  return AlgumItem(r, [&] {
    TXmlDataSetNFe& produtos = r.ParteNFe("I");
    // First rewinds the record set before the walk, and TextoParte then reads the record the
    // cursor stands on. Without the rewind, records before the current position would be missed.
    for (produtos.First(); !produtos.Eof(); produtos.Next()) {
      const std::string cfop = r.TextoParte("I", "CFOP_I08");
      // The return ends the walk for this item only; AlgumItem goes on to the next when the answer
      // is false. Without the group, CFOP 3102 gives true and refuses the note, while a listed one
      // such as 3202 gives false.
      if (cfop.starts_with('3') && !r.Preenchida(grupo)) return !UmDe(cfop, dispensados);
    }
    return false;
  });
}

// Whole average months (30.4375 days) from one day to a later one.
long MesesMedios(local_days de, local_days ate) { return static_cast<long>((ate - de).count() / 30.4375); }

}  // namespace

void RegistrarRegrasItens310(RuleRegistry& reg) {
  RegistrarItem(reg, "TqelNFeGI08_5_NT005_2013", [](RegraItem& r) {
    const char digito = r.PrimeiroDigito();
    // Fails only when all three hold: CFOP 5102 with both parties in SP and idDest 2 is refused,
    // while the same item with idDest 1 passes.
    return !((digito == '1' || digito == '5') && r.Texto("idDest_B11a") != "1" && r.Texto("UF_E12") == r.Texto("UF_C12"));
  });
  RegistrarItem(reg, "TqelNFeGI08_8_NT005_2013", [](RegraItem& r) {
    return !(r.PrimeiroDigito() == '7' && (r.Texto("UFSaidaPais_ZA02").empty() || r.Texto("xLocExporta_ZA03").empty()));
  });
  RegistrarItem(reg, "TqelNFeGI08_9", [](RegraItem& r) {
    // AlgumProduto searches for an offending product, hence the negation: finding one fails the
    // item. UFCons_LA06 equal to "EX" excuses a destination other than 3.
    return !AlgumProduto(r, [&] {
      return r.PrimeiroDigito() == '3' && r.Texto("idDest_B11a") != "3" && r.Texto("UFCons_LA06") != "EX";
    });
  });
  RegistrarItem(reg, "TqelNFeGI08_10", [](RegraItem& r) {
    const char digito = r.PrimeiroDigito();
    return !((digito == '2' || digito == '6') && r.Texto("idDest_B11a") != "2");
  });
  RegistrarItem(reg, "TqelNFeGI08_12", [](RegraItem& r) {
    // A return (purpose 4) needs a CFOP from the return list; the line below also admits 1949 and
    // 2949, but only when indIEDest is 9.
    if (r.Texto("finNFe_B25") != "4" || NaLista(CfopsDevolucao(), r.Cfop())) return true;
    return r.Texto("indIEDest_E16a") == "9" && UmDe(r.Cfop(), {"1949", "2949"});
  });
  RegistrarItem(reg, "TqelNFeGI08_13", [](RegraItem& r) {
    // The converse of GI08_12: a CFOP from the return list is accepted only with purpose 4 or 2.
    return UmDe(r.Texto("finNFe_B25"), {"4", "2"}) || !NaLista(CfopsDevolucao(), r.Cfop());
  });
  // Every item is looked at: an import item anywhere in the NF-e needs its groups.
  RegistrarDocumento(reg, "TqelNFeGI08_120_NT005_2013", [](RegraDocumento& r) {
    return ImportacaoSemGrupo(r, "O", {"3202", "3211", "3503", "3553", "3949"});
  });
  RegistrarDocumento(reg, "TqelNFeGI08_130_NT005_2013", [](RegraDocumento& r) {
    // The list is not the same as the one for group O: 3949 is excused there but not here, so the
    // two must be kept apart.
    return ImportacaoSemGrupo(r, "P", {"3202", "3211", "3503", "3553"});
  });
  RegistrarDocumento(reg, "TqelNFeGI05_10", [](RegraDocumento& r) {
    return AlgumItem(r, [&] {
      return AlgumProduto(r, [&] {
        const std::string ncm = r.TextoParte("I", "NCM_I05");
        // Accepts the literal "00" or any text of eight characters; an empty NCM has length 0 and
        // is refused.
        return ncm != "00" && ncm.size() != 8;
      });
    });
  });
  RegistrarItem(reg, "TqelNFeGI17_10", [](RegraItem& r) {
    // A discount equal to the product value still passes.
    return r.Texto("vDesc_I17").empty() || ValorItem(r, "vDesc_I17") <= ValorItem(r, "vProd_I11");
  });
  RegistrarItem(reg, "TqelNFeGI23_b", [](RegraItem& r) {
    return !(r.Texto("tpViaTransp_I23a") == "1" && r.Texto("vAFRMM_I23b").empty());
  });
  RegistrarItem(reg, "TqelNFeGI23_d", [](RegraItem& r) {
    return !(r.Texto("CNPJ_I23d").empty() && UmDe(r.Texto("tpIntermedio_I23c"), {"2", "3"}));
  });
  RegistrarItem(reg, "TqelNFeGI23d_1", [](RegraItem& r) {
    const std::string cnpj = r.TextoParte("DI", "CNPJ_I23d");
    return cnpj.empty() || !r.CnpjInvalido(cnpj);
  });
  RegistrarItem(reg, "TqelNFeGI23_e", [](RegraItem& r) {
    return !(r.Texto("UFTerceiro_I23e").empty() && UmDe(r.Texto("tpIntermedio_I23c"), {"2", "3"}));
  });
  RegistrarItem(reg, "TqelNFeGI23_10", [](RegraItem& r) {
    const std::string desembaraco = r.TextoParte("DI", "dDesemb_I23");
    if (desembaraco.empty()) return true;
    // The calendar day is carried over to local_days by its day count, with no time zone shift, so
    // that it can be compared with the local day from HojeRegras.
    const local_days dia{sys_days{DataNFeToDate(desembaraco)}.time_since_epoch()};
    const local_days hoje = HojeRegras();
    // A date in the future would give zero or negative months and pass the second test, so it is
    // excluded first. Months are truncated: 182 days / 30.4375 is 5.98, counted as 5, and passes;
    // 183 days is 6.01, counted as 6, and fails.
    return dia <= hoje && MesesMedios(dia, hoje) < 6;
  });
  RegistrarItem(reg, "TqelNFeGI29_a", [](RegraItem& r) {
    return !(r.Texto("nDraw_I29a").empty() && UmDe(r.Cfop(), {"3127", "3211"}));
  });
  // The component keeps an empty export record for every item: the group
  // counts as given when its record holds a value.
  RegistrarItem(reg, "TqelNFeGI50", [](RegraItem& r) {
    const char digito = r.PrimeiroDigito();
    return !r.Preenchida("DETEXPORT") || digito == '3' || digito == '7';
  });
  RegistrarItem(reg, "TqelNFeGI51", [](RegraItem& r) {
    return !(r.Texto("nDraw_I51").empty() && UmDe(r.Cfop(), {"7127", "7211"}));
  });
  RegistrarItem(reg, "TqelNFeGI54", [](RegraItem& r) {
    const std::string chave = r.TextoParte("EXPORTIND", "chNFe_I54");
    return chave.empty() || ValidarChaveNFe(chave, r.VersaoManual());
  });
  RegistrarItem(reg, "TqelNFeGI54_1", [](RegraItem& r) {
    const std::string chave = r.TextoParte("EXPORTIND", "chNFe_I54");
    // The model occupies positions 21 and 22 of the key, hence offset 20. The min keeps substr
    // from throwing on a shorter text, which then yields an empty or partial model and fails.
    return chave.empty() || chave.substr(std::min<std::size_t>(20, chave.size()), 2) == "55";
  });
  RegistrarItem(reg, "TqelNFeGL102a", [](RegraItem& r) {
    return !(r.Texto("cProdANP_LA02") != "210203001" && !r.Texto("pMixGN_LA03").empty());
  });
  RegistrarItem(reg, "TqelNFeGLA11_10", [](RegraItem& r) {
    return r.TextoParte("L1", "nBico_LA12").empty() || UmDe(r.Cfop(), {"5656", "5667"});
  });
  RegistrarItem(reg, "TqelNFeGLA16_10", [](RegraItem& r) {
    const std::string final = r.TextoParte("L1", "vEncFin_LA16");
    // The closing reading may equal the opening one but not be lower; without a closing reading
    // there is nothing to compare.
    return final.empty() || ValorNumerico(final) >= ValorItem(r, "vEncIni_LA15");
  });
  RegistrarItem(reg, "TqelNFeGLB01_3", [](RegraItem& r) {
    const std::string recopi = r.Texto("nRECOPI_LB01");
    // Only the length is tested, not whether the characters are digits.
    return recopi.empty() || recopi.size() == 20;
  });
  RegistrarItem(reg, "TqelNFeGN16a", [](RegraItem& r) {
    // First of three steps for CST 51. With a base of 1000.00 and a rate of 18, the operation
    // value is 180.00; a deferral of 50 % gives 90.00 in GN16c, and GN17_NT005_2013 expects the
    // remaining 90.00. Each step starts from the declared values, not from the result calculated
    // by the step before.
    return r.Texto("CST_N12") != "51" || Confere(r, "pICMS_N16", "vBC_N15", "vICMSOp_N16a");
  });
  RegistrarItem(reg, "TqelNFeGN16c", [](RegraItem& r) {
    return r.Texto("CST_N12") != "51" || Confere(r, "pDif_N16b", "vICMSOp_N16a", "vICMSDif_N16c");
  });
  RegistrarItem(reg, "TqelNFeGN17_NT005_2013", [](RegraItem& r) {
    if (r.Texto("CST_N12") != "51") return true;
    return ValorDentroTolerancia(kToleranciaUm, ValorItem(r, "vICMSOp_N16a") - ValorItem(r, "vICMSDif_N16c"), ValorItem(r, "vICMS_N17"));
  });
  RegistrarItem(reg, "TqelNFeGN17_2", [](RegraItem& r) {
    // CST 51 is left out because its vICMS_N17 is the value after deferral, not base times rate.
    if (!UmDe(r.Texto("CST_N12"), {"00", "10", "20", "70", "90"}) || r.Texto("finNFe_B25") != "1") return true;
    return Confere(r, "pICMS_N16", "vBC_N15", "vICMS_N17");
  });
  RegistrarItem(reg, "TqelNFeGN28_2_NT005_2013", [](RegraItem& r) {
    return !(r.Texto("motDesICMS_N28") == "7" && !NaLista(CfopsZonaFranca2013(), r.Cfop()));
  });
  RegistrarItem(reg, "TqelNFeGO09_10", [](RegraItem& r) {
    const std::string cst = r.TextoParte("O", "CST_O09");
    const std::string enquadramento = r.Texto("cEnq_O06");
    // front() on an empty string is undefined, so a blank cEnq_O06 becomes '\0', which matches
    // none of the digits and fails for the CSTs tested below.
    const char inicio = enquadramento.empty() ? '\0' : enquadramento.front();
    if (UmDe(cst, {"02", "52"})) return inicio == '3';
    if (UmDe(cst, {"04", "54"})) return inicio == '0';
    if (UmDe(cst, {"05", "55"})) return inicio == '1';
    // Any other CST puts no condition on cEnq_O06.
    return true;
  });
  RegistrarItem(reg, "TqelNFeGQ01_2", [](RegraItem& r) {
    // A single filled field is enough to count the group as given; whether the fields fit together
    // is not tested here.
    return !Vazios(r, {"CST_Q06", "vBC_Q07", "pPIS_Q08", "vPIS_Q09", "qBCProd_Q10", "vAliqProd_Q11"});
  });
  RegistrarItem(reg, "TqelNFeGS01_2", [](RegraItem& r) {
    return !Vazios(r, {"CST_S06", "vBC_S07", "pCOFINS_S08", "qBCProd_S09", "vAliqProd_S10", "vCOFINS_S11"});
  });
}

}  // namespace lumenar::nfe
