// Editing the lines of an order: the boxes of the "Reg." tab and the price
// floor, the letter button and the split of a suppressed part, deleting a
// line, one note for every line, the stock refresh, the tabs and the colours
// of the list.
#include "platform/db/database.h"
#include "platform/forms/application.h"
#include "tests/sales/lines_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;
constexpr const char* kBelowFloor = "Valor não pode ser menor";
constexpr int kSale = 0, kReturn = 2, kSuppress = 5;  // positions of the operation radio

class LineEditTest : public LinesTest {
 protected:
  // Opens the order and its first line (Cimento, 2 x 10.00, cost 4) on "Reg.".
  TFormvenda& openFirstLine() {
    TFormvenda& w = open();
    EXPECT_TRUE(w.dbitensorca.userDblClickRow(0));
    EXPECT_EQ(w.pgitens.activePage(), &w.tsreg);
    return w;
  }
  // The current line takes the letter of the operation radio's position.
  void letter(TFormvenda& w, int position) {
    ASSERT_TRUE(w.tpoper.userSelect(position));
    ASSERT_TRUE(w.btdefineitem.userClick());
  }
};

TEST_F(LineEditTest, ThePriceFloorRefusesOnlyUsersWhoseO027IsN) {
  struct Exit {
    const char* what;
    forms::DBEdit TFormvenda::*box;
    const char* typed;
  } const exits[] = {{"price", &TFormvenda::dbunitario, "9"},
                     {"total", &TFormvenda::dbtotalitem, "18"},
                     {"margin over the cost of 4", &TFormvenda::dbmargem, "125"}};
  setUserFlag("O020", "S");
  for (const char* o027 : {"N", "", "S"}) {
    for (const Exit& e : exits) {
      SCOPED_TRACE(std::string("O027 '") + o027 + "', " + e.what);
      exec("update itensorca set unitario=10, total=20 where codigo=5001");
      setUserFlag("O027", o027);
      TFormvenda& w = openFirstLine();
      EXPECT_EQ(w.dbdescitem.visible(), std::string(o027) == "S") << "the line's percentage needs S";
      const bool refused = std::string(o027) == "N";
      if (refused) dialogs.expectMessage(kBelowFloor);
      typeAndLeave(w.*e.box, e.typed, w.dbqtde);
      app.processMessages();
      dialogs.verifyAllConsumed();
      EXPECT_EQ(lineAmount("UNITARIO", 5001), dec(refused ? "10" : "9"));
      EXPECT_EQ(lineAmount("TOTAL", 5001), dec(refused ? "20" : "18"));
      if (refused && e.box == &TFormvenda::dbunitario) { EXPECT_TRUE(w.dbunitario.focused()); }
      ASSERT_TRUE(w.btvoltar.userClick());
      w.close();
    }
  }

  // A line without quantity takes the total as its price.
  exec("update itensorca set qtde=0 where codigo=5001");
  TFormvenda& w = openFirstLine();
  typeAndLeave(w.dbtotalitem, "15", w.dbqtde);
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("15"));
}

// A quantity of zero or less is no sale: the line keeps its own, and a
// return is a line marked as one.
TEST_F(LineEditTest, AQuantityOfZeroOrLessIsRefusedAndTheLineKeepsItsOwn) {
  for (const char* typed : {"-5", "0", "-0,001"}) {
    SCOPED_TRACE(typed);
    TFormvenda& w = openFirstLine();
    dialogs.expectMessage("A quantidade deve ser maior que zero");
    typeAndLeave(w.dbqtde, typed, w.dbunitario);
    app.processMessages();
    dialogs.verifyAllConsumed();
    EXPECT_TRUE(w.dbqtde.focused());
    EXPECT_EQ(lineAmount("QTDE", 5001), dec("2"));
    EXPECT_EQ(lineAmount("TOTAL", 5001), dec("20"));
    ASSERT_TRUE(w.btvoltar.userClick());
    EXPECT_EQ(lineAmount("QTDE", 5001), dec("2"));
    w.close();
  }
}

TEST_F(LineEditTest, QuantityPackagesAndTheTablesPrice) {
  setSwitch("O050", "S");
  TFormvenda& w = openFirstLine();
  EXPECT_TRUE(w.dbembalagem.visible());
  typeAndLeave(w.dbqtde, "3", w.dbunitario);
  EXPECT_EQ(lineAmount("TOTAL", 5001), dec("30"));
  typeAndLeave(w.dbembalagem, "2", w.dbunitario);  // packages of 2
  EXPECT_EQ(lineAmount("QTDE", 5001), dec("4"));
  EXPECT_EQ(lineAmount("TOTAL", 5001), dec("40"));
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsobs));
  typeAndLeave(w.dbserie, "S-1", w.dblote);
  w.listatabela.setText("3");
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsreg));
  ASSERT_TRUE(w.bttabela.userClick());
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("12"));
  EXPECT_EQ(lineAmount("TOTAL", 5001), dec("48"));
  EXPECT_EQ(w.dbunitario.text(), "12");
  w.btvoltar.setFocus();  // entering "Voltar" goes back
  EXPECT_EQ(w.pgitens.activePage(), &w.tsitens);
  EXPECT_EQ(w.qitensorca.fieldByName("CODIGO").asInt64(), 5001);
  EXPECT_EQ(lineText("serie", 5001), "S-1");
}

