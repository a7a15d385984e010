// The registers of issued slips and duplicatas: the search (a number ignores
// the filters; names bound; bank and portfolio), the situations, settlement
// and its reversal, cancellation and its refusals, the receivables access,
// the duplicatas' title-click order and their edit page.
#include "finance/slip_registers/register_common.h"
#include "finance/titles/title_settlement.h"
#include "tests/finance/slip_registers/registers_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

TEST_F(SlipRegistersTest, SlipSearchBySituationNameCodeAndBank) {
  TFormboleto& f = open(boletos);
  struct Case {
    const char* name;
    bool anywhere;
    const char* code;
    int situation;  // 0 Pendentes, 1 Quitados, 2 Geral
    std::int64_t banco;
    std::vector<std::int64_t> found;
  } const cases[] = {
      {"", false, "", 0, 0, {100, 102}},
      {"", false, "", 1, 0, {101}},
      {"", false, "", 2, 0, {100, 101, 102}},
      {"bru", false, "", 2, 0, {101, 102}},
      {"avila", false, "", 2, 0, {}},
      {"D'AV", true, "", 2, 0, {101, 102}},
      {"", false, "", 2, 2, {101}},
      {"zz", false, "000777", 0, 2, {102}},  // the nosso número, whatever the filters
      {"zz", false, "101", 0, 0, {101}},  // the code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.code);
    f.search.Edit9.setText(c.name);
    f.search.pesq.setChecked(c.anywhere);
    f.search.Edit1.setText(c.code);
    (c.situation == 0 ? f.search.op4 : c.situation == 1 ? f.search.op5 : f.search.op6).setChecked(true);
    if (conexao.codigos.state() == db::DataSetState::Browse) conexao.codigos.edit();
    conexao.codigos.fieldByName("BANCO").setValue(c.banco ? db::Value{c.banco} : db::Value{});
    f.pesqbol();
    std::vector<std::int64_t> got = codes(f.qboleto);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.found);
  }
  f.search.Edit1.setText("12x");
  dialogs.expectMessage("'12x' não é um número válido");
  f.pesqbol();
  EXPECT_FALSE(f.qboleto.active());
  f.BitBtn8.userClick();
  EXPECT_TRUE(conexao.codigos.fieldByName("BANCO").isNull()) << "\"Filtro\" clears the lookups";
}

TEST_F(SlipRegistersTest, SlipSettleReverseAndCancel) {
  TFormboleto& f = open(boletos);
  f.search.op6.setChecked(true);
  f.pesqbol();
  ASSERT_TRUE(f.qboleto.locate("CODIGO", db::Value{std::int64_t{100}}));
  f.search.dtbx.setDate(makeDate(2026, 3, 12));
  dialogs.expectMessage("Documento baixado !");
  f.BitBtn9.userClick();
  EXPECT_EQ(text("select baixa from boleto where codigo=100"), "12/03/2026");
  EXPECT_EQ(f.qboleto.fieldByName("CODIGO").asInt64(), 100) << "the list is reread on the same slip";
  dialogs.expectMessage("Documento já baixado !");
  f.BitBtn9.userClick();
  dialogs.expectMessage(kSettledFirst);
  f.BitBtn2.userClick();
  EXPECT_EQ(count("select count(*) from boleto where codigo=100"), 1);
  dialogs.expectMessage("Documento estornado !");
  f.BitBtn10.userClick();
  EXPECT_EQ(text("select baixa from boleto where codigo=100"), "");
  dialogs.expectMessage("Documento em aberto: não há baixa a estornar.");
  f.BitBtn10.userClick();

  dialogs.expectQuestion("Deseja cancelar o boleto 100 ?", DialogResult::No);
  f.BitBtn2.userClick();
  EXPECT_EQ(count("select count(*) from boleto where codigo=100"), 1);
  dialogs.expectQuestion("Deseja cancelar o boleto 100 ?", DialogResult::Yes).expectMessage("Documento cancelado !");
  f.BitBtn2.userClick();
  EXPECT_EQ(count("select count(*) from boleto where codigo=100"), 0);
  EXPECT_EQ(count("select count(*) from contarec where boleto=100"), 0);
  EXPECT_EQ(count("select count(*) from contarec where boleto=0"), 2);
}

