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
// Bank 341 portfolios whose number's DAC leaves agency and account out: the
// escritural ones (the "E" portfolios of Itaú's list) and the direct 126,
// 131, 145, 146, 150 and 168 (its manual names 145 in one place and 146 in
// another; both are kept).
constexpr std::array<std::string_view, 17> kItauShortDac = {"104", "112", "115", "116", "117", "119",
                                                            "126", "131", "134", "135", "136", "145",
                                                            "146", "147", "150", "168", "188"};

constexpr std::string_view kAnyBank = "Pagável em qualquer banco até o vencimento";

constexpr std::array<SlipBank, 7> kBanks = {{
    {"001", "001-9", "Banco do Brasil", kAnyBank},
    {"033", "033-7", "Santander", kAnyBank},
    {"104", "104-0", "CAIXA", "PREFERENCIALMENTE NAS CASA LOTERICAS E AGENCIAS DA CAIXA"},
    {"237", "237-2", "Bradesco", "Pagável preferencialmente nas agências do Banco Bradesco e Bradesco Expresso"},
    {"341", "341-7", "Banco Itaú",
     "Até o vencimento, preferencialmente no Itaú. Após o vencimento, somente no Itaú "},
    {"748", "748-X", "Sicredi", kAnyBank},
    {"756", "756-0", "Sicoob", kAnyBank},
}};

bool digitsOnly(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// The text before a "-" (the check digit the register may hold), trimmed.
std::string beforeDash(std::string_view s) { return trimBlanks(s.substr(0, s.find('-'))); }

// The digits of a code typed with points, dashes, slashes or blanks ("1-9", "02.12345", "1/01").
std::string withoutSeparators(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '.' && c != '-' && c != '/' && c != ' ') out += c;
  return out;
}

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// One part of the field: digits only, zero-filled to width; a refusal names it when it does not fit.
struct Part {
  const char* label;
  std::string value;
  std::size_t width;
};

