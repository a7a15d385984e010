// The deliveries control: the searches, the marks of each terminal, the
// conference of a load against its invoicing, the reload of the difference
// into a new quote, the settlement of the load's titles and the closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/funcoes/funcoes.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/savepoint.h"
#include "sales/document/quote_copy.h"
#include "sales/entrega/formentrega.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/read_file.h"

namespace lumenar::sales::test {
namespace {

// Clients 1 "Cliente A" and 2 "Cliente B"; products 1 Cimento, 2 Areia and
// 3 Cimento (another product of the same name), 4 Brita.
//   quote 10 (A, seller 1, condition 5): Cimento(1) 10 at 20, Areia 4 at 5, Cimento(3) 2 at 21
//   quote 30 (B): Brita 1
//   sale 500 (A): two open titles and one settled; Cimento(1) 7, Areia 4
//   sale 501 (B): one title; Brita 1
class EntregaTest : public core::test::SessionTest {
 protected:
  core::Tfrmfuncoes* funcoes = nullptr;
  std::unique_ptr<TFormentrega> w;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into vendedor (cod, nome, o067) values (1, 'Ana', 'N')");
    exec("insert into clientes (codigo, nome) values (1, 'Cliente A')");
    exec("insert into clientes (codigo, nome) values (2, 'Cliente B')");
    exec("insert into marca (codigo, nome) values (1, 'Forte')");
    for (auto [c, n] : {std::pair{1, "Cimento"}, {2, "Areia"}, {3, "Cimento"}, {4, "Brita"}})
      exec("insert into produtos (codigo, nome, unidade, marca) values (:c, :n, 'UN', 1)",
           {{"c", std::int64_t{c}}, {"n", std::string(n)}});
    exec("insert into orcamento (codigo, vo, codcli, vendedor, codpagto, dtorca) values (10, 'O', 1, 1, 5, current_date)");
    exec("insert into orcamento (codigo, vo, codcli, vendedor, dtorca) values (30, 'O', 2, 1, current_date)");
    const auto quoteLine = [&](std::int64_t doc, std::int64_t produto, const char* qtde, const char* unit) {
      exec("insert into itensorca (orcamento, produto, qtde, unitario, total, vd) values (:o, :p, :q, :u, 0, 'V')",
           {{"o", doc}, {"p", produto}, {"q", std::string(qtde)}, {"u", std::string(unit)}});
    };
    quoteLine(10, 1, "10", "20");
    quoteLine(10, 2, "4", "5");
    quoteLine(10, 3, "2", "21");
    quoteLine(30, 4, "1", "9");
    const auto title = [&](std::int64_t codigo, std::int64_t pedido, std::int64_t cli, bool settled) {
      exec("insert into contarec (codigo, pedido, codcli, valor, vencto, emissao, tipodesc, baixa) values "
           "(:c, :p, :cli, 50, current_date, current_date, 'V', " + std::string(settled ? "'2026-01-02'" : "null") + ")",
           {{"c", codigo}, {"p", pedido}, {"cli", cli}});
    };
    title(1, 500, 1, false);
    title(2, 500, 1, false);
    title(3, 500, 1, true);
    title(4, 501, 2, false);
    const auto saleLine = [&](std::int64_t pedido, std::int64_t cli, std::int64_t produto, const char* qtde) {
      exec(
          "insert into itenspedido (pedido, codcli, vendedor, produto, qtde, unitario, total, vd) "
          "values (:p, :c, 1, :pr, :q, 1, 1, 'V')",
          {{"p", pedido}, {"c", cli}, {"pr", produto}, {"q", std::string(qtde)}});
    };
    saleLine(500, 1, 1, "7");
    saleLine(500, 1, 2, "4");
    saleLine(501, 2, 4, "1");
    conexao.IB_TVKTAB.commitRetaining();
    state.vterminal = "T1";
    state.loginCompanyCode = 1;
    state.authenticatedUserCode = 1;
    funcoes = &app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    funcoes->LoadUserByCode(1);
    w = forms::newForm<TFormentrega>(session);
    w->show();
  }
  void TearDown() override {
    if (w && w->visible()) w->close();
    w.reset();
    dialogs.verifyAllConsumed();
  }

