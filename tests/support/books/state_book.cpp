/*
 * Rebuilds the state's side of the invoicing from its text record and compares it with the
 * database both ways: authorised keys must be found in NOTAS and CONTAREC, and numbers invalidated
 * in NFENUMEROS must be found in the record. readStateRecord() ties a new key to the book's
 * invoicing value, so that must be set before the read that first brings the key.
 * archivePurgedKeys() takes keys out of the comparison after a purge.
 */
#include "tests/support/books/state_book.h"

#include <fstream>
#include <sstream>

#include "platform/db/statement.h"
#include "tests/support/books/book_rows.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::test {
namespace {

constexpr const char* kAuthorised = "autorizada";

std::string environmentName(const std::string& tpAmb) {
  return tpAmb == "1" ? "produção" : tpAmb == "2" ? "homologação" : "ambiente " + tpAmb;
}

std::string digitsOf(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

// A key the state holds authorised is live in the database in that
// environment on exactly one invoice (neither cancelled nor a draft), whose
// sale's titles carry it (an invoice may gather several orders).
void authorisedKeysLive(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  for (const auto& [held, key] : book.stateBook.keys) {
    if (key.fate != kAuthorised || key.archived) continue;
    const auto& [tpAmb, chave] = held;
    const std::string said = "the state holds NF-e " + chave + " authorised in " + environmentName(tpAmb);
    std::string invoices, others;
    // A blank or null TPAMB reads as production. Rows of the other environment are gathered too,
    // but only to explain in the message why none matched.
    eachBookRow(
        tr,
        "select n.codigo, n.nota, coalesce(nullif(trim(n.tpamb), ''), '1') amb from notas n where n.chave=:k and "
        "coalesce(n.cancelada, '') not in ('S', 'X')",
        [&](db::Query& q) {
          const std::string row = "invoice " + std::to_string(bookNumber(q, "NOTA")) + " (NOTAS " +
                                  std::to_string(bookNumber(q, "CODIGO")) + ")";
          if (bookText(q, "AMB") == tpAmb)
            invoices += (invoices.empty() ? "" : ", ") + row;
          else
            others += (others.empty() ? "" : ", ") + row + " of " + environmentName(bookText(q, "AMB"));
        },
        {{"k", chave}});
    if (invoices.empty()) {
      out.push_back(said + ", but no live invoice of that environment has it" +
                    (others.empty() ? std::string() : " (" + others + ")"));
      continue;
    }
    // The text of one row, such as "invoice 12 (NOTAS 34)", holds no comma, so a comma here can
    // only be the separator between two rows.
    if (invoices.find(',') != std::string::npos) {
      out.push_back(said + ", and the database has it on more than one live invoice: " + invoices);
      continue;
    }
    if (db::toInt64(db::selectValue(tr, "select count(*) from contarec where chavenfe=:k", {{"k", chave}})) == 0)
      out.push_back(said + " (" + invoices + "), but no title carries it");
  }
}

// No sale has two NF-e authorised at the state in one environment.
void oneAuthorisedPerSale(db::Transaction&, const ShopBook& book, std::vector<std::string>& out) {
  // The environment is part of the map key, so a sale authorised once in homologation and once in
  // production gives no message. Sale 0 is left out, or keys with no named sale would gather into
  // one false group.
  std::map<std::pair<std::string, std::int64_t>, std::vector<std::string>> bySale;
  for (const auto& [held, key] : book.stateBook.keys)
    if (key.fate == kAuthorised && key.sale != 0 && !key.archived) bySale[{held.first, key.sale}].push_back(held.second);
  for (const auto& [sale, keys] : bySale) {
    if (keys.size() < 2) continue;
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + k;
    out.push_back("sale " + std::to_string(sale.second) + " has " + std::to_string(keys.size()) +
                  " NF-e authorised at the state in " + environmentName(sale.first) + ": " + list);
  }
}

// A number the database calls invalidated is invalidated at the state in
// the same environment.
void invalidatedAtTheState(db::Transaction& tr, const ShopBook& book, std::vector<std::string>& out) {
  // Only rows with no key of their own count, and a null CSTAT is taken as 102. Rows whose TPAMB
  // is neither 1 nor 2 are left out, since they name no environment to look up.
  eachBookRow(tr,
              "select n.empresa, n.serie, n.nnfini, n.nnffin, trim(n.tpamb) amb, e.cnpj from nfenumeros n join empresa "
              "e on e.codigo=n.empresa where n.chave is null and coalesce(n.cstat, '102')='102' and trim(n.tpamb) in "
              "('1', '2')",
              [&](db::Query& q) {
                const std::string tpAmb = bookText(q, "AMB"), cnpj = digitsOf(bookText(q, "CNPJ"));
                const std::string serie = digitsOf(bookText(q, "SERIE"));
                const int series = serie.empty() ? 0 : std::stoi(serie);
                const std::int64_t first = bookNumber(q, "NNFINI"), last = bookNumber(q, "NNFFIN");
                // NNFINI 5 and NNFFIN 7 look up 5, 6 and 7. The loop ends after 1000 numbers or at
                // the first one the state lacks, so a row gives one message at most.
                for (std::int64_t n = first; n <= last && n < first + 1000; ++n)
                  if (!book.stateBook.invalidated.contains({tpAmb, cnpj, series, n})) {
                    out.push_back("number " + std::to_string(n) + " of company " +
                                  std::to_string(bookNumber(q, "EMPRESA")) + " (series " + serie +
                                  ") is invalidated in the database in " + environmentName(tpAmb) +
                                  ", but the state never invalidated it there");
                    break;
                  }
              });
}

}  // namespace

void readStateRecord(const std::filesystem::path& record, StateBook& book) {
  std::ifstream in(record);
  if (!in) return;
  // Filled apart from the book because the old entries are still needed for each key's sale; the
  // moves at the end also drop what the record no longer lists.
  std::map<std::pair<std::string, std::string>, StateBook::Key> keys;
  std::set<std::tuple<std::string, std::string, int, std::int64_t>> invalidated;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind, tpAmb;
    fields >> kind >> tpAmb;
    if (kind == "chave") {
      std::string chave, fate;
      fields >> chave >> fate;
      // Only the fate is refreshed for a known key: one first read while invoicing was 40 keeps
      // sale 40 when it is read again during sale 41, and its archived mark survives too.
      const auto was = book.keys.find({tpAmb, chave});
      keys[{tpAmb, chave}] = was == book.keys.end() ? StateBook::Key{fate, book.invoicing}
                                                    : StateBook::Key{fate, was->second.sale, was->second.archived};
    } else if (kind == "inutilizado") {
      std::string cnpj, model;
      int series = 0;
      std::int64_t number = 0;
      // The model is read only to reach the fields after it. A line with a missing or non-numeric
      // series or number fails the extraction and is skipped.
      if (fields >> cnpj >> model >> series >> number) invalidated.insert({tpAmb, cnpj, series, number});
    }
  }
  book.keys = std::move(keys);
  book.invalidated = std::move(invalidated);
}

