// The commission panel: the pay-off needs the authenticated user's own
// password and then asks; a basis that filters by seller needs one; the
// prompt "Início das vendas" refuses a non-date; a zero-price line prints an
// empty margin instead of failing; printing never rewrites the clients; and
// each basis previews its layouts in order.
#include "reports/panels/commission.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test {
namespace {

// A test opens the panel through use(), scripts the dialogs it expects, presses BitBtn5 and then
// reads the recorded layout runs in runs. The rows are laid out so that a wrong filter changes a
// count: seller 2 has two sale lines, a quote line and two titles, seller 4 one sale line and two
// titles, and each seller has one title settled and one open.
class CommissionTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    exec("insert into grupopro (codigo, nome, comissao) values (1, 'Tintas', 2)");
    exec("insert into produtos (codigo, nome, grupo, comissao1) values (500, 'Tinta 18L', 1, 3)");
    // Seller 2: a sale line of 40,00 and one given away at 0,00; a quote line
    // ('O') never counts. Seller 4: one line.
    item(1, 600, 100, 2, "2024-03-05", "V", "40");
    item(2, 600, 101, 2, "2024-03-06", "V", "0");
    item(3, 601, 100, 2, "2024-03-06", "O", "10");
    item(4, 602, 101, 4, "2024-03-07", "V", "25");
    // Titles: seller 2 open and settled, seller 4 open and settled.
    title(11, 100, 2, "2024-03-05", "null");
    title(12, 101, 2, "2024-03-06", "'2024-03-20'");
    title(13, 100, 4, "2024-03-07", "null");
    title(14, 101, 4, "2024-03-08", "'2024-03-21'");
    exec("update contarec set desconto=-5 where codigo=12");
    exec("insert into ocorrencias (codigo, colaborador, data, tipo, obs, valor) values (1, 2, '2024-03-10', 'Oco', "
         "'Vale', 20)");
    conexao.IB_TVKTAB.commitRetaining();
    recordLayouts({"comissao", "comissaodt", "inadimplencia", "comissaoitens", "comissaoitens2", "comissaoitensdesc",
                   "liberadoitens", "comidifitens", "comissamargem", "comiitenspg", "comidtbaipg", "reldescontos",
                   "ocorrencias"});
  }
  // Date and price are joined into the statement as text, so the price must be a valid SQL number
  // such as "40"; the remaining arguments are bound. The quantity is 1, which makes the total
  // equal the unit price, and the cost is 10 on each line. The margin test depends on both.
  void item(int code, int order, int client, int seller, const char* date, const char* vd, const char* price) {
    exec("insert into itenspedido (codigo, pedido, produto, codcli, vendedor, codpagto, datavenda, vd, unitario, "
         "qtde, total, custo, itemvlcompra, comissaostatus) values (:c, :p, 500, :cli, :v, 1, '" +
             std::string(date) + "', :vd, " + price + ", 1, " + price + ", 10, 12, 'P')",
         {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}, {"cli", std::int64_t{client}},
          {"v", std::int64_t{seller}}, {"vd", std::string(vd)}});
  }
  // The baixa argument goes in as raw SQL: pass null for an open title, or a date with its own
  // single quotes for a settled one. The due date repeats the issue date, and the value is 100.
  void title(int code, int client, int seller, const char* emissao, const char* baixa) {
    exec("insert into contarec (codigo, codcli, vendedor, emissao, vencto, baixa, condpagto, cartbanco, bancocart, "
         "valor, empresa) values (:c, :cli, :v, '" + std::string(emissao) + "', '" + emissao + "', " + baixa +
             ", 1, 2, 3, 100, 1)",
         {{"c", std::int64_t{code}}, {"cli", std::int64_t{client}}, {"v", std::int64_t{seller}}});
  }
  // Opens the panel on March 2024 with the seller chosen (none for 0).
  void prepare(TFormrelatorios& w, std::int64_t seller, forms::RadioButton CommissionPanel::*basis) {
    CommissionPanel& c = *w.commission;
    ASSERT_TRUE(w.item("Comissoporvendas1")->userClick());
    c.comini.setDate(makeDate(2024, 3, 1));
    c.comfim.setDate(makeDate(2024, 3, 31));
    // The pay-off starts unticked, so a test that wants it has to tick cop4 after prepare returns.
    c.cop4.setChecked(false);
    c.nvendeco.setKeyValue(db::Value{});
    // Zero leaves the seller empty. Otherwise kSeller picks Beto Vendas and any other number picks
    // Davi Quitado, so a third seller would need its own name here.
    if (seller) {
      ASSERT_TRUE(c.nvendeco.userSelectText(seller == kSeller ? "Beto Vendas" : "Davi Quitado"));
    }
    (c.*basis).setChecked(true);
  }
};

