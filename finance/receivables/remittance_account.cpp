/*
 * Builds the account a remittance is written for from one row: the first listed title joined to
 * its portfolio, bank and company. The bank and layout are settled first, because they pick the
 * row of needs that says which register texts must be digits and which may be anything. The texts
 * then run through one Checks object, which keeps the first refusal and lets later checks pass
 * without effect. The portfolio is handed back only if no refusal was kept, so a caller gets
 * either a portfolio or a refusal. The splitting helpers also serve the comparison with a return's
 * header, where nothing is refused.
 */
#include "finance/receivables/remittance_account.h"

#include <algorithm>

#include "core/login/login_text.h"
#include "finance/receivables/row_values.h"
#include "finance/slips/collection_terms.h"
#include "platform/base/integer_text.h"
#include "platform/db/query.h"

namespace lumenar::finance {
namespace {

using core::login::trimmed;

// What a bank's layout carries besides agency and account, so what the
// registers must hold before a file is written.
struct Needs {
  // The key of a row: both must equal the portfolio's bank code and layout exactly.
  std::string_view bank, layout;
  bool companyCode = false;      // CVT, the company's code at the bank
  bool companyDocument = false;  // the company's CNPJ
  bool portfolioNumber = false;  // the portfolio's number at the bank
  bool beneficiary = false;      // CEDENTE: convênio or beneficiary code
  bool variation = false;        // the portfolio's variation (Config.1)
};

// Each pair of bank and layout that slips::remittanceOffered accepts must have a row here, since
// checkRemittancePortfolio uses the row it finds without testing for a missing one. The flags
// follow the field order of Needs: the row of "001" asks for everything but the company code.
constexpr Needs kNeeds[] = {
    {"237", slips::kCnab400, true, false, true, false, false},
    {"341", slips::kCnab400, false, true, true, false, false},
    {"001", slips::kFebraban240, false, true, true, true, true},
    {"033", slips::kFebraban240, true, true, false, false, false},
    {"104", slips::kFebraban240, false, true, false, true, false},
    {"237", slips::kFebraban240, true, true, true, false, false},
    {"341", slips::kFebraban240, false, true, true, false, false},
    {"748", slips::kFebraban240, false, true, false, true, false},
    {"756", slips::kFebraban240, false, true, false, true, false},
};

// False for an empty text, so callers that want to tell "missing" from "not digits" test for empty
// first.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Drops only dots, dashes, slashes and spaces: "12.345.678/0001-00" becomes "12345678000100".
// Letters stay, so a digits check afterwards still sees them.
std::string withoutSeparators(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '.' && c != '-' && c != '/' && c != ' ') out += c;
  return out;
}

// The first refusal of the portfolio's texts, empty when they all serve.
class Checks {
 public:
  explicit Checks(std::string portfolio) : portfolio_(std::move(portfolio)) {}
  const std::string& refusal() const { return refusal_; }

  // A register text that must be digits with an optional "-digit".
  std::optional<NumberAndDigit> numberAndDigit(const std::string& text, const char* what, const char* gender) {
    // Once a refusal stands, nothing is split and the account's fields stay empty; they go no
    // further, as the portfolio is then not returned.
    if (!refusal_.empty()) return std::nullopt;
    if (trimmed(text).empty()) {
      refusal_ = "A carteira " + portfolio_ + " não tem " + what + ": informe-" + gender + " no cadastro da carteira.";
      return std::nullopt;
    }
    const std::optional<NumberAndDigit> split = splitNumberAndDigit(text);
    if (!split)
      refusal_ = "A carteira " + portfolio_ + " tem " + what + " \"" + trimmed(text) +
                 "\" fora do formato: só algarismos, com o dígito depois de \"-\" (como 1234-5). Corrija-" + gender +
                 " no cadastro da carteira.";
    return split;
  }
  // A register text that must be digits when the layout carries it.
  std::string digits(const std::string& text, bool needed, const char* what, const char* gender) {
    const std::string t = trimmed(text);
    // A text the layout does not carry comes back trimmed but unchecked, so it may be empty or
    // hold letters without stopping the remittance.
    if (!refusal_.empty() || !needed) return t;
    if (t.empty())
      refusal_ = "A carteira " + portfolio_ + " não tem " + what + ": informe-" + gender + " no cadastro da carteira.";
    else if (!allDigits(t))
      refusal_ = "A carteira " + portfolio_ + " tem " + what + " \"" + t + "\" com outros sinais além de algarismos: "
                 "corrija-" + gender + " no cadastro da carteira.";
    return t;
  }
  // Takes an empty text as "no objection", so the result of a function such as sequenceRefusal can
  // be passed straight in.
  void fail(std::string why) {
    if (refusal_.empty() && !why.empty()) refusal_ = std::move(why);
  }

