#pragma once
// The remittance file a bank registers slips from, in the layout the
// portfolio names: "CNAB400" (banks 237 and 341) or "FEBRABAN240" (banks 001,
// 033, 104, 237, 341, 748 and 756). One writer per layout, each driven by a
// table of fields per bank (cnab400.cpp, cnab240.cpp); the values come from
// the same slip documents the printed slips come from, so the file says what
// the slip says: value, due date, fine, daily interest, acceptance, protest
// (its kind, days and write-off term as collection_terms.h gives them).
//
// A title whose data the layout cannot carry (a number wider than its field)
// is left out with its reason; the others are written. Records end with CR LF;
// Bradesco's CNAB 400 ends with the end-of-file mark 1A its manual asks for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slips {

inline constexpr std::string_view kCnab400 = "CNAB400";
inline constexpr std::string_view kFebraban240 = "FEBRABAN240";

// Whether this version writes the layout for the bank; the refusal names both.
bool remittanceOffered(std::string_view bank, std::string_view layout);
std::string remittanceRefusal(std::string_view bank, std::string_view layout);

// The portfolio's account, its texts already split and checked (digits only).
struct RemittanceAccount {
  std::string bank;                       // "237"
  std::string agency, agencyDigit;        // "1234", "5" ("" when the register has none)
  std::string account, accountDigit;      // "12345", "6"
  std::string portfolio;                  // the portfolio's number at the bank: "09", "109", "17"
  std::string variation;                  // bank 001: the portfolio's variation (CONF01)
  std::string companyCode;                // CVT: the company's code at the bank
  std::string beneficiary;                // CEDENTE before "/": convênio, beneficiary code
  std::string companyName;
  std::string companyDocument;            // CNPJ or CPF digits
  std::string protestKind;                // "Tipos de Protesto" (collection_terms.h), "" when none was chosen
  bool bankIssues = false;                // "Config. 4" = 1: the bank numbers and issues the slips
};

struct RemittanceHeader {
  Date day{};
  Time time{};
  std::int64_t sequence = 1;  // the remittance number, as the bank counts the files
  // What every title's records ask of the bank (remittance_movements.h): the
  // entry, or an instruction on titles it registered, named by their number.
  std::string movement = "01";
};

// One slip as the bank registers it.
struct RemittanceTitle {
  std::int64_t codigo = 0;             // the receivable title, in "uso da empresa"
  std::string nossoNumero;             // as the bank's files carry it, without its check digit; empty:
                                       // the bank numbers it (bankIssues), the file says so
  std::string nossoNumeroDigit;        // "" where the bank has none
  bool bankNumbered = false;           // the number is the one the bank gave a slip it numbers and issues
  std::string document;                // the slip's document number
  std::string documentShort;           // the same without the instalment, for narrower fields
  Date vencto{}, emissao{};
  Decimal valor;
  bool aceite = false;
  Decimal interestPerDay;              // money per day of delay
  Decimal finePercent;                 // the fine, percent of the value
  int protestDays = 0;                 // 0: no protest
  std::string payerDocument;           // CPF (11) or CNPJ (14) digits
  std::string payerName, payerAddress, payerDistrict, payerCep, payerCity, payerState;
};

struct RemittanceFile {
  std::string refusal;                // the account cannot be written in this layout: no file
  std::string bytes;
  std::vector<std::string> refusals;  // "Título n não foi gravado: reason"
  std::vector<std::int64_t> written;  // the titles in the file, in order
};

// The file in the layout; the layout must be offered for the account's bank.
RemittanceFile writeRemittanceFile(std::string_view layout, const RemittanceAccount& account,
                                   const RemittanceHeader& header, const std::vector<RemittanceTitle>& titles);

// The remittance number after the last one: wraps to 1 after 9999999.
std::int64_t nextRemittance(std::int64_t last);

}  // namespace lumenar::finance::slips
