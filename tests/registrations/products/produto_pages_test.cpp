// The consultation pages of the products window: who sees which sales, the
// pages the user's rights refuse, the balance per company (computed, not
// written to EMPRESA), the client's purchases and the links' cost column.
#include "core/funcoes/stock_balance_preview.h"
#include "platform/base/datetime.h"
#include "tests/registrations/products/produto_fixture.h"

namespace lumenar::registrations::test {
namespace {

// Opens pages of the products window as a chosen user and compares the rows behind each page with
// a few sales, a return and a purchase seeded in SetUp. Rights are set before on() opens the
// window, makes product 1 current and selects the page; a refusal message must be queued earlier
// still, because the selection itself raises it. rows() then turns a query into text for
// comparison. The quantities are small enough for the balances to be worked by hand.
constexpr const char* kNoSales = "Acesso não permitido pra esse usuário, verifique a opção 60 do perfil";

class PagesTest : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    exec("insert into empresa (codigo, nome, saldo) values (2, 'Filial Norte', 77)");
    exec("update empresa set saldo=55 where codigo=1");
    // Sales of product 1 by Ana (invoiced, company 1) and by Beto (no invoice, company 2); a return.
    const char* sale =
        "insert into itenspedido (codigo, pedido, produto, codcli, vendedor, empresa, vd, qtde, unitario, total, "
        "datavenda, nota, cupom, serie, lote) values (:c, :p, 1, 11, :v, :e, :vd, :q, 10, 10, :d, :n, 0, :s, 'L1')";
    // Order 900 carries an invoice number, 55, so its 4 units count on the invoiced side of the
    // balance.
    exec(sale, {{"c", std::int64_t{1}}, {"p", std::int64_t{900}}, {"v", kAna}, {"e", std::int64_t{1}},
                {"vd", std::string("V")}, {"q", Decimal::fromInt(4)}, {"d", makeDate(2026, 3, 1)},
                {"n", std::int64_t{55}}, {"s", std::string("A")}});
    // The only line sold by Beto, and so the one that must vanish when Ana may see just her own
    // sales. Nota and cupom are both 0: no invoice.
    exec(sale, {{"c", std::int64_t{2}}, {"p", std::int64_t{901}}, {"v", kBeto}, {"e", std::int64_t{2}},
                {"vd", std::string("V")}, {"q", Decimal::fromInt(3)}, {"d", makeDate(2026, 3, 2)},
                {"n", std::int64_t{0}}, {"s", std::string("B")}});
    // 'D' makes this line a return, so its unit goes back into stock instead of leaving it.
    exec(sale, {{"c", std::int64_t{3}}, {"p", std::int64_t{902}}, {"v", kAna}, {"e", std::int64_t{2}},
                {"vd", std::string("D")}, {"q", Decimal::fromInt(1)}, {"d", makeDate(2026, 3, 3)},
                {"n", std::int64_t{0}}, {"s", std::string("B")}});
    exec("insert into itenscompra (codigo, pedido, produto, fornecedor, comprador, empresa, vd, qtde, unitario, "
         "total, datacompra, nota) values (1, 700, 1, 1, 1, 1, 'C', 20, 5, 100, '2026-02-01', 123)");
    exec("insert into vinculo (codigo, principal, secundario, qtde) values (1, 1, 5, 2)");
    // Commits the seeds but keeps the transaction in use, so queries running in another
    // transaction can see them too.
    conexao.IB_TVKTAB.commitRetaining();
  }
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. The selection
  // counts as done even when the page is refused, so callers check activePageIndex for the page
  // really shown.
  TFormproduto& on(std::int64_t user, int page) {
    TFormproduto& f = open(user);
    standOn(1);
    EXPECT_TRUE(f.frameproduto.userSelectPage(page));
    return f;
  }
  // "closed" tells a query that was not opened from an open one without rows, which gives an empty
  // text. The query is left at its end.
  static std::string rows(db::Query& q, const char* field) {
    std::string out;
    if (!q.active()) return "closed";
    for (q.first(); !q.eof(); q.next()) out += (out.empty() ? "" : ",") + q.fieldByName(field).asString();
    return out;
  }
};

