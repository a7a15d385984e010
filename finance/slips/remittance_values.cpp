#include "finance/slips/remittance_values.h"

#include <cstdio>

#include "finance/slips/collection_terms.h"

namespace lumenar::finance::slips {
namespace {

std::string two(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string ddmmyyyy(Date d) {
  return two(static_cast<unsigned>(d.day())) + two(static_cast<unsigned>(d.month())) +
         std::to_string(static_cast<int>(d.year()));
}

std::string ddmmyy(Date d) {
  const std::string full = ddmmyyyy(d);
  return full.substr(0, 4) + full.substr(6, 2);
}

std::string hhmmss(Time t) {
  return two(static_cast<unsigned>(t.hour)) + two(static_cast<unsigned>(t.minute)) +
         two(static_cast<unsigned>(t.second));
}

// "1" for a CPF, "2" for a CNPJ (anything but 14 digits is read as a CPF).
std::string personKind(const std::string& document) { return document.size() == 14 ? "2" : "1"; }

}  // namespace

std::string cents(const Decimal& value) {
  return std::to_string(value.rescaled(2, Decimal::Rounding::HalfUp).raw());
}

std::size_t widthOf(std::span<const CnabField> fields, std::string_view name) {
  for (const CnabField& f : fields)
    if (f.source == name) return static_cast<std::size_t>(f.to - f.from + 1);
  return 0;
}

CnabValues fileValues(const RemittanceAccount& a, const RemittanceHeader& h) {
  return {
      {"banco", a.bank},
      {"empresaTipo", personKind(a.companyDocument)},
      {"empresaTipo2", "0" + personKind(a.companyDocument)},
      {"empresaDocumento", a.companyDocument},
      {"empresaNome", a.companyName},
      {"codigoEmpresa", a.companyCode},
      {"convenio", a.beneficiary},
      {"agencia", a.agency},
      {"agenciaDv", a.agencyDigit},
      {"conta", a.account},
      {"contaDv", a.accountDigit},
      {"carteira", a.portfolio},
      {"variacao", a.variation},
      {"data6", ddmmyy(h.day)},
      {"data8", ddmmyyyy(h.day)},
      {"hora", hhmmss(h.time)},
      {"sequencia", std::to_string(h.sequence)},
      {"movimento", h.movement},
  };
}

CnabValues titleValues(std::string_view layout, const RemittanceAccount& a, const RemittanceTitle& t,
                       const BankWords& words, std::size_t documentWidth) {
  const bool interest = t.interestPerDay.rescaled(2, Decimal::Rounding::HalfUp) > Decimal();
  const bool fine = t.finePercent > Decimal();
  const SlipTerms terms = slipTerms(a.bank, layout, a.protestKind, t.protestDays);
  // A slip without a number of the program's goes as the bank's to number
  // and issue; one that has its number already is the shop's (its payer may
  // hold it). An instruction on a slip the bank numbered names it by the
  // bank's number and says, as its entry did, that the bank issues it.
  const bool bankIssued = a.bankIssues && (t.nossoNumero.empty() || t.bankNumbered);
  const Date dayAfter = addDays(t.vencto, 1);
  std::string portfolioCode(words.portfolioCode);
  for (const auto& [portfolio, code] : words.portfolioCodes)
    if (portfolio == a.portfolio) portfolioCode = code;
  // A postal code that lost its leading zero gets it back; a longer one is refused by its field.
  const bool cepFits = t.payerCep.size() <= 8;
  const std::string cep = cepFits ? std::string(8 - t.payerCep.size(), '0') + t.payerCep : t.payerCep;
  CnabValues v = {
      {"usoEmpresa", std::to_string(t.codigo)},
      {"nossoNumero", t.nossoNumero},
      {"nossoNumeroDv", a.bankIssues && t.nossoNumero.empty() ? "0" : t.nossoNumeroDigit},
      {"nossoNumeroComDv", t.nossoNumero + t.nossoNumeroDigit},
      {"emissaoBoleto", bankIssued ? "1" : "2"},
      {"distribuicaoBoleto", bankIssued ? "1" : "2"},
      {"carteiraCodigo", portfolioCode},
      {"documento", t.document.size() <= documentWidth ? t.document : t.documentShort},
      {"vencimento6", ddmmyy(t.vencto)},
      {"vencimento8", ddmmyyyy(t.vencto)},
      {"emissao6", ddmmyy(t.emissao)},
      {"emissao8", ddmmyyyy(t.emissao)},
      {"valor", cents(t.valor)},
      {"aceite", t.aceite ? "A" : "N"},
      {"juros", interest ? cents(t.interestPerDay) : "0"},
      {"jurosCodigo", interest ? "1" : std::string(words.noInterestCode)},
      {"jurosData8", interest ? ddmmyyyy(words.interestDateIsDueDate ? t.vencto : dayAfter) : "0"},
      {"multaIndicador", fine ? "2" : "0"},
      {"multaCodigo", fine ? "2" : "0"},
      {"multaData6", fine ? ddmmyy(dayAfter) : "0"},
      {"multaData8", fine ? ddmmyyyy(words.fineDateIsDueDate ? t.vencto : dayAfter) : "0"},
      {"multaPercentual", fine ? cents(t.finePercent) : "0"},
      {"protestoDias", std::to_string(terms.protestDays)},
      {"protestoCodigo", terms.protestCode},
      {"instrucao1", terms.protestCode},
      {"baixaCodigo", terms.writeOffCode},
      {"baixaDias", std::to_string(terms.writeOffDays)},
      {"sacadoTipo", personKind(t.payerDocument)},
      {"sacadoTipo2", "0" + personKind(t.payerDocument)},
      {"sacadoDocumento", t.payerDocument},
      {"sacadoNome", t.payerName},
      {"sacadoEndereco", t.payerAddress},
      {"sacadoEnderecoBairro", t.payerAddress + (t.payerDistrict.empty() ? "" : " - " + t.payerDistrict)},
      {"sacadoBairro", t.payerDistrict},
      {"sacadoCep", cep},
      {"sacadoCep5", cepFits ? cep.substr(0, 5) : cep},
      {"sacadoCepSufixo", cepFits ? cep.substr(5) : "0"},
      {"sacadoCidade", t.payerCity},
      {"sacadoUf", t.payerState},
  };
  return v;
}

}  // namespace lumenar::finance::slips
