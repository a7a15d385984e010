/*
 * Checks a shop's database against rules that must hold across tables, and against a ShopBook
 * recording what was done through the screens. checkShop runs each entry of the table from
 * entries() in order, handing it the transaction, the book and an empty message list, and a check
 * that appends nothing has passed. The checks read rows through eachRow and build on the same
 * public readers that callers can use to fill or inspect the book (titleMoney, liveDocuments,
 * snapshotSale, commissionPaid), so both sides of a comparison are computed alike. The SQL written
 * here only selects. The book has to be kept up to date before checkShop runs, because several
 * checks compare the tables with it to the cent.
 */
#include "tests/support/shop_invariants.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <sstream>

#include "core/funcoes/stock_balance_preview.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::test {
namespace {

// Zero and one cent at two decimals, the scale money() gives to amounts read from rows. kCent is
// the rounding slack in the interest and whole-value limits.
const Decimal kZero = Decimal::fromScaled(0, 2);
const Decimal kCent = Decimal::fromScaled(1, 2);

// Rows of a query, one callback per row.
void eachRow(db::Transaction& tr, const std::string& sql, const std::function<void(db::Query&)>& row,
             const db::NamedValues& params = {}) {
  // Parameters are bound after the SQL is set and before the query opens. The loop tests for the
  // end before the first callback, so an empty result calls nothing, and a check whose query finds
  // no rows reports nothing.
  db::Query q(tr, "invariant");
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  for (q.open(); !q.eof(); q.next()) row(q);
}

// A null code reads as 0, which the queries here mostly treat as "no link". Where null has its own
// meaning, as for AMBNOTA, VENCTO or QTDE, callers test the field itself.
std::int64_t code(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? 0 : q.fieldByName(column).asInt64();
}
// A null amount counts as zero, and the others are brought to two decimals, so that sums and
// comparisons in the checks work on whole cents.
Decimal money(db::Query& q, const char* column) {
  return q.fieldByName(column).isNull() ? kZero : q.fieldByName(column).asDecimal().rescaled(2);
}
std::string text(db::Query& q, const char* column) { return q.fieldByName(column).asString(); }

// For message text only: comparisons are made on the Decimal values, never on this formatted form.
std::string br(const Decimal& d) { return d.rescaled(2).formatBr(2); }

// A settlement date after 01/01/1900: a settled title (earlier ones are the
// empty dates of old rows, which every road reads as open).
constexpr const char* kSettled = "(%s.baixa is not null and %s.baixa > '1900-01-01')";
// Puts the alias in place of each %s until none is left, so "t" gives (t.baixa is not null and
// t.baixa > '1900-01-01'). The alias becomes part of the SQL text, so pass a literal. titleRows
// and settledTitles share this test and so agree on which titles are settled.
std::string settledSql(const std::string& alias) {
  std::string s = kSettled;
  for (std::size_t at; (at = s.find("%s")) != std::string::npos;) s.replace(at, 2, alias);
  return s;
}

using Check = InvariantFn;
using Entry = InvariantCheck;

// ---- Money ---------------------------------------------------------------

void sharesAddUp(db::Transaction& tr, const ShopBook&, std::vector<std::string>& out) {
  // The inner join leaves out entries without shares; those are handled by entriesNameASide. The
  // smallest and largest side of an entry's shares differ exactly when both sides occur, which
  // spares a second query.
  eachRow(tr,
          "select c.codigo, min(s.lado) lado1, max(s.lado) lado2, sum(s.valor) partes, coalesce(c.credito, 0) credito, "
          "coalesce(c.debito, 0) debito from caixa c join caixatitulo s on s.caixa=c.codigo group by c.codigo, "
          "c.credito, c.debito",
          [&](db::Query& q) {
            const std::string l1 = text(q, "LADO1"), l2 = text(q, "LADO2");
            // On the title's side a receipt is a credit and a payment a
            // debit; the other column is their reversal, which records its
            // share as well.
            const char* own = l1 == "R" ? "CREDITO" : "DEBITO";
            const char* other = l1 == "R" ? "DEBITO" : "CREDITO";
            // An entry with nothing in its own column is taken as a reversal and measured by the
            // other one. Shares of side R on an entry with credit 0.00 and debit 50.00 must
            // therefore add up to 50.00.
            const Decimal amount = money(q, own).isZero() ? money(q, other) : money(q, own);
            // Mixed sides are tested first because the amount was picked by the smallest side
            // alone and says nothing about an entry that has both.
            if (l1 != l2)
              out.push_back("cash entry " + std::to_string(code(q, "CODIGO")) +
                            " has shares of receivables and of payables");
            else if (money(q, "PARTES") != amount)
              out.push_back("cash entry " + std::to_string(code(q, "CODIGO")) + " of " + br(amount) +
                            ": its shares add up to " + br(money(q, "PARTES")));
          });
}

// Reads each share with a count of the entries bearing its code, and reports those where the count
// is 0. The description is built before the test, and a share with an empty side gets '?', which
// describe() words as a plain "title".
void sharesNameEntries(db::Transaction& tr, const ShopBook&, std::vector<std::string>& out) {
  eachRow(tr,
          "select s.caixa, s.lado, s.titulo, s.valor, (select count(*) from caixa c where c.codigo=s.caixa) entradas "
          "from caixatitulo s",
          [&](db::Query& q) {
            const std::string share = "the share of " + br(money(q, "VALOR")) + " of cash entry " +
                                      std::to_string(code(q, "CAIXA")) + " for " +
                                      describe({text(q, "LADO").empty() ? '?' : text(q, "LADO")[0], code(q, "TITULO")});
            // A share of a title that is gone stays as its entry was handled
            // when its money came back in an opposite entry ("a title's
            // money" holds that): the entry itself never goes alone.
            if (code(q, "ENTRADAS") == 0) out.push_back(share + ": the entry is gone");
          });
}

// The SQL does the whole selection: each row it returns is a movement with a non-zero PEDIDO that
// matches no payable, so the callback reports without testing further.
void movementsNamePayables(db::Transaction& tr, const ShopBook&, std::vector<std::string>& out) {
  eachRow(tr,
          "select b.codigo, b.pedido, b.cheque, coalesce(b.valordeb, 0) valordeb from bancario b where "
          "coalesce(b.pedido, 0) <> 0 and not exists (select 1 from contapag p where p.codigo=b.pedido)",
          [&](db::Query& q) {
            out.push_back("bank movement " + std::to_string(code(q, "CODIGO")) + " (cheque " +
                          std::to_string(code(q, "CHEQUE")) + ", " + br(money(q, "VALORDEB")) + ") pays payable " +
                          std::to_string(code(q, "PEDIDO")) + ", which is gone");
          });
}

// An entry without shares holds a title's code but not whether that title is a receivable or a
// payable. The book's entrySide has to supply it. titleMoney leaves out entries with no known
// side, so this check is what makes them visible.
void entriesNameASide(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  eachRow(tr,
          "select c.codigo, c.registro, coalesce(c.credito, 0) credito, coalesce(c.debito, 0) debito from caixa c where "
          "coalesce(c.registro, 0) <> 0 and not exists (select 1 from caixatitulo s where s.caixa=c.codigo)",
          [&](db::Query& q) {
            const std::int64_t entry = code(q, "CODIGO");
            const auto side = book.entrySide.find(entry);
            const std::string what = "cash entry " + std::to_string(entry) + " (" + br(money(q, "CREDITO")) + " in, " +
                                     br(money(q, "DEBITO")) + " out)";
            // One that names a title that is gone is held by "a title's
            // money": its money must have come back.
            if (side == book.entrySide.end())
              out.push_back(what + " names title " + std::to_string(code(q, "REGISTRO")) +
                            " and neither its shares nor the road that wrote it say whose");
          });
}

// What titleMoneyRules needs to know of one receivable or payable, with amounts at two decimals.
struct TitleRow {
  // The discount is kept without its sign. The interest is the most that may be added to the
  // value, not an amount charged, and it is zero for payables until a larger grant from the book
  // replaces it.
  Decimal valor, desconto, interest;
  // heldBySomeone is true when CODCAIXA is neither null nor 0. An open title may hold cash only
  // when it is set.
  bool settled = false, heldBySomeone = false;
};

// Interest the cash desk may have charged a receivable up to today: the
// company's monthly rate over 30 days for each day past the due date,
// rounded up to the cent.
Decimal interestAllowed(const Decimal& valor, const Decimal& rate, std::optional<Date> vencto) {
  // Without a due date no lateness can be counted, so nothing may be added, not even the cent of
  // slack.
  if (!vencto) return kZero;
  // A title not yet due would give a negative count of days; it is held at 0, which leaves an
  // allowance of one cent.
  const int days = std::max(0, daysBetween(*vencto, today()));
  // The divisor 3000 is 30 days times 100 for the percentage. A value of 100.00 at 3.00 a month,
  // 10 days late, gives 100 * 3 * 10 / 3000 = 1.00, and the added cent makes the limit 1.01. The
  // value is taken without its sign, so a negative title gets the same allowance.
  const Decimal owed = (valor.abs() * rate * Decimal::fromInt(days)).divide(Decimal::fromInt(3000), 2, Decimal::Rounding::HalfUp);
  return owed + kCent;
}

// Reads both title tables into one map. The key carries the side because a receivable and a
// payable may have the same code.
std::map<TitleRef, TitleRow> titleRows(db::Transaction& tr) {
  std::map<TitleRef, TitleRow> rows;
  // One reader serves both tables, so the two selects must return the same column names; the
  // payables' select supplies a constant 0 as JUROS for that reason.
  const auto read = [&](char side, const std::string& sql) {
    eachRow(tr, sql, [&](db::Query& q) {
      TitleRow& r = rows[{side, code(q, "CODIGO")}];
      r.valor = money(q, "VALOR");
      r.desconto = money(q, "DESCONTO").abs();
      r.settled = code(q, "BAIXADO") != 0;
      r.heldBySomeone = code(q, "CODCAIXA") != 0;
      std::optional<Date> vencto;
      if (!q.fieldByName("VENCTO").isNull()) vencto = q.fieldByName("VENCTO").asDate();
      // Only receivables get an allowance. A payable that holds more than its value is reported
      // unless the book grants it more.
      r.interest = side == 'R' ? interestAllowed(r.valor, money(q, "JUROS"), vencto) : kZero;
    });
  };
  // The desk charges the login company's rate on every title it receives:
  // the highest of the companies' rates bounds it.
  read('R', "select t.codigo, t.valor, t.desconto, t.codcaixa, t.vencto, iif(" + settledSql("t") +
                ", 1, 0) baixado, (select coalesce(max(juros), 0) from empresa) juros from contarec t");
  // The same settled test as for receivables, so that both sides treat the old empty dates alike.
  read('P', "select t.codigo, t.valor, t.desconto, t.codcaixa, t.vencto, iif(" + settledSql("t") +
                ", 1, 0) baixado, 0 juros from contapag t");
  return rows;
}

// Whether `paid` is the title's whole value: its value, give or take the
// interest the desk may add and the discount the title records.
bool wholeValue(const TitleRow& r, const Decimal& paid) {
  // A title of 100.00 with a discount of 5.00 and an allowance of 1.01 counts as whole from 94.99
  // to 101.01. The cent below absorbs rounding of the discount; the one above is already inside
  // the allowance.
  const Decimal low = r.valor.abs() - r.desconto - kCent, high = r.valor.abs() + r.interest;
  // For a title of negative value the money runs the other way, so -100.00 held for a title of
  // -100.00 is compared as 100.00.
  const Decimal got = r.valor < kZero ? -paid : paid;
  return got >= low && got <= high;
}

// Compares the money recorded for each title with its value and state, in two passes: first the
// titles that exist, then money recorded for titles that no longer do. One title can give two
// messages, since the general limits are tested apart from the rules for settled and open titles.
void titleMoneyRules(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const std::map<TitleRef, TitleMoney> held = titleMoney(tr, book);
  std::map<TitleRef, TitleRow> rows = titleRows(tr);
  // Uses the larger of today's allowance and the one the book has kept. A due date moved later or
  // a rate lowered after the title was received would otherwise turn interest rightly charged into
  // an excess.
  for (auto& [title, row] : rows)
    if (const auto granted = book.interestGranted.find(title); granted != book.interestGranted.end())
      row.interest = std::max(row.interest, granted->second);
  for (const auto& [title, row] : rows) {
    const auto found = held.find(title);
    // A title for which nothing is recorded has no entry in the map and is judged as holding
    // nothing. This is how settled titles without money are found.
    const TitleMoney money = found == held.end() ? TitleMoney{} : found->second;
    const Decimal paid = money.total();
    // Flips the sign for negative titles so that the limits below read the same for both kinds.
    // The messages still print the recorded amount with its own sign.
    const Decimal got = row.valor < kZero ? -paid : paid, value = row.valor.abs();
    const std::string what = describe(title) + " of " + br(row.valor);
    const std::string holds = " holds " + br(paid) + (money.bank.isZero() ? "" : " (" + br(money.bank) + " by the bank)");
    if (got > value + row.interest)
      out.push_back(what + holds + ", more than its value");
    else if (got < kZero)
      out.push_back(what + holds + ": more was given back than it took");
    // A settled title must hold its whole value. Exempt are a title worth zero that holds nothing,
    // and one the book lists as settled by a road that moves no money.
    if (row.settled) {
      if (paid.isZero() && !value.isZero() && !book.settledWithoutMoney.contains(title))
        out.push_back(what + " is settled with no money recorded, by no road that settles without money");
      else if (!paid.isZero() && !wholeValue(row, paid) && !book.settledWithoutMoney.contains(title))
        out.push_back(what + " is settled and" + holds);
    } else if (!money.cash.isZero()) {
      // Open with money through the cash: received or paid at a desk into a
      // portfolio that settles later (the whole value, naming who took it),
      // or a payable's rest paid so after its cheques.
      const bool awaiting = row.heldBySomeone && (wholeValue(row, paid) || (title.side == 'P' && got <= value));
      // The message tells the two causes apart: somebody is named but the amount does not fit, or
      // nobody is named, in which case even the exact value is reported.
      if (!awaiting)
        out.push_back(what + " is open and" + holds +
                      (row.heldBySomeone ? " (not its value)" : ", naming nobody who took it"));
    }
    // Open with bank movements alone: cheques paying it, in part or whole, until the bank clears them.
  }
  // Second pass, over money whose title has no row. Titles that exist were judged above, and
  // amounts that cancel out to zero leave nothing to explain. What remains must be in the book's
  // archive with exactly this amount.
  for (const auto& [title, money] : held) {
    if (rows.contains(title) || money.total().isZero()) continue;
    const auto archived = book.archived.find(title);
    if (archived == book.archived.end())
      out.push_back(describe(title) + " is gone and its " + br(money.total()) + " stays recorded for it");
    else if (money.total() != archived->second.money)
      out.push_back(describe(title) + ", removed settled by " + archived->second.road + " holding " +
                    br(archived->second.money) + ", now holds " + br(money.total()));
  }
}

// Compares the totals of both books with those kept in the ShopBook. The difference is table minus
// book: 120.00 in the table against 100.00 handed over shows 20.00, so a positive figure means the
// table holds too much.
void booksEqualScreens(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const Decimal cash = cashBook(tr), bank = bankBook(tr);
  if (cash != book.cash)
    out.push_back("the cash book holds " + br(cash) + " where the screens handed over " + br(book.cash) +
                  " (difference " + br(cash - book.cash) + ")");
  if (bank != book.bank)
    out.push_back("the bank book's cleared movements hold " + br(bank) + " where the screens cleared " +
                  br(book.bank) + " (difference " + br(bank - book.bank) + ")");
}

// ---- Fiscal documents ----------------------------------------------------

constexpr const char* kLiveNfe =
    "select n.codigo, n.nota, n.chave, n.cfop, c.pedido from notas n join contarec c on c.chavenfe=n.chave where "
    "coalesce(n.cancelada, '') not in ('S', 'X') and char_length(trim(n.chave))=44 and coalesce(n.protocolo, '') "
    "not starting with 'DENEGADA ' group by n.codigo, n.nota, n.chave, n.cfop, c.pedido";
// Orders 0 and 1 are left out, and "distinct" folds the several titles of one sale into one row
// per coupon. The NF-e query above does the same with its grouping, giving one row for each pair
// of invoice and sale, so instalments are not counted as extra documents.
constexpr const char* kLiveCoupon =
    "select distinct pedido, cupom, coalesce(chavesat, '') chavesat from contarec where coalesce(cupom, 0) <> 0 and "
    "pedido > 1";

// Gathers the live documents of each sale from both queries and reports a sale with more than one,
// except for one NF-e beside one coupon where the NF-e refers to it.
void oneDocumentPerSale(db::Transaction& tr, const ShopBook&, std::vector<std::string>& out) {
  std::map<std::int64_t, std::vector<std::string>> nfe, coupons;
  std::map<std::int64_t, bool> referencesCoupon;
  eachRow(tr, kLiveNfe, [&](db::Query& q) {
    nfe[code(q, "PEDIDO")].push_back("NF-e " + std::to_string(code(q, "NOTA")) + " (" + text(q, "CHAVE") + ")");
    const std::string cfop = text(q, "CFOP");
    // The code is looked for anywhere in the text. A later invoice of the same sale overwrites the
    // flag, which does not change the outcome: two invoices are reported whatever it says.
    referencesCoupon[code(q, "PEDIDO")] = cfop.find("5929") != std::string::npos || cfop.find("6929") != std::string::npos;
  });
  eachRow(tr, kLiveCoupon, [&](db::Query& q) {
    coupons[code(q, "PEDIDO")].push_back("CF-e " + std::to_string(code(q, "CUPOM")));
  });
  // A set, since a sale with both kinds of document is in both maps and must be judged once.
  std::set<std::int64_t> sales;
  for (const auto& [p, _] : nfe) sales.insert(p);
  for (const auto& [p, _] : coupons) sales.insert(p);
  for (std::int64_t p : sales) {
    // Titles of no sale (order 0) are each their own: one column holds one key.
    if (p == 0) continue;
    const std::size_t n = nfe[p].size(), c = coupons[p].size();
    // One invoice with CFOP 5929 and one coupon pass. The same pair with another CFOP is reported
    // as two documents, and so are two coupons even when an invoice refers to a coupon.
    if (n <= 1 && c <= 1 && (n + c <= 1 || referencesCoupon[p])) continue;
    std::string docs;
    for (const auto& d : nfe[p]) docs += (docs.empty() ? "" : ", ") + d;
    for (const auto& d : coupons[p]) docs += (docs.empty() ? "" : ", ") + d;
    out.push_back("sale " + std::to_string(p) + " has " + std::to_string(n + c) + " live fiscal documents: " + docs);
  }
}

// For each sale the book holds as live, takes a new snapshot and compares it with the one stored.
// A sale is compared only while all the documents of its old snapshot are still live; losing one
// of them is enough to skip it.
void liveSalesUnchanged(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  // A document cancelled by this step no longer holds its sale (the titles
  // of no sale that carried its key lose it with the cancellation). One
  // still live anywhere does, even when its rows moved to another sale.
  const auto documents = [](const std::string& joined) {
    // Splits the text that liveDocuments joins, so "NF-e 12 (key) + CF-e 7" becomes two names.
    // After the last one the end is the length of the text, and adding the 3 characters of the
    // separator takes the position past it and ends the loop. The separator here and in
    // liveDocuments must stay the same.
    std::set<std::string> out;
    for (std::size_t at = 0; at <= joined.size();) {
      const std::size_t end = std::min(joined.find(" + ", at), joined.size());
      out.insert(joined.substr(at, end - at));
      at = end + 3;
    }
    return out;
  };
  // Gathers the live names over all sales and not per sale, so that a document whose rows moved to
  // another sale still counts as live for the old one.
  std::set<std::string> live;
  for (const auto& [_, joined] : liveDocuments(tr)) live.merge(documents(joined));
  for (const auto& [pedido, was] : book.liveSales) {
    const std::set<std::string> held = documents(was.document);
    // std::includes needs both ranges sorted, which std::set ensures. Names are compared as whole
    // text, so their wording must match what was stored in the book.
    if (!std::includes(live.begin(), live.end(), held.begin(), held.end())) continue;
    // Uses the stored document text and not today's, because for order 0 the keys in that text
    // decide which titles belong to the snapshot.
    const SaleSnapshot now = snapshotSale(tr, pedido, was.document);
    const std::string sale = "sale " + std::to_string(pedido) + " of " + was.document;
    for (const auto& [line, what] : was.lines) {
      const auto found = now.lines.find(line);
      if (found == now.lines.end())
        out.push_back(sale + ": line " + std::to_string(line) + " (" + what + ") is gone from the sale");
      else if (found->second != what)
        out.push_back(sale + ": line " + std::to_string(line) + " was " + what + ", is " + found->second);
    }
    // The reverse look: lines in the new snapshot that the old one does not have. The loop above
    // finds only lines that are lost or changed.
    for (const auto& [line, what] : now.lines)
      if (!was.lines.contains(line))
        out.push_back(sale + ": line " + std::to_string(line) + " (" + what + ") joined the sale");
    for (const auto& [title, value] : was.titles)
      if (!now.titles.contains(title))
        out.push_back(sale + ": title " + std::to_string(title) + " of " + br(value) + " is gone from the sale");
    // Titles are matched by code above, and their values through the sum. A title added, or one
    // given another value, shows up here when the total moves.
    if (now.titlesTotal != was.titlesTotal)
      out.push_back(sale + ": its titles add up to " + br(now.titlesTotal) + ", the document says " +
                    br(was.titlesTotal));
  }
}

void nfeEnvironmentOnItsRows(db::Transaction& tr, const ShopBook&, std::vector<std::string>& out) {
  eachRow(tr,
          "select c.codigo, c.chavenfe, coalesce(c.tpambnota, '1') amb, (select first 1 coalesce(nullif(trim(n.tpamb), "
          "''), '1') from notas n where n.chave=c.chavenfe) ambnota from contarec c where char_length(trim(c.chavenfe))=44",
          [&](db::Query& q) {
            // The subquery turns a blank environment into '1', so null can only mean that no
            // invoice has this key. That case comes first because there is no environment to
            // compare with.
            if (q.fieldByName("AMBNOTA").isNull())
              out.push_back("title " + std::to_string(code(q, "CODIGO")) + " carries NF-e key " + text(q, "CHAVENFE") +
                            ", which no invoice has");
            else if (text(q, "AMB") != text(q, "AMBNOTA"))
              out.push_back("title " + std::to_string(code(q, "CODIGO")) + " carries environment " + text(q, "AMB") +
                            " of its NF-e " + text(q, "CHAVENFE") + ", issued in " + text(q, "AMBNOTA"));
          });
  // The second query finds lines through the sale's titles, matching invoice number and company as
  // well as key. A sale with several titles would return each line several times, hence
  // "distinct". Cancelled invoices are left out, and both sides read a missing environment as '1'.
  eachRow(tr,
          "select distinct i.codigo, i.nota, coalesce(i.tpambnota, '1') amb, coalesce(nullif(trim(n.tpamb), ''), '1') "
          "ambnota, n.chave from itenspedido i join contarec c on c.pedido=i.pedido and c.empresa=i.empresa join notas n "
          "on n.chave=c.chavenfe and n.nota=i.nota and n.empresa=i.empresa where coalesce(n.cancelada, '') not in "
          "('S', 'X') and char_length(trim(c.chavenfe))=44 and coalesce(i.tpambnota, '1') <> coalesce(nullif(trim(n.tpamb), "
          "''), '1')",
          [&](db::Query& q) {
            out.push_back("sale line " + std::to_string(code(q, "CODIGO")) + " of NF-e " +
                          std::to_string(code(q, "NOTA")) + " (" + text(q, "CHAVE") + ") carries environment " +
                          text(q, "AMB") + ", the NF-e's is " + text(q, "AMBNOTA"));
          });
}

// ---- Stock -----------------------------------------------------------------

void stockIsItsRecount(db::Transaction& tr, const ShopBook&, std::vector<std::string>& out) {
  // The date passed lies 36500 days ahead, about a hundred years. Each drift returned becomes one
  // message, with quantities shown to three decimals.
  for (const core::StockDrift& d : core::stockDrifts(tr, addDays(today(), 36500)))
    out.push_back("product " + std::to_string(d.produto) + " keeps a stock of " + d.stored.formatBr(3) +
                  ", its movements count " + d.counted.formatBr(3));
}

// ---- Commissions -----------------------------------------------------------

void commissionPaidOnce(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  const std::map<std::int64_t, CommissionPaid> now = commissionPaid(tr);
  // Sellers from both sides are needed. One found only in the book has lost every mark, and one
  // found only in the tables has marks nobody paid for; the missing side counts as zero.
  std::set<std::int64_t> sellers;
  for (const auto& [s, _] : now) sellers.insert(s);
  for (const auto& [s, _] : book.commission) sellers.insert(s);
  for (std::int64_t s : sellers) {
    const CommissionPaid has = now.contains(s) ? now.at(s) : CommissionPaid{kZero, kZero};
    const CommissionPaid paid = book.commission.contains(s) ? book.commission.at(s) : CommissionPaid{kZero, kZero};
    // The first letter of the label picks the query: "titles" reads CONTAREC, and any other label
    // reads ITENSPEDIDO. Rewording a label can therefore change which rows are listed.
    const auto say = [&](const char* rows, const Decimal& marked, const Decimal& was) {
      if (marked == was) return;
      std::string which;
      // Runs only after a mismatch, to list each marked row with its amount, so that the row
      // behind the difference can be found.
      eachRow(
          tr,
          std::string(rows[0] == 't' ? "select codigo, valor v from contarec where quitacomissao='Q' and vendedor=:s"
                                     : "select codigo, total v from itenspedido where comissaostatus='Q' and vendedor=:s"),
          [&](db::Query& q) { which += " " + std::to_string(code(q, "CODIGO")) + "=" + br(money(q, "V")); },
          {{"s", s}});
      out.push_back("seller " + std::to_string(s) + ": " + rows + " marked paid add up to " + br(marked) +
                    " where the pay-off paid " + br(was) +
                    (marked < was ? " (a paid commission is payable again)" : " (an unpaid commission is marked paid)") +
                    "; marked:" + which);
    };
    say("titles", has.titles, paid.titles);
    say("sale lines", has.lines, paid.lines);
  }
}

// ---- Links -----------------------------------------------------------------

void linksToRowsThatExist(db::Transaction& tr, const ShopBook&, std::vector<std::string>& out) {
  // Each select must return the broken row's identity as CODIGO and the target's wording as ALVO.
  // CODIGO is read as text because for supplier documents it is the access key and not a number.
  const auto missing = [&](const std::string& sql, const std::string& what) {
    eachRow(tr, sql, [&](db::Query& q) {
      out.push_back(what + " " + text(q, "CODIGO") + " points at " + text(q, "ALVO") + ", which is gone");
    });
  };
  // Only a null product counts as no link here, so code 0 must exist among the products. For
  // clients, suppliers and payment conditions 0 stands for none.
  missing("select i.codigo, 'product ' || i.produto alvo from itenspedido i where i.produto is not null and not exists "
          "(select 1 from produtos p where p.codigo=i.produto)",
          "sale line");
  missing("select i.codigo, 'product ' || i.produto alvo from itenscompra i where i.produto is not null and not exists "
          "(select 1 from produtos p where p.codigo=i.produto)",
          "purchase line");
  missing("select t.codigo, 'client ' || t.codcli alvo from contarec t where coalesce(t.codcli, 0) <> 0 and not exists "
          "(select 1 from clientes c where c.codigo=t.codcli)",
          "title");
  missing("select i.codigo, 'client ' || i.codcli alvo from itenspedido i where coalesce(i.codcli, 0) <> 0 and not "
          "exists (select 1 from clientes c where c.codigo=i.codcli)",
          "sale line");
  missing("select t.codigo, 'supplier ' || t.codcli alvo from contapag t where coalesce(t.codcli, 0) <> 0 and not "
          "exists (select 1 from fornecedor f where f.codigo=t.codcli)",
          "payable");
  // Titles, lines and the invoice register name their payment condition.
  const std::pair<const char*, const char*> conditionLinks[] = {
      {"contarec t", "t.condpagto"}, {"contapag t", "t.condpagto"}, {"itenspedido t", "t.codpagto"},
      {"itenscompra t", "t.condpagto"}, {"notas t", "t.condpagto"}, {"notas t", "t.nfop"}};
  // Builds one select per pair of table and column. The message takes the table name up to the
  // blank before the alias, so "contarec t" reads "contarec row 15 points at payment condition 7,
  // which is gone". The names go into the SQL as text and must stay literals.
  for (const auto& [from, column] : conditionLinks)
    missing(std::string("select t.codigo, 'payment condition ' || ") + column + " alvo from " + from + " where coalesce(" +
                column + ", 0) <> 0 and not exists (select 1 from condpagto c where c.codigo=" + column + ")",
            std::string(from, std::string_view(from).find(' ')) + " row");
  // A supplier's document entered (its access key) names the purchase or
  // payable its entry drew: once those are deleted, the record goes with them.
  missing("select d.chave codigo, 'purchase ' || d.pedido alvo from docentrada d where coalesce(d.pedido, 0) <> 0 and "
          "not exists (select 1 from itenscompra i where i.pedido=d.pedido) and not exists (select 1 from contapag p "
          "where p.pedido=d.pedido)",
          "entered supplier document");
}

// Each entry pairs a description (name, rule, columns read) with the function that checks it. The
// order of the table is the order in which the checks run and report. A new check has to be added
// here to be run.
const std::vector<Entry>& entries() {
  static const std::vector<Entry> table = {
      {{"cash entry shares add up",
        "every cash entry that paid titles together has shares (CAIXATITULO) of one side adding up to its amount",
        "CAIXA.CODIGO, CREDITO, DEBITO; CAIXATITULO.CAIXA, LADO, VALOR"},
       sharesAddUp},
      {{"shares name existing entries",
        "every share names an entry that exists (a share of a title that is gone is held by \"a title's money\")",
        "CAIXATITULO; CAIXA.CODIGO; CONTAREC.CODIGO; CONTAPAG.CODIGO"},
       sharesNameEntries},
      {{"movements name existing payables", "every bank movement that pays a payable names one that exists",
        "BANCARIO.CODIGO, PEDIDO, CHEQUE, VALORDEB; CONTAPAG.CODIGO"},
       movementsNamePayables},
      {{"entries name a side",
        "a cash entry without shares that names a title in REGISTRO has a known side (a title that is gone is held by "
        "\"a title's money\")",
        "CAIXA.CODIGO, REGISTRO, CREDITO, DEBITO; CAIXATITULO.CAIXA; CONTAREC.CODIGO; CONTAPAG.CODIGO; the walk's "
        "book of which side each entry's road wrote"},
       entriesNameASide},
      {{"a title's money",
        "a title's recorded money is never above its value (and the interest the desk may add), never below zero; a "
        "settled title holds its value or was settled by a road that moves none; an open one holds none, or its "
        "whole value naming who took it, or (a payable) the part paid; a title that is gone holds none, unless a "
        "purge of old movement removed it settled: then exactly what it held",
        "CONTAREC and CONTAPAG.CODIGO, VALOR, DESCONTO, BAIXA, CODCAIXA, VENCTO, EMPRESA; EMPRESA.JUROS; "
        "CAIXATITULO; CAIXA.REGISTRO, CREDITO, DEBITO; BANCARIO.PEDIDO, VALORDEB, VALORCRE; the walk's book of "
        "roads that settle without money and of the titles purges removed"},
       titleMoneyRules},
      {{"books equal what changed hands",
        "the cash book and the bank book's cleared movements equal what the screens said was received, paid and "
        "given back",
        "CAIXA.CREDITO, DEBITO; BANCARIO.VALORCRE, VALORDEB, BAIXA; the walk's book"},
       booksEqualScreens},
      {{"one live fiscal document per sale",
        "a sale has at most one live fiscal document (an authorised CF-e, an authorised or waiting NF-e), both only "
        "when the NF-e references the coupon (CFOP 5929/6929)",
        "NOTAS.CODIGO, NOTA, CHAVE, CFOP, CANCELADA, PROTOCOLO; CONTAREC.PEDIDO, CHAVENFE, CUPOM, CHAVESAT"},
       oneDocumentPerSale},
      {{"a live document's sale unchanged",
        "a sale with a live document keeps its lines (kind, quantity, value, company), values and titles as they "
        "stood when the document became live",
        "ITENSPEDIDO.CODIGO, PEDIDO, PRODUTO, VD, QTDE, TOTAL, EMPRESA; CONTAREC.CODIGO, PEDIDO, VALOR; the walk's "
        "snapshots"},
       liveSalesUnchanged},
      {{"an NF-e's environment on its rows",
        "the titles carrying an NF-e's key, and its lines, carry the environment it was issued in",
        "CONTAREC.CHAVENFE, TPAMBNOTA; ITENSPEDIDO.NOTA, EMPRESA, TPAMBNOTA; NOTAS.CHAVE, NOTA, EMPRESA, TPAMB, "
        "CANCELADA"},
       nfeEnvironmentOnItsRows},
      {{"stock equals its recount",
        "each product's stock equals the recount of its movements (core::stockDrifts: the one table of line "
        "kinds that posting, editing, deleting, cancelling and the recount use)",
        "PRODUTOS.CODIGO, ESTOQUE; ITENSPEDIDO.PRODUTO, VD, QTDE, EMPRESA, DATAVENDA; ITENSCOMPRA.PRODUTO, VD, QTDE, "
        "DATACOMPRA"},
       stockIsItsRecount},
      {{"a commission is paid once",
        "the titles and sale lines marked paid ('Q') add up, per seller, to what the pay-off paid and the users' "
        "status boxes set: a paid commission is never payable again, an unpaid one never marked paid",
        "CONTAREC.VENDEDOR, VALOR, QUITACOMISSAO; ITENSPEDIDO.VENDEDOR, TOTAL, COMISSAOSTATUS; the walk's book"},
       commissionPaidOnce},
      {{"no link to a row that is gone",
        "no sale or purchase line, title, invoice or share points at a product, client, supplier, payment "
        "condition, title or entry that is gone",
        "ITENSPEDIDO.PRODUTO, CODCLI, CODPAGTO; ITENSCOMPRA.PRODUTO, PEDIDO, CONDPAGTO; CONTAREC.CODCLI, CONDPAGTO; "
        "CONTAPAG.CODCLI, PEDIDO, CONDPAGTO; NOTAS.CONDPAGTO, NFOP; CONDPAGTO.CODIGO; "
        "DOCENTRADA.CHAVE, PEDIDO; PRODUTOS, CLIENTES, FORNECEDOR.CODIGO"},
       linksToRowsThatExist},
  };
  // Appends the lists of the other books to the table once, on first use. The reference returned
  // stays valid for the rest of the program, so the lists are not rebuilt for each call.
  static const std::vector<Entry> all = [] {
    std::vector<Entry> l = table;
    for (const auto& party : {stateBookChecks(), deviceBookChecks(), bankBookChecks(), supplierBookChecks(),
                              shelfBookChecks(), payoffBookChecks(), settlementBookChecks(), filesBookChecks()})
      l.insert(l.end(), party.begin(), party.end());
    return l;
  }();
  return all;
}

}  // namespace

