#pragma once
// The walk's bank's own record: the slips it registered from the remittance
// files the shop sent (read as the bank reads them), what it paid on each in
// the returns it wrote, and which titles the shop's report of each return
// says a line settled. The invariants hold the database to it: what the
// bank paid is what the titles recorded from it, once; nothing settles that
// the bank did not pay; a slip the bank holds stays findable by its number.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "tests/support/books/book_check.h"

namespace lumenar::test {

// How the walk names the return's road in the book of titles settled
// without money (ShopBook::settledWithoutMoney).
inline constexpr const char* kBankReturnRoad = "retorno do banco: baixa por compensação";

// The account a remittance's header named, as the bank keeps it: the bank
// and the parts its layout carries, digits without the zeros before them.
struct BankAccount {
  std::string bank;  // "237"
  std::string agency, account, companyCode, beneficiary;
  auto operator<=>(const BankAccount&) const = default;
  std::string text() const;  // "237 agência 1234 conta 12345"
};

struct BankSlip {
  BankAccount account;
  std::string layout;       // "CNAB400", "FEBRABAN240": the remittance's
  std::string portfolio;    // the portfolio's number at the bank the records carry, digits ("" when none)
  std::string number;       // the nosso número as the bank's files carry it, without its check digit
  bool bankNumbered = false;  // the bank gave the number (the remittance asked it to)
  std::int64_t control = 0;   // the company's identification the remittance carried: the shop's title
  Date due{};
  Decimal value;
  std::string file;           // the remittance that registered it
  enum class State { Registered, WrittenOff };
  State state = State::Registered;
  Decimal paid = Decimal::fromScaled(0, 2);  // what the bank paid the shop on it
  bool told = false;          // the shop read a return of the bank confirming it
  std::vector<std::string> history;  // what happened to it at the bank, in order
  std::string describe() const;      // "237 nosso número 00000000121 (título 57)"
};

// What the shop's report said a line of a return did.
struct ReportedLine {
  std::int64_t title = 0;                 // the title it settled
  std::optional<std::int64_t> other;      // the difference or the rest it added
};

// What the bank owes the shop word of in its next return for the account:
// an entry confirmed or refused, an instruction done or refused.
struct BankNotice {
  enum class Kind { Confirmed, Refused, WriteOffAsked, DueDateAsked, ProtestAsked, OtherAsked };
  Kind kind = Kind::Confirmed;
  std::optional<std::size_t> slip;  // none: a record naming no slip the bank holds
  BankAccount account;
  std::string number;               // as the record named it
  std::string why;                  // the bank's reason, for a refusal
};

// A return the bank wrote, as handed to the shop: which slip each line is of.
struct BankReturnFile {
  std::string name, bytes;
  std::string bank, layout;                       // "237", "CNAB 400"
  std::map<int, std::size_t> lineSlip;            // line number -> slip
  std::map<int, std::string> strangerLines;       // line -> why it is of no slip of the shop
  std::vector<std::size_t> paid;                  // the slips its lines paid
  std::string said;                               // the bank's words for it, for the step's record
};

struct BankBook {
  std::vector<BankSlip> slips;
  std::vector<BankNotice> notices;
  // The bank's own numbers of the slips it numbers, per account: the last given.
  std::map<BankAccount, std::int64_t> numbered;
  std::optional<BankReturnFile> lastReturn;
  bool lastReturnRead = false;  // the shop read it without refusing it whole
  // The remittance files the bank read, by name, with the bytes it read
  // (a file written again under its name is read again).
  std::map<std::string, std::string> remittancesRead;
  // What the bank found wrong reading a remittance file (widths, counts,
  // fields): each names the file and the record.
  std::vector<std::string> remittanceProblems;
  // Each title a report said a line settled or added, with the slip the
  // bank wrote that line for.
  std::map<std::int64_t, std::size_t> titleSlip;
  // Titles settled by a line that was no payment of a slip of the shop (a
  // file of another account, a number the bank never gave the shop).
  std::map<std::int64_t, std::string> settledByStrangers;
  // The slips the return the shop read in this step (and did not refuse
  // whole) paid; the keeper empties it after the step that read it.
  std::vector<std::size_t> paidInLastRead;
  bool readThisStep = false;
  // The titles the shop's report of the last return it read says its lines
  // of the shop's slips settled (not the differences or rests they added).
  std::vector<std::int64_t> settledInLastRead;
  std::vector<std::int64_t> addedToInLastRead;  // those of them whose line added a difference or a rest
  // The sale each surplus title a return added was booked to (its PEDIDO then).
  std::map<std::int64_t, std::int64_t> surplusSale;

  // The slip of the account with that number, if the bank holds one.
  BankSlip* slip(const BankAccount& account, const std::string& number);
};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> bankBookChecks();

}  // namespace lumenar::test