bool fitParts(std::initializer_list<Part> parts, std::string& refusal, std::vector<std::string>& out) {
  for (Part p : parts) {
    // Zeros on the left are no part of a number: "00000100" fits seven digits.
    while (p.value.size() > p.width && p.value.front() == '0') p.value.erase(0, 1);
    if (p.value.empty()) {
      refusal = std::string(p.label) + " em branco no cadastro da carteira";
      return false;
    }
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

char digitChar(int d) { return static_cast<char>('0' + d); }

// Modulo 11 with weights 2 to 9 from the right, 11 - remainder, 0 above 9:
// the digit of banks 033, 104 and 748.
char elevenDigit(std::string_view digits) {
  const int d = 11 - modulo11Remainder(digits, 9);
  return digitChar(d > 9 ? 0 : d);
}

// Bank 001: 11 - remainder over weights 2 to 9, "X" for 10 and "0" for 11.
char bancoDoBrasilDigit(std::string_view digits) {
  const int d = 11 - modulo11Remainder(digits, 9);
  return d == 10 ? 'X' : d == 11 ? '0' : digitChar(d);
}

// Bank 756: weights 3, 1, 9, 7 from the left over cooperative (4), client (10)
// and number (7); 11 - remainder, 0 for remainders 0 and 1.
char sicoobDigit(std::string_view digits) {
  constexpr int kWeights[] = {3, 1, 9, 7};
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[i] - '0') * kWeights[i % 4];
  const int r = sum % 11;
  return digitChar(r < 2 ? 0 : 11 - r);
}

FreeField refused(std::string why) {
  FreeField f;
  f.refusal = std::move(why);
  return f;
}

// Convênios of 4 and 6 digits: number of 11 with its digit, agency, account
// and portfolio; of 7 digits: six zeros, the 17-digit number (no digit) and portfolio.
FreeField bancoDoBrasil(const SlipAccount& a, std::string_view number) {
  FreeField f;
  std::vector<std::string> v;
  const std::string convenio = trimBlanks(a.beneficiary);
  if (convenio.size() == 7) {
    if (!fitParts({{"Convênio", convenio, 7}, {"Nosso número", std::string(number), 10}, {"Carteira", beforeDash(a.portfolio), 2}},
                  f.refusal, v))
      return f;
    f.nossoNumero = v[0] + v[1];
    f.digits = "000000" + f.nossoNumero + v[2];
    f.nossoNumeroShown = f.nossoNumero;
    return f;
  }
  if (convenio.size() != 4 && convenio.size() != 6)
    return refused("Convênio \"" + convenio + "\" do Banco do Brasil deve ter 4, 6 ou 7 dígitos (código do cedente da carteira)");
  if (!fitParts({{"Convênio", convenio, convenio.size()},
                 {"Nosso número", std::string(number), 11 - convenio.size()},
                 {"Agência", beforeDash(a.agency), 4},
                 {"Conta", beforeDash(a.account), 8},
                 {"Carteira", beforeDash(a.portfolio), 2}},
                f.refusal, v))
    return f;
  f.nossoNumero = v[0] + v[1];
  f.nossoNumeroDigit = std::string(1, bancoDoBrasilDigit(f.nossoNumero));
  f.digits = f.nossoNumero + v[2] + v[3] + v[4];
  f.nossoNumeroShown = f.nossoNumero + "-" + f.nossoNumeroDigit;
  return f;
}

// "9", beneficiary code, number of 12 and its digit, IOF "0", portfolio.
FreeField santander(const SlipAccount& a, std::string_view number) {
  FreeField f;
  std::vector<std::string> v;
  if (!fitParts({{"Código do beneficiário", beforeDash(a.beneficiary), 7},
                 {"Nosso número", std::string(number), 12},
                 {"Carteira", beforeDash(a.portfolio), 3}},
                f.refusal, v))
    return f;
  f.nossoNumero = v[1];
  f.nossoNumeroDigit = std::string(1, elevenDigit(v[1]));
  f.digits = "9" + v[0] + v[1] + f.nossoNumeroDigit + "0" + v[2];
  f.nossoNumeroShown = v[1] + "-" + f.nossoNumeroDigit;
  return f;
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
  f.nossoNumero = v[2];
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
  if (among(kItauOtherLayout, portfolio))
    return refused("A carteira " + portfolio + " do banco 341 usa outro leiaute de boleto, que esta versão não emite");
  const std::string dacOver = among(kItauShortDac, portfolio) ? portfolio + v[1] : v[2] + v[3] + portfolio + v[1];
  const char dac = digitChar(modulo10(dacOver));
  f.digits = portfolio + v[1] + dac + v[2] + v[3] + digitChar(modulo10(v[2] + v[3])) + "000";
  f.nossoNumero = v[1];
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
  f.nossoNumero = "14" + n;
  f.nossoNumeroDigit = std::string(1, char('0' + caixaDigit(f.nossoNumero)));
  f.nossoNumeroShown = f.nossoNumero + "-" + f.nossoNumeroDigit;
  return f;
}

// The posto (2) and code (5) of a Sicredi beneficiary, typed alone or after the cooperative.
std::string sicrediBeneficiary(const SlipAccount& a) {
  const std::string code = withoutSeparators(a.beneficiary);
  const std::string agency = beforeDash(a.agency);
  if (code.size() == 11 && code.compare(0, 4, std::string(4 - std::min<std::size_t>(4, agency.size()), '0') + agency) == 0)
    return code.substr(4);
  return code;
}

// Registered ("1"), simple portfolio ("1"), number of 9 with its digit,
// cooperative, posto, beneficiary, "1" (the slip has a value), "0", the field's digit.
FreeField sicredi(const SlipAccount& a, std::string_view number) {
  FreeField f;
  std::vector<std::string> v;
  const std::string beneficiary = sicrediBeneficiary(a);
  if (!fitParts({{"Cooperativa (agência)", beforeDash(a.agency), 4},
                 {"Posto e código do beneficiário", beneficiary, 7},
                 {"Nosso número", std::string(number), 8}},
                f.refusal, v))
    return f;
  if (number.size() != 8)
    return refused("Nosso número \"" + std::string(number) + "\" do Sicredi deve ter 8 dígitos (ano, byte e sequência)");
  if (beneficiary.size() != 7)
    return refused("Código do beneficiário \"" + a.beneficiary + "\" do Sicredi deve ter posto (2) e código (5)");
  const std::string& n = v[2];
  f.nossoNumero = n;
  f.nossoNumeroDigit = std::string(1, elevenDigit(v[0] + v[1] + n));
  const std::string body = "11" + n + f.nossoNumeroDigit + v[0] + v[1] + "10";
  f.digits = body + elevenDigit(body);
  f.nossoNumeroShown = n.substr(0, 2) + "/" + n.substr(2) + "-" + f.nossoNumeroDigit;
  return f;
}

// Portfolio (1), cooperative, modality (2), client (7), number of 7 with its digit, instalment "001".
FreeField sicoob(const SlipAccount& a, std::string_view number) {
  FreeField f;
  std::string portfolio = withoutSeparators(a.portfolio);
  if (portfolio.size() == 1) portfolio += "01";
  if (portfolio.size() != 3 || !digitsOnly(portfolio))
    return refused("Carteira \"" + a.portfolio + "\" do Sicoob: informe a carteira (1) e a modalidade (01), como 1/01");
  std::vector<std::string> v;
  if (!fitParts({{"Cooperativa (agência)", beforeDash(a.agency), 4},
                 {"Código do cliente", withoutSeparators(a.beneficiary), 7},
                 {"Nosso número", std::string(number), 7}},
                f.refusal, v))
    return f;
  f.nossoNumero = v[2];
  f.nossoNumeroDigit = std::string(1, sicoobDigit(v[0] + "000" + v[1] + v[2]));
  f.digits = portfolio.substr(0, 1) + v[0] + portfolio.substr(1) + v[1] + v[2] + f.nossoNumeroDigit + "001";
  f.nossoNumeroShown = v[2] + "-" + f.nossoNumeroDigit;
  return f;
}

}  // namespace

