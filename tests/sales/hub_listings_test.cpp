// "Lista Orç.", "Listagem" and "Totalizar": the requests the report windows
// get, run here against the database, and the month labels.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/quote_report_hooks.h"
#include "sales/pendentes/quote_listings.h"
#include "tests/sales/hub_actions_fixture.h"

namespace lumenar::sales::test {
namespace {

// Besides 2001 (Bruno's quote for client 7) and the purchases 2002/2003:
// 2004, Caio's quote for a client no longer registered, with two lines.
class HubListingsTest : public HubActionsTest {
 protected:
  // Client 999 is in no table, so 2004 would vanish from a listing that used an inner join on
  // clients.
  void SetUp() override {
    HubActionsTest::SetUp();
    exec("insert into produtos (codigo, nome, marca) values (10, 'Cimento', null)");
    exec(
        "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, dtorca) "
        "values (2004, 'P', 'O', 'P', 5, 999, '2026-03-12')");
    // This line has no delivery date and is worth 2 x 3.5 = 7. The next one is dated and worth 1,
    // which gives the total of 8 expected for 2004.
    exec("insert into itensorca (orcamento, produto, qtde, unitario, vd) values (2004, 10, 2, 3.5, 'O')");
    exec("insert into itensorca (orcamento, produto, qtde, unitario, vd, dtentrega) "
         "values (2004, 10, 1, 1, 'O', '2026-04-01')");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // The rows a request's query gives: "codigo:partner:total" or the product lines.
  std::vector<std::string> rows(const std::string& sql, const db::NamedValues& params, const char* a,
                                const char* b) {
    // Runs the request's own SQL with its parameters bound by name, so both the text and the
    // values the hub hands over are tested. A null field comes out as empty text, as in "2004:"
    // for the line without a delivery date.
    db::Query q(conexao.IB_TVKTAB, "listagem");
    q.setSql(sql);
    for (const auto& [name, v] : params) q.paramByName(name).setValue(v);
    q.open();
    std::vector<std::string> out;
    for (; !q.eof(); q.next()) out.push_back(q.fieldByName(a).asString() + ":" + q.fieldByName(b).asString());
    return out;
  }
};

// The report hooks keep a copy of each request, and its query is run after the hub has closed. The
// first button is clicked before any dates are typed, so only the second request carries the March
// range.
TEST_F(HubListingsTest, ListingsTakeTheRangeSellerAndRightAndLoseNoRow) {
  std::vector<core::QuoteListingPrint> lista, listagem;
  session.reports.listaorca = [&](const core::QuoteListingPrint& p) { lista.push_back(p); };
  session.reports.Orcamentos = [&](const core::QuoteListingPrint& p) { listagem.push_back(p); };
  use(false, [&](TFrmpendentes& h) {
    h.cbordem.setItemIndex(1);  // by number
    ASSERT_TRUE(h.btnlistorc.userClick());
    h.ldti.setText("11/03/2026");
    h.ldtf.setText("31/03/2026");
    ASSERT_TRUE(h.btnlistaorca.userClick());
  });
  ASSERT_EQ(lista.size(), 1u);
  // Purchases left out; a lost client or seller keeps its row; by reservation letter first.
  std::vector<std::string> listed = rows(lista[0].sql, lista[0].params, "CODIGO", "TOTAL");
  for (const char* gone : {"1009:0", "2002:0", "2003:0"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), gone), 0) << gone;
  // The fixture gives 1007 and 1008 a totalliq of 100 but no lines, and they are listed with 0:
  // TOTAL is added up from the item lines, not taken from the header.
  for (const char* kept : {"1007:0", "1008:0", "2004:8"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), kept), 1) << kept;
  // RCP sorts ahead of the chosen order, so the "C" documents come first and 1001 is the lowest
  // number among them.
  EXPECT_EQ(rows(lista[0].sql, lista[0].params, "RCP", "CODIGO").front(), "C:1001");
  ASSERT_EQ(listagem.size(), 1u);
  EXPECT_EQ(listagem[0].title, "Orçamentos Pendentes 11/03/2026 / 31/03/2026");
  // Documents 1001 to 1012 are dated 1 to 6 March and fall outside the range, while 2004 of 12
  // March stays.
  EXPECT_EQ(rows(listagem[0].sql, listagem[0].params, "CODIGO", "VENDEDOR"),
            (std::vector<std::string>{"2004:Caio"}));

