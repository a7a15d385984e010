#include "finance/slip_registers/register_search.h"

#include <algorithm>

#include "platform/db/sql_text.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kNameChars = 60;

}  // namespace

RegisterSql registerClauses(const std::string& t, const RegisterFilter& f) {
  RegisterSql s;
  s.where = " and upper(clientes.nome)" + db::likeClause("vnome", kNameChars);
  s.params.emplace_back("vnome", db::likeParameter(f.name, f.anywhere, kNameChars));
  const char* column = f.period == RegisterPeriod::Cadastro ? "cadastro" : f.period == RegisterPeriod::Vencimento ? "vencimento" : "baixa";
  s.where += " and " + t + "." + column + ">=:vperi and " + t + "." + column + "<=:vperf";
  s.params.emplace_back("vperi", f.from);
  s.params.emplace_back("vperf", f.to);
  if (f.situation == RegisterSituation::Pendentes)
    s.where += " and (" + t + ".baixa is null or " + t + ".baixa<=:vperi2)";
  else if (f.situation == RegisterSituation::Quitados)
    s.where += " and " + t + ".baixa>:vperi2";
  if (f.situation != RegisterSituation::Geral) s.params.emplace_back("vperi2", makeDate(1899, 1, 1));
  if (f.banco > 0) {
    s.where += " and " + t + ".banco=:vbco";
    s.params.emplace_back("vbco", f.banco);
  }
  if (f.carteira > 0) {
    s.where += " and " + t + ".carteira=:vcar";
    s.params.emplace_back("vcar", f.carteira);
  }
  return s;
}

std::optional<std::int64_t> registerNumber(const std::string& typed) {
  const auto b = typed.find_first_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  const std::string s = typed.substr(b, typed.find_last_not_of(' ') - b + 1);
  if (s.size() > 18 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoll(s);
}

}  // namespace lumenar::finance
