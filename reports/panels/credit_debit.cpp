/*
 * Collects the titles of several passes into credit/debit pairs in memory and then stores them in
 * the table GRAFICO. buildCreditDebit drives it: it clears the owner's old rows, places the
 * optional balance row, lets runPass place the titles of each pass through PairPlacement, and
 * writes the finished rows before one commit. The order of the passes matters, since a title can
 * only take a side that earlier rows left free. creditDebitRows then gives the statement that
 * reads the result back.
 */
#include "reports/panels/credit_debit.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::reports {
namespace {

constexpr std::size_t kScratchText = 50;  // GRAFICO.CAMPO01..07

// The value and the filled flag are separate on purpose: a title without a value is filled, so its
// texts are written, yet its side still counts as free.
struct PairSide {
  std::optional<Decimal> value;  // null: empty (never filled, or a title without value)
  std::string code, order, description;
  bool filled = false;  // an untouched side keeps its texts null
};

struct ScratchPair {
  PairSide credit, debit;
  std::int64_t party = 0;  // VL3: the last code written to the row
  std::string key;          // CAMPO04, "dd/mm/yyyy"
  Date date{};
};

// Zero counts as free, so a debit of 0.00 is replaced, texts included, by the next debit title of
// the same due date.
bool freeSide(const PairSide& s) { return !s.value || *s.value == Decimal::fromInt(0); }

// Defined by exclusion: a kind added to PassKind lands on the debit side unless it is named here.
bool debitSide(PassKind k) { return k != PassKind::Receivable && k != PassKind::ChequeReceived; }

std::string cutToColumn(const std::string& text) { return utf8Substr(text, 0, kScratchText); }

// The row's description, as the statement names each kind of title.
std::string describe(PassKind k, db::Query& q) {
  // A name containing "Diverso" stands for a collective account, so payables and the bank register
  // show NCLI instead. The search is case-sensitive and finds parts of words: "Fornecedores
  // Diversos" matches, "DIVERSOS" does not. The other kinds keep NOME as it is.
  const std::string name = q.fieldByName("NOME").asString();
  const std::string own = q.fieldByName("NCLI").asString();
  const std::string party = name.find("Diverso") != std::string::npos ? own : name;
  switch (k) {
    case PassKind::Receivable:
      return name;
    case PassKind::Payable:
      return party;
    case PassKind::ChequeReceived:
      return "Cheque rec - " + name;
    case PassKind::BankRegister:
      return "Cheque pré - " + party;
    case PassKind::PurchaseForecast:
      return "Prev.Fornecedor - " + name;
  }
  return name;
}

// Keeps the rows in order of arrival with an index by due date, so that a search looks only at
// rows of one date. The index holds positions rather than pointers because the vector may move its
// rows when it grows. For the same reason a pointer from freeRow is good only until the next add.
class PairPlacement {
 public:
  std::vector<ScratchPair> rows;

  void add(ScratchPair row) {
    // The position is taken before the row is appended, when rows.size() is still the index the
    // new row will get.
    byKey_[row.key].push_back(rows.size());
    rows.push_back(std::move(row));
  }
  // The first row of the key whose side is free; null when none.
  ScratchPair* freeRow(const std::string& key, bool debit) {
    const auto found = byKey_.find(key);
    if (found == byKey_.end()) return nullptr;
    for (std::size_t i : found->second) {
      ScratchPair& r = rows[i];
      if (freeSide(debit ? r.debit : r.credit)) return &r;
    }
    return nullptr;
  }