  // Lists a range in a half, by its radio, and toggles the row of a document.
  void find(TFormentrega::Half& half, bool pedido, const std::string& from, const std::string& to = {}) {
    ASSERT_TRUE((pedido ? half.rbpedido : half.rborcamento).userClick());
    half.edde.setText(from);
    half.edate.setText(to);
    ASSERT_TRUE(half.localizar.userClick());
  }
  void mark(TFormentrega::Half& half, std::int64_t doc) {
    ASSERT_TRUE(half.lista.locate("PEDIDO", db::Value{doc}));
    ASSERT_TRUE(half.gridlista.userDblClickRow(half.lista.recNo() - 1));
  }
  // Quote 10 loaded, sale 500 invoiced.
  void loadTenInvoiceFiveHundred() {
    find(w->carrega, false, "10");
    mark(w->carrega, 10);
    find(w->fatura, true, "500");
    mark(w->fatura, 500);
  }
  std::int64_t count(const std::string& sql) { return db::toInt64(value(sql)); }
  std::string errorList() { return lumenar::test::readFile(mapPath("c:\\erros1.txt")); }
};

TEST_F(EntregaTest, SearchesBindWhatIsTyped) {
  struct Case {
    bool pedido;
    const char* from;
    const char* to;
    const char* name;
    int rows;  // -1: refused
  } const cases[] = {{false, "1 or 1=1", "", "", -1},  {false, "10", "x", "", -1},
                     {false, "10", "", "", 1},          {false, "10", "30", "", 2},
                     {false, "", "", "cliente a", 1},   {false, "", "", "%", 0},
                     {true, "500", "501", "", 4},       {true, "", "", "b", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "/" + c.to + "/" + c.name);
    TFormentrega::Half& half = w->carrega;
    half.lista.close();
    half.ednome.setText(c.name);
    if (c.rows < 0)
      dialogs.expectMessage("'" + std::string(std::string(c.from) == "10" ? c.to : c.from) +
                            "' não é um valor inteiro válido");
    find(half, c.pedido, c.from, c.to);
    if (c.rows < 0) {
      EXPECT_FALSE(half.lista.active());
      continue;
    }
    EXPECT_EQ(half.lista.recordCount(), c.rows);
  }
  // The lines of the listed row, on the tab change.
  find(w->carrega, false, "10");
  ASSERT_TRUE(w->carrega.pages.userSelectPage(w->carrega.tsitens));
  EXPECT_EQ(w->carrega.itens.recordCount(), 3);
  EXPECT_EQ(w->carrega.itens.fieldByName("NOME1").asString(), "Forte");
}

TEST_F(EntregaTest, MarksBelongToTheirTerminal) {
  find(w->carrega, false, "10");
  mark(w->carrega, 10);
  EXPECT_EQ(text("select seleciona from orcamento where codigo=10"), "C-T1");
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=10 and seleciona='C-T1'"), 3);
  mark(w->carrega, 10);
  EXPECT_EQ(text("select seleciona from orcamento where codigo=10"), "");
  EXPECT_EQ(count("select count(*) from itensorca where seleciona='C-T1'"), 0);

  // Another terminal's mark: asked; No keeps it.
  exec("update orcamento set seleciona='C-T2' where codigo=10");
  conexao.IB_TVKTAB.commitRetaining();
  w->carrega.lista.reopen();
  dialogs.expectQuestion("Documento marcado pelo terminal T2. Marcar para este terminal ?", forms::DialogResult::No);
  mark(w->carrega, 10);
  EXPECT_EQ(text("select seleciona from orcamento where codigo=10"), "C-T2");
  dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes);
  mark(w->carrega, 10);
  EXPECT_EQ(text("select seleciona from orcamento where codigo=10"), "C-T1");

  // A document another workstation holds: nothing changes.
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update orcamento set obs='x' where codigo=10");
  dialogs.expectMessage("Pedido em uso por outro usuário !!");
  mark(w->carrega, 10);
  other.defaultTransaction().rollback();
  EXPECT_EQ(text("select seleciona from orcamento where codigo=10"), "C-T1");
  EXPECT_EQ(count("select count(*) from itensorca where seleciona='C-T1'"), 3);

  // "Selecionar" toggles every invoicing document once, a sale of three titles included.
  find(w->fatura, true, "500", "501");
  ASSERT_TRUE(w->selecionar.userClick());
  EXPECT_EQ(count("select count(*) from contarec where seleciona='P-T1'"), 4);
  EXPECT_EQ(count("select count(*) from itenspedido where seleciona='P-T1'"), 3);
}

