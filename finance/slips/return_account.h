#pragma once
// Which account a return file is of, as its header names it where each bank's
// manual puts it: the company's code at the bank, the agency, the account,
// the beneficiary's code. A bank sends one return per account (Bradesco: one
// per company code, whatever remittances went), so a file speaks only of
// titles a portfolio of that account sent; another account of the same bank
// has numbers and codes of its own.
//
// A part is compared as a number (the zeros before it do not count, nor the
// check digit after it), and only where both the header and the portfolio's
// register name it: a header part left blank or zeros names nothing.
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::finance::slips {

enum class AccountPart { CompanyCode, Agency, Account, Beneficiary };

struct NamedPart {
  AccountPart part;
  int from = 0, to = 0;  // in the file's header
  std::string value;     // digits without the zeros before them
};

// What the header names; empty when it names nothing the program compares.
struct FileAccount {
  std::vector<NamedPart> parts;
};

// A portfolio's register as its bank names the account: digits only, without
// check digits (RemittanceAccount's split); empty where the register has none.
struct PortfolioAccount {
  std::string companyCode, agency, account, beneficiary;
};

// The header of a return of the bank and layout (its record width), padded to
// the width; nothing named for a bank or layout whose returns are not read.
FileAccount fileAccount(std::string_view header, std::string_view bank, std::size_t width);

// Whether the portfolio can be the file's account: every part both name is
// the same number.
bool sameAccount(const FileAccount& file, const PortfolioAccount& portfolio);

// "código da empresa 4567890 (posições 27-46 do cabeçalho)".
std::string fileAccountText(const FileAccount& file);
// The portfolio's parts the file names: "código da empresa 1111111",
// "agência 1234, conta sem número".
std::string portfolioAccountText(const FileAccount& file, const PortfolioAccount& portfolio);

}  // namespace lumenar::finance::slips