// Any side other than R or P is worded as "title", which covers the '?' given to shares with an
// empty side.
std::string describe(const TitleRef& t) {
  return (t.side == 'R' ? "receivable " : t.side == 'P' ? "payable " : "title ") + std::to_string(t.code);
}

// Copies the descriptions out of the same list that checkShop walks, so both have the same names
// in the same order.
const std::vector<ShopInvariant>& shopInvariants() {
  static const std::vector<ShopInvariant> list = [] {
    std::vector<ShopInvariant> l;
    for (const Entry& e : entries()) l.push_back(e.info);
    return l;
  }();
  return list;
}

// Runs all checks even when an early one fails, so that one call shows every broken rule. Each
// check gets its own message list, which lets its messages be labelled with its name. An empty
// result means that nothing was found.
std::vector<Violation> checkShop(db::Transaction& tr, const ShopBook& book) {
  std::vector<Violation> found;
  for (const Entry& e : entries()) {
    std::vector<std::string> messages;
    e.check(tr, book, messages);
    for (std::string& m : messages) found.push_back({e.info.name, std::move(m)});
  }
  return found;
}

// Credits less debits over the whole table. The inner coalesce keeps one null column from voiding
// its row, and the outer one gives 0 for an empty table, where sum returns null.
Decimal cashBook(db::Transaction& tr) {
  return db::toDecimal(
      db::selectValue(tr, "select coalesce(sum(coalesce(credito, 0) - coalesce(debito, 0)), 0) from caixa"), 2);
}

