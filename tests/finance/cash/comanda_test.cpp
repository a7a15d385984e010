// The comanda at the cash desk: items added, changed and removed with their
// order, receivable, stock and log; products picked by name; the release slip
// and where it may be written.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/funcoes/stock_balance_preview.h"
#include "finance/cash/comanda.h"
#include "finance/cash/release_slip.h"
#include "invoices/formdoc.h"
#include "invoices/state.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "tests/finance/cash/cash_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

class ComandaTest : public CashTest {
 protected:
  void SetUp() override {
    CashTest::SetUp();
    for (const auto& [code, name] : std::initializer_list<std::pair<int, const char*>>{
             {700, "CAFE TORRADO"}, {701, "CAIXA DE SOM"}, {702, "CANETA AZUL"}, {703, "COPO"}})
      exec("insert into produtos (codigo, nome, estoque, valor1, custo) values (:c, :n, 10, 12.5, 5)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}});
    exec("update vendedor set o055='S' where cod=1");
    value("select gen_id(seqvenda, 5000) from rdb$database");
    conexao.IB_TVKTAB.commitRetaining();
    funcoes->LoadUserByCode(kAna);
    caixa->show();
    caixa->BitBtn8Click();
    ASSERT_TRUE(caixa->qreceber.locate("CODIGO", db::Value{std::int64_t{1001}}));
  }
  // "Inc.Pedido" + product + quantity + "OK-F6"; gives the new order.
  std::int64_t include(const char* product, const char* qtde, const char* valor = nullptr) {
    caixa->BitBtn44Click();
    caixa->edcodigo.setText(product);
    caixa->edcodigoExit();
    caixa->qtdeprod.setText(qtde);
    if (valor) caixa->edvalor.setText(valor);
    caixa->btnokcxClick();
    return count("select max(pedido) from itenspedido");
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  std::string stock(int product) {
    return text("select cast(estoque as varchar(20)) from produtos where codigo=:c", {{"c", std::int64_t{product}}});
  }
  // The stored stock less the recount of the product's lines.
  Decimal stockDrift(int product) {
    const Decimal stored = db::toDecimal(value("select estoque from produtos where codigo=:c",
                                               {{"c", std::int64_t{product}}}), 3);
    return stored - core::stockBalance(conexao.IB_TVKTAB, 0, 0, product, today());
  }
  void goToLine(std::int64_t pedido) {
    caixa->PageCaixa.userSelectPage(4);
    ASSERT_TRUE(caixa->itens.locate("PEDIDO", db::Value{pedido}));
  }
};

TEST_F(ComandaTest, IncludingOpensANewOrderWithItsLineReceivableStockAndLog) {
  const std::int64_t first = include("700", "2");
  const std::int64_t second = include("701", "1");
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p and produto=700 and vd='V' and ree='R' and "
                  "selecionai=7 and total=25 and codcli=1 and custototal=10",
                  {{"p", first}}),
            1);
  EXPECT_EQ(count("select count(*) from contarec where pedido=:p and parcela='01/01' and valor=25 and "
                  "obsimp='Incluído no caixa' and selecionai=7 and codcli=1 and pedinterno='07-Caixa' and baixa is "
                  "null and grupocta=3 and cartbanco=1",
                  {{"p", first}}),
            1);
  EXPECT_EQ(stock(700), "8.000");
  EXPECT_EQ(text("select trim(obs) from ocorrencias where tipo='Cxi' and nome='CAFE TORRADO'"),
            "Inc. Ana             Cli.000001       R$ 25,00");
  EXPECT_EQ(text("select cast(valor as varchar(20)) from ocorrencias where nome='CAFE TORRADO'"), "2.00");
  EXPECT_FALSE(caixa->panelitem.visible());
  EXPECT_EQ(caixa->itens.recordCount(), 2);
}

TEST_F(ComandaTest, RefusalsWriteNothing) {
  const std::int64_t before = count("select count(*) from itenspedido");
  caixa->BitBtn44Click();
  caixa->edcodigo.setText("999");
  dialogs.expectMessage("Código não cadastrado");
  caixa->edcodigoExit();
  caixa->edcodigo.setText("700");
  caixa->edcodigoExit();
  caixa->qtdeprod.setText("0");
  dialogs.expectMessage("Defina Valor/Qtde");
  caixa->btnokcxClick();
  caixa->qreceber.close();
  caixa->qtdeprod.setText("1");
  dialogs.expectMessage(
      "Não está definido o Cliente/Ficha, esse lançamento deverá ser feito como sistema Pedido de Venda/Venda Direta");
  caixa->btnokcxClick();
  EXPECT_EQ(count("select count(*) from itenspedido"), before);
  EXPECT_EQ(stock(700), "10.000");
}

