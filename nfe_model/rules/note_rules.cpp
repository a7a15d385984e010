// Rules of the technical notes of 2012 and 2013: the free-zone exemption, GTIN
// and NCM, ICMS against base and rate, the exit time, the year of the key, the
// emission date in contingency, the fuel group, the interstate rate of
// imported goods and the checks of referenced documents.
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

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

// The interstate rate of imported goods (4 % from 2013): the three classes of
// the rule differ in the origins they test and in two exemptions.
struct VarianteImportacao {
  std::initializer_list<std::string_view> origens;
  bool isentaAnp;
  bool isentaNaoContribuinte;
};

// True when the current item passes; the first step that decides ends the test.
bool AliquotaImportacaoPassa(RegraItem& r, const VarianteImportacao& v) {
  const bool v310 = r.Layout310();
  if (r.Texto("finNFe_B25") == "2") {
    const bool anterior = AlgumaReferencia(r, [&] {
      const std::string chave = r.TextoParte("NREF", v310 ? "refNFe_BA02" : "refNFe_B13");
      if (!chave.empty()) return InteiroNFe(chave.substr(2, 2)) < 13;
      const std::string aamm = r.TextoParte("NREF", v310 ? "AAMM_BA05" : "AAMM_B16");
      return !aamm.empty() && InteiroNFe(aamm.substr(0, 2)) < 13;
    });
    if (anterior) return true;
  }
  const std::string cfop = r.Cfop();
  if (UmDe(cfop, {"6929", "6107", "6108"})) return true;
  if (UmDe(r.Texto("tpOp_J02"), {"2", "3"})) return true;
  if (v.isentaAnp && NaLista(AnpSemAliquotaImportacao(), r.Texto(v310 ? "cProdANP_LA02" : "cProdANP_L102"))) return true;
  if (NaLista(CfopsSemAliquotaImportacao(), cfop)) return true;
  if (v.isentaNaoContribuinte && r.Texto("indIEDest_E16a") == "9") return true;
  if (r.PrimeiroDigito() != '6') return true;
  const std::string ie = r.Texto("IE_E17");
  if (ie.empty() || ie == "ISENTO") return true;
  if (!UmDe(r.Texto("orig_N11"), v.origens)) return true;
  if (!UmDe(r.Texto("CST_N12"), {"00", "10", "20", "70", "90"})) return true;
  if (DataNFeToDate(r.Texto(v310 ? "dhEmi_B09" : "dEmi_B09")) < Date{2013y / January / 1}) return true;
  return ValorNumerico(r.Texto("pICMS_N16")) <= Decimal::fromInt(4);
}

// A reference whose values (the leading field first) equal those of an
// earlier reference; references with an empty leading field are skipped.
bool ReferenciaDuplicada(RegraDocumento& r, std::initializer_list<std::string_view> campos) {
  std::set<std::vector<std::string>> vistas;
  return AlgumaReferencia(r, [&] {
    std::vector<std::string> valores;
    for (std::string_view campo : campos) valores.push_back(r.TextoParte("NREF", campo));
    if (valores.front().empty()) return false;
    return !vistas.insert(std::move(valores)).second;
  });
}

// The model of a referenced key (positions 21 and 22) other than the expected one.
bool ModeloReferido(RegraDocumento& r, std::string_view campo, std::string_view modelo) {
  return AlgumaReferencia(r, [&] {
    const std::string chave = r.TextoParte("NREF", campo);
    return !chave.empty() && DecodificarChaveNFe(chave, r.VersaoManual()).mod != modelo;
  });
}

}  // namespace

