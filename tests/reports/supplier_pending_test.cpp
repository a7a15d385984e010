// A supplier's open payables and the items of their purchases, printed
// through the supplier window's session members: the items of the listed
// purchases are marked with this terminal once (its older marks cleared,
// another terminal's kept), and a purchase held elsewhere stops the print
// with nothing marked.
#include <gtest/gtest.h>

#include "core/supplier_hooks.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "reports/financial/financial.h"
#include "tests/reports/financial_fixture.h"

namespace lumenar::reports::test {
namespace {

// The tests seed items in three states: unmarked, marked by another terminal, and still carrying
// this terminal's mark from before. The payables print writes its marks into itenscompra, and the
// items print then selects by those marks, so the two must run in that order. Checks read both the
// captured pages in shown and the marks left in the table. The second test holds one row from a
// second connection to make the marking fail.
constexpr const char* kMark = "TERM01";

class SupplierPendingTest : public FinancialTest {
 protected:
  void SetUp() override {
    FinancialTest::SetUp();
    // Supplier 200: payables of purchases 900 (due 21/03: 10 days late) and
    // 901 (due 04/04: 4 days ahead); purchase 902 belongs to supplier 201.
    payable(1, 900, "2024-03-21", "150.40");
    payable(2, 901, "2024-04-04", "49.60");
    item(1, 900, "2", "30.10");
    item(2, 900, "1", "90.20");
    item(3, 901, "4", "12.40");
    item(4, 902, "1", "5");
    item(5, 903, "1", "7");
    exec("update itenscompra set seleciona='OUTRO' where codigo=4");
    exec("update itenscompra set seleciona=:m where codigo=5", {{"m", std::string(kMark)}});
    // The second connection in the last test sees only committed rows; without this commit its
    // update of item 3 would find nothing to hold.
    conexao.IB_TVKTAB.commitRetaining();
  }
  void payable(int code, int order, const char* due, const char* value) {
    exec("insert into contapag (codigo, codcli, emissao, vencto, valor, pedido, condpagto, empresa, grupocta, ctagrupo, subctagpo) "
         "values (:c, 200, '2024-03-01', '" + std::string(due) + "', " + value + ", :p, 1, 1, 1, 1, 1)",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}});
  }
  // Quantity and price are spliced in as SQL literals, so they need a decimal point, and the
  // database computes the total: "2" and "30.10" store 60.20.
  void item(int code, int order, const char* qty, const char* unit) {
    exec("insert into itenscompra (codigo, pedido, produto, datacompra, qtde, unitario, total) values "
         "(:c, :p, 700, '2024-03-01', " + std::string(qty) + ", " + unit + ", " + qty + "*" + unit + ")",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}});
  }
  std::string marks() {
    // The coalesce matters: joining text to null gives null, which list() skips, so an unmarked
    // item would vanish from the result instead of showing as "-".
    return db::toText(value("select list(codigo || ':' || coalesce(seleciona, '-')) from (select codigo, seleciona "
                            "from itenscompra order by codigo)"));
  }
  // The window's two prints, in its order, over its own statements.
  void print() {
    db::Query pendencia(conexao.IB_TVKTAB, "pendencia");
    pendencia.setSql(
        "select contapag.*,banco.nome nbco,carteira.nome ncar,condpagto.nome npagto,vendedor.nome nvende "
        "from contapag join condpagto on contapag.condpagto=condpagto.codigo left join banco on "
        "contapag.bancocart=banco.codigo left join carteira on contapag.cartbanco=carteira.codigo left join "
        "vendedor on contapag.vendedor=vendedor.cod where condpagto.receita='S' and contapag.codcli=:vcli and "
        "(contapag.baixa is null or contapag.baixa<=:vbx) order by contapag.vencto,contapag.pedido");
    pendencia.setParam("vcli", std::int64_t{200});
    pendencia.setParam("vbx", makeDate(1900, 1, 1));
    pendencia.open();
    session.reports.pendenciaf({&pendencia, nullptr, "200 Fornecedor Norte", kMark});
    db::Query itens(conexao.IB_TVKTAB, "itenspend");
    itens.setSql(
        "select itenscompra.*,produtos.nome npro,produtos.unidade,marca.nome nmar from itenscompra join produtos "
        "on itenscompra.produto=produtos.codigo left join marca on produtos.marca=marca.codigo where "
        "itenscompra.seleciona=:vtermi order by itenscompra.pedido,produtos.nome");
    itens.setParam("vtermi", std::string(kMark));
    // Opened only after the payables print, since it filters on the mark; opened earlier it would
    // find item 5's old mark instead of items 1 to 3.
    itens.open();
    session.reports.itenspedpendf({&itens, nullptr, "200 Fornecedor Norte"});
  }
};

TEST_F(SupplierPendingTest, MarksTheListedPurchasesOnceAndListsTheirItems) {
  print();
  ASSERT_EQ(shown.size(), 2u);
  const report::PageModel& payables = shown[0];
  // Both figures count from 31/03/2024: 21/03 is 10 days before it, 04/04 is 4 days after, hence
  // the minus.
  EXPECT_EQ(texts(payables, "dias"), (std::vector<std::string>{"10", "-4"}));
  EXPECT_EQ(last(payables, "totpendf"), "200,00");
  // Item 5 loses its mark although purchase 903 is not listed: clearing goes by terminal, not by
  // purchase.
  EXPECT_EQ(marks(), "1:TERM01,2:TERM01,3:TERM01,4:OUTRO,5:-");
  const report::PageModel& items = shown[1];
  // Purchase 900 is 2 x 30.10 + 90.20 = 150.40 and 901 is 4 x 12.40 = 49.60, matching the
  // payables' values.
  EXPECT_EQ(texts(items, "totpedf"), (std::vector<std::string>{"150,40", "49,60"}));
  EXPECT_EQ(last(items, "tottotalf"),
            financial::masked(financial::kMoney, db::toDecimal(value("select sum(total) from itenscompra where "
                                                                     "pedido in (900, 901)"), 4)));
  // Another print, pages n/m included, writes the same marks and no more.
  exec("update itenscompra set seleciona=null where codigo=3");
  conexao.IB_TVKTAB.commitRetaining();
  print();
  EXPECT_EQ(marks(), "1:TERM01,2:TERM01,3:TERM01,4:OUTRO,5:-");
}

TEST_F(SupplierPendingTest, APurchaseInUseElsewhereStopsThePrintWithNothingMarked) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // Setting qtde to itself changes no value, but the uncommitted update holds the row. Item 3 is
  // in 901, the later of the two listed purchases.
  db::execute(other.defaultTransaction(), "update itenscompra set qtde=qtde where codigo=3");
  dialogs.expectMessage("Registro em uso por outro usuário. Tente novamente.");
  session.reports.pendenciaf({nullptr, nullptr, "", kMark});  // nothing to print: nothing happens
  db::Query pendencia(conexao.IB_TVKTAB, "pendencia");
  pendencia.setSql("select * from contapag where codcli=200 order by vencto");
  pendencia.open();
  session.reports.pendenciaf({&pendencia, nullptr, "200 Fornecedor Norte", kMark});
  other.defaultTransaction().rollback();
  EXPECT_TRUE(shown.empty());
  // Item 5 keeps its old mark, so the clearing is undone along with the marking.
  EXPECT_EQ(marks(), "1:-,2:-,3:-,4:OUTRO,5:TERM01");
}

}  // namespace
}  // namespace lumenar::reports::test