// Counts only movements with a date in BAIXA, so a cheque still waiting for the bank does not
// touch this total, though titleMoney already counts it for its payable.
Decimal bankBook(db::Transaction& tr) {
  return db::toDecimal(db::selectValue(tr,
                                       "select coalesce(sum(coalesce(valorcre, 0) - coalesce(valordeb, 0)), 0) from "
                                       "bancario where baixa is not null"),
                       2);
}

// Adds up the money recorded for each title from three sources: shares, cash entries that name a
// title directly, and bank movements. Positive means the title was received or paid, negative that
// more was given back than it took. Titles with nothing recorded are not in the result.
std::map<TitleRef, TitleMoney> titleMoney(db::Transaction& tr, const ShopBook& book) {
  std::map<TitleRef, TitleMoney> held;
  // A share counts up on an entry whose money is in the settlement's column
  // (a receivable's credit, a payable's debit) and down on a reversal's.
  eachRow(tr,
          "select s.lado, s.titulo, sum(case when c.codigo is not null and ((s.lado='R' and coalesce(c.credito, 0)=0 "
          "and coalesce(c.debito, 0)<>0) or (s.lado='P' and coalesce(c.debito, 0)=0 and coalesce(c.credito, 0)<>0)) "
          "then -s.valor else s.valor end) v from caixatitulo s left join caixa c on c.codigo=s.caixa group by s.lado, "
          "s.titulo",
          [&](db::Query& q) {
    const std::string side = text(q, "LADO");
    held[{side.empty() ? '?' : side[0], code(q, "TITULO")}].cash += money(q, "V");
  });
  // Entries that have shares are left out, as their money was counted above and would otherwise be
  // counted twice.
  eachRow(tr,
          "select c.codigo, c.registro, coalesce(c.credito, 0) credito, coalesce(c.debito, 0) debito from caixa c "
          "where coalesce(c.registro, 0) <> 0 and not exists (select 1 from caixatitulo s where s.caixa=c.codigo)",
          [&](db::Query& q) {
            const auto side = book.entrySide.find(code(q, "CODIGO"));
            if (side == book.entrySide.end()) return;  // told by "entries name existing titles"
            // Credit less debit is what came in. A payable takes the opposite sign, so a debit of
            // 80.00 gives -80.00 here and +80.00 for the payable.
            const Decimal in = money(q, "CREDITO") - money(q, "DEBITO");
            held[{side->second, code(q, "REGISTRO")}].cash += side->second == 'R' ? in : -in;
          });
  // PEDIDO in a bank movement is read as a payable's code, so the side is fixed. There is no
  // filter on BAIXA: cheques count from the moment they are recorded, cleared or not.
  eachRow(tr,
          "select pedido, sum(coalesce(valordeb, 0) - coalesce(valorcre, 0)) v from bancario where coalesce(pedido, 0) "
          "<> 0 group by pedido",
          [&](db::Query& q) { held[{'P', code(q, "PEDIDO")}].bank += money(q, "V"); });
  return held;
}