  // A user who sees only his own documents lists only those.
  loginAs(kBruno);
  exec("update vendedor set o017='N' where cod=2");
  conexao.IB_TVKTAB.commitRetaining();
  // The user is loaded again because the right was changed in the table after the login.
  funcoes->LoadUserByCode(kBruno);
  lista.clear();
  use(false, [&](TFrmpendentes& h) {
    // The hub is the same form as before and would otherwise still hold the March dates.
    h.ldti.clear();
    h.ldtf.clear();
    h.cbordem.setItemIndex(1);
    ASSERT_TRUE(h.btnlistorc.userClick());
  });
  ASSERT_EQ(lista.size(), 1u);
  listed = rows(lista[0].sql, lista[0].params, "VENDEDOR", "CODIGO");
  // The query orders by reservation letter first, so the rows are sorted here to compare just
  // which documents appear. 1010, TIPO P with VO P, counts as listed, unlike the TIPO C purchase
  // 1009.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Bruno:1002", "Bruno:1004", "Bruno:1006", "Bruno:1010", "Bruno:2001"}));
}

// The first question chooses the report: Yes leads to the item totals and No to the totals by
// month. The second question, asked only after Yes, sets the grouping field and the three band
// values.
TEST_F(HubListingsTest, TotalsByItemsOrByMonth) {
  std::vector<core::QuoteItemsTotalsPrint> items;
  std::vector<core::PendingByMonthPrint> months;
  session.reports.relitenspend = [&](const core::QuoteItemsTotalsPrint& p) { items.push_back(p); };
  session.reports.previcompra = [&](const core::PendingByMonthPrint& p) { months.push_back(p); };
  struct Case {
    bool purchases;
    bool detailed;
    const char* title;
    const char* group;
    int bands[3];
    std::vector<std::string> lines;
  } const cases[] = {
      {false, true, "Totalização de itens de Vendas orçados", "DTENTREGA", {15, 19, 0},
       {"2004:", "2004:01/04/2026"}},
      {false, false, "Totalização de itens de Vendas orçados", "NOME;PRODUTO", {0, 0, 15}, {"2004:", "2004:01/04/2026"}},
      {true, false, "Totalização de itens de Compras orçados", "NOME;PRODUTO", {0, 0, 15},
       {"2002:", "2002:", "2003:", "2003:"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    items.clear();
    dialogs.expectQuestion("Deseja relatório dos itens ?", forms::DialogResult::Yes)
        .expectQuestion("Deseja um relatório detalhado ?",
                        c.detailed ? forms::DialogResult::Yes : forms::DialogResult::No);
    use(c.purchases, [&](TFrmpendentes& h) { ASSERT_TRUE(h.BitBtn8.userClick()); });
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, c.title);
    EXPECT_EQ(items[0].groupField, c.group);
    EXPECT_EQ((std::vector<int>{items[0].rlband24, items[0].rlband25, items[0].rlband26}),
              (std::vector<int>{c.bands[0], c.bands[1], c.bands[2]}));
    std::vector<std::string> got = rows(items[0].sql, items[0].params, "ORCAMENTO", "DTENTREGA");
    // The detailed report is grouped by DTENTREGA, so its row order matters and is compared as it
    // comes, the undated line first. For the other grouping only the set of rows is checked.
    if (!c.detailed) std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.lines);
  }
  dialogs.expectQuestion("Deseja relatório dos itens ?", forms::DialogResult::No);
  use(true, [&](TFrmpendentes& h) { ASSERT_TRUE(h.BitBtn8.userClick()); });
  ASSERT_EQ(months.size(), 1u);
  EXPECT_EQ(months[0].partnerCaption, "Fornecededor");
  EXPECT_EQ(months[0].title, "Pedido de compra pendentes");
  // No search is made in these steps, so the four rows are those the purchases hub lists when it
  // opens.
  EXPECT_EQ(rows(months[0].sql, months[0].params, "CODIGO", "TIPO").size(), 4u) << "the hub's list as searched";

  // The month labels wrap past December.
  EXPECT_EQ(monthLabels(11), (std::array<std::string, 4>{"Mes 11", "Mes 12", "Mes 1", "Mes 2"}));
  // Counting on from the start month, anything above 12 drops by 12: from 12, the next is 13,
  // shown as "Mes 1".
  EXPECT_EQ(monthLabels(12), (std::array<std::string, 4>{"Mes 12", "Mes 1", "Mes 2", "Mes 3"}));
  EXPECT_EQ(monthLabels(3), (std::array<std::string, 4>{"Mes 3", "Mes 4", "Mes 5", "Mes 6"}));
}

// No report hook is set here. The messages are expected in click order, and BitBtn8 is clicked
// twice to take the Yes and the No branch; in both, the question comes before the refusal.
TEST_F(HubListingsTest, WithoutTheirWindowsTheButtonsSaySo) {
  for (int i = 0; i < 2; ++i) dialogs.expectMessage(core::kWindowNotAvailable);
  dialogs.expectQuestion("Deseja relatório dos itens ?", forms::DialogResult::Yes)
      .expectMessage(core::kWindowNotAvailable);
  dialogs.expectQuestion("Deseja relatório dos itens ?", forms::DialogResult::No)
      .expectMessage(core::kWindowNotAvailable);
  use(false, [&](TFrmpendentes& h) {
    for (forms::Button* b : {&h.btnlistorc, &h.btnlistaorca, &h.BitBtn8, &h.BitBtn8}) ASSERT_TRUE(b->userClick());
  });
}

}  // namespace
}  // namespace lumenar::sales::test
