// Rules of the issuer, the avulsa group, the recipient and the withdrawal and
// delivery places.
#include "nfe_model/code_checks.h"
#include "nfe_model/enums.h"
#include "nfe_model/rules/rule_kit.h"

namespace lumenar::nfe {
namespace {

// A CNPJ or CPF filled, not blanked out by the normalising rules, and wrong.
RegraDocumento::Condicao CnpjInvalido(std::string campo) {
  // The field name is captured by value because the registry keeps the condition and runs it after
  // this call has returned. The && also keeps an empty or "NULL" field away from the digit check,
  // so a missing number passes.
  return [campo](RegraDocumento& r) { return PreenchidoNaoNulo(r.Texto(campo)) && r.CnpjInvalido(r.Texto(campo)); };
}
RegraDocumento::Condicao CpfInvalido(std::string campo) {
  return [campo](RegraDocumento& r) { return PreenchidoNaoNulo(r.Texto(campo)) && r.CpfInvalido(r.Texto(campo)); };
}

// A place abroad whose municipality is not "9999999".
RegraDocumento::Condicao MunicipioExterior(std::string uf, std::string municipio) {
  // An empty municipality is rejected too when the UF is "EX", since "" differs from "9999999".
  return [uf, municipio](RegraDocumento& r) { return r.Texto(uf) == "EX" && r.Texto(municipio) != "9999999"; };
}
// A domestic place whose municipality code has a wrong check digit.
RegraDocumento::Condicao MunicipioInvalido(std::string uf, std::string municipio) {
  return [uf, municipio](RegraDocumento& r) {
    // An empty UF passes, which lets an absent place through. Once the UF is filled, the
    // municipality is checked even when it is empty.
    return Maiusculas(r.Texto(uf)) != "EX" && !r.Texto(uf).empty() && !ValidarCodigoMunicipio(r.Texto(municipio));
  };
}
// A domestic place whose municipality lies in another state.
RegraDocumento::Condicao MunicipioForaDaUF(std::string uf, std::string municipio) {
  return [uf, municipio](RegraDocumento& r) {
    // The first two digits of a municipality code are its state's code: "3550308" gives "35",
    // which must equal the code of the UF. An empty municipality passes here, so its absence has
    // to be caught by another rule.
    return !r.Texto(municipio).empty() && r.Texto(uf) != "EX" &&
           r.Texto(municipio).substr(0, 2) != GetCodigoUF(r.Texto(uf));
  };
}

}  // namespace

// Each condition below returns true when the NF-e breaks the rule, the opposite sense of an item
// condition. The text beside it is the class name under which the registry finds it, so it must
// match the rule tables.
void RegistrarRegrasParticipantes(RuleRegistry& reg) {
  RegistrarDocumento(reg, "TqelNFeGC02", [](RegraDocumento& r) {
    // Only an empty CNPJ is let through here; the text "NULL" still goes to the check, unlike in
    // CnpjInvalido.
    return !r.Texto("CNPJ_C02").empty() && r.CnpjInvalido(r.Texto("CNPJ_C02"));
  });
  RegistrarDocumento(reg, "TqelNFeGC02_a", [](RegraDocumento& r) {
    // An issuer's CPF needs data in part "D", while TqelNFeGD01 rejects data there. In a table
    // that holds both rules no issuer CPF can pass.
    return !r.Texto("CPF_C02a").empty() && !r.Preenchida("D");
  });
  RegistrarDocumento(reg, "TqelNFeGC02_a1", [](RegraDocumento& r) {
    return !r.Texto("CPF_C02a").empty() && r.CpfInvalido(r.Texto("CPF_C02a"));
  });
  RegistrarDocumento(reg, "TqelNFeGC10", [](RegraDocumento& r) { return !ValidarCodigoMunicipio(r.Texto("cMun_C10")); });
  RegistrarDocumento(reg, "TqelNFeGC10_1", [](RegraDocumento& r) {
    // Compared directly with the state code of the document, with no lookup by UF: "3550308"
    // passes with cUF "35" and fails with "33".
    return r.Texto("cMun_C10").substr(0, 2) != r.Texto("cUF_B02");
  });
  RegistrarDocumento(reg, "TqelNFeGC17", [](RegraDocumento& r) { return r.Texto("IE_C17").empty(); });
  RegistrarDocumento(reg, "TqelNFeGD01", [](RegraDocumento& r) { return r.Preenchida("D"); });
  RegistrarDocumento(reg, "TqelNFeGE02", [](RegraDocumento& r) {
    return r.Texto("UF_E12") == "EX" && !r.Texto("CNPJ_E02").empty();
  });
  // Layout 3.10 identifies a foreign buyer by idEstrangeiro, also in a sale
  // inside the country.
  RegistrarDocumento(reg, "TqelNFeGE02_1", [](RegraDocumento& r) {
    // The layout is tested first, so a rule of another table never looks up idEstrangeiro_E03a.
    if (r.Layout310() && !r.Texto("idEstrangeiro_E03a").empty()) return false;
    // Either number is enough; the rule rejects only when both are empty.
    return r.Texto("UF_E12") != "EX" && r.Texto("CNPJ_E02").empty() && r.Texto("CPF_E03").empty();
  });
  RegistrarDocumento(reg, "TqelNFeGE02_2", CnpjInvalido("CNPJ_E02"));
  RegistrarDocumento(reg, "TqelNFeGE03", CpfInvalido("CPF_E03"));
  RegistrarDocumento(reg, "TqelNFeGE10", [](RegraDocumento& r) {
    return Maiusculas(r.Texto("UF_E12")) != "EX" && !ValidarCodigoMunicipio(r.Texto("cMun_E10"));
  });
  RegistrarDocumento(reg, "TqelNFeGE10_1", [](RegraDocumento& r) {
    // Unlike MunicipioForaDaUF, this does not exempt an empty municipality: its prefix "" is
    // compared with the state's code.
    return r.Texto("UF_E12") != "EX" && r.Texto("cMun_E10").substr(0, 2) != GetCodigoUF(r.Texto("UF_E12"));
  });
  RegistrarDocumento(reg, "TqelNFeGE10_2", MunicipioExterior("UF_E12", "cMun_E10"));
  RegistrarDocumento(reg, "TqelNFeGE14", [](RegraDocumento& r) {
    const std::string pais = r.Texto("cPais_E14");
    // For a buyer abroad both the domestic code "1058" and a missing country are wrong.
    return r.Texto("UF_E12") == "EX" && (pais == "1058" || pais.empty());
  });
  // The country is optional in a domestic NF-e: only a filled foreign one is wrong.
  RegistrarDocumento(reg, "TqelNFeGE14_1", [](RegraDocumento& r) {
    const std::string pais = r.Texto("cPais_E14");
    return r.Texto("UF_E12") != "EX" && !pais.empty() && pais != "1058";
  });
  RegistrarDocumento(reg, "TqelNFeGE17", [](RegraDocumento& r) {
    const std::string ie = r.Texto("IE_E17");
    // A foreign buyer may leave the IE empty or write exactly "ISENTO"; any other text rejects.
    return r.Texto("UF_E12") == "EX" && !ie.empty() && ie != "ISENTO";
  });
  // The F and G places are optional: with all their fields empty, each of the five conditions
  // returns false and the NF-e passes.
  RegistrarDocumento(reg, "TqelNFeGF02", CnpjInvalido("CNPJ_F02"));
  RegistrarDocumento(reg, "TqelNFeGF02_a", CpfInvalido("CPF_F02a"));
  RegistrarDocumento(reg, "TqelNFeGF07", MunicipioExterior("UF_F09", "cMun_F07"));
  RegistrarDocumento(reg, "TqelNFeGF07_1", MunicipioInvalido("UF_F09", "cMun_F07"));
  RegistrarDocumento(reg, "TqelNFeGF07_2", MunicipioForaDaUF("UF_F09", "cMun_F07"));
  RegistrarDocumento(reg, "TqelNFeGG02", CnpjInvalido("CNPJ_G02"));
  RegistrarDocumento(reg, "TqelNFeGG02_a", CpfInvalido("CPF_G02a"));
  RegistrarDocumento(reg, "TqelNFeGG07", MunicipioExterior("UF_G09", "cMun_G07"));
  RegistrarDocumento(reg, "TqelNFeGG07_1", MunicipioInvalido("UF_G09", "cMun_G07"));
  RegistrarDocumento(reg, "TqelNFeGG07_2", MunicipioForaDaUF("UF_G09", "cMun_G07"));
}

}  // namespace lumenar::nfe