// Users x controls of both registers. The receivables access (O003, refused
// only by "N") gates the slip's own page, reached by its tab or "Consultar",
// the duplicata's edit group, and the duplicata's "Baixa" and "Estorno",
// which settle and reopen the receivables it carries. The slip's orders and
// items, its "Baixa", "Estorno" and "Cancelar" (its row alone) and the
// duplicata's "Cancelar" (the receivables stay as they stand) are open to
// whoever reaches the registers.
TEST_F(SlipRegistersTest, ReceivablesAccessGatesTheSlipPageAndWhatSettlesReceivablesOnly) {
  const struct Case {
    const char* o003;
    bool access;
  } cases[] = {{"S", true}, {"N", false}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O003 '") + c.o003 + "'");
    exec("update vendedor set o003=:v where cod=2", {{"v", std::string(c.o003)}});
    conexao.IB_TVKTAB.commitRetaining();

    TFormboleto& f = open(boletos, 2);
    f.search.op6.setChecked(true);
    f.pesqbol();
    ASSERT_TRUE(f.qboleto.locate("CODIGO", db::Value{std::int64_t{100}}));
    const auto page = [&](forms::BitBtn* button, TFormboleto::Page shown, bool gated) {
      SCOPED_TRACE(button ? button->caption() : "tab");
      if (gated && !c.access) dialogs.expectMessage(kNoReceivablesAccess);
      if (button)
        ASSERT_TRUE(button->userClick());
      else
        ASSERT_TRUE(f.PageControl1.userSelectPage(f.tsboleto));
      EXPECT_EQ(f.PageControl1.activePageIndex(), gated && !c.access ? TFormboleto::kControle : shown);
      ASSERT_TRUE(f.PageControl1.userSelectPage(f.tscontrole));
    };
    page(nullptr, TFormboleto::kBoleto, true);
    page(&f.BitBtn1, TFormboleto::kBoleto, true);
    page(&f.BitBtn4, TFormboleto::kPedidos, false);
    std::vector<std::int64_t> covered = codes(f.bolpedido);
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, (std::vector<std::int64_t>{500, 501})) << "Pedidos lists the receivables the slip covers";
    page(&f.BitBtn3, TFormboleto::kItens, false);
    f.search.dtbx.setDate(makeDate(2026, 3, 12));
    dialogs.expectMessage("Documento baixado !");
    ASSERT_TRUE(f.BitBtn9.userClick());
    EXPECT_EQ(text("select baixa from boleto where codigo=100"), "12/03/2026");
    dialogs.expectMessage("Documento estornado !");
    ASSERT_TRUE(f.BitBtn10.userClick());
    EXPECT_EQ(text("select baixa from boleto where codigo=100"), "");
    dialogs.expectQuestion("Deseja cancelar o boleto 100 ?", DialogResult::No);
    ASSERT_TRUE(f.BitBtn2.userClick());
    f.close();

    TFrmdupl& d = open(duplicatas, 2);
    EXPECT_EQ(d.gpeditar.enabled(), c.access);
    d.search.op6.setChecked(true);
    d.pesqdupl();
    ASSERT_TRUE(d.qdupl.locate("CODIGO", db::Value{std::int64_t{300}}));
    d.search.dtbx.setDate(makeDate(2026, 3, 12));
    if (c.access)
      dialogs.expectQuestion("Deseja quitar este documento 5001", DialogResult::Yes).expectMessage("Documento quitado !");
    else
      dialogs.expectMessage(kNoReceivablesAccess);
    ASSERT_TRUE(d.BitBtn9.userClick());
    EXPECT_EQ(text("select baixa from contarec where codigo=500"), c.access ? "12/03/2026" : "");
    if (!c.access) dialogs.expectMessage(kNoReceivablesAccess);
    ASSERT_TRUE(d.BitBtn10.userClick());
    EXPECT_EQ(text("select baixa from contarec where codigo=500"), "");
    dialogs.expectQuestion("Deseja excluir o documento 5001", DialogResult::No);
    ASSERT_TRUE(d.BitBtn2.userClick());
    d.close();
    EXPECT_EQ(count("select count(*) from boleto"), 3);
    EXPECT_EQ(count("select count(*) from dupl"), 2);
    EXPECT_EQ(count("select count(*) from boleto where baixa is not null"), 1);
  }
}

