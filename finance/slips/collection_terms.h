#pragma once
// What a portfolio asks of its bank for every slip, as each bank's
// collection manual lets the remittance file say it: the kind of protest
// ("Tipos de Protesto") with its "Dias Protesto", the write-off term beside
// a protest, and who numbers and issues the slips ("Config. 4" = 1). One row
// per bank and layout the remittance writes (collection_terms.cpp), read by
// the portfolio window when a portfolio is saved, by the remittance before
// it numbers anything, by the file writers and by the printed slip, so all
// of them say the same.
//
// A kind, a term or a way of issuing the bank's layout cannot carry is
// refused naming the bank and its manual; a kind the file carries goes in
// the bank's own code whatever the days ("do not protest" writes the
// no-protest code even with days set: a protest cannot be undone).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::finance::slips {

// The first character of a "Tipos de Protesto" choice (OPCAO4).
inline constexpr char kProtestCalendarDays = '1';
inline constexpr char kProtestWorkingDays = '2';
inline constexpr char kDoNotProtest = '3';
inline constexpr char kBankruptcyWorkingDays = '4';
inline constexpr char kBankruptcyCalendarDays = '5';
inline constexpr char kNegativationWithoutProtest = '8';
inline constexpr char kCancelAutomaticProtest = '9';

// The choice as the portfolio window lists it ("3 - Não Protestar."); the
// text itself for a character the list does not hold.
std::string protestKindName(std::string_view kind);
// Every choice of "Tipos de Protesto", in the list's order.
std::vector<std::string> protestKindChoices();

// A portfolio's choices the bank reads.
struct PortfolioChoices {
  std::string kind;            // OPCAO4, trimmed; "" when none was chosen (protest by the days)
  std::int64_t protestDays = 0;
  bool bankIssues = false;     // "Config. 4" = 1: the bank numbers and issues the slips
  bool registered = true;      // "Com Registro"
  std::string config3;         // "Config. 3", trimmed: no layout carries it
  std::string config4;         // "Config. 4", trimmed: only its 1 (bankIssues) reaches the bank
};

// A choice the bank's layout cannot carry.
struct TermsRefusal {
  std::string field;   // the portfolio's field to correct: "Dias Protesto", "Tipos de Protesto", "Config. 4"
  std::string chosen;  // "30 dias de protesto", "o tipo de protesto \"4 - ...\"", "\"Config. 4\" = 1 (...)"
  std::string said;    // the window's words for it: "30 dias não servem", "\"4 - ...\" não serve"
  std::string reason;  // why, after "mas": "o Bradesco aceita de 5 a 99 dias, ou 0 para não protestar"
  // The portfolio window's message: "Dias Protesto: 30 dias não servem: <reason>."
  std::string windowMessage() const;
  // The remittance's: "A carteira X tem <chosen>, mas <reason>: corrija o campo ... no cadastro da carteira."
  std::string remittanceMessage(const std::string& portfolio) const;
};

// What a saved choice means that the shop may not expect.
struct TermsNotice {
  std::string field;  // "Tipos de Protesto", "Com Registro", "Config. 3", "Config. 4"
  std::string text;
};

struct TermsCheck {
  std::vector<TermsRefusal> refusals;  // the first one is said; empty when the bank takes every choice
  std::vector<TermsNotice> notices;    // said when the portfolio is saved, which it still is
};

// The portfolio's choices against its bank's layout. A bank or layout the
// remittance does not write refuses nothing (the remittance says so itself).
TermsCheck checkPortfolioTerms(std::string_view bank, std::string_view layout, const PortfolioChoices& choices);

// What the file carries for one slip of a portfolio whose choices passed the check.
struct SlipTerms {
  std::string protestCode;   // FEBRABAN 240: the protest code (221); CNAB 400: the first instruction (157-158)
  int protestDays = 0;       // 0 with the no-protest code
  std::string writeOffCode;  // FEBRABAN 240: the write-off code (224), where the bank's layout carries one
  int writeOffDays = 0;      // its days, in the bank's field
};
SlipTerms slipTerms(std::string_view bank, std::string_view layout, std::string_view kind, std::int64_t days);

// The printed slip's protest instruction: "Protestar 30 dias após o
// vencimento", "Protestar 3 dias úteis após o vencimento" (also where the
// bank counts the days as working days), "Protesto falimentar ...", "Negativar
// ...", "" when the slip protests nothing.
std::string protestInstruction(std::string_view bank, std::string_view layout, std::string_view kind,
                               std::int64_t days);

// Whether the bank numbers and issues the slips of a portfolio with "Config.
// 4" = 1 in this layout (the file then says so, with the nosso número blank
// as the bank's manual asks, and the return finds the titles by the
// company's identification the file carries).
bool bankIssuesInLayout(std::string_view bank, std::string_view layout);

}  // namespace lumenar::finance::slips