// One document carries one mark (docs/sales.md): in "Pedido" mode sale 500
// marked loaded and then invoiced leaves the load, so the conference finds
// nothing loaded for it.
TEST_F(EntregaTest, AnOrderIsLoadedOrInvoicedNotBoth) {
  find(w->carrega, true, "500");
  mark(w->carrega, 500);
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and seleciona='C-T1'"), 3);
  find(w->fatura, true, "500");
  mark(w->fatura, 500);
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and seleciona='P-T1'"), 3);
  EXPECT_EQ(count("select count(*) from contarec where seleciona='C-T1'"), 0) << "no longer loaded";
  EXPECT_EQ(count("select count(*) from itenspedido where seleciona='C-T1'"), 0);
}

// A terminal of the longest name the login keeps marks a quote loaded and a
// sale invoiced with its whole name, and closing clears the sale's marks.
TEST_F(EntregaTest, TheLongestTerminalNameMarksBothHalvesWhole) {
  state.vterminal = "07-Caixa Balcão";
  ASSERT_EQ(utf8Length(state.vterminal), 15u);
  loadTenInvoiceFiveHundred();
  const auto marked = [&](const char* sql, const std::string& mark) {
    return db::toInt64(value(sql, {{"m", mark}}));
  };
  EXPECT_EQ(marked("select count(*) from orcamento where codigo=10 and seleciona=:m", "C-07-Caixa Balcão"), 1);
  EXPECT_EQ(marked("select count(*) from itensorca where orcamento=10 and seleciona=:m", "C-07-Caixa Balcão"), 3);
  EXPECT_EQ(marked("select count(*) from contarec where pedido=500 and seleciona=:m", "P-07-Caixa Balcão"), 3);
  EXPECT_EQ(marked("select count(*) from itenspedido where pedido=500 and seleciona=:m", "P-07-Caixa Balcão"), 2);
  w->close();
  EXPECT_EQ(marked("select count(*) from contarec where seleciona=:m", "P-07-Caixa Balcão"), 0);
  EXPECT_EQ(marked("select count(*) from orcamento where seleciona=:m", "C-07-Caixa Balcão"), 1);
}

TEST_F(EntregaTest, ReloadTurnsTheDifferenceIntoANewQuote) {
  loadTenInvoiceFiveHundred();
  const std::int64_t novo = db::toInt64(value("select gen_id(gen_orcamento_id, 0) from rdb$database")) + 1;
  dialogs.expectMessage("Finalizado com sucesso")
      .expectMessage("Carregamento efetuado com sucesso. Confirme o orçamento " + std::to_string(novo));
  ASSERT_TRUE(w->recarrega.userClick());
  const std::string n = std::to_string(novo);
  EXPECT_EQ(text("select vo || '/' || codcli || '/' || vendedor || '/' || codpagto || '/' || rcp || '/' || tipo || "
                 "'/' || tabela || '/' || empresa from orcamento where codigo=" + n),
            "O/1/1/5/C/P/1/1");
  // Cimento(1) 10 - 7 = 3; Areia 4 - 4 adds nothing; Cimento(3) is a product of its own.
  EXPECT_EQ(text("select list(produto || ':' || cast(qtde as numeric(9,1)) || ':' || total, ' ') from "
                 "(select * from itensorca where orcamento=" + n + " order by produto)"),
            "1:3.0:60.00 3:2.0:42.00");
  EXPECT_EQ(count("select count(*) from itensorca where seleciona in ('C-T1', 'P-T1')") +
                count("select count(*) from orcamento where seleciona in ('C-T1', 'P-T1')"),
            0)
      << "the quote side's marks of this terminal are cleared";
  EXPECT_EQ(count("select count(*) from contarec where seleciona='P-T1'") +
                count("select count(*) from itenspedido where seleciona='P-T1'"),
            0)
      << "the invoicing half's marks are cleared where that half keeps them";
  EXPECT_EQ(errorList(), "");
}