TEST_F(ComandaTest, AChangeMovesTheReceivableByTheTotalAndTheStockByTheQuantity) {
  const std::int64_t pedido = include("700", "2");
  goToLine(pedido);
  caixa->BitBtn48Click();
  EXPECT_EQ(caixa->qtdeprod.text(), "2");
  EXPECT_FALSE(caixa->edcodigo.enabled());
  caixa->qtdeprod.setText("5");
  caixa->btnokcxClick();
  EXPECT_EQ(text("select cast(valor as varchar(20)) from contarec where pedido=:p", {{"p", pedido}}), "62.50");
  EXPECT_EQ(stock(700), "5.000");
  // F6 in mode "a" changes the item too (never adds one).
  goToLine(pedido);
  caixa->BitBtn48Click();
  caixa->qtdeprod.setText("4");
  caixa->F6.OnExecute();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", pedido}}), 1);
  EXPECT_EQ(text("select cast(valor as varchar(20)) from contarec where pedido=:p", {{"p", pedido}}), "50.00");
  EXPECT_EQ(stock(700), "6.000");
  EXPECT_EQ(count("select count(*) from ocorrencias"), 1) << "a change writes no occurrence";
}

// Once the commission of a comanda's order is paid (its title or a line
// marked 'Q'), neither a change nor a deletion of its item goes through:
// the paid value stays what the seller was paid on.
TEST_F(ComandaTest, AnOrderWhoseCommissionWasPaidKeepsItsItems) {
  for (const char* paid : {"update contarec set quitacomissao='Q' where pedido=:p",
                           "update itenspedido set comissaostatus='Q' where pedido=:p"}) {
    SCOPED_TRACE(paid);
    const std::int64_t pedido = include("700", "2");
    const std::string stocked = stock(700);
    exec(paid, {{"p", pedido}});
    conexao.IB_TVKTAB.commitRetaining();
    const std::string refusal = "A comissão do pedido " + std::to_string(pedido) +
                                " já foi paga: não é possível alterar o item no caixa. Nada foi alterado.";
    goToLine(pedido);
    caixa->BitBtn48Click();
    caixa->qtdeprod.setText("5");
    dialogs.expectMessage(refusal);
    caixa->btnokcxClick();
    EXPECT_EQ(text("select cast(valor as varchar(20)) from contarec where pedido=:p", {{"p", pedido}}), "25.00");
    const ComandaResult deleted = deleteComandaItem(
        conexao.IB_TVKTAB, count("select max(codigo) from itenspedido where pedido=:p", {{"p", pedido}}), {});
    EXPECT_EQ(deleted.outcome, ComandaOutcome::Refused);
    EXPECT_NE(deleted.refusal.find("não é possível excluir o item"), std::string::npos) << deleted.refusal;
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", pedido}}), 1);
    EXPECT_EQ(stock(700), stocked);
  }
}

// Deleting the only item of an open comanda order removes its receivable; an
// order settled (30 or 200 days ago) keeps its item until the settlement's
// "Estorno", whatever the day: the client's money comes back by that road.
TEST_F(ComandaTest, DeletingTheOnlyItemRemovesItsReceivableAndASettledOrderWaitsForItsEstorno) {
  struct Case {
    int settledDaysAgo;  // 0: open
    bool deleted;
  } const cases[] = {{0, true}, {30, false}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settledDaysAgo);
    const std::int64_t pedido = include("702", "2");
    if (c.settledDaysAgo)
      exec("update contarec set baixa=:b where pedido=:p", {{"b", addDays(today(), -c.settledDaysAgo)}, {"p", pedido}});
    const std::int64_t entries = count("select count(*) from caixa");
    const std::int64_t title = count("select codigo from contarec where pedido=:p", {{"p", pedido}});
    goToLine(pedido);
    dialogs.expectQuestion("Realmente deseja excluir o item CANETA AZUL", DialogResult::Yes);
    if (!c.deleted)
      dialogs.expectMessage("O título " + std::to_string(title) + " do pedido " + std::to_string(pedido) +
                            " já está baixado: faça o Estorno da baixa antes de excluir o item. Nada foi alterado.");
    caixa->BitBtn31Click();
    EXPECT_EQ(count("select count(*) from contarec where pedido=:p", {{"p", pedido}}), c.deleted ? 0 : 1);
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", pedido}}), c.deleted ? 0 : 1);
    EXPECT_EQ(stock(702), c.deleted ? "10.000" : "8.000");
    if (c.deleted) {
      EXPECT_EQ(text("select first 1 trim(obs) from ocorrencias where tipo='Cxe' order by codigo desc"),
                "Exc. Ana             Cli.000001       R$ 25,00");
    }
    EXPECT_EQ(count("select count(*) from caixa"), entries) << "no money moves here";
    if (!c.deleted) exec("delete from itenspedido where pedido=:p", {{"p", pedido}});
    exec("update produtos set estoque=10 where codigo=702");
  }
}

