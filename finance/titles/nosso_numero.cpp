/*
 * Keeps the slip counters as digit text and advances them in the database. Both drawing a number
 * and raising a counter go through lockCounter, which picks the row, locks it with an update that
 * changes nothing, and reads its text. A refusal travels back as a string and stops the work
 * before the counter is written. Nothing here commits, so the caller's transaction decides whether
 * a drawn number is used up.
 */
#include "finance/titles/nosso_numero.h"

#include <algorithm>
#include <charconv>

#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kCounterWidth = 15;  // NOSSONUMCHR and NOSSONUMEROBCO hold 15 characters

// Table and column names cannot be bound as SQL parameters, so they are spliced into the
// statements from these constants.
struct Counter {
  const char* table;
  const char* column;
  const char* missing;  // the refusal for a code the register does not hold
};
constexpr Counter kPortfolio{"carteira", "nossonumchr", " não cadastrada"};
constexpr Counter kBank{"banco", "nossonumerobco", " não cadastrado"};

bool allDigits(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Adds one on the text itself, carrying from the right: "0199" turns its nines to zeros and gives
// "0200". When every digit is 9 the index ends at -1 and a 1 goes in front. An empty value starts
// as "0" and gives "1".
std::optional<std::string> nextCounter(const std::string& value) {
  if (!allDigits(value)) return std::nullopt;
  std::string next = value.empty() ? "0" : value;
  int i = static_cast<int>(next.size()) - 1;
  for (; i >= 0 && next[i] == '9'; --i) next[i] = '0';
  if (i >= 0)
    ++next[i];
  else
    next.insert(next.begin(), '1');
  if (next.size() > kCounterWidth) return std::nullopt;
  return next;
}

namespace {

// The counter's row, locked, and its current text; or the refusal.
struct LockedCounter {
  std::string table, column, value;
  std::int64_t key = 0;
  std::string refusal;
};

LockedCounter lockCounter(db::Transaction& tr, std::int64_t carteira) {
  const std::string o083 = db::toText(db::selectValue(tr, "select first 1 o083 from configura"));
  LockedCounter out;
  if (o083 != "S" && o083 != "N") {
    out.refusal = "Defina se NOSSONUMERO será por banco ou por carteira (opção 83 conf. do Sistema)";
    return out;
  }
  // A reference to one of the two constants, so the address comparisons below tell which was
  // chosen.
  const Counter& c = o083 == "S" ? kPortfolio : kBank;
  out.table = c.table;
  out.column = c.column;
  out.key = carteira;
  if (&c == &kBank)
    out.key =
        db::toInt64(db::selectValue(tr, "select coalesce(banco, 0) from carteira where codigo=:c", {{"c", carteira}}));
  // Locks the row first: the value read next is the one no other unit can change until this one ends.
  if (db::execute(tr, "update " + out.table + " set " + out.column + "=" + out.column + " where codigo=:c",
                  {{"c", out.key}}) == 0) {
    out.refusal = std::string(&c == &kBank ? "Banco " : "Carteira ") + std::to_string(out.key) + c.missing;
    return out;
  }
  out.value = db::toText(db::selectValue(
      tr, "select trim(coalesce(" + out.column + ", '')) from " + out.table + " where codigo=:c", {{"c", out.key}}));
  // Empty text passes allDigits, so a null or blank counter is not refused here and counts from
  // zero.
  if (!allDigits(out.value)) {
    const std::string name =
        db::toText(db::selectValue(tr, "select nome from " + out.table + " where codigo=:c", {{"c", out.key}}));
    out.refusal = "O contador do nosso número do banco/carteira " + name + " não é um número: corrija-o no cadastro.";
  }
  return out;
}

}  // namespace

NossoNumero nextNossoNumero(db::Transaction& tr, std::int64_t carteira) {
  const LockedCounter c = lockCounter(tr, carteira);
  if (!c.refusal.empty()) return {std::nullopt, c.refusal};
  const std::optional<std::string> next = nextCounter(c.value);
  if (!next) {
    const std::string name =
        db::toText(db::selectValue(tr, "select nome from " + c.table + " where codigo=:c", {{"c", c.key}}));
    return {std::nullopt, "O contador do nosso número do banco/carteira " + name + " chegou ao limite de 15 dígitos."};
  }
  db::execute(tr, "update " + c.table + " set " + c.column + "=:v where codigo=:c", {{"v", *next}, {"c", c.key}});
  return {next, {}};
}

std::string raiseNossoNumero(db::Transaction& tr, std::int64_t carteira, std::uint64_t next) {
  const LockedCounter c = lockCounter(tr, carteira);
  if (!c.refusal.empty()) return c.refusal;
  std::uint64_t current = 0;
  std::from_chars(c.value.data(), c.value.data() + c.value.size(), current);  // an empty counter is 0
  // Zero is tested first because next - 1 would wrap around to the largest unsigned value.
  if (next == 0 || next - 1 <= current) return {};
  const std::string wanted = std::to_string(next - 1);
  if (wanted.size() > kCounterWidth) return "O nosso número " + std::to_string(next) + " passa de 15 dígitos.";
  // The counter holds the last number drawn, so one less than next is stored: "000123" with next
  // 500 becomes "000499", and the following draw gives "000500".
  const std::string value = std::string(c.value.size() > wanted.size() ? c.value.size() - wanted.size() : 0, '0') + wanted;
  db::execute(tr, "update " + c.table + " set " + c.column + "=:v where codigo=:c", {{"v", value}, {"c", c.key}});
  return {};
}

}  // namespace lumenar::finance
