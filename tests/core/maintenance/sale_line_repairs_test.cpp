// The hub's repairs of sale lines from receivables and products: each touches
// only the lines its rule names, and the key generators move forward once.
#include <string>

#include "core/maintenance/quote_lines.h"

#include "tests/core/maintenance/hub_utility_fixture.h"

namespace lumenar::core {
namespace {

// Runs hub menu entries against a small set of products, receivables and sale lines, then compares
// one column of every line with a literal list. SetUp gives all lines the same starting values, so
// a value that did not change is easy to see. The tests choose an entry by its menu name, script
// the dialogs it will raise beforehand, and read the result back through column() or a direct
// query.
class SaleLineRepairsTest : public test::HubUtilityTest {
 protected:
  void SetUp() override {
    HubUtilityTest::SetUp();
    exec("insert into produtos (codigo, nome, tributo, vlcompra, custo) values (1, 'Tinta', '060', 4, 3)");
    // With vlcompra at 0, this product can only be costed from custo, which the itemvlcompra case
    // relies on.
    exec("insert into produtos (codigo, nome, tributo, vlcompra, custo) values (2, 'Rolo', '  ', 0, 2.5)");
    const Date t = today();
    // Order 10: two instalments, the second invoiced; order 11: invoiced 60 days ago; order 12: no receivable.
    const std::tuple<int, int, Date, int, const char*, int> titles[] = {{1, 10, addDays(t, -5), 0, "A1", 1},
                                                                        {2, 10, addDays(t, -5), 777, "A2", 2},
                                                                        {3, 11, addDays(t, -60), 888, "B", 1}};
    for (const auto& [code, order, emission, nota, carga, empresa] : titles)
      exec("insert into contarec (codigo, pedido, emissao, nota, carga, empresa) values (:c, :p, :e, :n, :g, :m)",
           {{"c", std::int64_t{code}},
            {"p", std::int64_t{order}},
            {"e", emission},
            {"n", std::int64_t{nota}},
            {"g", std::string(carga)},
            {"m", std::int64_t{empresa}}});
    // Lines: code, order, product, qtde, nota, cupom, sale date.
    const std::tuple<int, int, int, const char*, int, int, Date> lines[] = {
        {1, 10, 1, "2", 0, 0, t},
        {2, 10, 2, "3", 555, 0, t},
        {3, 11, 1, "1", 0, 0, t},
        {4, 12, 2, "1", 0, 9, t},
        {5, 12, 9, "1", 0, 0, makeDate(2009, 11, 1)}};
    // Every line starts with empresa 3, carga 'X' and tributo 'old', values that no receivable or
    // product here holds, so finding them afterwards means the repair left the line alone.
    for (const auto& [code, order, product, qtde, nota, cupom, sold] : lines)
      exec(
          "insert into itenspedido (codigo, pedido, produto, qtde, nota, cupom, datavenda, empresa, carga, tributo) "
          "values (:c, :p, :r, :q, :n, :u, :d, 3, 'X', 'old')",
          {{"c", std::int64_t{code}},
           {"p", std::int64_t{order}},
           {"r", std::int64_t{product}},
           {"q", std::string(qtde)},
           {"n", std::int64_t{nota}},
           {"u", std::int64_t{cupom}},
           {"d", sold}});
    conexao.IB_TVKTAB.commitRetaining();
  }

  // Returns one expression for all lines as a single string in codigo order. Nulls become '-'
  // because LIST skips nulls, which would shift later values out of place.
  std::string column(const std::string& col) {
    return text("select list(coalesce(cast(v as varchar(40)), '-'), '|') from (select " + col +
                " v from itenspedido order by codigo)");
  }
};

TEST_F(SaleLineRepairsTest, EachRepairChangesOnlyTheLinesItsRuleNames) {
  struct Case {
    const char* entry;
    const char* message;  // null: none
    const char* col;
    const char* values;
  } const cases[] = {
      {"Acertodonumerodacarganopedidodevenda1", "Acerto de cargas ok", "carga", "A2|A2|B|X|X"},
      {"AbrirBDE1", "Finalizado", "itemvlcompra", "8.00|7.50|4.00|2.50|-"},
      {"Inserirnumerodanota1", nullptr, "nota || '/' || empresa", "777/2|555/3|0/3|0/3|0/3"},
      {"AcertodaStTribdositensvendidos1", "Itens atualizados", "tributo", "old|old|060|old|000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    if (c.message) dialogs.expectMessage(c.message);
    choose(c.entry);
    EXPECT_EQ(column(c.col), c.values);
  }
}

// The highest line code is 900, so the entry announces 901. The second run must announce 901
// again, since no key was used in between. The inserts without a codigo then take 901 and 902, and
// contarec goes from 400 to 401 through the same entry.
TEST_F(SaleLineRepairsTest, KeysMoveForwardOnceAndInsertsStayConsecutive) {
  exec("insert into itenspedido (codigo, pedido) values (900, 10)");
  exec("insert into contarec (codigo, pedido) values (400, 10)");
  conexao.IB_TVKTAB.commitRetaining();
  for (int run = 0; run < 2; ++run) {
    dialogs.expectMessage("acertado para 901");
    choose("DefinirquetodosositenstemreduodeBasedeICMS1");
  }
  exec("insert into itenspedido (pedido) values (10)");
  exec("insert into itenspedido (pedido) values (10)");
  exec("insert into contarec (pedido) values (10)");
  EXPECT_EQ(text("select list(codigo, '|') from (select codigo from itenspedido where codigo > 5 order by codigo)"),
            "900|901|902");
  EXPECT_EQ(text("select max(codigo) from contarec"), "401");
}

TEST_F(SaleLineRepairsTest, QuoteLinesAreListedThenConvertedOnlyOnYes) {
  const test::OwnDataRoot root("veritens");
  const auto list = [&] { return root.read(maintenance::kQuoteLinesList); };
  const std::string question =
      "Antes de continuar, Verifique se criou a lista de produtos para verificação na pasta C:\\TXT1";

  // With no quote lines the list is still written, holding its heading and a sentence saying there
  // are none, before the question is answered.
  dialogs.expectQuestion(question, forms::DialogResult::No).expectMessage("Itens nao foram ajustados");
  choose("AcertatodosositensqueestoOramentospraVendas1");
  EXPECT_EQ(list(),
            "\xEF\xBB\xBFLista de itens finalizados como orcamentos\r\nNao ha itens finalizados como orcamentos\r\n");

  exec("update produtos set nome='Pincel Açaí' where codigo=2");
  exec("update itenspedido set vd='O' where codigo in (2, 3, 4)");
  dialogs.expectQuestion(question, forms::DialogResult::No).expectMessage("Itens nao foram ajustados");
  choose("AcertatodosositensqueestoOramentospraVendas1");
  EXPECT_EQ(list(),
            "\xEF\xBB\xBFLista de itens finalizados como orcamentos\r\n0000001  Tinta\r\n0000002  Pincel Açaí\r\n");
  EXPECT_EQ(text("select count(*) from itenspedido where vd='O'"), "3");

  dialogs.expectQuestion(question, forms::DialogResult::Yes).expectMessage("Itens ajustados");
  choose("AcertatodosositensqueestoOramentospraVendas1");
  EXPECT_EQ(text("select count(*) from itenspedido where vd='O'"), "0");
  EXPECT_EQ(text("select count(*) from itenspedido where vd='V'"), "3");
}

}  // namespace
}  // namespace lumenar::core
