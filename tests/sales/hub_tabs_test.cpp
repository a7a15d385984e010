// The hub's tabs: the lines of the selected document, the carrier applied to
// the listed documents, and documents by number on "Geral".
#include <gtest/gtest.h>

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/forms/keys.h"
#include "tests/sales/hub_fixture.h"

namespace lumenar::sales::test {
namespace {

class TabsTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    exec("insert into marca (codigo, nome) values (1, 'Tramonto')");
    exec("insert into produtos (codigo, nome, marca, codfabrica) values (10, 'Furadeira', 1, 'F-10')");
    exec("insert into produtos (codigo, nome, codfabrica) values (11, 'Serrote', 'S-11')");  // no brand
    exec("insert into itensorca (orcamento, produto, qtde, vd) values (1001, 10, 2, 'V')");
    exec("insert into itensorca (orcamento, produto, qtde, vd) values (1001, 11, 1, 'V')");
    exec("insert into itensorca (orcamento, produto, qtde, vd) values (1002, 10, 5, 'V')");
    exec("insert into entregas (codigo, orcamento, produto) values (1, 1001, 10)");
    exec("insert into encomendas (codigo, orcamento, produto) values (1, 1001, 11)");
    exec("insert into transportadora (codigo, nome) values (7, 'Transportes Rápidos')");
  }
  std::int64_t count(const std::string& sql) { return db::toInt64(value(sql)); }
  // Opens "Geral" on the document with this number.
  void geral(TFrmpendentes& h, std::int64_t codigo) {
    ASSERT_TRUE(h.pgorcamentos.userSelectPage(h.tsgeral));
    ASSERT_EQ(h.pgorcamentos.activePage(), &h.tsgeral);
    ASSERT_TRUE(h.orcager.locate("CODIGO", db::Value{codigo}));
  }
};

TEST_F(TabsTest, ItemsOfTheSelectedDocumentWithOrWithoutBrand) {
  use(false, [&](TFrmpendentes& h) {
    h.cpopesos.setText("1001");
    ASSERT_TRUE(h.btnpesquisa.userClick());
    ASSERT_TRUE(h.pgorcamentos.userSelectPage(h.tsitens));
    ASSERT_EQ(h.DBGrid4.rowCount(), 2);
    EXPECT_EQ(h.DBGrid4.cellText(0, 4), "Furadeira");
    EXPECT_EQ(h.DBGrid4.cellText(0, 5), "Tramonto");
    EXPECT_EQ(h.DBGrid4.cellText(1, 4), "Serrote");
    EXPECT_EQ(h.DBGrid4.cellText(1, 5), "");
    EXPECT_EQ(h.DBGrid4.cellText(1, 2), "S-11");
  });
}

TEST_F(TabsTest, CarrierAndLoadGoOnTheListedDocumentsOnly) {
  use(false, [&](TFrmpendentes& h) {
    h.Edit1.setText("joão");
    ASSERT_TRUE(h.btnpesquisa.userClick());  // 1001, 1004, 1012
    h.qorcamento.last();
    ASSERT_TRUE(h.pgorcamentos.userSelectPage(h.tstransp));
    ASSERT_TRUE(h.codentrega.userSelectText("Transportes Rápidos"));
    ASSERT_TRUE(h.edcarga.userType("L1 - Zona Norte e Leste, 2a"));
    EXPECT_EQ(h.edcarga.text(), "L1 - Zona Norte e Le") << "the 20 characters of CARGA";
    h.edcarga.setText("L1");
    dialogs.expectMessage("Definido transportadora nos orçamentos");
    ASSERT_TRUE(h.btnaplicar.userClick());
    EXPECT_EQ(h.qorcamento.recNo(), 1) << "back on the first row";
    EXPECT_EQ(h.prog1.position(), 0);
  });
  EXPECT_EQ(count("select count(*) from orcamento where entregador=7 and carga='L1'"), 3);
  EXPECT_EQ(count("select count(*) from orcamento where codigo in (1001, 1004, 1012) and entregador=7"), 3);
}