 private:
  std::string portfolio_;
  std::string refusal_;
};

}  // namespace

// "1234-5" gives "1234" and "5", "1234" gives an empty digit, and "1234-x" gives "X". "1234-",
// "1234-56", "-5" and "1.234-5" give nothing: a dash must be followed by exactly one character,
// and the number may hold neither separators nor inner spaces.
std::optional<NumberAndDigit> splitNumberAndDigit(const std::string& text) {
  const std::string t = trimmed(text);
  const std::size_t dash = t.find('-');
  NumberAndDigit out{t.substr(0, dash), dash == std::string::npos ? std::string() : t.substr(dash + 1)};
  if (!allDigits(out.number)) return std::nullopt;
  if (dash != std::string::npos && (out.digit.size() != 1 || !(allDigits(out.digit) || out.digit == "X" || out.digit == "x")))
    return std::nullopt;
  if (out.digit == "x") out.digit = "X";
  return out;
}

// Refuses nothing, unlike the remittance's check: an agency or account that does not split is kept
// with its separators removed. The result is filled by position, so the order company code,
// agency, account, beneficiary must follow the fields of slips::PortfolioAccount.
slips::PortfolioAccount portfolioAccount(const std::string& agencia, const std::string& conta, const std::string& cvt,
                                         const std::string& cedente) {
  const auto number = [](const std::string& text) {
    const std::optional<NumberAndDigit> split = splitNumberAndDigit(text);
    return split ? split->number : withoutSeparators(trimmed(text));
  };
  // "12345/678" gives the beneficiary "12345"; a text without a slash gives an empty one.
  const std::size_t slash = cedente.find('/');
  return {withoutSeparators(trimmed(cvt)), number(agencia), number(conta),
          slash == std::string::npos ? std::string() : withoutSeparators(trimmed(cedente.substr(0, slash)))};
}

// An empty sequence passes, as a portfolio may not have one yet. The text is tested as it comes,
// so the caller trims it first.
std::string sequenceRefusal(const std::string& arquivo) {
  if (arquivo.empty() || isDigits(arquivo)) return {};
  return "A sequência de remessa da carteira (\"" + arquivo + "\") não é um número: corrija-a no cadastro da carteira.";
}

