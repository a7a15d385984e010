#include "finance/titles/nosso_numero.h"

#include <algorithm>

#include "platform/db/error.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kCounterWidth = 15;  // NOSSONUMCHR and NOSSONUMEROBCO hold 15 characters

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

NossoNumero nextNossoNumero(db::Transaction& tr, std::int64_t carteira) {
  const std::string o083 = db::toText(db::selectValue(tr, "select first 1 o083 from configura"));
  if (o083 != "S" && o083 != "N")
    return {std::nullopt, "Defina se NOSSONUMERO será por banco ou por carteira (opção 83 conf. do Sistema)"};
  const Counter& c = o083 == "S" ? kPortfolio : kBank;
  std::int64_t key = carteira;
  if (&c == &kBank)
    key = db::toInt64(db::selectValue(tr, "select coalesce(banco, 0) from carteira where codigo=:c", {{"c", carteira}}));
  const std::string table = c.table, column = c.column;
  // Locks the row first: the value read next is the one no other unit can change until this one ends.
  if (db::execute(tr, "update " + table + " set " + column + "=" + column + " where codigo=:c", {{"c", key}}) == 0)
    return {std::nullopt, std::string(&c == &kBank ? "Banco " : "Carteira ") + std::to_string(key) + c.missing};
  const std::string name = db::toText(db::selectValue(tr, "select nome from " + table + " where codigo=:c", {{"c", key}}));
  const std::string value =
      db::toText(db::selectValue(tr, "select trim(coalesce(" + column + ", '')) from " + table + " where codigo=:c",
                                 {{"c", key}}));
  const std::string who = name;
  if (!allDigits(value))
    return {std::nullopt, "O contador do nosso número do banco/carteira " + who +
                              " não é um número: corrija-o no cadastro."};
  const std::optional<std::string> next = nextCounter(value);
  if (!next)
    return {std::nullopt, "O contador do nosso número do banco/carteira " + who + " chegou ao limite de 15 dígitos."};
  db::execute(tr, "update " + table + " set " + column + "=:v where codigo=:c", {{"v", *next}, {"c", key}});
  return {next, {}};
}

}  // namespace lumenar::finance
