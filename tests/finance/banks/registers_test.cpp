// The banks and portfolios registers: deletion with a replacement that moves
// every row naming the deleted one, the search, a new portfolio, its return
// codes and its counters.
#include <stdexcept>

#include "finance/banks/bank_list.h"
#include "finance/banks/formbanco.h"
#include "finance/banks/formcarteira.h"
#include "finance/banks/replacement.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/keys.h"
#include "tests/finance/banks/banks_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

constexpr const char* kAskBank =
    "Deseja realmente excluir esse item  ? (Todos os lancamentos deste banco serão excluídos";
constexpr const char* kAsk = "Deseja realmente excluir esse item ?";

class RegistersTest : public BanksTest {
 protected:
  // Rows of every table that names the bank or portfolio.
  std::int64_t naming(BankRegister which, std::int64_t code) {
    std::int64_t total = 0;
    for (const CodeColumn& c : referencesTo(which))
      total += count(std::string("select count(*) from ") + c.table + " where " + c.column + "=:c", {{"c", code}});
    return total;
  }
  TFormbanco& banks(std::int64_t user = 1) {
    logIn(user);
    bancoForm = forms::newForm<TFormbanco>(session);
    bancoForm->show();
    return *bancoForm;
  }
  TFormcarteira& portfolios(std::int64_t user = 1) {
    logIn(user);
    carteiraForm = forms::newForm<TFormcarteira>(session);
    carteiraForm->show();
    return *carteiraForm;
  }
  void goTo(db::DataSet& list, std::int64_t code) { ASSERT_TRUE(list.locate("CODIGO", db::Value{code})) << code; }

  std::unique_ptr<TFormbanco> bancoForm;
  std::unique_ptr<TFormcarteira> carteiraForm;
};

TEST_F(RegistersTest, DeletingABankMovesEveryRowNamingItOrRefusesAndChangesNothing) {
  const std::int64_t before = naming(BankRegister::Banco, 3);
  ASSERT_EQ(before, 10);  // the condition's fifth pair counts once
  struct Case {
    const char* typed;
    const char* refusal;
  } const refused[] = {{"", "Não será excluído por falta de informações!"},
                       {"x", "'x' não é um valor inteiro válido"},
                       {"99", "Banco 99 não cadastrado"},
                       {"3", "Informe outro banco para os lançamentos"}};
  TFormbanco& f = banks();
  for (const Case& c : refused) {
    SCOPED_TRACE(c.typed);
    goTo(conexao.banco, 3);
    dialogs.expectQuestion(kAskBank, DialogResult::Yes).expectInput(c.typed, "Novo Banco").expectMessage(c.refusal);
    f.btexcluir.userClick();
    EXPECT_EQ(naming(BankRegister::Banco, 3), before);
    EXPECT_EQ(count("select count(*) from banco where codigo=3"), 1);
  }
  goTo(conexao.banco, 3);
  dialogs.expectQuestion(kAskBank, DialogResult::No);
  f.btexcluir.userClick();
  EXPECT_EQ(count("select count(*) from banco where codigo=3"), 1);

  goTo(conexao.banco, 3);
  dialogs.expectQuestion(kAskBank, DialogResult::Yes).expectInput("5", "Novo Banco");
  f.btexcluir.userClick();
  EXPECT_EQ(naming(BankRegister::Banco, 3), 0);
  EXPECT_EQ(count("select count(*) from banco where codigo=3"), 0);
  EXPECT_EQ(count("select count(*) from bancario where banco=5"), 5);
  EXPECT_EQ(count("select banco from carteira where codigo=2"), 5);
  EXPECT_EQ(count("select banco5 from condpagto where codigo=1"), 5);
  EXPECT_EQ(text("select banco from codigos where codigoseq=1"), "");
  EXPECT_EQ(text("select carteira from codigos where codigoseq=1"), "2");
  EXPECT_FALSE(conexao.banco.locate("CODIGO", db::Value{std::int64_t{3}}));
}

