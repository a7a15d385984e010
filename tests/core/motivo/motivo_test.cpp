// The code-table editor driven as a user would: shown modally on a type, its
// buttons, page changes and double clicks, checked against the rows written
// and the messages shown.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/motivo/motivo.h"
#include "core/routines/ipi_situation.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::core {
namespace {

using forms::DialogResult;

class MotivoTest : public test::SessionTest {
 protected:
  TFormmotivo* motivo = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    motivo = &app.createForm<TFormmotivo>(session);
  }

  // Shows the editor on a type and runs the user's steps; "Sair" ends it.
  void use(const char* tipo, const std::function<void(TFormmotivo&)>& steps) {
    state.vtipomotivo = tipo;
    app.setModalHandler("TFormmotivo", [&](forms::Form&) {
      steps(*motivo);
      motivo->sairClick();
    });
    motivo->showModal();
    dialogs.verifyAllConsumed();
  }
  std::int64_t addRow(const char* tipo, const std::string& nome, const std::string& obs = "") {
    const std::int64_t code = db::toInt64(value("select gen_id(cancelamotivo, 1) from rdb$database"));
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (:c, :t, :n, :o)",
         {{"c", code}, {"t", std::string(tipo)}, {"n", nome}, {"o", obs}});
    return code;
  }
  std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (int r = 0; r < motivo->DBGrid1.rowCount(); ++r) names.push_back(motivo->DBGrid1.cellText(r, 1));
    return names;
  }
  db::Field& field(const char* name) { return conexao.cancelamotivo.fieldByName(name); }
};

TEST_F(MotivoTest, TypeGroupsShowOnlyForTheirType) {
  struct Case {
    const char* tipo;
    bool sat, dimensoes, impostos;
  } const cases[] = {{"Ter", true, false, false},
                     {"Emb", false, true, false},
                     {"Vip", false, false, true},
                     {"Set", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipo);
    use(c.tipo, [&](TFormmotivo& m) {
      EXPECT_EQ(m.left(), 18);
      EXPECT_EQ(m.top(), 190);
      EXPECT_EQ(m.PageControl1.activePage(), &m.Geral);
      ASSERT_TRUE(m.PageControl1.userSelectPage(m.Registro));
      EXPECT_EQ(m.dbsat.visibleInTree(), c.sat);
      EXPECT_EQ(m.dimensoes.visibleInTree(), c.dimensoes);
      EXPECT_EQ(m.impostos.visibleInTree(), c.impostos);
      m.PageControl1.setActivePage(&m.Geral);
    });
  }
  EXPECT_FALSE(motivo->dbsat.visible());
}

TEST_F(MotivoTest, PackagingTotalIsCubicMetresToThreePlaces) {
  struct Case {
    const char *largura, *altura, *profundidade, *m3;
  } const cases[] = {{"30", "20", "10", "0.006"}, {"15", "15", "15", "0.003"}, {"50", "50", "50", "0.125"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m3);
    std::int64_t code = 0;
    use("Emb", [&](TFormmotivo& m) {
      ASSERT_TRUE(m.novo.userClick());
      EXPECT_EQ(m.PageControl1.activePage(), &m.Registro);
      code = field("CODIGO").asInt64();
      ASSERT_TRUE(m.dbmotivo.userType("Caixa"));
      ASSERT_TRUE(m.dblargura.userType(c.largura));
      ASSERT_TRUE(m.dbaltura.userType(c.altura));
      ASSERT_TRUE(m.dbprofundidade.userType(c.profundidade));
      ASSERT_TRUE(m.btotal.userClick());
      EXPECT_EQ(field("QTDEM3").asDecimal(), *Decimal::parse(c.m3));
    });
    EXPECT_EQ(text("select tipo from cancelamotivo where codigo=:c", {{"c", code}}), "Emb");
    EXPECT_EQ(db::toDecimal(value("select qtdem3 from cancelamotivo where codigo=:c", {{"c", code}}), 3),
              *Decimal::parse(c.m3));
  }
}

TEST_F(MotivoTest, TerminalNamesAreCutToTwentyCharacters) {
  struct Case {
    const char* tipo;
    const char* typed;
    const char* stored;
    bool message;
  } const cases[] = {
      {"Ter", "01-Caixa Balcão Sul  Extra", "01-Caixa Balcão Sul", true},  // cut at 20, then trimmed
      {"Ter", "02-Vendas Loja Centro", "02-Vendas Loja Centr", true},
      {"Ter", "03-Vendas Loja Cent", "03-Vendas Loja Cent", false},
      {"Cid", "São José dos Campos do Sul", "São José dos Campos do Sul", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.message) dialogs.expectMessage("Nome do terminal não pode exceder 20 caracteres");
    std::int64_t code = 0;
    use(c.tipo, [&](TFormmotivo& m) {
      ASSERT_TRUE(m.novo.userClick());
      code = field("CODIGO").asInt64();
      ASSERT_TRUE(m.dbmotivo.userType(c.typed));
      ASSERT_TRUE(m.dbobs.setFocus());
      EXPECT_EQ(m.dbmotivo.text(), c.stored);
    });
    EXPECT_EQ(text("select nome from cancelamotivo where codigo=:c", {{"c", code}}), c.stored);
  }
}