// The flag is put back to "n" for each case and then read in two places: in the first recorded
// run, which shows what the layout was given, and in reports once the window is done with, where
// it must be "n" again.
TEST_F(CommissionTest, ThePayOffNeedsTheUsersOwnPasswordAndAnAnswer) {
  struct Case {
    const char* name;
    const char* password;
    // Empty when the password is wrong: the question is then never reached, and the refusal
    // message is scripted in its place.
    std::optional<forms::DialogResult> answer;
    std::string flag;
  } const cases[] = {{"wrong password", "y", std::nullopt, "n"},
                     {"right, No", "x", forms::DialogResult::No, "n"},
                     {"right, Yes", "x", forms::DialogResult::Yes, "s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs.clear();
    reports.vquitacomissao = "n";
    if (c.answer)
      dialogs.expectQuestion("Deseja realmente Quitar as comissões após a impressão ?", *c.answer);
    else
      dialogs.expectMessage("Senha inválida");
    use([&](TFormrelatorios& w) {
      prepare(w, kSeller, &CommissionPanel::gpocart);
      CommissionPanel& p = *w.commission;
      p.cop4.setChecked(true);
      EXPECT_TRUE(p.ese.visible());
      p.ese.setText(c.password);
      ASSERT_TRUE(p.BitBtn5.userClick());
      EXPECT_EQ(p.ese.text(), "") << "the password never stays in the edit";
    });
    EXPECT_EQ(reports.vquitacomissao, "n") << "the pay-off holds for its own run only";
    // This basis prints three layouts. Answering No drops the pay-off but not the printing, while
    // a wrong password prints nothing.
    EXPECT_EQ(runs.size(), c.answer ? 3u : 0u);
    if (c.answer) {
      EXPECT_EQ(runs.front().options.at("vquitacomissao"), c.flag);
    }
  }
  // Without a seller nothing runs.
  const std::size_t before = runs.size();
  dialogs.expectMessage("Escolha o vendedor");
  use([&](TFormrelatorios& w) {
    prepare(w, 0, &CommissionPanel::gpodata);
    ASSERT_TRUE(w.commission->BitBtn5.userClick());
  });
  EXPECT_EQ(runs.size(), before);
}

// "Quitar comissão" with the password and "Sim": "Tipo de carteira" pays off
// as it prints; every other basis says it pays nothing and prints unpaid.
TEST_F(CommissionTest, EachBasisSaysWhetherItPaysOff) {
  struct Case {
    forms::RadioButton CommissionPanel::*basis;
    bool pays;
  } const cases[] = {
      {&CommissionPanel::gpocart, true},     {&CommissionPanel::gpodata, false},
      {&CommissionPanel::optabitens, false}, {&CommissionPanel::oppedquita, false},
      {&CommissionPanel::opdtbaixa, false},  {&CommissionPanel::opgpocomi, false},
      {&CommissionPanel::optitlib, false},   {&CommissionPanel::opdiftab, false},
  };
  for (const Case& c : cases) {
    runs.clear();
    dialogs.expectQuestion("Deseja realmente Quitar as comissões após a impressão ?", forms::DialogResult::Yes);
    if (!c.pays) dialogs.expectMessage(kBasisPaysNothing);
    // These two bases also ask for the start of the sales, so a date has to be scripted for them
    // on top of the question and the message.
    const bool settledBasis = c.basis == &CommissionPanel::oppedquita || c.basis == &CommissionPanel::opdtbaixa;
    if (settledBasis) dialogs.expectInput("01/03/2024");
    use([&](TFormrelatorios& w) {
      prepare(w, kSeller, c.basis);
      SCOPED_TRACE(static_cast<int>(w.commission->basis()));
      CommissionPanel& p = *w.commission;
      p.cop4.setChecked(true);
      p.ese.setText("x");
      ASSERT_TRUE(p.BitBtn5.userClick());
    });
    // Checked in each pass, so a dialog that one basis failed to raise is reported there and
    // cannot answer for the next basis.
    dialogs.verifyAllConsumed();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().options.at("vquitacomissao"), c.pays ? "s" : "n");
  }
}