// The move writes code columns only: asked to move a code into a column of a
// title's money, its settlement or the title a movement pays, it writes
// nothing (not even the code columns given before it) and names the column.
TEST_F(RegistersTest, ACodeNeverMovesIntoAMoneyOrSettlementColumn) {
  const CodeColumn money[] = {{"contarec", "BAIXA"},   {"contarec", "codcaixa"}, {"contarec", "valor"},
                              {"contapag", "baixa"},   {"contapag", "CODCAIXA"}, {"contapag", "VALOR"},
                              {"caixa", "credito"},    {"caixa", "debito"},      {"caixa", "registro"},
                              {"caixa", "baixa"},      {"bancario", "valordeb"}, {"bancario", "VALORCRE"},
                              {"bancario", "pedido"},  {"bancario", "baixa"},    {"caixatitulo", "titulo"},
                              {"caixatitulo", "valor"}};
  const std::int64_t before = naming(BankRegister::Banco, 3);
  for (const CodeColumn& m : money) {
    SCOPED_TRACE(std::string(m.table) + "." + m.column);
    const CodeColumn columns[] = {{"bancario", "banco"}, m};
    try {
      moveCode(conexao.IB_TVKTAB, columns, 3, 5);
      ADD_FAILURE() << "moved";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(m.table) + "." + m.column), std::string::npos) << e.what();
    }
    EXPECT_EQ(naming(BankRegister::Banco, 3), before);
  }
}

TEST_F(RegistersTest, DeletingNeedsTheRightOnTheButtonAndTheKey) {
  TFormbanco& f = banks(2);
  EXPECT_FALSE(f.btexcluir.enabled());
  goTo(conexao.banco, 3);
  dialogs.expectMessage("Opção não permitida");
  forms::KeyCode key = forms::VK_DELETE;
  f.gridbanco.OnKeyDown(key, {});
  EXPECT_EQ(count("select count(*) from banco where codigo=3"), 1);
  f.close();

  TFormcarteira& c = portfolios(2);
  EXPECT_FALSE(c.btexcluir.enabled());
  goTo(conexao.carteira, 2);
  dialogs.expectMessage("Opção não permitida");
  key = forms::VK_DELETE;
  c.gridcarteira.OnKeyDown(key, {});
  EXPECT_EQ(count("select count(*) from carteira where codigo=2"), 1);
}

TEST_F(RegistersTest, ARowAnotherWorkstationHoldsLeavesEveryTableAsItWas) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update contapag set valor=11 where codigo=502");
  TFormbanco& f = banks();
  goTo(conexao.banco, 3);
  dialogs.expectQuestion(kAskBank, DialogResult::Yes)
      .expectInput("5")
      .expectMessage("Há lançamentos deste banco em uso em outro terminal. Nada foi alterado; tente novamente mais "
                     "tarde.");
  f.btexcluir.userClick();
  EXPECT_EQ(naming(BankRegister::Banco, 3), 10);
  EXPECT_EQ(count("select bancocart from contarec where codigo=501"), 3);
  EXPECT_EQ(count("select count(*) from banco where codigo=3"), 1);
  other.defaultTransaction().rollback();
}

TEST_F(RegistersTest, DeletingAPortfolioMovesItsRowsAndDropsItsReturnCodes) {
  TFormcarteira& f = portfolios();
  goTo(conexao.carteira, 2);
  dialogs.expectQuestion(kAsk, DialogResult::Yes)
      .expectInput("2", "Nova Carteira")
      .expectMessage("Informe outra carteira para os lançamentos");
  f.btexcluir.userClick();
  dialogs.expectQuestion(kAsk, DialogResult::Yes).expectInput("98").expectMessage("Carteira 98 não cadastrada");
  f.btexcluir.userClick();
  EXPECT_EQ(naming(BankRegister::Carteira, 2), 9);

  dialogs.expectQuestion(kAsk, DialogResult::Yes).expectInput(" 4 ");
  f.btexcluir.userClick();
  EXPECT_EQ(naming(BankRegister::Carteira, 2), 0);
  EXPECT_EQ(count("select count(*) from carteira where codigo=2"), 0);
  EXPECT_EQ(count("select count(*) from retornobco where carteira=2"), 0);
  EXPECT_EQ(count("select count(*) from retornobco where carteira=4"), 1);
  EXPECT_EQ(count("select carteira5 from condpagto where codigo=1"), 4);
  EXPECT_EQ(text("select carteira from codigos where codigoseq=1"), "");
}

