#include "finance/slips/return_account.h"

#include <span>

#include "finance/slips/return_records.h"
#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::finance::slips {
namespace {

struct PartField {
  AccountPart part;
  int from, to;
};

// Each manual's return header:
//   237 CNAB 400, "Registro Header Label": 027-046 "Código da Empresa".
//   341 CNAB 400, 3.2 "REGISTRO HEADER DE ARQUIVO": agência 027-030, conta 033-037.
//   001 CNAB 400 (CBR643), "Registro Header de Arquivo-Retorno": prefixo da
//     agência 027-030, conta corrente 032-039.
//   FEBRABAN 240 file header, as each bank fills it: agency 53-57 and account
//     59-70; Bradesco's convênio (its company code) in 33-52; Itaú's agency in
//     54-57 and account in 66-70; Santander's agency 33-36, account 38-46 and
//     beneficiary's code 53-61; Caixa's beneficiary's code in 59-64 where the
//     others have the account.
constexpr PartField k237Cnab400[] = {{AccountPart::CompanyCode, 27, 46}};
constexpr PartField k341Cnab400[] = {{AccountPart::Agency, 27, 30}, {AccountPart::Account, 33, 37}};
constexpr PartField k001Cnab400[] = {{AccountPart::Agency, 27, 30}, {AccountPart::Account, 32, 39}};
constexpr PartField kAgencyAccount240[] = {{AccountPart::Agency, 53, 57}, {AccountPart::Account, 59, 70}};
constexpr PartField k237Cnab240[] = {
    {AccountPart::CompanyCode, 33, 52}, {AccountPart::Agency, 53, 57}, {AccountPart::Account, 59, 70}};
constexpr PartField k341Cnab240[] = {{AccountPart::Agency, 54, 57}, {AccountPart::Account, 66, 70}};
constexpr PartField k033Cnab240[] = {
    {AccountPart::Agency, 33, 36}, {AccountPart::Account, 38, 46}, {AccountPart::Beneficiary, 53, 61}};
constexpr PartField k104Cnab240[] = {{AccountPart::Agency, 53, 57}, {AccountPart::Beneficiary, 59, 64}};

struct HeaderParts {
  std::string_view bank;
  std::size_t width;
  std::span<const PartField> parts;
};

constexpr HeaderParts kHeaders[] = {
    {"237", kWidth400, k237Cnab400},       {"341", kWidth400, k341Cnab400},
    {"001", kWidth400, k001Cnab400},       {"001", kWidth240, kAgencyAccount240},
    {"033", kWidth240, k033Cnab240},       {"104", kWidth240, k104Cnab240},
    {"237", kWidth240, k237Cnab240},       {"341", kWidth240, k341Cnab240},
    {"748", kWidth240, kAgencyAccount240}, {"756", kWidth240, kAgencyAccount240},
};

// The number a text holds, without blanks and the zeros before it; empty for
// blanks or zeros. A text that is not digits stays as it is, so it matches no
// register's number.
std::string numberOf(std::string_view text) {
  const std::size_t a = text.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::string t(text.substr(a, text.find_last_not_of(' ') - a + 1));
  if (!isDigits(t)) return t;
  const std::size_t first = t.find_first_not_of('0');
  return first == std::string::npos ? std::string() : t.substr(first);
}

const std::string& registered(const PortfolioAccount& p, AccountPart part) {
  switch (part) {
    case AccountPart::CompanyCode: return p.companyCode;
    case AccountPart::Agency: return p.agency;
    case AccountPart::Account: return p.account;
    case AccountPart::Beneficiary: break;
  }
  return p.beneficiary;
}

const char* nameOf(AccountPart part) {
  switch (part) {
    case AccountPart::CompanyCode: return "código da empresa";
    case AccountPart::Agency: return "agência";
    case AccountPart::Account: return "conta";
    case AccountPart::Beneficiary: break;
  }
  return "código do beneficiário";
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : i + 1 == parts.size() ? " e " : ", ") + parts[i];
  return out;
}

}  // namespace

FileAccount fileAccount(std::string_view header, std::string_view bank, std::size_t width) {
  FileAccount out;
  for (const HeaderParts& h : kHeaders) {
    if (h.bank != bank || h.width != width) continue;
    for (const PartField& f : h.parts) {
      const auto from = static_cast<std::size_t>(f.from);
      if (header.size() < from) continue;
      std::string value = numberOf(header.substr(from - 1, static_cast<std::size_t>(f.to - f.from + 1)));
      if (!value.empty()) out.parts.push_back({f.part, f.from, f.to, std::move(value)});
    }
  }
  return out;
}

bool sameAccount(const FileAccount& file, const PortfolioAccount& portfolio) {
  for (const NamedPart& p : file.parts) {
    const std::string mine = numberOf(registered(portfolio, p.part));
    if (!mine.empty() && mine != p.value) return false;
  }
  return true;
}

std::string fileAccountText(const FileAccount& file) {
  std::vector<std::string> parts;
  for (const NamedPart& p : file.parts) parts.push_back(std::string(nameOf(p.part)) + " " + p.value);
  std::string positions;
  for (const NamedPart& p : file.parts)
    positions += (positions.empty() ? "" : ", ") + std::to_string(p.from) + "-" + std::to_string(p.to);
  return joined(parts) + " (posições " + positions + " do cabeçalho)";
}

std::string portfolioAccountText(const FileAccount& file, const PortfolioAccount& portfolio) {
  std::vector<std::string> parts;
  for (const NamedPart& p : file.parts) {
    const std::string mine = numberOf(registered(portfolio, p.part));
    parts.push_back(std::string(nameOf(p.part)) + (mine.empty() ? " sem número" : " " + mine));
  }
  return joined(parts);
}

}  // namespace lumenar::finance::slips