PortfolioCheck checkRemittancePortfolio(db::Transaction& tr, std::int64_t firstTitle) {
  db::Query q(tr, "remessa");
  // Left joins keep the title's row when its portfolio, bank or company is missing, so each gap
  // can be told by its own refusal. The bank comes from the title (bancocart), not from the
  // portfolio.
  q.setSql(
      "select c.codigo, c.nome, c.tiporemessa, c.arquivo, c.cvt, c.carteira, c.agencia, c.conta, c.cedente, "
      "c.conf01, c.conf03, c.conf04, c.registro, c.multa, c.protesto, c.opcao4, b.codantes, b.nome bnome, t.empresa, e.nome enome, e.cnpj from contarec t "
      "left join carteira c on c.codigo=t.cartbanco left join banco b on b.codigo=t.bancocart "
      "left join empresa e on e.codigo=t.empresa where t.codigo=:t");
  q.paramByName("t").setAsInteger(firstTitle);
  q.open();
  PortfolioCheck out;
  // An empty result means no such title; a null CODIGO means the title has no portfolio in the
  // register.
  if (q.isEmpty() || q.fieldByName("CODIGO").isNull()) {
    out.refusal = "Defina o banco e a carteira dos títulos listados";
    return out;
  }
  RemittancePortfolio p;
  p.codigo = rows::intOf(q, "CODIGO");
  p.nome = trimmed(rows::textOf(q, "NOME"));
  p.layout = trimmed(rows::textOf(q, "TIPOREMESSA"));
  p.arquivo = trimmed(rows::textOf(q, "ARQUIVO"));
  p.empresa = rows::intOf(q, "EMPRESA");
  slips::RemittanceAccount& a = p.account;
  // Only the first three characters count, so "237-2" is matched as "237".
  a.bank = trimmed(rows::textOf(q, "CODANTES")).substr(0, 3);
  // Must stay ahead of the search in kNeeds, which relies on the pair being offered. With no bank
  // code the refusal names the bank by its register name instead.
  if (!slips::remittanceOffered(a.bank, p.layout)) {
    out.refusal = slips::remittanceRefusal(a.bank.empty() ? trimmed(rows::textOf(q, "BNOME")) : a.bank, p.layout);
    return out;
  }
  const Needs& needs = *std::find_if(std::begin(kNeeds), std::end(kNeeds), [&](const Needs& n) {
    return n.bank == a.bank && n.layout == p.layout;
  });
  // From here the order of the checks decides which problem the user reads first, since one
  // refusal is told per run.
  Checks check(p.nome);
  if (const auto agency = check.numberAndDigit(rows::textOf(q, "AGENCIA"), "a agência", "a")) {
    a.agency = agency->number;
    a.agencyDigit = agency->digit;
  }
  if (const auto account = check.numberAndDigit(rows::textOf(q, "CONTA"), "a conta", "a")) {
    a.account = account->number;
    a.accountDigit = account->digit;
  }
  a.companyCode = check.digits(rows::textOf(q, "CVT"), needs.companyCode, "o código da empresa no banco", "o");
  a.portfolio = check.digits(rows::textOf(q, "CARTEIRA"), needs.portfolioNumber, "o número da carteira no banco", "o");
  const std::string cedente = rows::textOf(q, "CEDENTE");
  const std::size_t slash = cedente.find('/');
  // A CEDENTE without "/" counts as having no beneficiary code, which is refused only where the
  // layout needs one.
  a.beneficiary = check.digits(withoutSeparators(slash == std::string::npos ? std::string() : cedente.substr(0, slash)),
                               needs.beneficiary, "o código do cedente (antes de \"/\")", "o");
  a.variation = check.digits(rows::textOf(q, "CONF01"), needs.variation, "a variação da carteira (Config.1)", "a");
  check.fail(sequenceRefusal(p.arquivo));
  const Decimal fine = rows::decOf(q, "MULTA");
  // Compares the fine with itself cut to two places: 2.125 becomes 2.12 and is refused, while 2.5
  // loses nothing and passes.
  if (!(fine.rescaled(2, Decimal::Rounding::Truncate) == fine))
    check.fail("A multa da carteira " + p.nome + " (" + fine.formatBr(4, false) +
               "%) tem mais de duas casas decimais, que o arquivo remessa não leva: corrija-a no cadastro da carteira.");
  a.protestKind = trimmed(rows::textOf(q, "OPCAO4"));
  // Only "1" means the bank numbers the slips; movementTitlesRefusal later relies on this to ask
  // for the bank's number.
  a.bankIssues = trimmed(rows::textOf(q, "CONF04")) == "1";
  const slips::TermsCheck terms = slips::checkPortfolioTerms(
      a.bank, p.layout,
      {a.protestKind, rows::intOf(q, "PROTESTO"), a.bankIssues, trimmed(rows::textOf(q, "REGISTRO")) == "S",
       trimmed(rows::textOf(q, "CONF03")), trimmed(rows::textOf(q, "CONF04"))});
  // Of several refused terms only the first is told, and only if no earlier check failed.
  if (!terms.refusals.empty()) check.fail(terms.refusals.front().remittanceMessage(p.nome));
  // The field names are compared as text, space included, so they must match those
  // checkPortfolioTerms gives. Notices on other fields are dropped here.
  for (const slips::TermsNotice& n : terms.notices)
    if (n.field == "Config. 3" || n.field == "Config. 4") p.notices.push_back("Carteira " + p.nome + ": " + n.text);
  a.companyName = trimmed(rows::textOf(q, "ENOME"));
  a.companyDocument = withoutSeparators(rows::textOf(q, "CNPJ"));
  // Length is measured after the separators are gone; 11 characters pass as well as 14.
  if (needs.companyDocument && a.companyDocument.size() != 14 && a.companyDocument.size() != 11)
    check.fail("A empresa " + a.companyName + " não tem CNPJ de 14 algarismos (tem \"" + trimmed(rows::textOf(q, "CNPJ")) +
               "\"), que o arquivo remessa do banco " + a.bank + " leva: corrija-o no cadastro da empresa.");
  if (!check.refusal().empty()) {
    out.refusal = check.refusal();
    return out;
  }
  out.portfolio = std::move(p);
  return out;
}

}  // namespace lumenar::finance