// The codes of the settled titles of both tables, marked with their side so that equal codes do
// not merge.
std::set<TitleRef> settledTitles(db::Transaction& tr) {
  std::set<TitleRef> out;
  eachRow(tr, "select codigo from contarec t where " + settledSql("t"),
          [&](db::Query& q) { out.insert({'R', code(q, "CODIGO")}); });
  eachRow(tr, "select codigo from contapag t where " + settledSql("t"),
          [&](db::Query& q) { out.insert({'P', code(q, "CODIGO")}); });
  return out;
}

// Selects with the same condition as entriesNameASide and the second query of titleMoney: these
// are the entries whose side has to come from the book. If the condition changes in one place, it
// must change in all three. They come in ascending order of code.
std::vector<std::int64_t> entriesWithoutShares(db::Transaction& tr) {
  std::vector<std::int64_t> out;
  eachRow(tr,
          "select c.codigo from caixa c where coalesce(c.registro, 0) <> 0 and not exists (select 1 from caixatitulo s where "
          "s.caixa=c.codigo) order by c.codigo",
          [&](db::Query& q) { out.push_back(code(q, "CODIGO")); });
  return out;
}

// Joins the names of each sale's live documents, invoices first and then coupons, with " + "
// between them. liveSalesUnchanged takes this text apart again and compares the names, so a change
// of wording would make documents stored in a book look no longer live.
std::map<std::int64_t, std::string> liveDocuments(db::Transaction& tr) {
  std::map<std::int64_t, std::string> out;
  const auto add = [&](std::int64_t pedido, const std::string& doc) {
    std::string& d = out[pedido];
    d += (d.empty() ? "" : " + ") + doc;
  };
  eachRow(tr, kLiveNfe, [&](db::Query& q) {
    add(code(q, "PEDIDO"), "NF-e " + std::to_string(code(q, "NOTA")) + " (" + text(q, "CHAVE") + ")");
  });
  eachRow(tr, kLiveCoupon, [&](db::Query& q) { add(code(q, "PEDIDO"), "CF-e " + std::to_string(code(q, "CUPOM"))); });
  return out;
}