void RegistrarRegrasNotasTecnicas(RuleRegistry& reg) {
  RegistrarItem(reg, "TqelNFeGN28", [](RegraItem& r) {
    return !(r.Texto("motDesICMS_N28") == "7" && r.Texto("ISUF_E18").empty());
  });
  RegistrarItem(reg, "TqelNFeGN28_1", [](RegraItem& r) {
    return !(r.Texto("motDesICMS_N28") == "7" && !UmDe(r.Cfop(), {"6109", "6110"}));
  });
  // Entries into the free zone need no SUFRAMA inscription.
  RegistrarItem(reg, "TqelNFeGN28_NT003_2012", [](RegraItem& r) {
    const char digito = r.PrimeiroDigito();
    return !(r.Texto("motDesICMS_N28") == "7" && r.Texto("ISUF_E18").empty() && digito != '1' && digito != '2');
  });
  RegistrarItem(reg, "TqelNFeGN28_1_NT003_2012", [](RegraItem& r) {
    return !(r.Texto("motDesICMS_N28") == "7" && !NaLista(CfopsZonaFranca2012(), r.Cfop()));
  });
  // The exempted value exists from layout 3.10 on: before it the rule has nothing to test.
  RegistrarItem(reg, "TqelNFeGN28_2", [](RegraItem& r) {
    if (!r.Layout310()) return true;
    return !(r.Texto("motDesICMS_N28") == "7" && r.Texto("vICMSDeson_N27a").empty());
  });
  RegistrarItem(reg, "TqelNFeGI03", [](RegraItem& r) { return ValidarGTIN(r.Texto("cEAN_I03")); });
  RegistrarItem(reg, "TqelNFeGI12", [](RegraItem& r) { return ValidarGTIN(r.Texto("cEANTrib_I12")); });
  RegistrarItem(reg, "TqelNFeGI05_2", [](RegraItem& r) { return r.Texto("NCM_I05").size() == 8; });
  RegistrarItem(reg, "TqelNFeGI05_3", [](RegraItem& r) {
    return !(r.Texto("NCM_I05") == "00" && r.Texto("finNFe_B25") != "3");
  });
  RegistrarItem(reg, "TqelNFeGN17", [](RegraItem& r) {
    if (!UmDe(r.Texto("CST_N12"), {"00", "10", "20", "51", "70", "90"}) || r.Texto("finNFe_B25") != "1") return true;
    const Decimal calculado = PercentualDe(ValorNumerico(r.Texto("pICMS_N16")), ValorNumerico(r.Texto("vBC_N15")));
    return ValorDentroTolerancia(kToleranciaUm, calculado, ValorNumerico(r.Texto("vICMS_N17")));
  });
  RegistrarDocumento(reg, "TqelNFeGB10a", [](RegraDocumento& r) {
    return !r.Texto("hSaiEnt_B10a").empty() && r.Texto("dSaiEnt_B10").empty();
  });
  RegistrarDocumento(reg, "TqelNFeJ02_c_NT003_2012", [](RegraDocumento& r) {
    const std::string id = r.Texto("ID_A03");
    const long ano = InteiroNFe(id.size() >= 7 ? id.substr(5, 2) : id);
    const int anoCorrente = static_cast<int>(year_month_day{HojeRegras()}.year()) % 100;
    return ano < 6 || ano > anoCorrente;
  });
  // Whole days between the calendar dates, either way: 31 days ahead is as
  // far as 31 days ago, whatever the hour.
  RegistrarDocumento(reg, "TqelNFeGB09_1_NT003_2012", [](RegraDocumento& r) {
    const local_days emissao{sys_days{DataNFeToDate(r.Texto(r.FieldName()))}.time_since_epoch()};
    const bool distante = std::abs((HojeRegras() - emissao).count()) > 30;
    return distante && UmDe(r.Texto("tpEmis_B22"), {"1", "3", "6", "7"});
  });
  RegistrarItem(reg, "TqelNFeGL101_NT003_2012", [](RegraItem& r) {
    const std::string_view anp = r.Nome("cProdANP_L102", "cProdANP_LA02");
    return !AlgumProduto(r, [&] { return NaLista(CfopsCombustivel(), r.Cfop()) && r.Texto(anp).empty(); });
  });
  RegistrarItem(reg, "TqelNFeGN16_NT005_2012", [](RegraItem& r) {
    return AliquotaImportacaoPassa(r, {{"1", "2", "3"}, true, false});
  });
  RegistrarItem(reg, "TqelNFeGN16_NT006_2013", [](RegraItem& r) {
    return AliquotaImportacaoPassa(r, {{"1", "2", "3", "8"}, false, false});
  });
  RegistrarItem(reg, "TqelNFeGN16_04", [](RegraItem& r) {
    return AliquotaImportacaoPassa(r, {{"1", "2", "3"}, false, true});
  });
  RegistrarDocumento(reg, "TqelNFeGB13a_NT003_2013", [](RegraDocumento& r) { return ModeloReferido(r, "refNFe_B13", "55"); });
  RegistrarDocumento(reg, "TqelNFeGB20ia_NT003_2013", [](RegraDocumento& r) { return ModeloReferido(r, "refCTe_B20i", "57"); });
  RegistrarDocumento(reg, "TqelNFeGB13b_NT003_2013", [](RegraDocumento& r) { return ReferenciaDuplicada(r, {"refNFe_B13"}); });
  RegistrarDocumento(reg, "TqelNFeGB20_NT003_2013", [](RegraDocumento& r) {
    return ReferenciaDuplicada(r, {"CNPJ_B17", "mod_B18", "serie_B19", "nNF_B20"});
  });
  RegistrarDocumento(reg, "TqelNFeGB20ha_NT003_2013", [](RegraDocumento& r) {
    return ReferenciaDuplicada(r, {"IE_B20f", "mod_B20g", "serie_B20h", "nNF_B20ha"});
  });
  RegistrarDocumento(reg, "TqelNFeGB20m_NT003_2013", [](RegraDocumento& r) {
    return ReferenciaDuplicada(r, {"mod_B20k", "nECF_B20l", "nCOO_B20m"});
  });
  RegistrarDocumento(reg, "TqelNFeGB25_3_NT003_2013", [](RegraDocumento& r) {
    if (r.Texto("finNFe_B25") != "2") return false;
    const std::string uf = r.Texto("cUF_B02");
    return AlgumaReferencia(r, [&] {
      const std::string chave = r.TextoParte("NREF", "refNFe_B13");
      if (!chave.empty()) return DecodificarChaveNFe(chave, r.VersaoManual()).cUF != uf;
      const std::string ufReferida = r.TextoParte("NREF", "cUF_B15");
      return !ufReferida.empty() && ufReferida != uf;
    });
  });
}

}  // namespace lumenar::nfe
