/*
 * Turns the search input into SQL text plus bound values, without touching the database. The
 * search and the statement each start from their own select, and both then take the period, state,
 * bank and portfolio conditions from one shared helper and an order from one caption table. Input
 * that cannot be searched comes back as a refusal with no SQL, so callers must look at that before
 * running the query.
 */
#include "finance/banks/movements_search.h"

#include "core/layout/whole_number_edit.h"
#include "platform/db/sql_text.h"

namespace lumenar::finance {
namespace {

// Goes to both the like clause and its parameter, so that the two agree on the length.
constexpr std::size_t kMovementNameLength = 50;

// Columns carry the table name because the statement joins banco and carteira, which have a nome
// of their own. Most orders add the description to settle ties between equal dates or amounts.
const db::OrderBy& orders() {
  static const db::OrderBy kOrders{{"Descrição", "Bancario.nome"},
                                   {"Dt. Cadastro", "Bancario.cadastro,Bancario.nome"},
                                   {"Dt. Vencimento", "Bancario.Vencimento,Bancario.nome"},
                                   {"Dt. Baixa", "Bancario.Baixa,Bancario.nome"},
                                   {"Valor Crédito", "Bancario.Valorcre,Bancario.nome"},
                                   {"Valor Débito", "Bancario.Valordeb,Bancario.nome"},
                                   {"Num. Cheque", "Bancario.Cheque"}};
  return kOrders;
}

const char* periodColumn(MovementPeriod p) {
  switch (p) {
    case MovementPeriod::Vencimento: return "bancario.vencimento";
    case MovementPeriod::Baixa: return "bancario.baixa";
    case MovementPeriod::Cadastro: break;
  }
  // Reached for Cadastro, which leaves the switch by break, so a column always comes back.
  return "bancario.cadastro";
}

std::string stateClause(MovementState s) {
  switch (s) {
    case MovementState::Pendente: return " and bancario.baixa is null";
    case MovementState::Quitados: return " and bancario.baixa is not null";
    case MovementState::Geral: break;
  }
  return {};
}

// True for an empty text too, since find_first_not_of then finds nothing.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The period, state, bank and portfolio, as the search and the statement share them.
void commonClauses(const MovementSearchInput& in, MovementQuery& q) {
  const std::string column = periodColumn(in.period);
  // Both ends count. A null date fails the comparison, so a period by Baixa leaves out unsettled
  // movements even when the state is Geral.
  q.sql += " and " + column + ">=:vini and " + column + "<=:vfim";
  q.params.emplace_back("vini", in.from);
  q.params.emplace_back("vfim", in.to);
  q.sql += stateClause(in.state);
  if (in.banco) {
    q.sql += " and bancario.banco=:vbanco";
    q.params.emplace_back("vbanco", *in.banco);
  }
  if (in.carteira) {
    q.sql += " and bancario.carteira=:vcarte";
    q.params.emplace_back("vcarte", *in.carteira);
  }
}

}  // namespace

std::vector<std::string> movementOrderCaptions() { return orders().captions(); }

MovementQuery movementSearch(const MovementSearchInput& in) {
  MovementQuery q;
  if (!blank(in.cheque)) {
    // A cheque number overrides every other condition, the period and the order included; text
    // that is not a whole number is refused.
    const std::optional<std::int64_t> number = core::wholeNumber(in.cheque);
    if (!number) {
      q.refusal = "'" + in.cheque + "' não é um valor inteiro válido";
      return q;
    }
    q.sql = "select * from bancario where bancario.cheque=:vnche";
    q.params.emplace_back("vnche", *number);
    return q;
  }
  q.sql = "select * from bancario where upper(bancario.nome)" + db::likeClause("vnome", kMovementNameLength);
  q.params.emplace_back("vnome", db::likeParameter(in.text, true, kMovementNameLength));
  commonClauses(in, q);
  if (in.empresa) {
    q.sql += " and bancario.empresa=:vemp";
    q.params.emplace_back("vemp", *in.empresa);
  }
  if (in.vendedor) {
    q.sql += " and bancario.vendedor=:vvend";
    q.params.emplace_back("vvend", *in.vendedor);
  }
  q.sql += orders().clause(in.order);
  return q;
}

MovementQuery movementStatement(const MovementSearchInput& in) {
  MovementQuery q;
  // Pending means baixa is null, and a null never falls inside a date range, so this pair could
  // only give an empty statement.
  if (in.state == MovementState::Pendente && in.period == MovementPeriod::Baixa) {
    q.refusal = "Não é possível relacionar os cheques pendentes, por data de baixa, redefina as condições";
    return q;
  }
  // The inner joins drop movements whose bank or portfolio code has no matching row.
  q.sql =
      "select bancario.*,banco.nome nbanco,carteira.nome ncarteira from BANCARIO,banco,carteira where "
      "bancario.banco=banco.codigo and bancario.carteira=carteira.codigo";
  commonClauses(in, q);
  q.sql += orders().clause(in.order);
  return q;
}

std::string statementSubtitle(const MovementSearchInput& in) {
  // Both arrays are indexed by the enum's value, so their order must follow MovementPeriod and
  // MovementState.
  static const char* const kPeriods[] = {"Dt. Cadastro", "Dt. Vencimento", "Dt. Baixa"};
  static const char* const kStates[] = {" - Pendentes", " - Quitados", " - Geral"};
  return "Período " + toBr(in.from) + "-" + toBr(in.to) + " " + kPeriods[static_cast<int>(in.period)] +
         kStates[static_cast<int>(in.state)];
}

}  // namespace lumenar::finance