// Records a sale's lines and titles in a form that can be compared later. Each line becomes one
// text of product, kind, quantity, total and company, so a change in any of them shows as a
// different text.
SaleSnapshot snapshotSale(db::Transaction& tr, std::int64_t pedido, const std::string& document) {
  SaleSnapshot s;
  s.document = document;
  // Set before any title is added, so that a sale without titles has a total of 0.00.
  s.titlesTotal = kZero;
  eachRow(
      tr, "select codigo, produto, vd, qtde, total, empresa from itenspedido where pedido=:p",
      [&](db::Query& q) {
        // A missing quantity is written as "-", which keeps it apart from a quantity of zero.
        s.lines[code(q, "CODIGO")] = "product " + std::to_string(code(q, "PRODUTO")) + " '" + text(q, "VD") + "' " +
                                     (q.fieldByName("QTDE").isNull() ? std::string("-")
                                                                     : q.fieldByName("QTDE").asDecimal().formatBr(3)) +
                                     " = " + br(money(q, "TOTAL")) + " of company " +
                                     std::to_string(code(q, "EMPRESA"));
      },
      {{"p", pedido}});
  // Shared by both ways of choosing titles below, so the list and the total are always built from
  // the same rows.
  const auto title = [&](db::Query& q) {
    s.titles[code(q, "CODIGO")] = money(q, "VALOR");
    s.titlesTotal += money(q, "VALOR");
  };
  if (pedido != 0) {
    eachRow(tr, "select codigo, valor from contarec where pedido=:p", title, {{"p", pedido}});
    return s;
  }
  // Order 0 holds the titles of no sale, every client's: a document there
  // covers only the titles that carry its key.
  static const std::regex key("[0-9]{44}");
  for (std::sregex_iterator k(document.begin(), document.end(), key), end; k != end; ++k)
    eachRow(tr, "select codigo, valor from contarec where coalesce(pedido, 0)=0 and chavenfe=:k", title,
            {{"k", k->str()}});
  return s;
}