// A load of sales against an invoicing of open documents: the clerk's
// release and notes are never the marks, a reload clears each half's marks
// where they are, a second reload takes nothing again, and a copy of a
// marked document starts unmarked.
TEST_F(EntregaTest, AReloadOfSalesAgainstOpenDocumentsHappensOnceAndKeepsWhatTheClerkWrote) {
  exec("insert into orcamento (codigo, vo, codcli, vendedor, codpagto, dtorca, liberado) values "
       "(40, 'O', 1, 1, 5, current_date, 'Lib.: Ana')");
  exec("insert into itensorca (orcamento, produto, qtde, unitario, total, vd, obs) values "
       "(40, 1, 3, 1, 0, 'V', 'sem cebola')");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string clerks = "select o.liberado || '/' || i.obs from orcamento o join itensorca i on "
                             "i.orcamento=o.codigo where o.codigo=40";
  find(w->carrega, true, "500");
  mark(w->carrega, 500);
  find(w->fatura, false, "40");
  mark(w->fatura, 40);
  EXPECT_EQ(text(clerks), "Lib.: Ana/sem cebola") << "marked";

  const std::int64_t documents = count("select count(*) from orcamento");
  const std::int64_t novo = db::toInt64(value("select gen_id(gen_orcamento_id, 0) from rdb$database")) + 1;
  dialogs.expectMessage("Finalizado com sucesso")
      .expectMessage("Carregamento efetuado com sucesso. Confirme o orçamento " + std::to_string(novo));
  ASSERT_TRUE(w->recarrega.userClick());
  EXPECT_EQ(text("select list(produto || ':' || cast(qtde as numeric(9,1)), ' ') from (select * from itensorca "
                 "where orcamento=" + std::to_string(novo) + " order by produto)"),
            "1:4.0 2:4.0");
  EXPECT_EQ(text(clerks), "Lib.: Ana/sem cebola") << "reloaded";
  EXPECT_EQ(count("select count(*) from itensorca where coalesce(seleciona, '') <> ''") +
                count("select count(*) from orcamento where coalesce(seleciona, '') <> ''") +
                count("select count(*) from itenspedido where coalesce(seleciona, '') <> ''") +
                count("select count(*) from contarec where coalesce(seleciona, '') <> ''"),
            0)
      << "every mark of the reload cleared";
  dialogs.expectMessage("Finalizado com sucesso").expectMessage("Nada a carregar");
  ASSERT_TRUE(w->recarrega.userClick());
  EXPECT_EQ(count("select count(*) from orcamento"), documents + 1) << "a second reload adds nothing";

  // Quote 40 loaded, then copied: the copy keeps the clerk's release and
  // notes and starts unmarked, so the load still counts quote 40 once.
  find(w->carrega, false, "40");
  mark(w->carrega, 40);
  std::optional<std::int64_t> copy;
  {
    db::Savepoint unit(conexao.IB_TVKTAB);
    copy = copyQuote(conexao.IB_TVKTAB, 40);
    unit.release();
  }
  ASSERT_TRUE(copy);
  const db::NamedValues key{{"c", *copy}};
  EXPECT_EQ(value("select liberado || '/' || coalesce(seleciona, '') from orcamento where codigo=:c", key),
            db::Value{std::string("Lib.: Ana/")});
  EXPECT_EQ(db::toInt64(value("select count(*) from itensorca where orcamento=:c and obs='sem cebola' and "
                              "seleciona is null",
                              key)),
            1);
  EXPECT_EQ(count("select count(*) from itensorca where seleciona='C-T1'"), 1);
}

