// Rules of the items, the ISSQN group, the carrier, and the normalising rules
// that adjust fields before the NF-e is written.
#include <random>
#include <string>

#include "nfe_model/code_checks.h"
#include "nfe_model/datasets/record_set.h"
#include "nfe_model/rules/rule_kit.h"
#include "platform/base/random_source.h"

namespace lumenar::nfe {
namespace {

// Registers checks on items, services and carrier, plus the Vusta rules, which write fields
// through Definir instead of judging them. Item lambdas return true for a pass and document
// lambdas true for a refusal, so the Vusta rules, being document rules, end with false. Because
// they change the document, a rule evaluated after them reads the adjusted values. The helpers
// above the registration serve both kinds: Um tests the first CFOP digit and answers false for
// '\0', and the code generator supplies the cNF for layout 4.00.
bool Um(char c, std::string_view digitos) { return c != '\0' && digitos.find(c) != std::string_view::npos; }

// Returns the name of the field for the layout in use, not its content; callers pass it on to
// r.Texto.
std::string_view UFConsumo(const RegraItem& r) { return r.Nome("UFCons_L120", "UFCons_LA06"); }

// Codes layout 4.00 refuses as cNF: one digit repeated and the two counting runs.
bool CodigoNumericoRecusado(const std::string& codigo, const std::string& numero) {
  if (codigo == numero) return true;
  // True when no character differs from the first. front() needs a non-empty code, which the
  // generator guarantees by building eight digits before calling.
  if (codigo.find_first_not_of(codigo.front()) == std::string::npos) return true;
  // Eight ascending digits from each of the ten possible starts, with 9 followed by 0.
  return codigo == "12345678" || codigo == "23456789" || codigo == "34567890" || codigo == "45678901" ||
         codigo == "56789012" || codigo == "67890123" || codigo == "78901234" || codigo == "89012345" ||
         codigo == "90123456" || codigo == "01234567";
}

// An 8-digit code for the key of a 4.00 NF-e, from the program's random source.
std::string CodigoNumericoAleatorio(const std::string& nNF) {
  std::string numero = nNF;
  // The generated code keeps its leading zeros, so the number is padded to the same width: 1234
  // becomes 00001234. Unpadded, the two texts would never match and the equality test would let
  // that code through.
  if (numero.size() < 8) numero.insert(0, 8 - numero.size(), '0');
  RandomBits fonte;
  std::uniform_int_distribution<int> digito(0, 9);
  std::string codigo;
  do {
    // Each attempt starts afresh; without the clear, a second attempt would grow to 16 digits. At
    // most 21 of the 100 million codes are refused (ten repeated digits, ten runs and the number
    // itself), so a redraw is rare.
    codigo.clear();
    for (int i = 0; i < 8; ++i) codigo += static_cast<char>('0' + digito(fonte));
  } while (CodigoNumericoRecusado(codigo, numero));
  return codigo;
}

}  // namespace

void RegistrarRegrasItens(RuleRegistry& reg) {
  RegistrarItem(reg, "TqelNFeGI08", [](RegraItem& r) {
    // Outgoing notes may not use the entry CFOPs 1 to 3; the next rule is the mirror image for
    // incoming notes and 5 to 7.
    return !(r.Texto("tpNF_B11") == "1" && Um(r.PrimeiroDigito(), "123"));
  });
  RegistrarItem(reg, "TqelNFeGI08_1", [](RegraItem& r) {
    return !(r.Texto("tpNF_B11") == "0" && Um(r.PrimeiroDigito(), "567"));
  });
  // Fuel consumed abroad ("EX") is the official rule's exception.
  RegistrarItem(reg, "TqelNFeGI08_2", [](RegraItem& r) {
    if (!Um(r.PrimeiroDigito(), "37") || r.Texto("UF_E12") == "EX") return true;
    return r.Texto(UFConsumo(r)) == "EX";
  });
  RegistrarItem(reg, "TqelNFeGI08_3", [](RegraItem& r) {
    // Every condition must hold to fail. CFOP 5102 from SP to a registered recipient in RJ, with
    // no consumption state given and modFrete 0, is refused; the same item with modFrete 9 passes.
    return !(r.PrimeiroDigito() == '5' && r.Texto("UF_E12") != r.Texto("UF_C12") && !r.Texto("IE_E17").empty() &&
             r.Texto(UFConsumo(r)) != r.Texto("UF_C12") && r.Texto("modFrete_X02") != "9");
  });
  RegistrarItem(reg, "TqelNFeGI08_4", [](RegraItem& r) {
    // The entry counterpart tests the issuer's registration, IE_C17, instead of the recipient's,
    // and has no freight exception.
    return !(r.PrimeiroDigito() == '1' && r.Texto("UF_E12") != r.Texto("UF_C12") && !r.Texto("IE_C17").empty() &&
             r.Texto(UFConsumo(r)) != r.Texto("UF_C12"));
  });
  RegistrarItem(reg, "TqelNFeGI08_5", [](RegraItem& r) {
    const char digito = r.PrimeiroDigito();
    // Within one state only CFOPs starting with 1 or 5 pass, so 6102 between two SP parties is
    // refused.
    return !(digito != '1' && digito != '5' && r.Texto("UF_E12") == r.Texto("UF_C12"));
  });
  RegistrarItem(reg, "TqelNFeGI08_7", [](RegraItem& r) {
    if (r.Preenchida("DI") || r.PrimeiroDigito() != '3') return true;
    const std::string cfop = Maiusculas(r.Cfop());
    // Import CFOPs that pass without a DI group. This list is separate from those of the layout
    // 3.10 rules, so a change there does not reach it.
    return cfop == "3201" || cfop == "3202" || cfop == "3503" || cfop == "3553";
  });
  RegistrarItem(reg, "TqelNFeGI08_8", [](RegraItem& r) {
    return !(r.PrimeiroDigito() == '7' && (r.Texto("UFEmbarq_ZA02").empty() || r.Texto("xLocEmbarq_ZA03").empty()));
  });
  RegistrarItem(reg, "TqelNFeGN12", [](RegraItem& r) {
    if (r.PrimeiroDigito() != '7') return true;
    // The regime selects which code is tested: 3 requires CST 41 and 1 requires CSOSN 300. Any
    // other regime passes untested.
    const std::string regime = r.TextoParte("C", "CRT_C21");
    if (regime == "3") return r.TextoParte("N", "CST_N12") == "41";
    if (regime == "1") return r.TextoParte("N", "CSOSN_N12a") == "300";
    return true;
  });
  // The limit is inclusive: 100 records pass, 101 fail. The two rules below count in the same way.
  RegistrarItem(reg, "TqelNFeGI01", [](RegraItem& r) { return r.ParteNFe("DI").RecordCount() <= 100; });
  RegistrarItem(reg, "TqelNFeGI18", [](RegraItem& r) { return r.ParteNFe("ADI").RecordCount() <= 100; });
  RegistrarItem(reg, "TqelNFeGY01", [](RegraItem& r) { return r.ParteNFe("DUP").RecordCount() <= 120; });
  // Every item is looked at: an ISSQN item anywhere in the NF-e needs the
  // municipal registration, and each municipality code must be right.
  RegistrarDocumento(reg, "TqelNFeGU01", [](RegraDocumento& r) {
    // Both parts are tested on the same item, so a note without a filled U group never needs
    // IM_C19.
    return AlgumItem(r, [&] { return r.Preenchida("U") && r.Texto("IM_C19").empty(); });
  });
  RegistrarDocumento(reg, "TqelNFeGU05", [](RegraDocumento& r) {
    return AlgumItem(r, [&] {
      const std::string municipio = r.Texto("cMunFG_U05");
      return !municipio.empty() && !ValidarCodigoMunicipio(municipio);
    });
  });
  RegistrarDocumento(reg, "TqelNFeGX04", [](RegraDocumento& r) {
    // An absent CNPJ is accepted; only a filled one is checked.
    return !r.Texto("CNPJ_X04").empty() && r.CnpjInvalido(r.Texto("CNPJ_X04"));
  });
  RegistrarDocumento(reg, "TqelNFeGX05", [](RegraDocumento& r) {
    return !r.Texto("CPF_X05").empty() && r.CpfInvalido(r.Texto("CPF_X05"));
  });
  RegistrarDocumento(reg, "TqelNFeGX07", [](RegraDocumento& r) {
    return !r.Texto("IE_X07").empty() && r.Texto("UF_X10").empty();
  });
  RegistrarDocumento(reg, "TqelNFeGX17", [](RegraDocumento& r) {
    const std::string municipio = r.Texto("cMunFG_X17");
    return !municipio.empty() && !ValidarCodigoMunicipio(municipio);
  });

  // The normalising rules never reject.
  RegistrarDocumento(reg, "TqelNFeVusta1", [](RegraDocumento& r) {
    if (r.Texto("UF_E12") == "EX") {
      // For a foreign recipient the two fields get different contents: the CNPJ becomes an empty
      // text, the CPF the literal word NULL.
      r.Definir("CNPJ_E02", "");
      r.Definir("CPF_E03", "NULL");
    }
    return false;
  });
  RegistrarDocumento(reg, "TqelNFeVusta2", [](RegraDocumento& r) {
    // A plain empty() test would not do, since the rule for foreign recipients writes the word
    // NULL into CPF_E03 and that is not a CPF. Only a real CPF displaces the CNPJ.
    if (PreenchidoNaoNulo(r.Texto("CPF_E03"))) r.Definir("CNPJ_E02", "NULL");
    return false;
  });
  // Layout 4.00 refuses a cNF equal to the invoice number: it gets a random code.
  RegistrarDocumento(reg, "TqelNFeVusta3", [](RegraDocumento& r) {
    const std::string codigo = r.Texto("cNF_B03");
    // Only a blank or "0" code is replaced; one already given stays as it is. Layout 4.00 (vm60)
    // gets a random code, and other layouts take the invoice number exactly as written, without
    // padding.
    if (codigo.empty() || codigo == "0") {
      const std::string numero = r.Texto("nNF_B08");
      r.Definir("cNF_B03",
                r.DataSet()->VersaoManual() == TVersaoManual::vm60 ? CodigoNumericoAleatorio(numero) : numero);
    }
    return false;
  });
  RegistrarDocumento(reg, "TqelNFeVusta4", [](RegraDocumento& r) {
    // Fills in a default only when the field is blank, so a version already stated is kept.
    if (r.Texto("verProc_B27").empty()) r.Definir("verProc_B27", "1.0");
    return false;
  });
}

}  // namespace lumenar::nfe