// Sums the rows now marked paid, per seller. Two queries fill the two halves of one record, and a
// seller found by either gets an entry. Rows without a seller are gathered under 0.
std::map<std::int64_t, CommissionPaid> commissionPaid(db::Transaction& tr) {
  std::map<std::int64_t, CommissionPaid> out;
  eachRow(tr,
          "select coalesce(vendedor, 0) vendedor, sum(coalesce(valor, 0)) v from contarec where quitacomissao='Q' "
          "group by 1",
          [&](db::Query& q) {
            CommissionPaid& c = out[code(q, "VENDEDOR")];
            // A plain assignment is enough, since the grouping returns one row per seller.
            c.titles = money(q, "V");
          });
  eachRow(tr,
          "select coalesce(vendedor, 0) vendedor, sum(coalesce(total, 0)) v from itenspedido where comissaostatus='Q' "
          "group by 1",
          [&](db::Query& q) {
            CommissionPaid& c = out[code(q, "VENDEDOR")];
            c.lines = money(q, "V");
          });
  return out;
}

// Records in the book the highest interest allowance seen for each title. Repeated calls can only
// raise it: 1.01 now and 0.01 after the due date was moved leaves 1.01. Call it while the old due
// date and rate are still in the tables, as titleMoneyRules can recompute only from the present
// ones.
void grantInterest(db::Transaction& tr, ShopBook& book) {
  for (const auto& [title, row] : titleRows(tr)) {
    Decimal& granted = book.interestGranted[title];
    granted = std::max(granted, row.interest);
  }
}