// The load counts the goods that leave the shop by each line's kind: sale
// 500 sold 7 Cimento and 4 Areia and took 2 Cimento back (a return comes
// back on the truck), and gave 1 Brita in exchange; quote 40 invoices 5
// Cimento, 4 Areia and a suppressed Brita (not loaded): 2 Cimento and the
// Brita remain. The same on the quote side: a return line of the loaded
// quote adds nothing.
TEST_F(EntregaTest, TheReloadCountsEachLineByItsKind) {
  exec(
      "insert into itenspedido (pedido, codcli, vendedor, produto, qtde, unitario, total, vd) values "
      "(500, 1, 1, 1, 2, 1, 1, 'D')");
  exec(
      "insert into itenspedido (pedido, codcli, vendedor, produto, qtde, unitario, total, vd) values "
      "(500, 1, 1, 4, 1, 1, 1, 'T')");
  exec(
      "insert into orcamento (codigo, vo, codcli, vendedor, codpagto, dtorca) values (40, 'O', 1, 1, 5, current_date)");
  for (const auto& [produto, qtde, vd] : {std::tuple{1, 5, "V"}, {2, 4, "O"}, {4, 1, "S"}})
    exec("insert into itensorca (orcamento, produto, qtde, unitario, total, vd) values (40, :p, :q, 1, 0, :vd)",
         {{"p", std::int64_t{produto}}, {"q", std::int64_t{qtde}}, {"vd", std::string(vd)}});
  conexao.IB_TVKTAB.commitRetaining();
  find(w->carrega, true, "500");
  mark(w->carrega, 500);
  find(w->fatura, false, "40");
  mark(w->fatura, 40);
  const std::int64_t novo = db::toInt64(value("select gen_id(gen_orcamento_id, 0) from rdb$database")) + 1;
  dialogs.expectMessage("Finalizado com sucesso")
      .expectMessage("Carregamento efetuado com sucesso. Confirme o orçamento " + std::to_string(novo));
  ASSERT_TRUE(w->recarrega.userClick());
  EXPECT_EQ(text("select list(produto || ':' || cast(qtde as numeric(9,1)) || ':' || vd, ' ') from (select * from "
                 "itensorca where orcamento=" +
                 std::to_string(novo) + " order by produto)"),
            "1:2.0:V 4:1.0:V");

  // A return on the loaded quote is not loaded either: quote 41 loads 6
  // Cimento and takes 3 back, against sale 501 invoicing 1 Brita only.
  exec(
      "insert into orcamento (codigo, vo, codcli, vendedor, codpagto, dtorca) values (41, 'O', 2, 1, 5, current_date)");
  for (const auto& [produto, qtde, vd] : {std::tuple{1, 6, "V"}, {1, 3, "D"}, {4, 1, "V"}})
    exec("insert into itensorca (orcamento, produto, qtde, unitario, total, vd) values (41, :p, :q, 1, 0, :vd)",
         {{"p", std::int64_t{produto}}, {"q", std::int64_t{qtde}}, {"vd", std::string(vd)}});
  conexao.IB_TVKTAB.commitRetaining();
  find(w->carrega, false, "41");
  mark(w->carrega, 41);
  find(w->fatura, true, "501");
  mark(w->fatura, 501);
  dialogs.expectMessage("Finalizado com sucesso")
      .expectMessage("Carregamento efetuado com sucesso. Confirme o orçamento " + std::to_string(novo + 1));
  ASSERT_TRUE(w->recarrega.userClick());
  EXPECT_EQ(text("select list(produto || ':' || cast(qtde as numeric(9,1)), ' ') from (select * from itensorca "
                 "where orcamento=" +
                 std::to_string(novo + 1) + " order by produto)"),
            "1:6.0");
}

TEST_F(EntregaTest, ConferenceAndReloadRefusalsWriteNothing) {
  const std::int64_t documents = count("select count(*) from orcamento");
  // An invoiced product absent from the load, and one invoiced over the loaded quantity.
  exec("insert into itenspedido (pedido, codcli, produto, qtde, vd) values (500, 1, 4, 1, 'V')");
  exec("update itenspedido set qtde=11 where pedido=500 and produto=1");
  conexao.IB_TVKTAB.commitRetaining();
  loadTenInvoiceFiveHundred();
  const std::string file = mapPath("c:\\erros1.txt").string();
  dialogs.expectMessage("Arquivo contém erros verifique em " + file);
  ASSERT_TRUE(w->recarrega.userClick());
  EXPECT_EQ(errorList(),
            "Item 4 Brita N\xE3o existe no carregamento\r\nItem 1 Cimento faturado 11 maior que o carregado 10\r\n")
      << "in the shop's code page";
  EXPECT_EQ(count("select count(*) from orcamento"), documents);

  // Two clients in the load.
  exec("delete from itenspedido where pedido=500 and produto=4");
  exec("update itenspedido set qtde=7 where pedido=500 and produto=1");
  conexao.IB_TVKTAB.commitRetaining();
  find(w->carrega, false, "30");
  mark(w->carrega, 30);
  dialogs.expectMessage("Finalizado com sucesso")
      .expectMessage("O carregamento tem mais de um cliente: recarregue um cliente por vez.");
  ASSERT_TRUE(w->recarrega.userClick());
  EXPECT_EQ(count("select count(*) from orcamento"), documents);

  // Everything loaded was invoiced: nothing to reload, no header.
  mark(w->carrega, 30);
  exec("update itenspedido set qtde=10 where pedido=500 and produto=1");
  exec("insert into itenspedido (pedido, codcli, produto, qtde, seleciona, vd) values (500, 1, 3, 2, 'P-T1', 'V')");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage("Finalizado com sucesso").expectMessage("Nada a carregar");
  ASSERT_TRUE(w->recarrega.userClick());
  EXPECT_EQ(count("select count(*) from orcamento"), documents);
  EXPECT_EQ(text("select seleciona from orcamento where codigo=10"), "C-T1") << "marks kept";
}

