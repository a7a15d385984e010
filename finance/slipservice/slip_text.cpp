/*
 * Turns a title and a portfolio already in memory into the text of a bank slip, reading no
 * database. slipBlock does most of the work: it takes the document number, payer e-mail, charge
 * start and daily interest from the small functions above it, and uses the same interest figure in
 * the register fields and in the printed message. Its lines carry no line ends.
 * IncrementarNumeroDocumento instead edits one whole text, and emailRequest builds a separate
 * request with its own CRLF line ends.
 */
#include "finance/slipservice/slip_text.h"

#include <charconv>

#include "core/routines/text_routines.h"
#include "finance/receivables/batch_edits.h"
#include "finance/slips/collection_terms.h"
#include "platform/base/number_format.h"

namespace lumenar::finance::slipservice {
namespace {

using core::DigitsOnly;

// Blank input gives an empty string. Past that check a non-blank character exists, so the search
// from the end cannot fail.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// "#########0.00" with the decimal comma.
std::string amount(const Decimal& v) { return v.formatBr(2, false); }

// When c is absent, find gives npos and substr returns the whole string, so an account without a
// dash passes through complete.
std::string before(const std::string& s, char c) { return s.substr(0, s.find(c)); }

const Decimal kHundred = Decimal::fromInt(100);

bool fineAlreadyCharged(const SlipTitle& t) { return t.obs.find(kUpdatedMark) != std::string::npos; }

}  // namespace

// Steps over a weekend, not over holidays. Due on a Friday, the next day is Saturday and three
// days are added, giving Monday; due on a Saturday, two days give the same Monday.
Date chargeStart(Date due) {
  const std::chrono::weekday next{std::chrono::sys_days{addDays(due, 1)}};
  if (next == std::chrono::Saturday) return addDays(due, 3);
  if (next == std::chrono::Sunday) return addDays(due, 2);
  return addDays(due, 1);
}

// With nota 0, pedido 1234 and parcela "2/12", the first two characters are "2/" and the result is
// "1234-2".
std::string documentNumber(const SlipTitle& t) {
  return std::to_string(t.nota > 0 ? t.nota : t.pedido) + "-" + DigitsOnly(t.parcela.substr(0, 2));
}

std::string payerEmail(const SlipTitle& t) {
  // An address made of blanks counts as missing, so the next one is tried.
  for (const std::string* e : {&t.email2, &t.email, &t.email3})
    if (!trim(*e).empty()) return trim(*e);
  return {};
}

// A valor of 1000,00 with jurosdia 0,033 gives 0,33 a day.
Decimal dailyInterest(const SlipTitle& t, const SlipPortfolio& p) { return t.valor.mulDiv(p.jurosdia, kHundred, 2); }

std::vector<std::string> slipBlock(const SlipTitle& t, const SlipPortfolio& p, const std::string& nossoNumero,
                                   Date today) {
  std::vector<std::string> l;
  // The first dash parts the account from its check digit: "12345-6" gives 12345 and 6. Without a
  // dash the digit's line is still written, with an empty value.
  const auto dash = p.conta.find('-');
  l.push_back("INCLUIRBOLETO");
  l.push_back("CedenteAgenciaNumero=" + trim(p.agencia));
  l.push_back("CedenteContaNumero=" + trim(before(p.conta, '-')));
  l.push_back("CedenteContaNumeroDV=" + (dash == std::string::npos ? std::string() : trim(p.conta.substr(dash + 1, 3))));
  l.push_back("CedenteConvenioNumero=" + trim(before(p.cedente, '/')));
  l.push_back("CedenteContaCodigoBanco=" + trim(p.codantes));
  l.push_back("TituloDocEspecie=" + trim(p.especie));
  l.emplace_back();
  l.push_back("SacadoEmail=" + payerEmail(t));
  l.push_back("SacadoNome=" + t.nome);
  l.push_back("SacadoCPFCNPJ=" + DigitsOnly(t.cpf));
  const std::string phone = DigitsOnly(t.fone).substr(0, 9);
  l.push_back("SacadoCelular=" + phone);
  const std::string number = DigitsOnly(t.numero);
  // A number without digits, such as "S/N", becomes "1", so this value is never empty.
  l.push_back("SacadoEnderecoNumero=" + (number.empty() ? std::string("1") : number));
  // This one test switches postcode, district, city, street and state together, so the billing
  // address and the main one are never mixed, even when a billing field is empty.
  const bool billing = !trim(t.enderecocob).empty();
  l.push_back("SacadoEnderecoCEP=" + DigitsOnly(billing ? t.cepcob : t.cep));
  l.push_back("SacadoEnderecoBairro=" + (billing ? t.bairrocob : t.bairro));
  l.push_back("SacadoEnderecoCidade=" + (billing ? t.cidadecob : t.cidade));
  l.push_back("SacadoEnderecoLogradouro=" +
              trim(billing ? t.logracob + " " + t.enderecocob : t.logra + " " + t.endereco));
  l.push_back("SacadoEnderecoUF=" + (billing ? t.estadocob : t.estado));
  l.push_back("SacadoEnderecoPais=" + t.pais);
  l.push_back("SacadoTelefone=" + phone);
  l.emplace_back();
  // Interest and fine share this start date.
  const Date start = chargeStart(t.vencto);
  const Decimal interest = dailyInterest(t, p);
  l.push_back("TituloNossoNumero=" + nossoNumero);
  l.push_back("TituloNumeroDocumento=" + documentNumber(t));
  // Unlike the other fields, a blank value here drops the whole line.
  if (!trim(p.conf02).empty()) l.push_back("TituloVariacaoCarteira=" + trim(p.conf02));
  l.push_back("TituloDataVencimento=" + toBr(t.vencto));
  l.push_back("TituloDataEmissao=" + toBr(today));
  l.push_back("TituloValor=" + amount(t.valor));
  l.push_back("TituloCodigoJuros=1");
  l.push_back("TituloValorJuros=" + amount(interest));
  l.push_back("TituloDataJuros=" + toBr(start));
  // The first character of the option is its code: "3 - Não Protestar." sends "3".
  l.push_back("TituloCodProtesto=" + (p.opcao4.empty() ? std::string("1") : p.opcao4.substr(0, 1)));
  l.push_back("TituloPrazoProtesto=" + std::to_string(p.protesto));
  // The fine needs a percentage above zero, a title not yet raised, and opcao3 exactly "S" or "N".
  // The result also governs the message text below, so register and message agree on whether a
  // fine applies.
  const bool fine = p.multa > Decimal() && !fineAlreadyCharged(t) && (p.opcao3 == "S" || p.opcao3 == "N");
  if (fine) {
    l.push_back("TituloCodigoMulta=2");
    // opcao3 chooses the key the value goes under; the value is p.multa in both cases.
    l.push_back((p.opcao3 == "S" ? "TituloValorMulta=" : "TituloValorMultaTaxa=") + amount(p.multa));
    l.push_back("TituloDataMulta=" + toBr(start));
  }
  l.emplace_back();
  // The slip speaks of a protest only where the kind protests: "3 - Não
  // Protestar." keeps its days in the register and protests nothing.
  const bool protests = !slips::protestInstruction(p.codantes, {}, p.opcao4, p.protesto).empty();
  l.push_back(!protests ? "TituloMensagem01='"
                        : "TituloMensagem01=Protestar apos " + std::to_string(p.protesto) + " dias do vencimento");
  // A discount is stored as a negative amount: -15 announces 15 until the due date, while zero or
  // above announces none.
  l.push_back(t.desconto >= Decimal() ? "TituloMensagem02='"
                                      : "TituloMensagem02=Conceder desconto de R$ " + formatMoney(t.desconto.abs()) +
                                            " ate " + toBr(t.vencto));
  // Either sentence may be missing. The interest sentence brings its own leading space, which
  // parts it from the fine when both are present.
  std::string third;
  if (fine && p.opcao3 == "N")
    third = "Cobrar " + amount(t.valor.mulDiv(p.multa, kHundred, 2)) + " de multa após o vencto";
  if (p.jurosdia > Decimal()) third += " Cobrar " + amount(interest) + " de juros ao dia após Vencimento";
  l.push_back("TituloMensagem03=" + third);
  l.emplace_back();
  l.push_back("TituloInformacoesAdicionais=Pedido n." + std::to_string(t.pedido) + " NF-e n." + std::to_string(t.nota));
  l.push_back("TituloInstrucoes=" + t.msgboleto);
  l.push_back("TituloAceite=" + (p.aceite == "S" || p.aceite == "N" ? p.aceite : std::string("N")));
  const std::string place = trim(p.msginstrucao);
  l.push_back("TituloLocalPagamento=" + (place.empty() ? std::string("QUALQUER BANCO ATÉ O VENCIMENTO") : place));
  l.emplace_back();
  l.push_back("SALVARBOLETO");
  return l;
}

std::string IncrementarNumeroDocumento(const std::string& text) {
  static const std::string kKey = "TituloNumeroDocumento=";
  const std::size_t at = text.find(kKey);
  // The key counts only at the start of the text or right after a line feed. Just the first
  // occurrence is examined.
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return text;
  const std::size_t from = at + kKey.size();
  std::size_t end = text.find_first_of("\r\n", from);
  if (end == std::string::npos) end = text.size();
  const std::string value = trim(text.substr(from, end - from));
  std::int64_t n = 0;
  const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // The number must fill the whole trimmed value. In "1234-02" parsing stops at the dash, short of
  // the end, and the text is returned unchanged.
  if (value.empty() || ec != std::errc() || ptr != value.data() + value.size()) return text;
  // Replaces everything between the key and the line end, so "0099" becomes "100" without its
  // zeros or surrounding blanks. The line end itself is kept.
  return text.substr(0, from) + std::to_string(n + 1) + text.substr(end);
}

// The values are joined in exactly as given, and ${linkBoleto} goes out literally, since nothing
// here fills it in. No line end follows the recipient.
std::string emailRequest(const std::string& ids, const std::string& senderName, const std::string& senderAddress,
                         const std::string& recipient) {
  return "IdIntegracao=" + ids + "\r\nEmailNomeRemetente=" + senderName + "\r\nEmailRemetente=" + senderAddress +
         "\r\nEmailAssunto=Boleto para pagamento\r\nEmailMensagem=Prezado cliente, segue link para visualização e "
         "pagamento do boleto:|${linkBoleto}|Considere não imprimir este email.\r\nEmailDestinatario=" +
         recipient;
}

}  // namespace lumenar::finance::slipservice
