#include "finance/slips/free_field.h"

#include <algorithm>
#include <array>
#include <vector>

#include "finance/slips/slip_code.h"
#include "platform/base/modulo11.h"

namespace lumenar::finance::slips {
namespace {

// Bank 341 portfolios whose slips follow another layout of the free field.
constexpr std::array<std::string_view, 8> kItauOtherLayout = {"106", "107", "122", "142",
                                                              "143", "195", "196", "198"};

bool digitsOnly(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text before a "-" (the check digit the register may hold), trimmed.
std::string beforeDash(std::string_view s) {
  s = s.substr(0, s.find('-'));
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// One part of the field: digits only, zero-filled to width; a refusal names it when it does not fit.
struct Part {
  const char* label;
  std::string value;
  std::size_t width;
};

bool fitParts(std::initializer_list<Part> parts, std::string& refusal, std::vector<std::string>& out) {
  for (const Part& p : parts) {
    if (!digitsOnly(p.value)) {
      refusal = std::string(p.label) + " \"" + p.value + "\" não é um número";
      return false;
    }
    if (p.value.size() > p.width) {
      refusal = std::string(p.label) + " \"" + p.value + "\" passa de " + std::to_string(p.width) + " dígitos";
      return false;
    }
    out.push_back(std::string(p.width - p.value.size(), '0') + p.value);
  }
  return true;
}

FreeField bradesco(const SlipAccount& a, std::string_view number) {
  FreeField f;
  std::vector<std::string> v;
  if (!fitParts({{"Agência", beforeDash(a.agency), 4},
                {"Carteira", beforeDash(a.portfolio), 2},
                {"Nosso número", std::string(number), 11},
                {"Conta", beforeDash(a.account), 7}},
               f.refusal, v))
    return f;
  f.digits = v[0] + v[1] + v[2] + v[3] + "0";
  f.nossoNumeroDigit = std::string(1, bradescoDigit(v[1] + v[2]));
  f.nossoNumeroShown = v[1] + "/" + v[2] + "-" + f.nossoNumeroDigit;
  return f;
}

FreeField itau(const SlipAccount& a, std::string_view number) {
  FreeField f;
  std::vector<std::string> v;
  if (!fitParts({{"Carteira", beforeDash(a.portfolio), 3},
                {"Nosso número", std::string(number), 8},
                {"Agência", beforeDash(a.agency), 4},
                {"Conta", beforeDash(a.account), 5}},
               f.refusal, v))
    return f;
  const std::string& portfolio = v[0];
  if (std::find(kItauOtherLayout.begin(), kItauOtherLayout.end(), portfolio) != kItauOtherLayout.end()) {
    f.refusal = "A carteira " + portfolio + " do banco 341 usa outro leiaute de boleto, que esta versão não emite";
    return f;
  }
  const char dac = char('0' + modulo10(v[2] + v[3] + portfolio + v[1]));
  f.digits = portfolio + v[1] + dac + v[2] + v[3] + char('0' + modulo10(v[2] + v[3])) + "000";
  f.nossoNumeroDigit = std::string(1, dac);
  f.nossoNumeroShown = portfolio + "/" + v[1] + "-" + dac;
  return f;
}

FreeField caixa(const SlipAccount& a, std::string_view number) {
  FreeField f;
  std::vector<std::string> v;
  if (!fitParts({{"Código do cedente", beforeDash(a.beneficiary), 6}, {"Nosso número", std::string(number), 15}},
               f.refusal, v))
    return f;
  const std::string& code = v[0];
  const std::string& n = v[1];
  // "1": a registered slip; "4": issued by the beneficiary.
  const std::string body = code + char('0' + caixaDigit(code)) + n.substr(0, 3) + "1" + n.substr(3, 3) + "4" +
                           n.substr(6, 9);
  f.digits = body + char('0' + caixaDigit(body));
  f.nossoNumeroDigit = std::string(1, char('0' + caixaDigit("14" + n)));
  f.nossoNumeroShown = "14" + n + "-" + f.nossoNumeroDigit;
  return f;
}

}  // namespace

bool bankSupported(std::string_view bank) { return bank == "104" || bank == "237" || bank == "341"; }

char bradescoDigit(std::string_view portfolioAndNumber) {
  const int r = modulo11Remainder(portfolioAndNumber, 7);
  if (r == 0) return '0';
  if (r == 1) return 'P';
  return char('0' + 11 - r);
}

int caixaDigit(std::string_view digits) {
  const int d = 11 - modulo11Remainder(digits, 9);
  return d > 9 ? 0 : d;
}

FreeField freeField(const SlipAccount& account, std::string_view nossoNumero) {
  if (account.bank == "237") return bradesco(account, nossoNumero);
  if (account.bank == "341") return itau(account, nossoNumero);
  if (account.bank == "104") return caixa(account, nossoNumero);
  FreeField f;
  f.refusal = "Esta versão emite boletos dos bancos 104, 237 e 341; o banco " + account.bank + " não está disponível.";
  return f;
}

}  // namespace lumenar::finance::slips