TEST_F(LineEditTest, SuppressingSplitsOffTheQuantityKept) {
  struct Case {
    const char* what;
    std::optional<std::string> kept;  // nothing: cancelled
    std::vector<std::string> messages;
    std::vector<Line> after;  // the order's lines as Cimento's split leaves them
  } const cases[] = {
      {"none kept: the whole line", "0", {"Qtde suprimida"}, {{5001, 101, "5.000", "10.0000", "S"}}},
      {"2 of 5 kept",
       "2",
       {"Qtde suprimida"},
       {{5001, 101, "3.000", "10.0000", "S"}, {0, 101, "2.000", "10.0000", "V"}}},
      {"more than the line", "6", {"Qtde não pode ser maior que 5"}, {{5001, 101, "5.000", "10.0000", "V"}}},
      {"not a quantity",
       "-1",
       {"Valor inválido: digite zero ou um número maior que zero."},
       {{5001, 101, "5.000", "10.0000", "V"}}},
      {"cancelled", std::nullopt, {}, {{5001, 101, "5.000", "10.0000", "V"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("delete from itensorca where orcamento=500 and codigo<>5001");
    exec("update itensorca set qtde=5, vd='V', comissao=3, empresa=1 where codigo=5001");
    TFormvenda& w = open();
    if (c.kept)
      dialogs.expectInput(*c.kept, "Qtde");
    else
      dialogs.expectInputCancel("Qtde");
    for (const std::string& m : c.messages) dialogs.expectMessage(m);
    letter(w, kSuppress);
    dialogs.verifyAllConsumed();
    std::vector<Line> after = lines();
    if (after.size() > 1) after[1].codigo = 0;
    EXPECT_EQ(after, c.after);
    w.close();
  }
  EXPECT_EQ(dialogs.shown()[0].caption, "Informe a qtde existente");

  // The line split off keeps the line's price, commission and company; both
  // parts count whole packages of 2.
  exec("update itensorca set qtde=5, vd='V' where codigo=5001");
  dialogs.expectInput("2", "Qtde").expectMessage("Qtde suprimida");
  letter(open(), kSuppress);
  EXPECT_EQ(lineText("qts || ' ' || vd", 5001), "1.000 S");
  EXPECT_EQ(lineText("qts || ' ' || total || ' ' || comissao || ' ' || empresa || ' ' || ree || vd", newestLine()),
            "1.000 20.00 3.00 1 RV");
}

TEST_F(LineEditTest, TheLettersOfALine) {
  struct Case {
    int position;
    const char* message;
    const char* vd;
  } const cases[] = {{1, "Definido como Orçamento", "O"},
                     {3, "Definido como Trocas", "T"},
                     {4, "Definido como Bonificação", "B"},
                     {kSale, "Definido como Venda", "V"}};
  setUserFlag("O030", "S");
  TFormvenda& w = open();
  for (const Case& c : cases) {
    dialogs.expectMessage(c.message);
    letter(w, c.position);
    EXPECT_EQ(lineText("vd", 5001), c.vd);
  }
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10")) << "a sale keeps its price";

  // A return at cost for users allowed to; back to a sale for a client on
  // table 3, the price of the return stays unless it is 0.
  exec("update clientes set tabela=3 where codigo=2");
  w.close();
  open();
  dialogs.expectMessage("Definido como Devolução");
  letter(*venda, kReturn);
  EXPECT_EQ(lineText("vd", 5001), "D");
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("4"));
  EXPECT_EQ(lineAmount("TOTAL", 5001), dec("8"));
  dialogs.expectMessage("Definido como Venda");
  letter(*venda, kSale);
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("4"));
  exec("update itensorca set unitario=0, vd='D' where codigo=5001");
  venda->reopenItems();
  dialogs.expectMessage("Definido como Venda");
  letter(*venda, kSale);
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10")) << "VALOR1";

  setUserFlag("O030", "N");
  venda->close();
  open();
  dialogs.expectMessage("Definido como Devolução");
  letter(*venda, kReturn);
  EXPECT_EQ(lineAmount("UNITARIO", 5001), dec("10")) << "returned at its price";
}

TEST_F(LineEditTest, DeletingANoteForEveryLineAndTheStockRefresh) {
  TFormvenda& w = open();
  ASSERT_TRUE(w.dbitensorca.userSelectRow(1));
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::No);
  ASSERT_TRUE(w.dbitensorca.userDblClickRow(1));
  ASSERT_TRUE(w.btexcluir.userClick());
  EXPECT_EQ(lineCount(), 3);
  EXPECT_TRUE(w.enabled());
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  ASSERT_TRUE(w.btexcluir.userClick());
  EXPECT_EQ(lineCount(), 2);
  EXPECT_TRUE(db::isNull(value("select codigo from itensorca where codigo=5002")));
  EXPECT_EQ(w.pgitens.activePage(), &w.tsitens);
  EXPECT_TRUE(w.enabled());

  ASSERT_TRUE(w.dbitensorca.userSelectRow(0));
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsobs));
  ASSERT_TRUE(w.dbobsitem.userType("Embalar separado"));
  dialogs.expectMessage("Obs definida em todos os itens");
  ASSERT_TRUE(w.btpadraoobs.userClick());
  EXPECT_EQ(text("select list(distinct obs) from itensorca where orcamento=500"), "Embalar separado");
  EXPECT_EQ(lineText("obs", 6001), "") << "another order's line";

  // Sales and purchases recount the stock of every product of the list.
  exec("insert into itenspedido (produto, vd, qtde, datavenda) values (101, 'V', 3, current_date)");
  exec("insert into itenscompra (produto, vd, qtde, datacompra) values (103, 'C', 8, current_date)");
  dialogs.expectMessage("Exibição do estoque atualizado");
  ASSERT_TRUE(w.btestoque.userClick());
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  const auto stock = [&](int product) {
    return db::toDecimal(db::selectValue(other.defaultTransaction(), "select estoque from produtos where codigo=:c",
                                         {{"c", std::int64_t{product}}}),
                         3);
  };
  EXPECT_EQ(stock(101), dec("-3")) << "committed for other terminals";
  EXPECT_EQ(stock(103), dec("8"));
  EXPECT_EQ(stock(102), dec("100")) << "not in the list any more";
}

