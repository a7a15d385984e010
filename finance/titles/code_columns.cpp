#include "finance/titles/code_columns.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

// The columns of CONTAREC, CONTAPAG, CAIXA, CAIXATITULO and BANCARIO that
// hold money, a settlement or the title a movement pays: moving a code never
// writes them, in whichever table a column of that name stands.
constexpr std::string_view kMoneyColumns[] = {"baixa",    "codcaixa", "valor",    "credito", "debito",
                                              "valordeb", "valorcre", "registro", "pedido",  "titulo"};

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

void moveCode(db::Transaction& tr, std::span<const CodeColumn> columns, std::int64_t from, std::int64_t to) {
  for (const CodeColumn& c : columns)
    if (std::find(std::begin(kMoneyColumns), std::end(kMoneyColumns), lower(c.column)) != std::end(kMoneyColumns))
      throw std::logic_error(std::string("a code never moves into ") + c.table + "." + c.column);
  for (const CodeColumn& c : columns) {
    const std::string column = c.column;
    db::execute(tr, "update " + std::string(c.table) + " set " + column + "=:vbco where " + column + "=:vbcoantes",
                {{"vbco", to}, {"vbcoantes", from}});
  }
}

}  // namespace lumenar::finance