TEST_F(ComandaTest, AnItemOfAnOrderWithInstalmentsIsDeletedOnlyFromTheReceivables) {
  exec("update itenspedido set produto=700, selecionai=7, total=10, vendedor=1 where codigo=5001");
  goToLine(kOrder);
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
      .expectMessage("Este item pertence a um pedido com várias parcelas: exclua-o pelo contas a receber.");
  caixa->BitBtn31Click();
  EXPECT_EQ(count("select count(*) from itenspedido where codigo=5001"), 1);
  EXPECT_EQ(count("select count(*) from contarec where pedido=123"), 2);
  EXPECT_EQ(stock(700), "10.000");
  // Nothing listed: nothing to delete.
  exec("update itenspedido set selecionai=null");
  caixa->PageCaixa.userSelectPage(0);
  caixa->PageCaixa.userSelectPage(4);
  dialogs.expectMessage("Não há nada pra excluir");
  caixa->BitBtn31Click();
}

TEST_F(ComandaTest, TypingOnProductsNarrowsTheListToTheNamesStartingWithIt) {
  caixa->PageCaixa.userSelectPage(5);
  for (char32_t key : {U'C', U'A', U'F', char32_t{8}}) {
    char32_t k = key;
    caixa->produtosKeyPress(k);
  }
  EXPECT_EQ(caixa->lpesq.caption(), "CA");
  std::vector<std::string> names;
  for (caixa->qproduto.first(); !caixa->qproduto.eof(); caixa->qproduto.next())
    names.push_back(caixa->qproduto.fieldByName("NOME").asString());
  EXPECT_EQ(names, (std::vector<std::string>{"CAFE TORRADO", "CAIXA DE SOM", "CANETA AZUL"}));
  // A quote is a letter like any other.
  char32_t quote = U'\'';
  caixa->produtosKeyPress(quote);
  EXPECT_TRUE(caixa->qproduto.isEmpty());
  // Enter takes the product into the panel.
  char32_t back = 8;
  caixa->produtosKeyPress(back);
  caixa->qproduto.first();
  char32_t enter = U'\r';
  caixa->produtosKeyPress(enter);
  EXPECT_EQ(caixa->PageCaixa.activePageIndex(), 4);
  EXPECT_EQ(caixa->edcodigo.text(), "700");
  EXPECT_EQ(caixa->edvalor.text(), "12,50");
}

