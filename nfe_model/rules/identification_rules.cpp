// Rules of the access key, series, dates, municipality of the taxable event,
// referenced documents, emission type and purpose.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "nfe_model/access_key.h"
#include "nfe_model/code_checks.h"
#include "nfe_model/date_texts.h"
#include "nfe_model/datasets/record_set.h"
#include "nfe_model/rules/rule_clock.h"
#include "nfe_model/rules/rule_kit.h"
#include "nfe_model/rules/rule_values.h"

namespace lumenar::nfe {
namespace {

using namespace std::chrono;

// Adds the identification checks to the registry; each lambda only runs later, when a rule is
// evaluated against a document. A document rule answers true when the NF-e breaks it, so empty
// optional fields must lead to false. The key checks start from the key derived from ID_A03, while
// the reference checks walk the NREF group through AlgumaReferencia, where one bad reference is
// enough. Fields renamed in layout 3.10 are resolved with r.Nome before the walk. The lambdas keep
// no state between runs, so the order of registration carries no result from one rule to another.
std::string ChaveDoId(const RegraDocumento& r) { return ChaveDoIdNFe(r.Texto("ID_A03")); }

}  // namespace

void RegistrarRegrasIdentificacao(RuleRegistry& reg) {
  RegistrarDocumento(reg, "TqelNFeGA03", [](RegraDocumento& r) {
    // Compares the check digit inside the key with the one stated in its own field; whether the
    // key itself is valid is tested separately by GB23.
    return DecodificarChaveNFe(ChaveDoId(r), r.VersaoManual()).cDV != r.Texto("cDV_B23");
  });
  RegistrarDocumento(reg, "TqelNFeGB07", [](RegraDocumento& r) {
    const long serie = InteiroNFe(r.Texto(r.FieldName()));
    // Half-open range: 890 to 899 are refused, 889 and 900 pass.
    return serie >= 890 && serie < 900;
  });
  // More than 30 whole days between the emission date and now, either way.
  const auto emissaoDistante = [](RegraDocumento& r) {
    // FieldName gives the field the rule is attached to, so the lambda is not tied to one date
    // field. The count starts at midnight of the emission day.
    const auto diferenca = AgoraLocalRegras() - InicioDoDiaNFe(r.Texto(r.FieldName()));
    // The cast drops the part day towards zero, so the two directions differ. At 10:00, an
    // emission 31 calendar days ago is 31 days and 10 hours away and is refused; one 31 days ahead
    // is 30 days and 14 hours away, counts as 30 and passes.
    return std::abs(duration_cast<days>(diferenca).count()) > 30;
  };
  RegistrarDocumento(reg, "TqelNFeGB09", emissaoDistante);
  RegistrarDocumento(reg, "TqelNFeGB10_2", [](RegraDocumento& r) {
    // Only outgoing notes (tpNF 1) with an exit date are compared. The argument order matters:
    // DataMaior is true when its second date is the later one, so an exit before the emission is
    // refused.
    return r.Texto("tpNF_B11") == "1" && !r.Texto("dSaiEnt_B10").empty() &&
           DataMaior(r.Texto("dSaiEnt_B10"), r.Texto("dEmi_B09"));
  });
  RegistrarDocumento(reg, "TqelNFeGB10_3", [](RegraDocumento& r) {
    return r.Texto("tpNF_B11") == "1" && !r.Texto("dhSaiEnt_B10").empty() &&
           DataMaior(r.Texto("dhSaiEnt_B10"), r.Texto("dhEmi_B09"));
  });
  RegistrarDocumento(reg, "TqelNFeGB12", [](RegraDocumento& r) { return !ValidarCodigoMunicipio(r.Texto("cMunFG_B12")); });
  RegistrarDocumento(reg, "TqelNFeGB12_1", [](RegraDocumento& r) {
    // The first two digits of a municipality code are its state. An empty municipality gives an
    // empty prefix, which differs from a filled cUF_B02 and is refused.
    return r.Texto("cMunFG_B12").substr(0, 2) != r.Texto("cUF_B02");
  });
  RegistrarDocumento(reg, "TqelNFeGB13", [](RegraDocumento& r) {
    const std::string_view campo = r.Nome("refNFe_B13", "refNFe_BA02");
    return AlgumaReferencia(r, [&] {
      const std::string chave = r.TextoParte("NREF", campo);
      // A reference may identify its document by other fields than a key, so an empty key is
      // skipped instead of refused.
      return !chave.empty() && !ValidarChaveNFe(chave, r.VersaoManual());
    });
  });
  RegistrarDocumento(reg, "TqelNFeGB17", [](RegraDocumento& r) {
    const std::string_view campo = r.Nome("CNPJ_B17", "CNPJ_BA06");
    return AlgumaReferencia(r, [&] {
      const std::string cnpj = r.TextoParte("NREF", campo);
      return !cnpj.empty() && r.CnpjInvalido(cnpj);
    });
  });
  RegistrarDocumento(reg, "TqelNFeGB20d", [](RegraDocumento& r) {
    const std::string_view campo = r.Nome("CNPJ_B20d", "CNPJ_BA13");
    return AlgumaReferencia(r, [&] {
      const std::string cnpj = r.TextoParte("NREF", campo);
      return !cnpj.empty() && r.CnpjInvalido(cnpj);
    });
  });
  RegistrarDocumento(reg, "TqelNFeGB20e", [](RegraDocumento& r) {
    const std::string_view campo = r.Nome("CPF_B20e", "CPF_BA14");
    return AlgumaReferencia(r, [&] {
      const std::string cpf = r.TextoParte("NREF", campo);
      return !cpf.empty() && r.CpfInvalido(cpf);
    });
  });
  RegistrarDocumento(reg, "TqelNFeGB20i", [](RegraDocumento& r) {
    const std::string_view campo = r.Nome("refCTe_B20i", "refCTe_BA19");
    return AlgumaReferencia(r, [&] {
      const std::string chave = r.TextoParte("NREF", campo);
      return !chave.empty() && !ValidarChaveNFe(chave, r.VersaoManual());
    });
  });
  RegistrarDocumento(reg, "TqelNFeGB22", [](RegraDocumento& r) {
    // Normal emission must carry neither the contingency date nor its justification; one of the
    // two is enough to refuse.
    return r.Texto("tpEmis_B22") == "1" && (!r.Texto("dhCont_B28").empty() || !r.Texto("xJust_B29").empty());
  });
  RegistrarDocumento(reg, "TqelNFeGB22_1", [](RegraDocumento& r) { return r.Texto("tpEmis_B22") == "9"; });
  RegistrarDocumento(reg, "TqelNFeGB23", [](RegraDocumento& r) {
    return !ValidarChaveNFe(ChaveDoId(r), r.VersaoManual());
  });
  RegistrarDocumento(reg, "TqelNFeGB25", [](RegraDocumento& r) {
    // Together with GB25_1 this leaves exactly one reference for purpose 2: zero is refused here,
    // two or more there.
    return r.Texto("finNFe_B25") == "2" && r.ParteNFe("NREF").RecordCount() == 0;
  });
  RegistrarDocumento(reg, "TqelNFeGB25_1", [](RegraDocumento& r) {
    return r.Texto("finNFe_B25") == "2" && r.ParteNFe("NREF").RecordCount() > 1;
  });
  // Layout 3.10 names the referenced key and CNPJ as GB13 and GB17 read them.
  RegistrarDocumento(reg, "TqelNFeGB25_2", [](RegraDocumento& r) {
    const std::string_view campoChave = r.Nome("refNFe_B13", "refNFe_BA02");
    const std::string_view campoCnpj = r.Nome("CNPJ_B17", "CNPJ_BA06");
    return AlgumaReferencia(r, [&] {
      if (r.Texto("finNFe_B25") != "2") return false;
      const std::string chave = r.Texto(campoChave);
      // Only the first 44 characters, the length of an access key, are decoded. A key issued under
      // another CNPJ than the issuer's decides at once; otherwise the CNPJ field below is still
      // compared.
      if (!chave.empty() && DecodificarChaveNFe(chave.substr(0, 44), r.VersaoManual()).CNPJ != r.Texto("CNPJ_C02")) {
        return true;
      }
      const std::string cnpj = r.Texto(campoCnpj);
      return !cnpj.empty() && cnpj != r.Texto("CNPJ_C02");
    });
  });
  RegistrarDocumento(reg, "TqelNFeGB26", [](RegraDocumento& r) {
    const std::string processo = r.Texto("procEmi_B26");
    return processo != "0" && processo != "3";
  });
  // Layout 3.10: a contingency entered more than 5 seconds in the future (as
  // instants, offsets honoured), or on a day after the emission.
  RegistrarDocumento(reg, "TqelNFeGB28", [](RegraDocumento& r) {
    const std::string contingencia = r.Texto("dhCont_B28");
    if (contingencia.empty()) return false;
    // Earlier layouts state the emission in dEmi_B09 and get the calendar day comparison alone,
    // without the clock test.
    if (!r.Layout310()) return DataNFeToDate(r.Texto("dEmi_B09")) < DataNFeToDate(contingencia);
    // Flooring drops the fraction of the current second. At 12:00:00.9 the limit is counted from
    // 12:00:00, so a contingency at 12:00:05 passes and one at 12:00:06 is refused.
    const auto agora = floor<seconds>(AgoraRegras());
    if (InstanteNFe(contingencia) - agora > seconds{5}) return true;
    return DataNFeToDate(r.Texto("dhEmi_B09")) < DataNFeToDate(contingencia);
  });
}

}  // namespace lumenar::nfe
