// Rules of layout 3.10 on the NF-e as a whole: model, emission process, type
// and time, purpose and references, the recipient, the substitute's
// registration, municipalities, the carrier of a fuel sale, the export place
// and the public purchase note.
#include <chrono>
#include <string>

#include "nfe_model/code_checks.h"
#include "nfe_model/date_texts.h"
#include "nfe_model/rules/rule_clock.h"
#include "nfe_model/rules/rule_kit.h"
#include "nfe_model/rules/rule_lists.h"

namespace lumenar::nfe {
namespace {

using namespace std::chrono;

bool Vazio(const RegraDocumento& r, std::string_view campo) { return r.Texto(campo).empty(); }

// A product record of the item "H" stands on with the CFOP of fuel consumed in
// another state (6667): the interstate exemptions of the recipient rules.
bool ProdutoCfop6667(RegraDocumento& r) {
  return AlgumProduto(r, [&] { return r.TextoParte("I", "CFOP_I08") == "6667"; });
}

bool MunicipioInexistente(const RegraDocumento& r, std::string_view campo) {
  const std::string municipio = r.Texto(campo);
  return !municipio.empty() && !ValidarCodigoMunicipio(municipio);
}

}  // namespace

void RegistrarRegrasDocumento310(RuleRegistry& reg) {
  RegistrarDocumento(reg, "TqelNFeGB06", [](RegraDocumento& r) { return !UmDe(r.Texto("mod_B06"), {"55", "65"}); });
  RegistrarDocumento(reg, "TqelNFeGB06_1", [](RegraDocumento& r) { return r.Texto("mod_B06") != "55"; });
  RegistrarDocumento(reg, "TqelNFeGB26_1", [](RegraDocumento& r) {
    return UmDe(r.Texto("procEmi_B26"), {"1", "2"}) && r.Texto("tpEmis_B22") != "1";
  });
  // Avulsa emissions are made by the tax authority, never by this system.
  RegistrarDocumento(reg, "TqelNFeGD01_2", [](RegraDocumento& r) { return UmDe(r.Texto("procEmi_B26"), {"1", "2"}); });
  RegistrarDocumento(reg, "TqelNFeGB21_2", [](RegraDocumento& r) { return UmDe(r.Texto("tpImp_B21"), {"4", "5"}); });
  RegistrarDocumento(reg, "TqelNFeGB22_3", [](RegraDocumento& r) {
    return UmDe(r.Texto("tpEmis_B22"), {"3", "6", "7"}) && Vazio(r, "xJust_B29");
  });
  // Instants with their offsets: an emission of yesterday evening is not later than this morning.
  RegistrarDocumento(reg, "TqelNFeGB09_2", [](RegraDocumento& r) {
    return InstanteNFe(r.Texto("dhEmi_B09")) - floor<seconds>(AgoraRegras()) > seconds{5};
  });
  RegistrarDocumento(reg, "TqelNFeB09_30_NT015_002", [](RegraDocumento& r) {
    return DataNFeToDate(r.Texto("dhEmi_B09")) < Date{2006y / September / 14};
  });
  RegistrarDocumento(reg, "TqelNFeGB25b", [](RegraDocumento& r) { return r.Texto("indPres_B25b") == "4"; });
  RegistrarDocumento(reg, "TqelNFeGB25_3", [](RegraDocumento& r) {
    return r.Texto("finNFe_B25") == "2" && r.ParteNFe("NREF").RecordCount() == 0;
  });
  RegistrarDocumento(reg, "TqelNFeGB25_4", [](RegraDocumento& r) {
    return r.Texto("finNFe_B25") == "2" && r.ParteNFe("NREF").RecordCount() > 1;
  });
  RegistrarDocumento(reg, "TqelNFeGB25_7", [](RegraDocumento& r) {
    return r.Texto("finNFe_B25") == "4" && r.ParteNFe("NREF").RecordCount() == 0 &&
           !UmDe(r.TextoParte("I", "CFOP_I08"), {"1201", "1202", "1410", "1411", "5921", "6921"});
  });
  // The NF-e's own key as the writer put it in the Id.
  RegistrarDocumento(reg, "TqelNFeBA02_40_NT015_002", [](RegraDocumento& r) {
    const std::string propria = ChaveDoIdNFe(r.Texto("ID_A03"));
    if (propria.empty()) return false;
    return AlgumaReferencia(r, [&] { return r.TextoParte("NREF", "refNFe_BA02") == propria; });
  });
  // Indirect export on any item needs a referenced NF-e key somewhere in the NF-e.
  RegistrarDocumento(reg, "TqelNFeI08_190_NT015_002", [](RegraDocumento& r) {
    const bool exportacaoIndireta = AlgumItem(r, [&] {
      return AlgumProduto(r, [&] { return UmDe(r.TextoParte("I", "CFOP_I08"), {"3503", "7501"}); });
    });
    if (!exportacaoIndireta) return false;
    return !AlgumaReferencia(r, [&] { return !r.TextoParte("NREF", "refNFe_BA02").empty(); });
  });
  RegistrarDocumento(reg, "TqelNFeGC18_14", [](RegraDocumento& r) {
    return !Vazio(r, "IEST_C18") && r.Texto("idDest_B11a") == "3";
  });
  RegistrarDocumento(reg, "TqelNFeGC18_40", [](RegraDocumento& r) {
    const std::string iest = r.Texto("IEST_C18");
    return !iest.empty() && (iest == r.Texto("IE_C17") || iest == r.Texto("IE_E17"));
  });
  RegistrarDocumento(reg, "TqelNFeGE01", [](RegraDocumento& r) { return r.ParteNFe("E").RecordCount() == 0; });
  RegistrarDocumento(reg, "TqelNFeGE05", [](RegraDocumento& r) { return r.ParteNFe("E").RecordCount() == 0; });
  RegistrarDocumento(reg, "TqelNFeGE04", [](RegraDocumento& r) { return Vazio(r, "xNome_E04"); });
  // A foreign buyer without any document gets the empty idEstrangeiro, which
  // the layout accepts: only a CNPJ or CPF written without it is refused.
  RegistrarDocumento(reg, "TqelNFeGE03a", [](RegraDocumento& r) {
    const bool documento = PreenchidoNaoNulo(r.Texto("CNPJ_E02")) || PreenchidoNaoNulo(r.Texto("CPF_E03"));
    return r.Texto("idDest_B11a") == "3" && documento && Vazio(r, "idEstrangeiro_E03a");
  });
  RegistrarDocumento(reg, "TqelNFeGE03a_1", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "2" && !Vazio(r, "idEstrangeiro_E03a") && !ProdutoCfop6667(r);
  });
  // An internal sale to a foreigner identified by a foreign document is made in person.
  RegistrarDocumento(reg, "TqelNFeGE03a_2", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "1" && !Vazio(r, "idEstrangeiro_E03a") && r.Texto("indPres_B25b") != "1";
  });
  RegistrarDocumento(reg, "TqelNFeGE03a_3", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "1" && !Vazio(r, "idEstrangeiro_E03a") && r.Texto("indFinal_B25a") != "1";
  });
  RegistrarDocumento(reg, "TqelNFeGE12", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "3" && r.Texto("UF_E12") != "EX";
  });
  RegistrarDocumento(reg, "TqelNFeGE12_1", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "2" && r.Texto("UF_E12") == "EX" && !ProdutoCfop6667(r);
  });
  RegistrarDocumento(reg, "TqelNFeGE12_2", [](RegraDocumento& r) {
    if (r.Texto("idDest_B11a") != "2" || Maiusculas(r.Texto("UF_E12")) != Maiusculas(r.Texto("UF_C12"))) return false;
    if (r.Texto("CNPJ_E02") == r.Texto("CNPJ_BA06")) return false;
    if (Vazio(r, "UFCons_LA06")) return true;
    return !AlgumProduto(r, [&] { return r.Texto("UFCons_LA06") != r.Texto("UF_C12"); });
  });
  RegistrarDocumento(reg, "TqelNFeGE12_3", [](RegraDocumento& r) {
    if (r.Texto("idDest_B11a") != "1" || r.Texto("indFinal_B25a") != "0") return false;
    if (Maiusculas(r.Texto("UF_E12")) == Maiusculas(r.Texto("UF_C12"))) return false;
    if (Vazio(r, "UFCons_LA06")) return true;
    return !AlgumProduto(r, [&] { return r.Texto("UFCons_LA06") == r.Texto("UF_C12"); });
  });
  RegistrarDocumento(reg, "TqelNFeGE10_2_NT005_2013", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "3" && r.Texto("cMun_E10") != "9999999";
  });
  RegistrarDocumento(reg, "TqelNFeGE14_NT005_2013", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "3" && UmDe(r.Texto("cPais_E14"), {"1058", ""});
  });
  // The country is optional: a domestic NF-e without it passes.
  RegistrarDocumento(reg, "TqelNFeGE14_1_NT005_2013", [](RegraDocumento& r) {
    const std::string destino = r.Texto("idDest_B11a");
    if (destino == "3" || UmDe(r.Texto("cPais_E14"), {"1058", ""})) return false;
    if (destino == "1" && !Vazio(r, "idEstrangeiro_E03a")) return false;
    return !(destino == "2" && ProdutoCfop6667(r));
  });
  RegistrarDocumento(reg, "TqelNFeGE16a", [](RegraDocumento& r) {
    return r.Texto("idDest_B11a") == "3" && r.Texto("indIEDest_E16a") != "9";
  });
  RegistrarDocumento(reg, "TqelNFeGE17_1", [](RegraDocumento& r) {
    return r.Texto("indIEDest_E16a") == "1" && Vazio(r, "IE_E17");
  });
  RegistrarDocumento(reg, "TqelNFeGE17_2", [](RegraDocumento& r) {
    return r.Texto("indIEDest_E16a") == "2" && !Vazio(r, "IE_E17");
  });
  RegistrarDocumento(reg, "TqelNFeGE17_3", [](RegraDocumento& r) {
    return !Vazio(r, "IE_E17") && r.Texto("UF_E12") == "EX";
  });
  RegistrarDocumento(reg, "TqelNFeGU05_10", [](RegraDocumento& r) {
    return MunicipioInexistente(r, "cMunFG_U05") && r.Texto("UF_E12") != "EX";
  });
  RegistrarDocumento(reg, "TqelNFeU14_10_NT015_002", [](RegraDocumento& r) { return MunicipioInexistente(r, "cMun_U14"); });
  RegistrarDocumento(reg, "TqelNFeG07_20_NT015_002", [](RegraDocumento& r) {
    const std::string uf = r.Texto("UF_G09");
    return !uf.empty() && uf != "EX" && !ValidarCodigoMunicipio(r.Texto("cMun_G07"));
  });
  RegistrarDocumento(reg, "TqelNFeGX04_1", [](RegraDocumento& r) {
    return AlgumProduto(r, [&] {
      if (!NaLista(CfopsVendaCombustivel(), r.TextoParte("I", "CFOP_I08"))) return false;
      if (r.Texto("finNFe_B25") != "1" || r.Texto("UF_X10") == "EX") return false;
      const std::string cnpj = r.Texto("CNPJ_X04");
      const std::string cpf = r.Texto("CPF_X05");
      if (cnpj.empty() && cpf.empty()) return true;
      return (!cnpj.empty() && r.CnpjInvalido(cnpj)) || (!cpf.empty() && r.CpfInvalido(cpf));
    });
  });
  RegistrarDocumento(reg, "TqelNFeGZA01", [](RegraDocumento& r) {
    return r.Texto("tpNF_B11") == "1" && r.Texto("idDest_B11a") == "3" && Vazio(r, "UFSaidaPais_ZA02") &&
           Vazio(r, "xLocExporta_ZA03") && Vazio(r, "xLocDespacho_ZA04");
  });
  RegistrarDocumento(reg, "TqelNFeGZA01_1", [](RegraDocumento& r) {
    const bool informado =
        !Vazio(r, "UFSaidaPais_ZA02") || !Vazio(r, "xLocExporta_ZA03") || !Vazio(r, "xLocDespacho_ZA04");
    return informado && !(r.Texto("tpNF_B11") != "0" && r.Texto("idDest_B11a") == "3");
  });
  // A sale to a public body on any item needs the purchase note.
  RegistrarDocumento(reg, "TqelNFeGZB02", [](RegraDocumento& r) {
    return Vazio(r, "xNEmp_ZB02") && AlgumItem(r, [&] { return r.Texto("motDesICMS_N28") == "8"; });
  });
}

}  // namespace lumenar::nfe