TEST_F(EntregaTest, ListingHandsOnlyThisTerminalsLines) {
  dialogs.expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(w->listagem.userClick());
  loadTenInvoiceFiveHundred();
  exec("update itensorca set seleciona='C-T2' where orcamento=30");
  conexao.IB_TVKTAB.commitRetaining();
  std::vector<core::DeliveryConferencePrint> printed;
  session.reports.acerto2 = [&](const core::DeliveryConferencePrint& p) { printed.push_back(p); };
  dialogs.expectMessage("Finalizado com sucesso");
  ASSERT_TRUE(w->listagem.userClick());
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].title, "Conferência de preço e qtde do faturamento de entregas Cliente A");
  ASSERT_EQ(printed[0].loaded.size(), 3u);
  EXPECT_EQ(printed[0].loaded[0].nome, "Areia");
  for (const core::DeliveryLine& l : printed[0].loaded) EXPECT_EQ(l.pedido, 10);
  ASSERT_EQ(printed[0].invoiced.size(), 2u);
  EXPECT_EQ(printed[0].invoiced[1].qtde, *Decimal::parse("7"));
}

TEST_F(EntregaTest, SettlementNeedsTheRightAndTakesOnlyOpenTitlesOfTheLoad) {
  find(w->carrega, false, "10");
  dialogs.expectMessage("Impossível quitar usando opção Orçamento");
  ASSERT_TRUE(w->quitar.userClick());
  find(w->carrega, true, "500");
  mark(w->carrega, 500);
  exec("update contarec set seleciona='C-T2' where pedido=501");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
  ASSERT_TRUE(w->quitar.userClick());
  EXPECT_EQ(count("select count(*) from contarec where baixa is not null"), 1);
  exec("update vendedor set o067='S' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  funcoes->LoadUserByCode(1);
  dialogs.expectMessage("Carregamento quitado: 2 título(s) baixado(s).");
  ASSERT_TRUE(w->quitar.userClick());
  EXPECT_EQ(text("select list(codigo || ':' || iif(baixa = current_date, 'hoje', coalesce(cast(baixa as varchar(10)), '')), ' ') from "
                 "(select * from contarec order by codigo)"),
            "1:hoje 2:hoje 3:2026-01-02 4:");
}

// Users x controls: the search and the marks are every user's; "Quitar"
// settles the load's receivables without a cash entry, so it takes the
// right the receivables window's "Baixar" takes for the same settlement
// (O067), which the hub's "Controle de entrega" does not ask for.
TEST_F(EntregaTest, OnlyQuitarTakesTheSettleRight) {
  const struct Case {
    const char* o067;
    bool settles;
  } cases[] = {{"S", true}, {"N", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O067 '") + c.o067 + "'");
    exec("update contarec set baixa=null where codigo in (1, 2)");
    exec("update contarec set seleciona=null");
    exec("update itenspedido set seleciona=null");
    exec("update vendedor set o067=:v where cod=1", {{"v", std::string(c.o067)}});
    conexao.IB_TVKTAB.commitRetaining();
    funcoes->LoadUserByCode(1);
    find(w->carrega, true, "500");
    EXPECT_EQ(w->carrega.lista.recordCount(), 3) << "Localizar lists the sale's titles";
    mark(w->carrega, 500);
    EXPECT_EQ(count("select count(*) from contarec where seleciona='C-T1'"), 3) << "the load's mark";
    if (c.settles)
      dialogs.expectMessage("Carregamento quitado: 2 título(s) baixado(s).");
    else
      dialogs.expectMessage("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
    ASSERT_TRUE(w->quitar.userClick());
    EXPECT_EQ(count("select count(*) from contarec where baixa = current_date"), c.settles ? 2 : 0);
  }
}

TEST_F(EntregaTest, ClosingClearsThisTerminalsSaleMarksOnly) {
  loadTenInvoiceFiveHundred();
  exec("update contarec set seleciona='C-T2' where pedido=501");
  exec("update itenspedido set seleciona='C-T2' where pedido=501");
  conexao.IB_TVKTAB.commitRetaining();
  w->close();
  EXPECT_EQ(count("select count(*) from contarec where seleciona like '_-T1'"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where seleciona like '_-T1'"), 0);
  EXPECT_EQ(count("select count(*) from contarec where seleciona='C-T2'"), 1);
  EXPECT_EQ(text("select seleciona from orcamento where codigo=10"), "C-T1") << "quote marks stay";
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toInt64(db::selectValue(other.defaultTransaction(),
                                        "select count(*) from contarec where seleciona like '_-T1'")),
            0)
      << "committed";
}

}  // namespace
}  // namespace lumenar::sales::test