TEST_F(RegistersTest, SearchBindsTheTypedTextAndOrdersByTheChoice) {
  TFormbanco& f = banks();
  struct Case {
    const char* typed;
    const char* order;
    std::vector<std::int64_t> listed;
  } const cases[] = {{"brad", "Nome", {3}},
                     {"D'AVILA", "Nome", {7}},
                     {"50%", "Nome", {8}},
                     {"banco", "Nome", {3, 7, 5}},
                     {"banco", "Codigo", {3, 5, 7}},
                     {"", "Codigo", {3, 5, 7, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.order);
    f.editpesquisa.setText(c.typed);
    f.listaordem.setItemIndex(f.listaordem.items().indexOf(c.order));
    ASSERT_TRUE(f.pesquisa());
    EXPECT_EQ(codes(conexao.banco), c.listed);
  }
  f.close();
  EXPECT_EQ(conexao.banco.sql().text(), conexao.designSql(conexao.banco));

  TFormcarteira& p = portfolios();
  p.editpesquisa.setText("ita");
  p.listaordem.setItemIndex(p.listaordem.items().indexOf("Banco"));
  ASSERT_TRUE(p.pesquisa());
  EXPECT_EQ(codes(conexao.carteira), std::vector<std::int64_t>{4});
}

TEST_F(RegistersTest, NewPortfolioStartsWithoutCommissionPerInstalmentAndKeepsItsReturnCodes) {
  TFormcarteira& f = portfolios();
  f.btnovo.userClick();
  EXPECT_EQ(conexao.carteira.fieldByName("PGCOMISSAO").asString(), "N");
  EXPECT_EQ(f.paginas.activePage(), &f.tscarteira);
  conexao.carteira.fieldByName("NOME").setAsString("Cobrança simples");
  conexao.carteira.fieldByName("BANCO").setAsInteger(5);
  ASSERT_TRUE(f.paginas.userSelectPage(2));
  const std::int64_t created = currentCode(conexao.carteira);
  EXPECT_EQ(text("select pgcomissao from carteira where codigo=:c", {{"c", created}}), "N");
  EXPECT_TRUE(f.retorno.isEmpty());

  // Added, edited, deleted: the grid shows each at once and on returning to the tab.
  f.btnovoret.userClick();
  EXPECT_FALSE(f.btnovoret.enabled());
  EXPECT_TRUE(f.gpmotivo.visible());
  conexao.retornobco.fieldByName("CODBCO").setAsInteger(2);
  conexao.retornobco.fieldByName("MOTIVO").setAsString("Entrada confirmada");
  f.btokret.userClick();
  f.btnovoret.userClick();
  conexao.retornobco.fieldByName("CODBCO").setAsInteger(17);
  conexao.retornobco.fieldByName("MOTIVO").setAsString("Liquidação após baixa");
  f.btokret.userClick();
  EXPECT_TRUE(f.btnovoret.enabled());
  EXPECT_FALSE(f.gpmotivo.visible());
  ASSERT_EQ(codes(f.retorno).size(), 2u);
  f.retorno.first();
  f.bteditaret.userClick();
  conexao.retornobco.fieldByName("MOTIVO").setAsString("Entrada rejeitada");
  f.btokret.userClick();
  f.retorno.last();
  dialogs.expectQuestion(kAsk, DialogResult::Yes);
  f.btexcluiret.userClick();
  ASSERT_TRUE(f.paginas.userSelectPage(0));
  ASSERT_TRUE(f.paginas.userSelectPage(2));
  ASSERT_EQ(codes(f.retorno).size(), 1u);
  EXPECT_EQ(f.retorno.fieldByName("MOTIVO").asString(), "Entrada rejeitada");
  EXPECT_EQ(count("select count(*) from retornobco where carteira=2"), 2);
  f.btnovoret.userClick();
  f.close();
  EXPECT_EQ(count("select count(*) from retornobco where carteira=:c", {{"c", created}}), 1);
}

TEST_F(RegistersTest, CountersTakeDigitsOnlyAndALowerOneIsConfirmed) {
  TFormcarteira& f = portfolios();
  goTo(conexao.carteira, 2);
  ASSERT_TRUE(f.paginas.userSelectPage(1));
  db::DataSet& d = conexao.carteira;
  d.edit();
  d.fieldByName("NOSSONUMCHR").setAsString("12a");
  dialogs.expectMessage("Nosso número: informe somente números.");
  f.paginas.userSelectPage(0);
  EXPECT_EQ(f.paginas.activePage(), &f.tscarteira);
  d.fieldByName("NOSSONUMCHR").setAsString("000100");
  dialogs.expectQuestion(
      "O novo contador é menor que o atual: números de boletos já emitidos podem se repetir. Confirma ?",
      DialogResult::No);
  ASSERT_TRUE(f.paginas.userSelectPage(0));
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "000123");
  ASSERT_TRUE(f.paginas.userSelectPage(1));
  d.edit();
  d.fieldByName("NOSSONUMCHR").setAsString("000200");
  d.fieldByName("ARQUIVO").setAsString("x1");
  dialogs.expectMessage("Sequencia do arquivo: informe somente números.");
  f.paginas.userSelectPage(0);
  EXPECT_EQ(f.paginas.activePage(), &f.tscarteira);
  d.fieldByName("ARQUIVO").setAsString("17");
  d.fieldByName("JUROSDIA").setAsString("0,03335");
  ASSERT_TRUE(f.paginas.userSelectPage(0));
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "000200");
  EXPECT_EQ(text("select jurosdia from carteira where codigo=2"), "0,0334");
}