// The rows behind commissionPaid, one by one with seller and amount, chosen by the same marks. The
// letter in the key, 't' for titles and 'l' for sale lines, keeps equal codes of the two tables
// apart.
std::map<std::pair<char, std::int64_t>, PaidRow> paidCommissionRows(db::Transaction& tr) {
  std::map<std::pair<char, std::int64_t>, PaidRow> out;
  const auto read = [&](char kind, const char* sql) {
    eachRow(tr, sql, [&](db::Query& q) { out[{kind, code(q, "CODIGO")}] = {code(q, "VENDEDOR"), money(q, "V")}; });
  };
  read('t', "select codigo, coalesce(vendedor, 0) vendedor, coalesce(valor, 0) v from contarec where quitacomissao='Q'");
  read('l',
       "select codigo, coalesce(vendedor, 0) vendedor, coalesce(total, 0) v from itenspedido where comissaostatus='Q'");
  return out;
}

// Takes the kind letters of paidCommissionRows: 't' reads titles, and any other letter reads sale
// lines. Marks are not looked at, so a row that lost its mark can be told from one that was
// deleted.
std::set<std::int64_t> existingRows(db::Transaction& tr, char kind) {
  std::set<std::int64_t> out;
  eachRow(tr, kind == 't' ? "select codigo from contarec" : "select codigo from itenspedido",
          [&](db::Query& q) { out.insert(code(q, "CODIGO")); });
  return out;
}

}  // namespace lumenar::test