const SlipBank* slipBank(std::string_view bank) {
  for (const SlipBank& b : kBanks)
    if (b.code == bank) return &b;
  return nullptr;
}

bool bankSupported(std::string_view bank) { return slipBank(bank) != nullptr; }

std::string bankRefusal(std::string_view bank) {
  return "Esta versão emite boletos dos bancos 001, 033, 104, 237, 341, 748 e 756; o banco " + std::string(bank) +
         " não está disponível.";
}

std::string nossoNumeroToKeep(std::string_view bank, std::string_view counterValue, Date day) {
  if (bank != "748") return std::string(counterValue);
  const std::string year = std::to_string(int(day.year()) % 100 + 100).substr(1);
  while (counterValue.size() > 5 && counterValue.front() == '0') counterValue.remove_prefix(1);
  return year + "2" + std::string(5 - std::min<std::size_t>(5, counterValue.size()), '0') + std::string(counterValue);
}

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
  using Layout = FreeField (*)(const SlipAccount&, std::string_view);
  static constexpr std::pair<std::string_view, Layout> kLayouts[] = {
      {"001", bancoDoBrasil}, {"033", santander}, {"104", caixa},  {"237", bradesco},
      {"341", itau},          {"748", sicredi},   {"756", sicoob},
  };
  for (const auto& [bank, layout] : kLayouts)
    if (bank == account.bank) return layout(account, nossoNumero);
  return refused(bankRefusal(account.bank));
}

std::string agencyCodeShown(const SlipAccount& a) {
  if (a.bank == "748") {
    const std::string b = sicrediBeneficiary(a);
    return beforeDash(a.agency) + "." + b.substr(0, 2) + "." + (b.size() > 2 ? b.substr(2) : std::string());
  }
  if (a.bank == "033" || a.bank == "104" || a.bank == "756") return a.agency + "/" + a.beneficiary;
  return a.agency + "/" + a.account;
}

}  // namespace lumenar::finance::slips