// Right 1 shows the sales of both sellers, 2 only Ana's own, and 3 refuses the page and leads back
// to kControle.
TEST_F(PagesTest, TheSalesPageShowsWhatTheUsersRightAllows) {
  struct Case {
    const char* right;
    const char* orders;  // PEDIDO of the lines shown; nullptr: refused
  };
  const Case cases[] = {{"1", "902,901,900"}, {"2", "902,900"}, {"3", nullptr}};
  for (const Case& c : cases) {
    setFlag(kAna, "O060", c.right);
    if (!c.orders) dialogs.expectMessage(kNoSales);
    TFormproduto& f = on(kAna, TFormproduto::kVendas);
    if (!c.orders) {
      EXPECT_EQ(f.frameproduto.activePageIndex(), TFormproduto::kControle);
      continue;
    }
    EXPECT_EQ(rows(f.pesq_ped, "PEDIDO"), c.orders) << c.right;
    // "Localizar" by series and a title click keep the rule.
    f.edserie.setText("B");
    ASSERT_TRUE(f.BitBtn19.userClick());
    // Series B holds 901 from Beto and 902 from Ana, so right 2 leaves 902 alone.
    EXPECT_EQ(rows(f.pesq_ped, "PEDIDO"), std::string(c.right) == "2" ? "902" : "902,901") << c.right;
    f.edserie.setText("");
    ASSERT_TRUE(f.pesqpedido.userTitleClick(4));  // "Qtde"
    // Sorted by quantity, ascending: 902 has 1, 901 has 3 and 900 has 4. Under right 2 the
    // re-sorted list must still lack 901.
    EXPECT_EQ(rows(f.pesq_ped, "PEDIDO"), std::string(c.right) == "2" ? "902,900" : "902,901,900") << c.right;
    // The notice stays empty only for the user who sees everything.
    EXPECT_EQ(f.laviso.caption().empty(), std::string(c.right) == "1");
  }
}

// The two refusals differ: the quotes page stays selected with its query closed, while the
// purchases page sends the user back to kControle.
TEST_F(PagesTest, PurchasesAndQuotesFollowTheirRights) {
  TFormproduto& f = on(kAna, TFormproduto::kCompras);
  EXPECT_EQ(rows(f.qcpa, "NFOR"), "Atacado Sul");
  dialogs.expectMessage("Não autorizado essa consulta, verifique a apção 88 do perfil");
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kOrcCompra));
  EXPECT_EQ(f.frameproduto.activePageIndex(), TFormproduto::kOrcCompra) << "left open and empty";
  EXPECT_FALSE(f.compra.active());

  dialogs.expectMessage("Acesso não permitido. Opção 48 da config. do usuário");
  TFormproduto& g = on(kBeto, TFormproduto::kCompras);
  EXPECT_EQ(g.frameproduto.activePageIndex(), TFormproduto::kControle);
}

TEST_F(PagesTest, DistribShowsEachCompanysRecountWithoutWritingIt) {
  TFormproduto& f = on(kAna, TFormproduto::kDistrib);
  db::Transaction& tr = conexao.IB_TVKTAB;
  for (f.saldos.first(); !f.saldos.eof(); f.saldos.next()) {
    const int company = static_cast<int>(f.saldos.fieldByName("CODIGO").asInt64());
    // The page must agree with the shared recount for the same company, product 1 and today's
    // date.
    EXPECT_EQ(f.saldos.fieldByName("SALDO").asDecimal(), core::stockBalance(tr, 0, company, 1, today())) << company;
  }
  // Makes sure the loop above really compared both companies.
  EXPECT_EQ(f.saldos.recordCount(), 2);
  // The stored balances are still the seeded 55 and 77, so showing the recount did not save it.
  EXPECT_EQ(text("select list(saldo, ' ') from (select saldo from empresa order by codigo)"), "55.000 77.000");
  // Invoiced: -4 sold +20 bought; without invoice: -3 sold +1 returned.
  EXPECT_EQ(rows(f.cent, "CNF") + " " + rows(f.cent, "SNF"), "16 -2");
  // Limited to company 2, the invoiced side is 0, as both the invoiced sale and the purchase
  // belong to company 1. The sale of 3 and the return of 1 are both company 2's, hence still -2.
  f.nfempresa.setKeyValue(std::int64_t{2});
  ASSERT_TRUE(f.BitBtn1.userClick());
  EXPECT_EQ(rows(f.cent, "CNF") + " " + rows(f.cent, "SNF"), "0 -2");
}

TEST_F(PagesTest, ClientSalesWithoutASaleWindowAndTheLinksCostColumn) {
  TFormproduto& f = on(kAna, TFormproduto::kVdaCliente);
  // The seeded sales belong to client 11, so a search for client 0 finds none of them.
  EXPECT_EQ(rows(f.vdacliped, "PEDIDO"), "") << "no sale window: client 0";
  ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kVP));
  EXPECT_EQ(rows(f.vinculo, "NSECUNDARIO"), "Areia Média");
  EXPECT_EQ(f.gridvp.columns()[7].title, "Custo");
  TFormproduto& g = on(kBeto, TFormproduto::kVS);  // Beto: O001 'N'
  // For a user without the right the same column shows a sale price, table 2, in place of the
  // cost; both title and field must change.
  EXPECT_EQ(g.gridvs.columns()[7].title, "Tabela 2");
  EXPECT_EQ(g.gridvs.columns()[7].fieldName, "VALOR2");
}

}  // namespace
}  // namespace lumenar::registrations::test