TEST_F(SlipRegistersTest, DuplicataSettlesItsOpenReceivablesAndReversesOnlyThose) {
  TFrmdupl& f = open(duplicatas);
  f.search.op6.setChecked(true);
  f.pesqdupl();
  ASSERT_TRUE(f.qdupl.locate("CODIGO", db::Value{std::int64_t{300}}));
  f.search.dtbx.setDate(makeDate(2026, 3, 12));
  dialogs.expectQuestion("Deseja quitar este documento 5001", DialogResult::No);
  f.BitBtn9.userClick();
  EXPECT_EQ(text("select baixa from dupl where codigo=300"), "");
  dialogs.expectQuestion("Deseja quitar este documento 5001", DialogResult::Yes).expectMessage("Documento quitado !");
  f.BitBtn9.userClick();
  EXPECT_EQ(text("select baixa from dupl where codigo=300"), "12/03/2026");
  EXPECT_EQ(text("select baixa from contarec where codigo=500"), "12/03/2026");
  EXPECT_EQ(text("select baixa from contarec where codigo=501"), "20/02/2026") << "paid at the cash desk earlier";
  dialogs.expectMessage(kSettledFirst);
  f.BitBtn2.userClick();
  f.BitBtn10.userClick();
  EXPECT_EQ(text("select baixa from dupl where codigo=300"), "");
  EXPECT_EQ(text("select baixa from contarec where codigo=500"), "");
  EXPECT_EQ(text("select baixa from contarec where codigo=501"), "20/02/2026") << "stays paid";

  dialogs.expectQuestion("Deseja excluir o documento 5001", DialogResult::Yes).expectMessage("Documento cancelado !");
  f.BitBtn2.userClick();
  EXPECT_EQ(count("select count(*) from dupl where codigo=300"), 0);
  EXPECT_EQ(count("select count(*) from contarec where dupl=0"), 2);
}

// A duplicata's "Baixa" and "Estorno" on receivable 500 in each state it may
// be in: its "Estorno" reopens what the "Baixa" (or the receivables'
// "Baixar" on the same day) settled, and the reopened title names who took
// its money only while the cash book still holds that money, so the cash
// desk receives it again exactly when nobody did. A title whose money the
// cash book holds while it names nobody is reopened only by its own
// "Estorno", which gives that money back: the duplicata's is refused.
TEST_F(SlipRegistersTest, ADuplicatasEstornoLeavesEachReceivableAsItsMoneyStands) {
  struct Case {
    const char* name;
    const char* baixa;     // SQL, before the duplicata's "Baixa" on 12/03/2026
    const char* codcaixa;  // SQL
    bool cash;             // a cash entry holds its 60,00
    const char* settled;   // after the "Baixa": BAIXA and CODCAIXA
    const char* reopened;  // after the "Estorno"
    TitleState state;      // after the "Estorno", as the cash desk sees it
  } const cases[] = {
      {"open", "null", "null", false, "2026-03-12 0", " 0", TitleState::Open},
      {"received at the desk", "null", "3", true, "2026-03-12 3", " 3", TitleState::PaidAwaiting},
      {"old row holding its cash", "null", "null", true, "2026-03-12 0", "2026-03-12 0", TitleState::Settled},
      {"settled by \"Baixar\" that day", "'2026-03-12'", "1", false, "2026-03-12 1", " 0", TitleState::Open},
  };
  TFrmdupl& f = open(duplicatas);
  f.search.op6.setChecked(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("delete from caixa");
    exec("update dupl set baixa=null where codigo=300");
    exec(std::string("update contarec set baixa=") + c.baixa + ", codcaixa=" + c.codcaixa + " where codigo=500");
    if (c.cash) exec("insert into caixa (descricao, credito, debito, registro) values ('Recebido', 60, 0, 500)");
    conexao.IB_TVKTAB.commitRetaining();
    f.pesqdupl();
    ASSERT_TRUE(f.qdupl.locate("CODIGO", db::Value{std::int64_t{300}}));
    f.search.dtbx.setDate(makeDate(2026, 3, 12));
    dialogs.expectQuestion("Deseja quitar este documento 5001", DialogResult::Yes).expectMessage("Documento quitado !");
    ASSERT_TRUE(f.BitBtn9.userClick());
    const std::string title = "select coalesce(baixa, '') || ' ' || coalesce(codcaixa, 0) from contarec where codigo=500";
    EXPECT_EQ(text(title), c.settled);
    const bool refused = c.state == TitleState::Settled;
    if (refused)
      dialogs.expectMessage("O título 500 foi baixado com o dinheiro recebido no caixa (lançamento " +
                            text("select max(codigo) from caixa") +
                            "): este estorno não o reabre. Faça o \"Estorno\" do título no Contas a Receber ou no "
                            "Caixa, que devolve esse dinheiro. Nada foi estornado.");
    ASSERT_TRUE(f.BitBtn10.userClick());
    EXPECT_EQ(text("select baixa from dupl where codigo=300"), refused ? "12/03/2026" : "");
    EXPECT_EQ(text(title), c.reopened);
    EXPECT_EQ(titleState(conexao.IB_TVKTAB, TitleSide::Receivable, 500), c.state);
    EXPECT_EQ(text("select baixa from contarec where codigo=501"), "20/02/2026") << "paid before: stays paid";
  }
}