// "Dias Protesto" keeps the days the portfolio's bank accepts in its
// remittance layout ("Formato Arq.Remessa"), as its manual gives them:
//   001-bb-cnab240.txt, Segmento P, 37.3P Número de Dias para Protesto (nota
//     C027): code '1', "de 6 a 29 dias, 35º, 40º, dia corrido";
//   748-sicredi-cnab240.txt, Segmento P, 37.3P Prazo p/ protesto: "Mínimo 3 dias"; 39.3P the write-off
//     always 60 days, so no protest after 60 (3 or 4 days are working days);
//   237-bradesco-cnab400-cobranca.txt p. 20, 157 a 160: "mínimo 5 dias";
//     237-bradesco-cnab240.txt C027 gives no range;
//   104-caixa-sigcb-cnab240.txt C027 (p. 61): "de 02 a 90 dias";
//   341-itau-cnab400.txt, PRAZO 392-393 9(02): no range beyond two digits.
// 0 is no protest; a portfolio without a layout is checked when it gets one.
TEST_F(RegistersTest, ProtestDaysTheBanksManualRefusesAreNotSaved) {
  exec("insert into banco (codigo, nome, codantes) values (9, 'Banco do Brasil', '001')");
  exec("insert into banco (codigo, nome, codantes) values (10, 'Sicredi', ' 748')");
  exec("insert into banco (codigo, nome, codantes) values (11, 'Caixa', '104')");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string bb = "o Banco do Brasil aceita de 6 a 29, 35 ou 40 dias corridos, ou 0 para não protestar";
  const std::string sicredi =
      "o Sicredi aceita de 3 a 60 dias (o título é baixado sempre em 60 dias), ou 0 para não protestar";
  const std::string sicrediWorking =
      "o Sicredi protesta em dias úteis só com 3 ou 4 dias (acima de 4 conta dias corridos), ou 0 para não protestar";
  const std::string bradesco = "o Bradesco aceita de 5 a 99 dias, ou 0 para não protestar";
  const std::string caixa = "a Caixa aceita de 2 a 90 dias, ou 0 para não protestar";
  const std::string itau = "o arquivo remessa do Itaú leva de 1 a 99 dias, ou 0 para não protestar";
  const std::string bbWorking = "o Banco do Brasil aceita 3, 4 ou 5 dias úteis, ou 0 para não protestar";
  const char* const f240 = "FEBRABAN240";
  const char* const c400 = "CNAB400";
  const struct {
    std::int64_t bank;
    const char* layout;
    int days;
    std::string refusal;  // empty: saved
    const char* kind = "1";
  } cases[] = {{9, f240, 5, bb},       {9, f240, 6, ""},        {9, f240, 29, ""},       {9, f240, 30, bb},
               {9, f240, 35, ""},      {9, f240, 39, bb},       {9, f240, 40, ""},       {9, f240, 45, bb},
               {9, f240, 0, ""},       {10, f240, 2, sicredi},  {10, f240, 3, ""},       {10, f240, 100, sicredi},
               {3, c400, 4, bradesco}, {3, c400, 5, ""},        {3, f240, 4, ""},        {3, "", 2, ""},
               {11, f240, 1, caixa},   {11, f240, 2, ""},       {11, f240, 90, ""},      {11, f240, 91, caixa},
               {5, c400, 99, ""},      {5, c400, 100, itau},    {5, f240, 1, ""},
               // In working days: Banco do Brasil's own bounds, the others' as in calendar days.
               {9, f240, 2, bbWorking, "2"}, {9, f240, 3, "", "2"},  {9, f240, 5, "", "2"},  {9, f240, 6, bbWorking, "2"},
               {9, c400, 10, "", "2"},       {10, f240, 2, sicrediWorking, "2"}, {10, f240, 3, "", "2"},
               {10, f240, 60, ""},           {10, f240, 61, sicredi},            {5, c400, 1, "", "2"}};
  TFormcarteira& f = portfolios();
  goTo(conexao.carteira, 2);
  db::DataSet& d = conexao.carteira;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bank) + " " + c.layout + ": " + std::to_string(c.days) + " kind " + c.kind);
    ASSERT_TRUE(f.paginas.userSelectPage(1));
    exec("update carteira set protesto=null, tiporemessa=null, banco=3, registro='S', opcao4=:k where codigo=2",
         {{"k", std::string(c.kind)}});
    conexao.IB_TVKTAB.commitRetaining();
    d.refresh();
    goTo(d, 2);
    d.edit();
    d.fieldByName("BANCO").setAsInteger(c.bank);
    d.fieldByName("TIPOREMESSA").setAsString(c.layout);
    d.fieldByName("PROTESTO").setAsInteger(c.days);
    if (c.refusal.empty()) {
      ASSERT_TRUE(f.paginas.userSelectPage(0));
      EXPECT_EQ(count("select protesto from carteira where codigo=2"), c.days);
      continue;
    }
    dialogs.expectMessage("Dias Protesto: " + std::to_string(c.days) + " dias não servem: " + c.refusal + ".");
    f.paginas.userSelectPage(0);
    EXPECT_EQ(f.paginas.activePage(), &f.tscarteira);
    EXPECT_EQ(text("select protesto from carteira where codigo=2"), "");
    d.cancel();
  }
}