TEST_F(TabsTest, CarrierIsAppliedToAllListedDocumentsOrToNone) {
  use(false, [&](TFrmpendentes& h) {
    h.Edit1.setText("joão");
    ASSERT_TRUE(h.btnpesquisa.userClick());
    conexao.IB_TVKTAB.commitRetaining();
    ASSERT_TRUE(h.pgorcamentos.userSelectPage(h.tstransp));
    ASSERT_TRUE(h.codentrega.userSelectText("Transportes Rápidos"));
    // Another terminal holds the last listed document (codes descend): the
    // two before it were already written when the update fails.
    OtherWorkstation holder(file.path());
    holder.execute("update orcamento set obs='em uso' where codigo=1001");
    dialogs.expectError(std::nullopt);
    ASSERT_TRUE(h.btnaplicar.userClick());
    EXPECT_EQ(h.prog1.position(), 0);
    EXPECT_EQ(count("select count(*) from orcamento where entregador=7"), 0) << "the rows written are undone";
  });
  EXPECT_EQ(count("select count(*) from orcamento where entregador=7"), 0);
}

TEST_F(TabsTest, CarrierWindowFromTheLabel) {
  use(false, [&](TFrmpendentes& h) {
    ASSERT_TRUE(h.pgorcamentos.userSelectPage(h.tstransp));
    dialogs.expectMessage("Esta janela ainda não está disponível nesta versão.");
    ASSERT_TRUE(h.lbtransp.userClick());
    session.windows.transportadora = [] { throw std::runtime_error("sem memória"); };
    dialogs.expectMessage("Não foi possível criar o form. Tente novamente");
    ASSERT_TRUE(h.lbtransp.userClick());
    session.windows.transportadora = [this] {
      exec("insert into transportadora (codigo, nome) values (8, 'Frete Já')");
    };
    ASSERT_TRUE(h.lbtransp.userClick());
    EXPECT_TRUE(h.codentrega.userSelectText("Frete Já")) << "the carriers are read again";
  });
}

// Without the right of new purchases the purchase documents are neither
// created nor opened; "Aplicar" (carrier and load of the listed documents)
// stays every user's.
TEST_F(TabsTest, PurchasesWithoutTheRightOfNewPurchasesAreNeitherCreatedNorOpened) {
  for (const char* o004 : {"N", "S"}) {
    SCOPED_TRACE(o004);
    setUserFlag("O004", o004);
    use(true, [&](TFrmpendentes& h) {
      ASSERT_TRUE(h.btnpesquisa.userClick());
      EXPECT_EQ(h.BitBtn3.enabled(), *o004 == 'S');
      EXPECT_EQ(h.BitBtn4.enabled(), *o004 == 'S');
      EXPECT_TRUE(h.btnaplicar.enabled());
      if (*o004 == 'N') {
        h.userPressKey(forms::VK_F2);
        h.userPressKey(forms::VK_F3);
      }
    });
  }
  EXPECT_TRUE(editorCalls.empty());
  EXPECT_EQ(lastGenerated(), 1012);
}