TEST_F(CommissionTest, EachBasisPreviewsItsLayoutsInOrder) {
  struct Case {
    forms::RadioButton CommissionPanel::*basis;
    std::int64_t seller;
    std::vector<std::string> layouts;
    int rows;  // of the first layout's commission query
  } const cases[] = {
      {&CommissionPanel::gpocart, kSeller, {"comissao", "ocorrencias", "inadimplencia"}, 2},
      {&CommissionPanel::gpodata, kSeller, {"comissaodt"}, 2},
      {&CommissionPanel::optabitens, kSeller, {"comissaoitens"}, 2},
      {&CommissionPanel::opgpocomi, kSeller, {"comissaoitens2", "comissaoitensdesc"}, 2},
      {&CommissionPanel::optitlib, kSeller, {"liberadoitens", "reldescontos"}, 2},
      {&CommissionPanel::opdiftab, kSeller, {"comidifitens"}, 2},
      // Seller 4's titles are "Q": only the settled one, bound through vinib.
      {&CommissionPanel::gpodata, kSettledSeller, {"comissaodt"}, 1},
  };
  // Takes a picture of each client's code and type to compare after all the cases. Without the
  // coalesce a null type would make the whole pair null, and LIST would skip that client.
  const std::string before = text("select list(codigo || ':' || coalesce(tipo, 0)) from clientes");
  for (const Case& c : cases) {
    runs.clear();
    use([&](TFormrelatorios& w) {
      prepare(w, c.seller, c.basis);
      SCOPED_TRACE(static_cast<int>(w.commission->basis()));
      ASSERT_TRUE(w.commission->BitBtn5.userClick());
    });
    ASSERT_EQ(layoutsRun(), c.layouts);
    const LayoutRun& first = runs.front();
    const LayoutQuery* q = first.query("qcomissao2") ? first.query("qcomissao2") : first.query("qcomissao");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(rows(*q), c.rows) << q->sql;
    if (c.seller == kSettledSeller) {
      EXPECT_NE(q->sql.find("contarec.emissao>=:vinib"), std::string::npos);
      EXPECT_NE(q->sql.find("contarec.baixa is not null"), std::string::npos);
    }
  }
  EXPECT_EQ(text("select list(codigo || ':' || coalesce(tipo, 0)) from clientes"), before)
      << "printing never reclassifies clients";
}

TEST_F(CommissionTest, AZeroPriceLinePrintsAnEmptyMargin) {
  use([&](TFormrelatorios& w) {
    prepare(w, kSeller, &CommissionPanel::optabitens);
    // With this box ticked the same basis prints comissamargem in place of comissaoitens.
    w.commission->cop6.setChecked(true);
    ASSERT_TRUE(w.commission->BitBtn5.userClick());
    db::Query& items = w.commission->qcomissao2;
    ASSERT_TRUE(items.locate("CODIGO", db::Value{std::int64_t{2}}));
    EXPECT_TRUE(items.fieldByName("COMPRICUS").isNull());
    ASSERT_TRUE(items.locate("CODIGO", db::Value{std::int64_t{1}}));
    // Cost 10 against price 40 gives (10 - 40) / 40 * 100 = -75. Comparing three characters leaves
    // the number of decimals open.
    EXPECT_EQ(items.fieldByName("COMPRICUS").asString().substr(0, 3), "-75");
  });
  ASSERT_EQ(layoutsRun(), std::vector<std::string>{"comissamargem"});
  EXPECT_EQ(runs.front().groupFields.at("gpocomiitens"), "COMPRICUS");
}

TEST_F(CommissionTest, TheSalesStartPromptRefusesANonDate) {
  struct Case {
    std::optional<std::string> typed;  // nothing: Cancel
    std::vector<std::string> layouts;
  } const cases[] = {{"31/02/2024", {}}, {std::nullopt, {}}, {"01/01/2024", {"comidtbaipg"}}};
  // The valid date must stay the last case: each pass clears the runs, and the checks after the
  // loop read what the last one left. 31/02/2024 is refused because February ends on the 29th even
  // in a leap year.
  for (const Case& c : cases) {
    runs.clear();
    if (c.typed) {
      dialogs.expectInput(*c.typed, "Data");
      if (c.layouts.empty()) dialogs.expectMessage("'" + *c.typed + "' não é uma data válida");
    } else {
      dialogs.expectInputCancel("Data");
    }
    use([&](TFormrelatorios& w) {
      prepare(w, kSeller, &CommissionPanel::opdtbaixa);
      ASSERT_TRUE(w.commission->BitBtn5.userClick());
    });
    EXPECT_EQ(layoutsRun(), c.layouts);
  }
  const LayoutRun& run = runs.front();
  // Title 12 alone, since title 11 of the same seller is still open.
  EXPECT_EQ(rows(*run.query("qcomissao")), 1);
  // The caption shows the period set by prepare, not the 01/01/2024 typed into the prompt.
  EXPECT_EQ(run.captions.at("titcomiquita"), "Comissão de Beto Vendas 01/03/2024 a 31/03/2024");
  // "Itens pedido de venda quitados" lists every seller's settled titles.
  runs.clear();
  dialogs.expectInput("01/01/2024", "Data");
  use([&](TFormrelatorios& w) {
    prepare(w, 0, &CommissionPanel::oppedquita);
    ASSERT_TRUE(w.commission->BitBtn5.userClick());
  });
  ASSERT_EQ(layoutsRun(), std::vector<std::string>{"comiitenspg"});
  // Titles 12 and 14, one from each seller. This basis runs with no seller chosen, where gpodata
  // refuses to.
  EXPECT_EQ(rows(*runs.front().query("qcomissao")), 2);
}

}  // namespace
}  // namespace lumenar::reports::test
