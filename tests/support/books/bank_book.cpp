#include "tests/support/books/bank_book.h"

#include <set>

#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
// Named, as the library is built in one unit with the other books and checks.
namespace bank_checks {
namespace {

std::string br(const Decimal& d) { return d.rescaled(2).formatBr(2); }

// A number's digits without the zeros before them.
std::string value(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

// A title as the invariants read it, with the portfolio it stands in.
struct TitleRow {
  std::int64_t codigo = 0;
  Decimal valor;
  bool settled = false, atDesk = false;
  std::string nossoNumero, bankNumber;
  BankAccount account;  // of its portfolio
  std::string portfolio;
};

std::map<std::int64_t, TitleRow> titleRows(db::Transaction& tr) {
  std::map<std::int64_t, TitleRow> out;
  db::Query q(tr, "bank-book");
  q.setSql(
      "select t.codigo, t.valor, iif(t.baixa > '1900-01-01', 1, 0) quitado, coalesce(t.codcaixa, 0) codcaixa, "
      "t.nossonumero, t.nossonumbanco, b.codantes, c.agencia, c.conta, c.cvt, c.cedente, c.carteira "
      "from contarec t left join carteira c on c.codigo=t.cartbanco left join banco b on b.codigo=c.banco");
  for (q.open(); !q.eof(); q.next()) {
    TitleRow r;
    r.codigo = q.fieldByName("CODIGO").asInt64();
    r.valor = q.fieldByName("VALOR").isNull() ? Decimal::fromScaled(0, 2) : q.fieldByName("VALOR").asDecimal();
    r.settled = q.fieldByName("QUITADO").asInt64() == 1;
    r.atDesk = q.fieldByName("CODCAIXA").asInt64() != 0;
    r.nossoNumero = q.fieldByName("NOSSONUMERO").asString();
    r.bankNumber = q.fieldByName("NOSSONUMBANCO").asString();
    const std::string cedente = q.fieldByName("CEDENTE").asString();
    r.account = {value(q.fieldByName("CODANTES").asString()).empty() ? std::string()
                                                                       : q.fieldByName("CODANTES").asString(),
                 value(q.fieldByName("AGENCIA").asString().substr(0, q.fieldByName("AGENCIA").asString().find('-'))),
                 value(q.fieldByName("CONTA").asString().substr(0, q.fieldByName("CONTA").asString().find('-'))),
                 value(q.fieldByName("CVT").asString()), value(cedente.substr(0, cedente.find('/')))};
    r.portfolio = value(q.fieldByName("CARTEIRA").asString());
    out.emplace(r.codigo, std::move(r));
  }
  return out;
}

// What the book and the tables say of each slip: the titles of it (the one
// its remittance named and those the shop's reports tied to its lines) and
// what the shop booked from the bank on it.
struct SlipTitles {
  std::vector<const TitleRow*> titles;
  Decimal booked = Decimal::fromScaled(0, 2);
  std::string bookedFrom;  // "57 (60,00), 1008 (40,00)"
};

std::vector<SlipTitles> slipTitles(const std::map<std::int64_t, TitleRow>& rows, const ShopBook& book) {
  const BankBook& bank = book.bankRecord;
  std::vector<SlipTitles> out(bank.slips.size());
  std::vector<std::set<std::int64_t>> titles(bank.slips.size());
  for (std::size_t i = 0; i < bank.slips.size(); ++i) titles[i].insert(bank.slips[i].control);
  for (const auto& [title, slip] : bank.titleSlip) titles[slip].insert(title);
  for (std::size_t i = 0; i < titles.size(); ++i)
    for (std::int64_t t : titles[i]) {
      const auto row = rows.find(t);
      if (row == rows.end()) continue;
      out[i].titles.push_back(&row->second);
      const auto road = book.settledWithoutMoney.find({'R', t});
      // A title whose money the cash desk took was compensated by the return, not paid by it.
      if (!row->second.settled || row->second.atDesk || road == book.settledWithoutMoney.end() ||
          road->second != kBankReturnRoad ||
          bank.titleSlip.find(t) == bank.titleSlip.end() || bank.titleSlip.at(t) != i)
        continue;
      out[i].booked += row->second.valor.rescaled(2);
      out[i].bookedFrom += (out[i].bookedFrom.empty() ? "" : ", ") + std::to_string(t) + " (" + br(row->second.valor) + ")";
    }
  return out;
}

void remittancesRead(db::Transaction&, const ShopBook& book, std::vector<std::string>& out) {
  for (const std::string& p : book.bankRecord.remittanceProblems) out.push_back(p);
}

void paidOnce(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const BankBook& bank = book.bankRecord;
  if (bank.slips.empty() && bank.titleSlip.empty()) return;
  const std::map<std::int64_t, TitleRow> rows = titleRows(tr);
  const std::vector<SlipTitles> slips = slipTitles(rows, book);
  for (std::size_t i = 0; i < slips.size(); ++i)
    if (slips[i].booked > bank.slips[i].paid)
      out.push_back("o banco pagou " + br(bank.slips[i].paid) + " no boleto " + bank.slips[i].describe() +
                    " e os títulos baixados pelo retorno registram " + br(slips[i].booked) + ": " +
                    slips[i].bookedFrom);
}

void nothingUnpaidSettles(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const BankBook& bank = book.bankRecord;
  const std::map<std::int64_t, TitleRow> rows = titleRows(tr);
  for (const auto& [title, why] : bank.settledByStrangers) {
    const auto row = rows.find(title);
    if (row != rows.end() && row->second.settled) out.push_back("título " + std::to_string(title) + " baixado por " + why);
  }
  for (const auto& [ref, road] : book.settledWithoutMoney) {
    if (road != kBankReturnRoad || bank.titleSlip.contains(ref.code) || bank.settledByStrangers.contains(ref.code))
      continue;
    const auto row = rows.find(ref.code);
    if (row != rows.end() && row->second.settled)
      out.push_back("título " + std::to_string(ref.code) + " baixado por um retorno sem que o relatório dele diga "
                    "por qual linha de qual boleto do banco");
  }
}

void paidLinesBooked(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const BankBook& bank = book.bankRecord;
  if (bank.paidInLastRead.empty()) return;
  const std::map<std::int64_t, TitleRow> rows = titleRows(tr);
  const std::vector<SlipTitles> slips = slipTitles(rows, book);
  for (std::size_t i : bank.paidInLastRead) {
    if (!(slips[i].booked < bank.slips[i].paid)) continue;
    for (const TitleRow* t : slips[i].titles)
      if (!t->settled && !t->atDesk) {
        out.push_back("o banco pagou " + br(bank.slips[i].paid) + " no boleto " + bank.slips[i].describe() +
                      ", o retorno foi lido e os títulos baixados por ele registram " + br(slips[i].booked) +
                      (slips[i].bookedFrom.empty() ? "" : " (" + slips[i].bookedFrom + ")") + "; o título " +
                      std::to_string(t->codigo) + " dele continua em aberto");
        break;
      }
  }
}

// Whether the title stands where the bank holds the slip: a portfolio of the
// slip's bank and account (and its portfolio number, where the records carry
// one), under the number the bank knows (the program's, or the bank's own).
std::string whyNotFound(const TitleRow& t, const BankSlip& s) {
  const BankAccount& a = t.account;
  const auto differs = [](const std::string& mine, const std::string& bank) {
    return !mine.empty() && !bank.empty() && mine != bank;
  };
  if (a.bank != s.account.bank) return "a carteira dele é do banco \"" + a.bank + "\"";
  if (differs(a.agency, s.account.agency) || differs(a.account, s.account.account) ||
      differs(a.companyCode, s.account.companyCode) || differs(a.beneficiary, s.account.beneficiary))
    return "a carteira dele é da conta " + a.text();
  if (differs(t.portfolio, s.portfolio)) return "a carteira dele é a " + t.portfolio + " no banco";
  const std::string number = value(s.number), own = value(t.nossoNumero), given = value(t.bankNumber);
  if (given == number || (!own.empty() && number.size() >= own.size() &&
                          number.compare(number.size() - own.size(), own.size(), own) == 0))
    return {};
  return "ele tem o nosso número \"" + t.nossoNumero + "\"" + (t.bankNumber.empty() ? "" : " e o do banco \"" + t.bankNumber + "\"");
}

void registeredFindable(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const BankBook& bank = book.bankRecord;
  if (bank.slips.empty()) return;
  const std::map<std::int64_t, TitleRow> rows = titleRows(tr);
  const std::vector<SlipTitles> slips = slipTitles(rows, book);
  for (std::size_t i = 0; i < slips.size(); ++i) {
    const BankSlip& s = bank.slips[i];
    if (!s.told || s.state != BankSlip::State::Registered || !(s.paid < s.value)) continue;
    std::string why;
    bool open = false;
    for (const TitleRow* t : slips[i].titles) {
      if (t->settled) continue;
      open = true;
      const std::string w = whyNotFound(*t, s);
      if (w.empty()) {
        why.clear();
        break;
      }
      why += (why.empty() ? "" : "; ") + ("título " + std::to_string(t->codigo) + ": " + w);
    }
    if (open && !why.empty())
      out.push_back("o banco tem registrado o boleto " + s.describe() + " na conta " + s.account.text() +
                    (s.portfolio.empty() ? "" : ", carteira " + s.portfolio) + ", e nenhum título em aberto dele é "
                    "achado por esse número: " + why);
  }
}

}  // namespace
}  // namespace bank_checks

std::string BankAccount::text() const {
  std::string out = bank;
  if (!agency.empty()) out += " agência " + agency;
  if (!account.empty()) out += " conta " + account;
  if (!companyCode.empty()) out += " código " + companyCode;
  if (!beneficiary.empty()) out += " beneficiário " + beneficiary;
  return out;
}

std::string BankSlip::describe() const {
  return account.bank + " nosso número " + number + " (título " + std::to_string(control) + ")";
}

BankSlip* BankBook::slip(const BankAccount& account, const std::string& number) {
  const std::string v = bank_checks::value(number);
  for (BankSlip& s : slips)
    if (s.account == account && !v.empty() && bank_checks::value(s.number) == v) return &s;
  return nullptr;
}

std::vector<InvariantCheck> bankBookChecks() {
  return {
      {{"o banco lê as remessas", "every remittance file the shop wrote is read by the bank's own reader of its manual: "
                                  "records of the layout's width, counts and sums of the trailers, fields it needs",
        "the remittance files (c:\\boleto)"},
       bank_checks::remittancesRead},
      {{"o que o banco pagou, uma vez", "the titles a return settled (and their differences) record no more than "
                                        "what the bank paid on each slip",
        "CONTAREC.VALOR, BAIXA; the bank's book and the returns' reports"},
       bank_checks::paidOnce},
      {{"nada baixa sem o banco pagar", "a title a return settled was settled by a line the bank wrote paying a "
                                        "slip of the shop",
        "CONTAREC.BAIXA; the bank's book and the returns' reports"},
       bank_checks::nothingUnpaidSettles},
      {{"o retorno lido é lançado", "after a return is read, what the bank paid on each slip in it is recorded "
                                    "while a title of that slip stays open",
        "CONTAREC.VALOR, BAIXA, CODCAIXA; the bank's book"},
       bank_checks::paidLinesBooked},
      {{"o banco acha o título", "an open title of a slip the bank holds registered (and the shop was told so) stands "
                                 "in a portfolio of the slip's bank and account under the number the bank knows",
        "CONTAREC.NOSSONUMERO, NOSSONUMBANCO, CARTBANCO; CARTEIRA.AGENCIA, CONTA, CVT, CEDENTE, CARTEIRA; BANCO.CODANTES"},
       bank_checks::registeredFindable},
  };
}

}  // namespace lumenar::test