// "Geral" opens for every user and its grid writes the release of any user;
// only its "Excluir" asks for the right to delete any document (O061).
TEST_F(TabsTest, GeralListsTheKindsOfTheModeForEveryUser) {
  struct Case {
    const char* o061;
    const char* o007;
  } const cases[] = {{"N", "N"}, {"S", "S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o061) + c.o007);
    setUserFlag("O061", c.o061);
    setUserFlag("O007", c.o007);
    exec("update orcamento set liberado=null where codigo=1011");
    use(false, [&](TFrmpendentes& h) {
      geral(h, 1011);
      EXPECT_EQ(h.DBGrid1.rowCount(), 9) << "kinds V, O and P, with or without partner rows";
      EXPECT_EQ(h.gcodigo.text(), "1011");
      ASSERT_TRUE(h.gliberado.userType("Lib.: Ana"));
      ASSERT_TRUE(h.gcodcli.userType("3"));
      h.orcager.first();  // moving on writes the row
    });
    EXPECT_EQ(text("select codcli from orcamento where codigo=1011"), "3");
    EXPECT_EQ(text("select liberado from orcamento where codigo=1011"), "Lib.: Ana");
  }
  use(true, [&](TFrmpendentes& h) {
    geral(h, 1009);
    EXPECT_EQ(h.DBGrid1.rowCount(), 1) << "purchases: kind C";
  });
}

TEST_F(TabsTest, GeralAddsADocumentByNumber) {
  struct Case {
    const char* typed;
    const char* message;  // null: the database refuses it
    std::int64_t rows;
  } const cases[] = {
      {"500", "Incluido", 1},
      {"5000", "Número maior que o último orçamento gerado", 0},
      {"1001", "Já existe um orçamento com o número 1001", 1},
      {"0", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::int64_t before = count("select count(*) from orcamento");
    dialogs.expectInput(c.typed, "Numero");
    if (!c.message)
      dialogs.expectError(std::nullopt);
    else if (*c.message)
      dialogs.expectMessage(c.message);
    use(false, [&](TFrmpendentes& h) {
      geral(h, 1001);
      ASSERT_TRUE(h.BitBtn3.userClick());
    });
    EXPECT_EQ(count("select count(*) from orcamento") - before, c.message && *c.message == 'I' ? 1 : 0);
  }
  EXPECT_EQ(text("select tipo || vo from orcamento where codigo=500"), "VV");
  EXPECT_EQ(db::toDate(value("select dtorca from orcamento where codigo=500")), today());
  EXPECT_EQ(lastGenerated(), 1012) << "no number drawn";
}

TEST_F(TabsTest, GeralDeletesADocumentWithoutLoggingIt) {
  setUserFlag("O061", "N");
  dialogs.expectMessage("Não tem permissão pra deletar esse orçamento");
  use(false, [&](TFrmpendentes& h) {
    geral(h, 1002);
    ASSERT_TRUE(h.btnexcluir.userClick());
  });
  EXPECT_EQ(count("select count(*) from orcamento where codigo=1002"), 1);

  setUserFlag("O061", "S");
  dialogs.expectQuestion("Deseja realmente excluir o orçamento 1002 ?", forms::DialogResult::No)
      .expectQuestion("Deseja realmente excluir o orçamento 1002 ?", forms::DialogResult::Yes)
      .expectMessage("Excluido");
  use(false, [&](TFrmpendentes& h) {
    geral(h, 1002);
    ASSERT_TRUE(h.btnexcluir.userClick());
    EXPECT_EQ(count("select count(*) from orcamento where codigo=1002"), 1);
    ASSERT_TRUE(h.btnexcluir.userClick());
    EXPECT_EQ(h.DBGrid1.rowCount(), 8);
  });
  EXPECT_EQ(count("select count(*) from orcamento where codigo=1002"), 0);
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=1002"), 0);
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=1001"), 2);
  EXPECT_EQ(count("select count(*) from cancelaos"), 0) << "no reason asked, nothing logged";
}

TEST_F(TabsTest, GeralRenumbersADocumentWithItsLines) {
  struct Case {
    const char* typed;
    std::int64_t expected;  // the number 1001 ends with
    const char* message;
    bool error;
  } const cases[] = {
      {"5000", 1001, "Número maior que o último orçamento gerado", false},
      {"1002", 1001, "Já existe um orçamento com o número 1002", false},  // in use: said plainly
      {"900", 900, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.message) dialogs.expectMessage(c.message);
    if (c.error) dialogs.expectError(std::nullopt);
    use(false, [&](TFrmpendentes& h) {
      geral(h, 1001);
      ASSERT_TRUE(h.gcodigo.userType(c.typed));
      ASSERT_TRUE(h.gcodcli.setFocus());
      EXPECT_EQ(h.gcodigo.text(), std::to_string(c.expected));
    });
    const db::NamedValues n{{"n", c.expected}};
    EXPECT_EQ(db::toInt64(value("select count(*) from orcamento where codigo=:n", n)), 1);
    EXPECT_EQ(db::toInt64(value("select count(*) from itensorca where orcamento=:n", n)), 2);
    EXPECT_EQ(db::toInt64(value("select count(*) from entregas where orcamento=:n", n)), 1);
    EXPECT_EQ(db::toInt64(value("select count(*) from encomendas where orcamento=:n", n)), 1);
  }
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=1002"), 1);
}

}  // namespace
}  // namespace lumenar::sales::test