 private:
  std::map<std::string, std::vector<std::size_t>> byKey_;
};

// An SQL sum over no rows is null, and that is kept as an empty value rather than turned into
// zero.
std::optional<Decimal> sumOf(db::Transaction& tr, const LayoutQuery& q) {
  const db::Value v = db::selectValue(tr, q.sql, q.params);
  if (db::isNull(v)) return std::nullopt;
  return db::toDecimal(v, 2);
}

void runPass(db::Transaction& tr, const CreditDebitPass& pass, PairPlacement& placed, const CreditDebitProgress& progress) {
  db::Query q(tr, "debcre");
  q.setSql(pass.sql);
  for (const auto& [name, value] : pass.params) q.setParam(name, value);
  q.open();
  if (progress.pass) progress.pass(q.recordCount());
  const bool debit = debitSide(pass.kind);
  int n = 0;
  for (q.first(); !q.eof(); q.next()) {
    const Date due = q.fieldByName("VENCTO").asDate();
    const std::string key = toBr(due);
    // Receivables skip the search, so two of them due on the same day give two rows, whose debit
    // sides later passes can fill one after the other.
    ScratchPair* row = pass.kind == PassKind::Receivable ? nullptr : placed.freeRow(key, debit);
    if (!row) {
      ScratchPair fresh;
      fresh.key = key;
      placed.add(std::move(fresh));
      // The pointer is taken from the vector after the add, since the row was moved into it and
      // fresh no longer holds the data.
      row = &placed.rows.back();
    }
    PairSide& side = debit ? row->debit : row->credit;
    const db::Value& value = q.fieldByName("VALOR").value();
    side.value = db::isNull(value) ? std::nullopt : std::optional<Decimal>(db::toDecimal(value, 2));
    side.code = q.fieldByName("CODIGO").asString();
    side.order = q.fieldByName("PEDIDO").asString();
    side.description = cutToColumn(describe(pass.kind, q));
    side.filled = true;
    row->party = q.fieldByName("CODCLI").asInt64();
    row->key = key;
    row->date = due;
    if (progress.row) progress.row(++n);
  }
}

db::Value moneyOrNull(const std::optional<Decimal>& v) { return v ? db::Value{*v} : db::Value{}; }

// The debit texts go to the columns in mirrored order: code, order and description are campo01,
// campo02, campo03 for the credit but campo07, campo06, campo05 for the debit. A payable without a
// credit partner leaves valor1 and campo01 to campo03 null.
void writePair(db::Transaction& tr, std::int64_t user, const ScratchPair& r) {
  const auto texts = [](const PairSide& s) {
    return s.filled ? std::array<db::Value, 3>{db::Value{s.code}, db::Value{s.order}, db::Value{s.description}}
                    : std::array<db::Value, 3>{};
  };
  const auto c = texts(r.credit);
  const auto d = texts(r.debit);
  db::execute(tr,
              "insert into grafico (codigo,nusuario,valor1,campo01,campo02,campo03,valor2,campo07,campo06,campo05,"
              "vl3,campo04,data) values (gen_id(grafico,1),:vusu,:v1,:c1,:c2,:c3,:v2,:c7,:c6,:c5,:vl3,:c4,:vdata)",
              {{"vusu", user},
               {"v1", moneyOrNull(r.credit.value)},
               {"c1", c[0]},
               {"c2", c[1]},
               {"c3", c[2]},
               {"v2", moneyOrNull(r.debit.value)},
               {"c7", d[0]},
               {"c6", d[1]},
               {"c5", d[2]},
               {"vl3", r.party},
               {"c4", r.key},
               {"vdata", r.date}});
}

}  // namespace

int buildCreditDebit(db::Transaction& tr, const ScratchOwner& owner, const CreditDebitInput& in,
                     const CreditDebitProgress& progress) {
  const std::int64_t user = owner.user.value_or(0);
  db::Savepoint unit(tr);
  clearScratch(tr, owner);
  PairPlacement placed;
  // Placed before the passes so that it comes first in the search for its date. Both sides are
  // marked filled, so the captions print even when a sum is null. A period starting on 11 April of
  // a common year dates this row 1 January.
  if (in.previousBalance) {
    const BalanceStatements b = previousBalanceStatements(in);
    ScratchPair balance;
    balance.credit = {sumOf(tr, b.receivables), "0", "0", "Saldo anterior Crédito", true};
    balance.debit = {sumOf(tr, b.payables), "0", "0", "Saldo anterior Débito", true};
    balance.date = addDays(in.from, -100);
    balance.key = toBr(balance.date);
    placed.add(std::move(balance));
  }
  for (const CreditDebitPass& pass : creditDebitPasses(in)) runPass(tr, pass, placed, progress);
  for (const ScratchPair& r : placed.rows) writePair(tr, user, r);
  tr.commitRetaining();
  // The commit has already ended the savepoint, so the guard is told that nothing is left for it
  // to undo.
  unit.endedByCommit();
  return static_cast<int>(placed.rows.size());
}

// Despite its name, :vtermi takes the user's code, matched against nusuario. Rows built for an
// owner without a user are stored under 0 and must be read with 0.
ScratchSelect creditDebitRows(std::int64_t user) {
  return {"select * from grafico where grafico.nusuario=:vtermi order by grafico.data,grafico.campo03",
          {{"vtermi", user}}};
}

}  // namespace lumenar::reports
