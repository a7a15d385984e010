// The product links: the main product, new links and their quantities, the
// searches and deleting a link.
#include "core/registers/vinculo.h"
#include "core/data/conexao.h"
#include "platform/forms/dialogs.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::core {
namespace {

using forms::DialogResult;
using Codes = std::vector<std::int64_t>;

class LinksTest : public test::TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    exec("insert into marca (codigo, nome) values (1, 'Genérica')");
    exec("insert into produtos (codigo, nome, marca, codbarra2) values (1, 'Parafuso', 1, 'PF-10')");
    exec("insert into produtos (codigo, nome, marca) values (2, 'Porca', 1)");
    exec("insert into produtos (codigo, nome, marca) values (3, 'Arruela', 99)");  // no such brand
    conexao.IB_TVKTAB.commitRetaining();
  }
  void open(const std::function<void(TFormvinculo&)>& steps) {
    TFormvinculo w(session);
    use<TFormvinculo>(w, [&](TFormvinculo& f) {
      steps(f);
      ASSERT_TRUE(f.btsair.userClick());
    });
  }
  void standOnProduct(std::int64_t code) { ASSERT_TRUE(conexao.principal.locate("CODIGO", db::Value{code})); }
  std::int64_t links() { return count("select count(*) from vinculo"); }
};

TEST_F(LinksTest, SecondaryProductsAreLinkedWithAValidQuantityOnly) {
  open([&](TFormvinculo& f) {
    ASSERT_TRUE(f.btnovo.userClick());
    EXPECT_EQ(f.paginas.activePage(), &f.tsprodutos);
    ASSERT_TRUE(f.pesquisaProdutos());
    Codes listed;
    for (conexao.principal.first(); !conexao.principal.eof(); conexao.principal.next())
      listed.push_back(conexao.principal.fieldByName("CODIGO").asInt64());
    EXPECT_EQ(listed, (Codes{3, 1, 2})) << "a product without its brand row is listed";
    standOnProduct(3);
    EXPECT_EQ(conexao.principal.fieldByName("NMARCA").asString(), "");

    standOnProduct(2);
    dialogs.expectMessage("Não foi escolhido o produto principal");
    ASSERT_TRUE(f.btsecundario.userClick());
    standOnProduct(1);
    ASSERT_TRUE(f.btprincipal.userClick());
    EXPECT_EQ(f.Edit1.text(), "Parafuso");
    EXPECT_EQ(f.Edit2.text(), "1");
    dialogs.expectMessage("Produto secundário não pode ser igual ao principal");
    ASSERT_TRUE(f.btsecundario.userClick());

    standOnProduct(2);
    const char* refused = "Quantidade inválida: informe um número maior que zero. O vínculo não foi incluído.";
    dialogs.expectInput("x", "Qtde").expectMessage(refused);
    ASSERT_TRUE(f.btsecundario.userClick());
    dialogs.expectInput("0", "Qtde").expectMessage(refused);
    ASSERT_TRUE(f.btsecundario.userClick());
    dialogs.expectInputCancel("Qtde");
    ASSERT_TRUE(f.btsecundario.userClick());
    EXPECT_EQ(links(), 0);

    dialogs.expectInput("1,23456", "Qtde");
    ASSERT_TRUE(f.btsecundario.userClick());
    dialogs.expectInput("2", "Qtde");
    ASSERT_TRUE(f.btsecundario.userClick());
    EXPECT_EQ(links(), 2) << "the same pair twice";
    EXPECT_EQ(text("select min(qtde) from vinculo"), "1,235");
    EXPECT_EQ(count("select count(*) from vinculo where principal=1 and secundario=2"), 2);

    // A double click on the main product's links deletes the one clicked.
    ASSERT_TRUE(conexao.qsecundario.active());
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
    ASSERT_TRUE(f.gridsecundario.userDblClickRow(0));
    EXPECT_EQ(links(), 1);
    ASSERT_TRUE(f.btsair2.userClick());
    EXPECT_EQ(f.paginas.activePage(), &f.tscontroles);

    f.editpesquisa.setText("pf-");
    ASSERT_TRUE(f.pesquisaVinculos());
    EXPECT_TRUE(conexao.qvinculo.isEmpty()) << "the original code is compared as typed";
    f.editpesquisa.setText("parafuso");
    ASSERT_TRUE(f.pesquisaVinculos());
    EXPECT_EQ(conexao.qvinculo.fieldByName("NSECUNDARIO").asString(), "Porca");
    dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
    ASSERT_TRUE(f.btexcluir.userClick());
    EXPECT_EQ(links(), 0);
  });
}

TEST_F(LinksTest, ProductCodeMustBeAWholeNumberAndDeletingNeedsTheRight) {
  exec("insert into vinculo (codigo, principal, secundario, qtde) values (1, 1, 2, 1)");
  loginAs(test::kClerk, 1);
  open([&](TFormvinculo& f) {
    f.edpesqcodigo.setText("1 or 1=1");
    dialogs.expectMessage("Código do produto inválido: digite somente números.");
    EXPECT_FALSE(f.pesquisaProdutos());
    f.edpesqcodigo.setText("2");
    ASSERT_TRUE(f.pesquisaProdutos());
    EXPECT_EQ(conexao.principal.fieldByName("NOME").asString(), "Porca");

    EXPECT_FALSE(f.btexcluir.enabled());
    ASSERT_TRUE(f.pesquisaVinculos());
    dialogs.expectMessage("Opção não permitida");
    f.gridsecundarioDblClick();
    EXPECT_EQ(links(), 1);
  });
}

}  // namespace
}  // namespace lumenar::core