// A line of each kind on an open comanda order, beside 25,00 sold: edited
// up, edited down and deleted at the cash desk, then the order cancelled at
// the documents desk. The receivable and the stock follow the line's own
// sign; the stored stock never drifts from the recount of the lines on the
// way, and no money moves, none having been paid.
TEST_F(ComandaTest, EveryLineKindMovesStockAndMoneyWithItsOwnSign) {
  struct Case {
    const char* vd;
    int stock;  // what a unit does to the stock
    int money;  // what the line's total does to the receivable
  } const cases[] = {{"V", -1, 1}, {"D", 1, -1}, {"T", -1, 0}, {"B", -1, 0}};
  exec("update vendedor set o008='S' where cod=1");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (81, 'Ped', 'Cliente desistiu')");
  value("select gen_id(caixa, 4000) from rdb$database");  // new entries after the fixture's
  conexao.IB_TVKTAB.commitRetaining();
  invoices::InvoicesState invoicesState;
  session.invoicesState = &invoicesState;
  invoices::TFormdoc& desk = app.createForm<invoices::TFormdoc>(session, invoicesState);
  funcoes->LoadUserByCode(kAna);
  std::int64_t pedido = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vd);
    ++pedido;
    const std::int64_t line = pedido * 10;
    const auto addLine = [&](std::int64_t code, int product, const char* vd, int qtde, const char* unit) {
      exec("insert into itenspedido (codigo, pedido, produto, qtde, unitario, total, vd, datavenda, codcli, vendedor, "
           "selecionai) values (:c, :p, :prod, :q, :u, :q * :u, :vd, current_date, 1, 1, 7)",
           {{"c", code},
            {"p", pedido},
            {"prod", std::int64_t{product}},
            {"q", std::int64_t{qtde}},
            {"u", std::string(unit)},
            {"vd", std::string(vd)}});
    };
    addLine(line - 1, 700, "V", 2, "12.5");
    addLine(line, 701, c.vd, 1, "10");
    const std::string paid = std::to_string(25 + 10 * c.money);
    title(line, 1, pedido, paid.c_str(), 0, -1, ", parcela='01/01', selecionai=7");
    const std::int64_t firstEntry = count("select max(codigo) from caixa") + 1;
    exec("update produtos set estoque=10 where codigo in (700, 701)");
    conexao.IB_TVKTAB.commitRetaining();
    const Decimal drift = stockDrift(701), soldDrift = stockDrift(700);
    // What the cash book holds of this order: nothing, all along.
    const auto held = [&] {
      return text("select cast(coalesce(sum(credito - debito), 0) as varchar(20)) from caixa where codigo>=:c",
                  {{"c", firstEntry}});
    };
    EXPECT_EQ(held(), "0.00");

    for (int qtde : {3, 2, 0}) {
      SCOPED_TRACE(qtde);
      caixa->PageCaixa.userSelectPage(0);
      caixa->PageCaixa.userSelectPage(4);
      ASSERT_TRUE(caixa->itens.locate("POSITENS", db::Value{line}));
      if (qtde > 0) {
        caixa->BitBtn48Click();
        caixa->qtdeprod.setText(std::to_string(qtde));
        caixa->btnokcxClick();
      } else {
        dialogs.expectQuestion("Realmente deseja excluir o item CAIXA DE SOM", DialogResult::Yes);
        caixa->BitBtn31Click();
      }
      EXPECT_EQ(stock(701), std::to_string(10 + c.stock * (qtde - 1)) + ".000");
      EXPECT_EQ(stockDrift(701), drift);
      EXPECT_EQ(text("select cast(valor as varchar(20)) from contarec where codigo=:c", {{"c", line}}),
                std::to_string(25 + 10 * c.money * qtde) + ".00");
    }
    EXPECT_EQ(count("select count(*) from caixa where codigo>=:c", {{"c", firstEntry}}), 0);

    // The documents desk cancels what is left of the order: the sold line's
    // stock comes back, the deleted line's stays where its deletion put it,
    // and the cash book gives back what the client still has in it.
    desk.show();
    desk.BitBtn5Click();
    ASSERT_TRUE(desk.gpcance.visible());
    desk.dbmotivocancela.setKeyValue(db::Value{std::int64_t{81}});
    dialogs.expectMessage();
    desk.BitBtn22Click();
    desk.close();
    EXPECT_EQ(count("select count(*) from contarec where pedido=:p", {{"p", pedido}}), 0);
    EXPECT_EQ(stock(700), "12.000");
    EXPECT_EQ(stock(701), std::to_string(10 - c.stock) + ".000");
    EXPECT_EQ(stockDrift(700), soldDrift);
    EXPECT_EQ(stockDrift(701), drift);
    EXPECT_EQ(held(), "0.00");
  }
}