TEST_F(LineEditTest, TheTabsOfTheItemsPage) {
  setOrder("totalliq=80, desconto=-5");
  setUserFlag("O020", "N");
  TFormvenda& w = open();
  dialogs.expectMessage("Opção não permitida");
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsresumo));
  EXPECT_EQ(w.pgitens.activePage(), &w.tsitens);
  EXPECT_TRUE(headerField("TOTALLIQ").asDecimal().isZero()) << "every change of tab voids the computed totals";
  EXPECT_TRUE(headerField("DESCONTO").asDecimal().isZero());
  for (forms::TabSheet* built : {&w.tstrocar, &w.tsdep, &w.tscomis, &w.tsentregar, &w.tspontos}) {
    ASSERT_TRUE(w.pgitens.userSelectPage(*built));
    EXPECT_EQ(w.findControl("lnd" + built->name()), nullptr) << built->name();
  }
  EXPECT_FALSE(w.dbembalagem.visible()) << "O050 is not S";

  // The legend and the colours of the lines the totals flagged.
  exec("update itensorca set qt1=1 where codigo=5001");
  exec("update itensorca set qt1=2 where codigo=5002");
  exec("update itensorca set qt1=3 where codigo=5003");
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsleg));
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsitens));
  EXPECT_EQ(w.dbitensorca.cellStyle(0, 0).text, forms::clNavy);
  EXPECT_EQ(w.dbitensorca.cellStyle(1, 4).text, forms::clFuchsia);
  EXPECT_EQ(w.dbitensorca.cellStyle(2, 0).text, forms::clRed);
  const auto* legend = dynamic_cast<forms::Label*>(w.findControl("lleg2"));
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->caption(), "Saldo de estoque insuficiente");
  EXPECT_EQ(legend->font().color, forms::clFuchsia);
}

TEST_F(LineEditTest, AnEmptyListHasNoLineToActOn) {
  exec(
      "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, codpagto, tabela) values "
      "(700, 'P', 'V', 'C', 1, 2, 11, 1)");
  TFormvenda& w = open(700);
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsreg));
  EXPECT_TRUE(w.dbqtde.readOnly());
  w.dbqtde.userType("5");
  ASSERT_TRUE(w.bttabela.userClick());
  ASSERT_TRUE(w.btexcluir.userClick());
  ASSERT_TRUE(w.btdefineitem.userClick());
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsobs));
  ASSERT_TRUE(w.btpadraoobs.userClick());
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsreg));
  ASSERT_TRUE(w.btvoltar.userClick());
  EXPECT_EQ(lineCount(700), 0);
  EXPECT_EQ(db::toInt64(value("select count(*) from itensorca where produto is null")), 1) << "only order 600's";
}

}  // namespace
}  // namespace lumenar::sales::test