// What the portfolio asks of its bank is checked where the kind is chosen
// and whenever the portfolio is saved (collection_terms_test.cpp reads the
// files): a kind, days or bank-issued slips the bank's layout cannot carry
// are not saved, the message naming the bank's manual; a kind carried
// otherwise than its days say, and "Com Registro" unticked, are told and the
// portfolio saved. A portfolio without a layout is checked when it gets one.
TEST_F(RegistersTest, WhatTheBankCannotTakeIsNotSavedAndWhatItMeansIsSaid) {
  bank(9, "Banco do Brasil", "001");
  bank(10, "Sicredi", " 748");
  bank(11, "Santander", "033");
  conexao.IB_TVKTAB.commitRetaining();
  const char* const f240 = "FEBRABAN240";
  const char* const c400 = "CNAB400";
  // The opening of a message, and what else it must name.
  struct Said {
    std::string opening, names;
  };
  const Said noNoProtest{"Tipos de Protesto \"3 - Não Protestar.\": o arquivo remessa FEBRABAN240 do Banco do Brasil "
                         "leva o código de não protestar (3)",
                         "os 30 dias de \"Dias Protesto\" não vão para o banco"};
  const Said unregistered{"Com Registro desmarcado: os bancos não aceitam mais boletos sem registro; ", ""};
  const struct Case {
    std::int64_t bank;
    const char* layout;
    const char* choice;  // "" none chosen
    int days;
    const char* conf04;
    const char* registro;  // "" never ticked
    std::vector<Said> onChoice;
    std::vector<Said> onSave;  // notices, or the refusal
    bool saved;
  } cases[] = {
      {9, f240, "4 - Protestar Fim Falimentar - Dias Úteis.", 30, "", "S",
       {{"Tipos de Protesto: \"4 - Protestar Fim Falimentar - Dias Úteis.\" não serve: ",
         "manual CNAB 240 do Banco do Brasil"}},
       {{"Tipos de Protesto: \"4 - Protestar Fim Falimentar - Dias Úteis.\" não serve: ",
         "manual CNAB 240 do Banco do Brasil"}},
       false},
      {9, f240, "3 - Não Protestar.", 30, "", "S", {noNoProtest}, {noNoProtest}, true},
      {9, f240, "3 - Não Protestar.", 0, "", "S", {}, {}, true},
      {3, c400, "8 - Negativação sem Protesto.", 30, "", "S", {}, {}, true},
      {3, c400, "2 - Protestar Dias Úteis.", 30, "", "S",
       {{"Tipos de Protesto: \"2 - Protestar Dias Úteis.\" não serve: ", "manual CNAB 400 do Bradesco (4008-524-0121)"}},
       {{"Tipos de Protesto: \"2 - Protestar Dias Úteis.\" não serve: ", "manual CNAB 400 do Bradesco (4008-524-0121)"}},
       false},
      {5, c400, "2 - Protestar Dias Úteis.", 30, "", "S", {}, {}, true},
      {10, f240, "2 - Protestar Dias Úteis.", 30, "", "S", {},
       {{"Dias Protesto: 30 dias não servem: o Sicredi protesta em dias úteis só com 3 ou 4 dias", ""}}, false},
      {10, f240, "1 - Protestar Dias Corridos.", 61, "", "S", {},
       {{"Dias Protesto: 61 dias não servem: o Sicredi aceita de 3 a 60 dias (o título é baixado sempre em 60 dias)",
         ""}},
       false},
      {11, f240, "9 - Cancelamento Protesto Automático ", 30, "", "S",
       {{"Tipos de Protesto \"9 - Cancelamento Protesto Automático \": o arquivo remessa FEBRABAN240 do Santander leva "
         "o código 9",
         "os 30 dias de \"Dias Protesto\" não vão para o banco"}},
       {{"Tipos de Protesto \"9 - Cancelamento Protesto Automático \": o arquivo remessa FEBRABAN240 do Santander leva "
         "o código 9",
         "os 30 dias de \"Dias Protesto\" não vão para o banco"}},
       true},
      {9, f240, "1 - Protestar Dias Corridos.", 29, "1", "S", {}, {}, true},
      {11, f240, "1 - Protestar Dias Corridos.", 30, "1", "S", {},
       {{"Config. 4: 1 (o banco numera e emite os boletos) não serve: ", "manual CNAB 240 do Santander v2.5"}}, false},
      {5, c400, "", 30, "1", "S", {},
       {{"Config. 4: 1 (o banco numera e emite os boletos) não serve: ", "manual CNAB 400 do Itaú, nota 5"}}, false},
      {3, f240, "1 - Protestar Dias Corridos.", 30, "", "N", {}, {unregistered}, true},
      {3, f240, "", 30, "", "", {}, {unregistered}, true},
      {9, "", "4 - Protestar Fim Falimentar - Dias Úteis.", 30, "1", "", {}, {}, true},
  };
  TFormcarteira& f = portfolios();
  db::DataSet& d = conexao.carteira;
  auto& kind = dynamic_cast<forms::DBComboBox&>(*f.findControl("dbOPCAO4"));
  EXPECT_EQ(kind.hint(), kProtestKindHint);
  const auto expectSaid = [&](const std::vector<Said>& said, std::size_t before) {
    const std::vector<std::string> shown = dialogs.texts(forms::DialogKind::Message);
    ASSERT_EQ(shown.size(), before + said.size());
    for (std::size_t i = 0; i < said.size(); ++i) {
      const std::string& text = shown[before + i];
      EXPECT_EQ(text.rfind(said[i].opening, 0), 0u) << text;
      EXPECT_NE(text.find(said[i].names), std::string::npos) << text;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bank) + " " + c.layout + ": \"" + c.choice + "\" " + std::to_string(c.days) +
                 " Config. 4 \"" + c.conf04 + "\" registro \"" + c.registro + "\"");
    exec("update carteira set opcao4=null, protesto=null, tiporemessa=:l, banco=:b, conf04=:c, registro=:r where "
         "codigo=2",
         {{"l", std::string(c.layout)}, {"b", c.bank}, {"c", std::string(c.conf04)}, {"r", std::string(c.registro)}});
    conexao.IB_TVKTAB.commitRetaining();
    d.refresh();
    goTo(d, 2);
    ASSERT_TRUE(f.paginas.userSelectPage(1));
    d.edit();
    d.fieldByName("PROTESTO").setAsInteger(c.days);
    std::size_t before = dialogs.texts(forms::DialogKind::Message).size();
    if (*c.choice) {
      for (std::size_t i = 0; i < c.onChoice.size(); ++i) dialogs.expectMessage();
      ASSERT_TRUE(kind.userSelectText(c.choice));
      dialogs.verifyAllConsumed();
      expectSaid(c.onChoice, before);
    }
    before = dialogs.texts(forms::DialogKind::Message).size();
    for (std::size_t i = 0; i < c.onSave.size(); ++i) dialogs.expectMessage();
    f.paginas.userSelectPage(0);
    dialogs.verifyAllConsumed();
    expectSaid(c.onSave, before);
    if (!c.saved) {
      EXPECT_EQ(f.paginas.activePage(), &f.tscarteira);
      EXPECT_EQ(text("select protesto from carteira where codigo=2"), "");
      d.cancel();
      continue;
    }
    EXPECT_EQ(f.paginas.activePage(), &f.tscontroles);
    EXPECT_EQ(count("select protesto from carteira where codigo=2"), c.days);
    EXPECT_EQ(text("select opcao4 from carteira where codigo=2"), std::string(c.choice, *c.choice ? 1 : 0));
  }
}