// The mark rests only on no title carrying the key, and nothing here clears it again. Run at any
// time but right after a purge, this would also mark a key whose titles are missing for another
// cause, and both key checks would pass over it.
void archivePurgedKeys(db::Transaction& tr, StateBook& book) {
  for (auto& [held, key] : book.keys)
    if (key.fate == kAuthorised &&
        db::toInt64(db::selectValue(tr, "select count(*) from contarec where chavenfe=:k", {{"k", held.second}})) == 0)
      key.archived = true;
}

std::vector<InvariantCheck> stateBookChecks() {
  return {
      {{"the state's authorised NF-e live on one sale",
        "a key the state holds authorised is live in the database in that environment on exactly one invoice "
        "(neither cancelled nor a draft) and carried by its sale's titles",
        "NOTAS.CHAVE, NOTA, TPAMB, CANCELADA; CONTAREC.CHAVENFE, PEDIDO; the state's book"},
       authorisedKeysLive},
      {{"one NF-e per sale at the state",
        "no sale has two NF-e authorised at the state in one environment",
        "the state's book (keys, their fate and the sale the walk invoiced)"},
       oneAuthorisedPerSale},
      {{"the database's invalidated numbers invalidated at the state",
        "a number the database calls invalidated is invalidated at the state in the same environment",
        "NFENUMEROS.EMPRESA, SERIE, NNFINI, NNFFIN, CHAVE, TPAMB, CSTAT; EMPRESA.CNPJ; the state's book"},
       invalidatedAtTheState},
  };
}

}  // namespace lumenar::test