TEST_F(MotivoTest, CityCodeIsCheckedWhenThePageChanges) {
  struct Case {
    const char* obs;
    bool message;
  } const cases[] = {{"3550308", false}, {"35503O8", true}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obs);
    exec("delete from cancelamotivo");
    addRow("Cid", "São Paulo", c.obs);
    if (c.message) dialogs.expectMessage("Valor do IBGE inválido");
    use("Cid", [&](TFormmotivo& m) { ASSERT_TRUE(m.PageControl1.userSelectPage(m.Registro)); });
  }
}

TEST_F(MotivoTest, SearchQuotesTheTypedTextAndKeepsTheType) {
  addRow("Cid", "D'Ávila", "");
  addRow("Cid", "Davila", "");
  addRow("Cid", "Campinas", "3509502");
  addRow("Cid", "Águas de São Pedro", "perto de d'oeste");
  addRow("Set", "D'Ávila", "");
  struct Case {
    const char* typed;
    const char* order;
    std::vector<std::string> names;
  } const cases[] = {
      {"D'Ávila", "Ordem Alfabética", {"D'Ávila"}},
      {"a", "Ordem Alfabética", {"Campinas", "D'Ávila", "Davila", "Águas de São Pedro"}},
      {"a", "Ordem de Código", {"D'Ávila", "Davila", "Campinas", "Águas de São Pedro"}},
      {"350", "Ordem Alfabética", {"Campinas"}},                      // the city code in OBS
      {"D'", "Ordem Alfabética", {"D'Ávila", "Águas de São Pedro"}},  // also in OBS, in upper case
      {"x' or 1=1 --", "Ordem Alfabética", {}},
  };
  use("Cid", [&](TFormmotivo& m) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      ASSERT_TRUE(m.ordem.userSelectText(c.order));
      ASSERT_TRUE(m.pesquisa.userType(c.typed));
      ASSERT_TRUE(m.consultar.userClick());
      EXPECT_EQ(listedNames(), c.names);
    }
  });
}