TEST_F(SlipRegistersTest, DuplicataSearchOrderByFocusedColumnAndNumber) {
  TFrmdupl& f = open(duplicatas);
  f.search.op6.setChecked(true);
  const auto columnOf = [&f](const char* field) {
    for (std::size_t i = 0; i < f.DBGrid1.columns().size(); ++i)
      if (f.DBGrid1.columns()[i].fieldName == field) return static_cast<int>(i);
    return -1;
  };
  f.DBGrid1.setSelectedIndex(columnOf("VALOR"));
  f.DBGrid1.userTitleClick(columnOf("NOTA"));
  EXPECT_EQ(f.order(), "dupl.VALOR,clientes.nome,dupl.codigo");
  EXPECT_EQ(codes(f.qdupl), (std::vector<std::int64_t>{301, 300}));
  f.DBGrid1.setSelectedIndex(columnOf("NCLI"));
  f.DBGrid1.userTitleClick(columnOf("VALOR"));
  EXPECT_EQ(f.order(), "Clientes.nome,dupl.emissao,dupl.vencimento,dupl.baixa");
  EXPECT_EQ(codes(f.qdupl), (std::vector<std::int64_t>{300, 301}));
  f.search.Edit1.setText("881");
  f.search.op4.setChecked(true);
  f.BitBtn15.userClick();
  EXPECT_EQ(codes(f.qdupl), (std::vector<std::int64_t>{301})) << "the invoice number, whatever the filters";
  f.search.Edit1.setText("5001");
  f.BitBtn15.userClick();
  EXPECT_EQ(codes(f.qdupl), (std::vector<std::int64_t>{300}));
}

TEST_F(SlipRegistersTest, DuplicataEditsArePostedOnPageChangeAndSairStaysOnARefusedPost) {
  TFrmdupl& f = open(duplicatas);
  f.search.op6.setChecked(true);
  f.pesqdupl();
  ASSERT_TRUE(f.qdupl.locate("CODIGO", db::Value{std::int64_t{301}}));
  ASSERT_TRUE(f.PageControl1.userSelectPage(f.tseditar));
  EXPECT_EQ(f.cliente.text(), "Bruno D'Avila");
  db::DataSet& d = conexao.dupl;
  d.edit();
  d.fieldByName("VENCIMENTO").setValue(db::Value{makeDate(2026, 4, 15)});
  ASSERT_TRUE(f.PageControl1.userSelectPage(f.tscontrole));
  EXPECT_EQ(text("select vencimento from dupl where codigo=301"), "15/04/2026") << "kept over the page change";

  ASSERT_TRUE(f.PageControl1.userSelectPage(f.tseditar));
  d.edit();
  d.fieldByName("CODIGO").clear();  // the database refuses a duplicata without its key
  dialogs.expectMessage();
  f.BitBtn12.userClick();
  EXPECT_TRUE(f.visible()) << "a refused post keeps the window open";
  d.cancel();

  // Without receivables access the edit group is disabled and neither "Baixa"
  // nor "Estorno" runs ("Cancelar": the table above).
  duplicatas.reset();
  TFrmdupl& g = open(duplicatas, 2);
  EXPECT_FALSE(g.gpeditar.enabled());
  g.search.op6.setChecked(true);
  g.pesqdupl();
  ASSERT_EQ(g.PageControl1.activePageIndex(), TFrmdupl::kControle);
  ASSERT_TRUE(g.qdupl.active() && !g.qdupl.isEmpty());
  for (forms::BitBtn* b : {&g.BitBtn9, &g.BitBtn10}) {
    dialogs.expectMessage(kNoReceivablesAccess);
    EXPECT_TRUE(b->userClick()) << b->caption();
  }
}

}  // namespace
}  // namespace lumenar::finance::test