// The slip of two items (one returned) of 50,00 with the service charge.
class ReleaseSlipTest : public ComandaTest {
 protected:
  std::filesystem::path written() { return mapPath("c:\\txt1\\lib.txt"); }
  std::string slipText() {
    std::ifstream in(written(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void setTerminalPath(const std::string& obs) {
    exec("delete from cancelamotivo where tipo='Ter'");
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (90, 'Ter', '07-Caixa', :o)", {{"o", obs}});
  }
};

TEST_F(ReleaseSlipTest, RecibPrintsTheMarkedItemsWithoutATenderAgainstTheReviewedSlip) {
  exec("update empresa set fone='(11) 4000-1000' where codigo=1");
  exec("update clientes set logra='Rua', endereco='das Flores', numero='12', cep='01000-000', cidade='São Paulo', "
       "estado='SP' where codigo=1");
  exec("update configura set o081='S'");
  exec("update contarec set selecionai=7 where codigo=1005");  // 50,00
  exec("update itenspedido set produto=700, selecionai=7, qtde=3, unitario=12.5, total=37.5, vd='V', vendedor=1, "
       "datavenda=current_date where codigo=5001");
  exec("update itenspedido set produto=703, selecionai=7, qtde=1.5, unitario=2, total=3, vd='D', vendedor=1, "
       "datavenda=current_date where codigo=5002");
  setTerminalPath("c:\\txt1\\lib.txt");
  // A tender left by an earlier settlement never prints outside one.
  cash.tender = CashDeskState::Tender{Decimal::fromInt(100), Decimal::fromInt(-45), Decimal::fromInt(10)};
  caixa->pesqcod.setText("1");
  ASSERT_TRUE(caixa->btnrecibo.userClick());
  // WIN1252 bytes with CR LF; the date and time line is today's.
  std::string got = slipText();
  const std::size_t third = got.find("\r\n", got.find("\r\n") + 2) + 2;
  got.replace(third, got.find("\r\n", third) - third, "<data hora>");
  std::ifstream in(std::filesystem::path(CASH_TEST_DATA) / "release_slip.txt", std::ios::binary);
  ASSERT_TRUE(in) << "the reviewed slip is missing; this run wrote:\n" << got;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(got, want.str());
}

TEST_F(ReleaseSlipTest, ThePrintPathIsAQueueOrAFileOfTheDataFolderAndNothingElse) {
  std::vector<std::pair<std::string, std::string>> jobs;
  caixa->printQueues = [] { return std::vector<std::string>{"BALCAO"}; };
  caixa->rawJob = [&](const std::string& q, std::string_view bytes) { jobs.emplace_back(q, std::string(bytes)); };
  // A Linux path outside the data root, in this test's own scratch space: a
  // wrong check would write there, never into the system's folders.
  const std::filesystem::path outside =
      dataRoot().parent_path() / ("fora-" + std::to_string(::getpid())) / "lumenar-slip";
  struct Case {
    std::string obs;
    const char* outcome;  // "queue", "file" or the refused text
  } const cases[] = {
      {"BALCAO", "queue"},           {"c:\\txt1\\lib.txt", "file"}, {"..\\..\\x", "refused"},
      {outside.string(), "refused"}, {"c:\\..\\..\\x", "refused"},  {"LPT1", "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obs);
    std::filesystem::remove(written());
    jobs.clear();
    setTerminalPath(c.obs);
    const std::string outcome = c.outcome;
    if (outcome == "refused") {
      dialogs.expectMessage(
          "O caminho de impressão do terminal 07-Caixa não é uma impressora nem um arquivo da pasta "
          "de dados: " +
          c.obs);
    }
    ASSERT_TRUE(caixa->btnrecibo.userClick());
    EXPECT_EQ(jobs.size(), outcome == "queue" ? 1u : 0u);
    if (outcome == "queue") {
      EXPECT_NE(jobs[0].second.find("L I B E R A C A O"), std::string::npos);
    }
    EXPECT_EQ(std::filesystem::exists(written()), outcome == "file");
  }
  EXPECT_FALSE(std::filesystem::exists(outside.parent_path()));
}

TEST(ReleaseSlipLines, ASettlementPrintsItsTenderAndTheServiceChargeOnTheTotal) {
  ReleaseSlip s;
  s.total = Decimal::fromInt(50);
  s.serviceRate = Decimal::fromInt(10);
  s.tender = SlipTender{Decimal::fromInt(60), Decimal::fromInt(-5)};
  const std::vector<std::string> lines = releaseSlipLines(s);
  const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("Total...      50,00"));
  EXPECT_TRUE(has("Tx.Serv.       5,00"));
  EXPECT_TRUE(has("Recebido      60,00"));
  EXPECT_TRUE(has("Troco...      -5,00"));
  EXPECT_TRUE(has("T.Geral.      55,00"));
  s.tender = SlipTender{Decimal::fromInt(0), Decimal::fromInt(0)};
  s.serviceRate.reset();
  const std::vector<std::string> plain = releaseSlipLines(s);
  for (const std::string& l : plain) {
    EXPECT_NE(l.rfind("Recebido", 0), 0u);
    EXPECT_NE(l.rfind("Troco", 0), 0u);
    EXPECT_NE(l.rfind("Tx.Serv.", 0), 0u);
  }
}

}  // namespace
}  // namespace lumenar::finance::test