TEST_F(MotivoTest, ApplyWritesTheChosenRowOverTheScopeAnswered) {
  const std::string sto = std::to_string(addRow("Sto", "0 - Nacional"));
  const std::string tcl = std::to_string(addRow("Tcl", "Atacado"));
  addRow("Ric", "12,5");
  addRow("Qip", "00 - Saída tributada");
  const std::string qip = "00";  // the situation the row's name starts with
  session.products.listedCodes = [] { return std::vector<std::int64_t>{3, 1}; };
  session.clients.listedCodes = [] { return std::vector<std::int64_t>{3, 2}; };
  struct Case {
    const char* tipo;
    const char* answer;  // "" answers No to the question
    const char* table;
    const char* column;
    std::vector<std::string> values;  // of rows 1 to 4 afterwards; "*" is the chosen row's value
  } const cases[] = {
      {"Sto", "T", "produtos", "codsto", {"*", "*", "*", "*"}},
      {"Sto", "B", "produtos", "codsto", {"*", "*", "5", "7"}},
      {"Sto", "p", "produtos", "codsto", {"*", "0", "*", "7"}},
      {"Sto", "Z", "produtos", "codsto", {"", "0", "5", "7"}},
      {"Sto", "", "produtos", "codsto", {"", "0", "5", "7"}},
      {"Qip", "B", "produtos", "codipi", {"*", "*", "040", "*"}},  // a text column: '' and '0' are empty
      {"Tcl", "T", "clientes", "tipo", {"*", "*", "4", "9"}},      // a class never replaces another
      {"Tcl", "B", "clientes", "tipo", {"*", "*", "4", "9"}},
      {"Tcl", "P", "clientes", "tipo", {"", "*", "4", "9"}},
      {"Ric", "B", "clientes", "reduz", {"*", "10%", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tipo << " " << c.answer);
    exec("delete from produtos");
    exec("delete from clientes");
    exec(
        "insert into produtos (codigo, codsto, codipi) select 1, null, '' from rdb$database union all "
        "select 2, 0, '0' from rdb$database union all select 3, 5, '040' from rdb$database union all "
        "select 4, 7, null from rdb$database");
    exec(
        "insert into clientes (codigo, tipo, reducao, reduz) select 1, null, 'S', null from rdb$database "
        "union all select 2, 0, 'S', '10%' from rdb$database union all select 3, 4, 'N', null from rdb$database "
        "union all select 4, 9, null, null from rdb$database");
    const std::string tipo = c.tipo;
    const std::string chosen = tipo == "Sto" ? sto : tipo == "Tcl" ? tcl : tipo == "Qip" ? qip : "12,5";
    dialogs.expectMessage("Essa opção altera os itens para a opção que está escolhido na tela")
        .expectQuestion("Deseja realmente definir essa opção nos itens ?",
                        *c.answer ? DialogResult::Yes : DialogResult::No);
    if (*c.answer)
      dialogs.expectInput(c.answer, "T-Todos / B-Não preenchidos / P-Pesquisados")
          .expectMessage(std::string(c.answer) == "Z" ? "Resposta inválida" : "Campo atualizado");
    motivo->aplica.setEnabled(true);
    use(c.tipo, [](TFormmotivo& m) { ASSERT_TRUE(m.aplica.userClick()); });
    EXPECT_FALSE(motivo->aplica.enabled());
    for (int row = 1; row <= 4; ++row) {
      const std::string expected = c.values[row - 1] == "*" ? chosen : c.values[row - 1];
      EXPECT_EQ(
          text("select " + std::string(c.column) + " from " + c.table + " where codigo=:c", {{"c", std::int64_t{row}}}),
          expected)
          << "row " << row;
    }
  }
  EXPECT_EQ(dialogs.shown()[2].caption, "T-B-P");
}

TEST_F(MotivoTest, ApplyOfAnIpiRowWritesTheSituationItsNameStartsWith) {
  exec("insert into produtos (codigo, codipi) values (1, '')");
  addRow("Qip", "Saída tributada");
  dialogs.expectMessage(kQipNameWithoutSituation);
  motivo->aplica.setEnabled(true);
  use("Qip", [](TFormmotivo& m) { ASSERT_TRUE(m.aplica.userClick()); });
  EXPECT_EQ(text("select codipi from produtos where codigo=1"), "");

  exec("delete from cancelamotivo where tipo='Qip'");
  addRow("Qip", "50 - Saída tributada");
  dialogs.expectMessage("Essa opção altera os itens para a opção que está escolhido na tela")
      .expectQuestion("Deseja realmente definir essa opção nos itens ?", DialogResult::Yes)
      .expectInput("T", "T-Todos / B-Não preenchidos / P-Pesquisados")
      .expectMessage("Campo atualizado");
  motivo->aplica.setEnabled(true);
  use("Qip", [](TFormmotivo& m) { ASSERT_TRUE(m.aplica.userClick()); });
  EXPECT_EQ(text("select codipi from produtos where codigo=1"), "50");
}

TEST_F(MotivoTest, DeleteAsksAndAnEmptyListRefuses) {
  dialogs.expectMessage("Todos os registros estão excluidos !!");
  use("Rot", [](TFormmotivo& m) { ASSERT_TRUE(m.excluir.userClick()); });

  addRow("Rot", "Rota Norte");
  struct Case {
    DialogResult answer;
    std::int64_t left;
  } const cases[] = {{DialogResult::No, 1}, {DialogResult::Yes, 0}};
  for (const Case& c : cases) {
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", c.answer);
    use("Rot", [](TFormmotivo& m) { ASSERT_TRUE(m.excluir.userClick()); });
    EXPECT_EQ(db::toInt64(value("select count(*) from cancelamotivo where tipo='Rot'")), c.left);
  }
}

TEST_F(MotivoTest, InvoiceMessageGoesToTheOpenInvoiceOnlyWithTheDeskOnScreen) {
  addRow("Msg", "Entrega em 48h");
  exec("insert into notas (codigo, obs) values (1, 'Pedido 10')");
  conexao.nota.setSql("select * from NOTAS where codigo=1");
  conexao.nota.open();
  forms::Form desk(app, "TFormdoc");
  struct Case {
    bool deskShown;
    const char* obs;
  } const cases[] = {{false, "Pedido 10"}, {true, "Pedido 10 Entrega em 48h"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deskShown);
    if (c.deskShown) {
      desk.show();
      dialogs.expectMessage("Msg adicionada na nota");
    }
    use("Msg", [](TFormmotivo& m) { ASSERT_TRUE(m.DBGrid1.userDblClickRow(0)); });
    EXPECT_EQ(conexao.nota.fieldByName("OBS").asString(), c.obs);
  }
}

TEST_F(MotivoTest, OfficialCodeComesFromTheProductPickedAndStaysOnItsRow) {
  addRow("Vip", "ICMS");
  const std::int64_t code = addRow("Vip", "PIS");
  forms::Form products(app, "TFormproduto");
  session.products.pickProduct = [&](const Session::ProductWindow::Pick&) {
    app.setModalHandler("TFormproduto", [](forms::Form& f) { f.setModalResult(forms::ModalResult::Ok); });
    products.showModal();  // coming back re-activates the editor
    return std::optional<Session::ProductWindow::Picked>({4711, "Produto"});
  };
  use("Vip", [&](TFormmotivo& m) {
    ASSERT_TRUE(m.DBGrid1.userSelectRow(1));
    ASSERT_TRUE(m.PageControl1.userSelectPage(m.Registro));
    ASSERT_TRUE(m.lcodoficial.userClick());
    EXPECT_EQ(m.dbcodoficial.text(), "4711");
    session.products.pickProduct = nullptr;
    dialogs.expectMessage(kWindowNotAvailable);
    ASSERT_TRUE(m.lcodoficial.userClick());
    dialogs.verifyAllConsumed();
  });
  EXPECT_EQ(text("select codoficial from cancelamotivo where codigo=:c", {{"c", code}}), "4711");
}

}  // namespace
}  // namespace lumenar::core
