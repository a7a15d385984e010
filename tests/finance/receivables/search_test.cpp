// The receivables search as data: which branch a set of filters takes, that
// every typed value is bound, and that the total shares the list's condition.
#include <gtest/gtest.h>

#include "finance/receivables/receivables_search.h"

namespace lumenar::finance {
namespace {

// A plain, case-sensitive search, so the expected parts must match the builder's spelling and
// spacing exactly.
bool has(const std::string& sql, const std::string& part) { return sql.find(part) != std::string::npos; }

TEST(ReceivablesSearch, BranchesFollowTheFilters) {
  ReceivablesSearchInput byOrder;
  byOrder.pedido = "1203";
  byOrder.grupocta = 4;
  const ReceivablesSearch o = buildReceivablesSearch(byOrder);
  EXPECT_TRUE(has(o.sql, "contarec.pedido=:vped or contarec.nota=:vped"));
  EXPECT_FALSE(has(o.sql, "ORDER BY")) << "an order number alone lists unordered";
  EXPECT_FALSE(has(o.sql, "grupocta")) << "the filter page is ignored";

  // The copy keeps the order number, so the missing :vped below proves that the terminal mark
  // overrides it.
  ReceivablesSearchInput marked = byOrder;
  marked.vfiltro.terminalMark = 1;
  marked.order = 12;
  const ReceivablesSearch m = buildReceivablesSearch(marked);
  EXPECT_TRUE(has(m.sql, "contarec.selecionai=:vtermi"));
  EXPECT_FALSE(has(m.sql, ":vped")) << "the extra condition replaces every box";
  EXPECT_TRUE(has(m.sql, "ORDER BY Clientes.cidade,clientes.nome,contarec.nota"));
  // vordem holds the same column list as the statement, without the ORDER BY words.
  EXPECT_EQ(m.vordem, "Clientes.cidade,clientes.nome,contarec.nota");

  ReceivablesSearchInput period;
  period.period = true;
  period.periodDate = PeriodDate::Baixa;
  // With the period switched on, the order number is combined with the other filters instead of
  // replacing them as in the first case.
  period.pedido = "7";
  period.situation = Situation::Pendentes;
  period.text = "ana";
  period.terminalName = "02-Loja";
  period.onlyCompany = 3;
  const ReceivablesSearch p = buildReceivablesSearch(period);
  for (const char* part : {"contarec.baixa>=:vcadi and contarec.baixa<=:vcadf", ":vped", "contarec.pedinterno=:vnterm",
                           "condpagto.receita='S'", "contarec.baixa is null", "contarec.empresa=:vempresa",
                           "contarec.nossonumbanco) like"})
    EXPECT_TRUE(has(p.sql, part)) << part << "\n" << p.sql;
  // The typed "ana" must reach the parameters in upper case between wildcards. The flag starts
  // false, so a missing vtexto parameter fails too.
  bool upperBound = false;
  for (const auto& [name, v] : p.params)
    if (name == "vtexto") upperBound = db::toText(v) == "%ANA%";
  EXPECT_TRUE(upperBound);

  const ReceivablesSearch t = buildReceivablesTotal(period);
  // 34 is the exact length of the expected text, trailing space included; the two must change
  // together.
  EXPECT_EQ(t.sql.substr(0, 34), "select sum(contarec.valor) valort ");
  // Cuts the list statement from " from " up to " ORDER BY" and compares it with the whole tail of
  // the total, which has no ordering. A filter added to just one of the two would make them
  // differ.
  EXPECT_EQ(t.sql.substr(t.sql.find(" from ")), p.sql.substr(p.sql.find(" from "), p.sql.find(" ORDER BY") - p.sql.find(" from ")));
}

TEST(ReceivablesSearch, WrongNumbersAndEmptySearchesRunNothing) {
  const struct {
    // A pointer to member lets one loop fill a different box in each case.
    std::string ReceivablesSearchInput::*box;
    const char* typed;
    const char* message;
  } cases[] = {{&ReceivablesSearchInput::pedido, "1 or 1=1", "'1 or 1=1' não é um valor inteiro válido"},
               {&ReceivablesSearchInput::registro, "12a", "'12a' não é um valor inteiro válido"},
               {&ReceivablesSearchInput::codcli, "0x10", "'0x10' não é um valor inteiro válido"},
               {&ReceivablesSearchInput::text, "", kNoSearchParameter}};
  for (const auto& c : cases) {
    ReceivablesSearchInput in;
    in.*c.box = c.typed;
    const ReceivablesSearch s = buildReceivablesSearch(in);
    EXPECT_EQ(s.error, c.message) << c.typed;
    EXPECT_TRUE(s.sql.empty());
    EXPECT_TRUE(s.params.empty());
  }
  // Thirteen captions make 12, used above, the last valid index; one out of range falls back to
  // the first order.
  EXPECT_EQ(receivablesOrderCaptions().size(), 13u);
  EXPECT_EQ(receivablesOrder(99), receivablesOrder(0));
}

}  // namespace
}  // namespace lumenar::finance