// "Config. 3" and a "Config. 4" other than 1 reach no remittance layout: the
// portfolio is saved and the shop told, for each bank and layout, that the
// value stays in the register ("Config. 4" = 1 is the bank's numbering,
// checked above).
TEST_F(RegistersTest, ConfigThreeAndOtherConfigFourValuesAreToldAsNotWritten) {
  bank(9, "Banco do Brasil", "001");
  conexao.IB_TVKTAB.commitRetaining();
  const struct Case {
    std::int64_t bank;
    const char* layout;
    const char* conf03;
    const char* conf04;
    std::vector<std::string> said;
  } cases[] = {
      {3, "CNAB400", "07", "", {"Config. 3 \"07\": o arquivo remessa CNAB400 do Bradesco não leva esse valor; ele fica "
                                "só no cadastro da carteira."}},
      {9, "FEBRABAN240", "", "2",
       {"Config. 4 \"2\": o arquivo remessa FEBRABAN240 do Banco do Brasil leva de \"Config. 4\" só o valor 1 (o "
        "banco numera e emite os boletos); \"2\" fica só no cadastro da carteira."}},
      {5, "CNAB400", "01", "30",
       {"Config. 3 \"01\": o arquivo remessa CNAB400 do Itaú não leva esse valor; ele fica só no cadastro da carteira.",
        "Config. 4 \"30\": o arquivo remessa CNAB400 do Itaú leva de \"Config. 4\" só o valor 1 (o banco numera e "
        "emite os boletos); \"30\" fica só no cadastro da carteira."}},
      {3, "FEBRABAN240", "", "", {}},
  };
  TFormcarteira& f = portfolios();
  db::DataSet& d = conexao.carteira;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bank) + " " + c.layout + " \"" + c.conf03 + "\" \"" + c.conf04 + "\"");
    exec("update carteira set opcao4=null, protesto=0, registro='S', tiporemessa=:l, banco=:b, conf03=null, "
         "conf04=null where codigo=2",
         {{"l", std::string(c.layout)}, {"b", c.bank}});
    conexao.IB_TVKTAB.commitRetaining();
    d.refresh();
    goTo(d, 2);
    ASSERT_TRUE(f.paginas.userSelectPage(1));
    d.edit();
    d.fieldByName("CONF03").setAsString(c.conf03);
    d.fieldByName("CONF04").setAsString(c.conf04);
    for (const std::string& m : c.said) dialogs.expectMessage(m);
    f.paginas.userSelectPage(0);
    dialogs.verifyAllConsumed();
    EXPECT_EQ(f.paginas.activePage(), &f.tscontroles);
    EXPECT_EQ(text("select conf03 from carteira where codigo=2"), c.conf03);
    EXPECT_EQ(text("select conf04 from carteira where codigo=2"), c.conf04);
  }
}

// Santander's transmission code has 15 digits and Bradesco's company code up
// to 20: the box takes either whole and stops at 20.
TEST_F(RegistersTest, TheCompanysCodeAtTheBankTakesItsWholeDigits) {
  TFormcarteira& f = portfolios();
  goTo(conexao.carteira, 2);
  ASSERT_TRUE(f.paginas.userSelectPage(1));
  forms::DBEdit* code = nullptr;
  for (forms::Control* child : f.tscarteira.children())
    if (child->name() == "dbCVT") code = dynamic_cast<forms::DBEdit*>(child);
  ASSERT_NE(code, nullptr);
  for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{
           {"123456789012345", "123456789012345"},
           {"12345678901234567890", "12345678901234567890"},
           {"1234567890123456789012", "12345678901234567890"}}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(f.paginas.userSelectPage(1));
    ASSERT_TRUE(code->userSetText(typed));
    ASSERT_TRUE(f.paginas.userSelectPage(0));
    EXPECT_EQ(text("select cvt from carteira where codigo=2"), stored);
  }
}

}  // namespace
}  // namespace lumenar::finance::test
