/*
 * Marks receivable titles for a workstation, finds them again and clears them. The terminal's text
 * is turned into a number, a name or both, and the same conversions serve clearing and listing, so
 * these two select the same rows. A form the terminal lacks is bound as null, which no row equals,
 * so one statement works for either form.
 */
#include "finance/titles/terminal_marks.h"

#include <string>

#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The number as a bound value, or a null that matches nothing.
db::Value numberOf(std::string_view terminal) {
  const std::optional<int> n = terminalNumber(terminal);
  return n ? db::Value{std::int64_t{*n}} : db::Value{};
}

// The name as a bound value; an empty name matches nothing, since an empty
// mark means unselected.
db::Value nameOf(std::string_view terminal) {
  return terminal.empty() ? db::Value{} : db::Value{std::string(terminal)};
}

}  // namespace

// "12-Caixa" gives 1 * 10 + 2 = 12, while "7-Caixa" gives nothing because its second character is
// no digit.
std::optional<int> terminalNumber(std::string_view terminal) {
  if (terminal.size() < 2 || !digit(terminal[0]) || !digit(terminal[1])) return std::nullopt;
  return (terminal[0] - '0') * 10 + (terminal[1] - '0');
}

std::string terminalNumberRefusal(std::string_view terminal) {
  // A missing number counts as 0, so "Caixa" and "00-Caixa" get the same refusal.
  if (terminalNumber(terminal).value_or(0) >= 1) return {};
  return "O terminal \"" + std::string(terminal) +
         "\" não tem número: o nome do terminal deve começar com dois dígitos, de 01 a 99. "
         "Os títulos não podem ser selecionados neste terminal.";
}

bool markByNumber(db::Transaction& tr, std::int64_t title, std::string_view terminal) {
  const std::optional<int> n = terminalNumber(terminal);
  if (!n) return false;
  db::execute(tr, "update contarec set selecionai=:vtermi where codigo=:vcod",
              {{"vtermi", std::int64_t{*n}}, {"vcod", title}});
  return true;
}

// An empty name is written as empty text, which leaves the title unselected.
void markByName(db::Transaction& tr, std::int64_t title, std::string_view terminal) {
  db::execute(tr, "update contarec set seleciona=:vtermi where codigo=:vcod",
              {{"vtermi", std::string(terminal)}, {"vcod", title}});
}

// Each column is emptied only if it holds this terminal's own mark, so another terminal's mark in
// the other column survives. A title marked in both forms is one row and counts once.
std::int64_t clearMarks(db::Transaction& tr, std::string_view terminal) {
  return db::execute(tr,
                     "update contarec set selecionai=iif(selecionai=:vnum, null, selecionai), "
                     "seleciona=iif(seleciona=:vnome, null, seleciona) where selecionai=:vnum or seleciona=:vnome",
                     {{"vnum", numberOf(terminal)}, {"vnome", nameOf(terminal)}});
}

std::vector<std::int64_t> markedTitles(db::Transaction& tr, std::string_view terminal) {
  db::Query q(tr, "marcados");
  q.setSql("select codigo from contarec where selecionai=:vnum or seleciona=:vnome order by codigo");
  q.paramByName("vnum").setValue(numberOf(terminal));
  q.paramByName("vnome").setValue(nameOf(terminal));
  q.open();
  std::vector<std::int64_t> codes;
  for (; !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
  return codes;
}

}  // namespace lumenar::finance
