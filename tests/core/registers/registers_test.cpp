// The eight small registrations as one table of cases, the brand deletion,
// "Aplicar" of groups and controls, and the carrier picked into the invoice
// open on the documents desk.
#include <optional>

#include "core/data/conexao.h"
#include "core/registers/install.h"
#include "core/registers/registro.h"
#include "platform/db/database.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/dialogs.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::core {
namespace {

using forms::DialogResult;
using Codes = std::vector<std::int64_t>;

constexpr const char* kAskDelete = "Deseja realmente excluir esse item ?";

class RegistersTest : public test::TablesTest {
 protected:
  // Opens the member's window, runs the steps and closes it with "Sair".
  void use(RegisterKind kind, const std::function<void(TFormregistro&)>& steps) {
    TFormregistro w(session, registerTraits(kind));
    TablesTest::use<TFormregistro>(w, [&](TFormregistro& f) {
      steps(f);
      if (f.visible()) { ASSERT_TRUE(f.btsair.userClick()); }
    });
  }
  static Codes listed(db::DataSet& d) {
    Codes codes;
    for (d.first(); !d.eof(); d.next()) codes.push_back(d.fieldByName("CODIGO").asInt64());
    return codes;
  }
  void addProducts(int from, int to) {
    for (int i = from; i <= to; ++i)
      exec("insert into produtos (codigo, nome, marca) values (:c, :n, 1)",
           {{"c", std::int64_t{i}}, {"n", "Produto " + std::to_string(i)}});
  }
};

TEST_F(RegistersTest, EveryMemberSearchesAddsDeletesAndGivesItsListBack) {
  for (const RegisterTraits& traits : allRegisterTraits()) {
    SCOPED_TRACE(traits.formName);
    const std::string table = traits.table;
    const bool typed = traits.typeFilter != TypeFilter::None;
    exec("insert into " + table + " (codigo, nome" + (typed ? ", dr" : "") + ") values (50, 'Peca D''Agua Fria'" +
         (typed ? ", 'D'" : "") + ")");
    exec("insert into " + table + " (codigo, nome) values (51, 'Outra')");
    const std::string design = conexao.designSql(conexao.*traits.dataset);
    use(traits.kind, [&](TFormregistro& f) {
      f.editpesquisa.setText("d'agua");
      ASSERT_TRUE(f.pesquisa());
      EXPECT_EQ(listed(f.dataset()), traits.upperCase ? Codes{50} : Codes{}) << "as typed only for the accounts";
      f.editpesquisa.setText("D'Agua");
      ASSERT_TRUE(f.pesquisa());
      EXPECT_EQ(listed(f.dataset()), Codes{50});
      if (typed) {
        f.editpesquisa.clear();
        f.listaordem.setText("Codigo");
        ASSERT_TRUE(f.pesquisa());
        EXPECT_EQ(listed(f.dataset()), traits.typeFilter == TypeFilter::Like ? Codes{50} : (Codes{50, 51}))
            << "\"Geral\" leaves out rows without a type where the type is a LIKE";
      }

      ASSERT_TRUE(f.btnovo.userClick());
      EXPECT_EQ(f.paginas.activePage(), &f.tsregistro);
      if (typed) { EXPECT_EQ(f.dataset().fieldByName("DR").asString(), traits.newExpense ? "D" : ""); }
      f.dataset().cancel();
      f.paginas.setActivePage(&f.tscontroles);

      if (traits.references.empty()) return;
      const Reference& r = traits.references.front();
      exec(std::string("insert into ") + r.table + " (codigo, " + r.column + ") values (9001, 50)");
      f.editpesquisa.setText("D'Agua");
      ASSERT_TRUE(f.pesquisa());
      dialogs.expectMessage("Registro usado em 1 lançamento(s) ou cadastro(s): não pode ser excluído.");
      ASSERT_TRUE(f.btexcluir.userClick());
      EXPECT_EQ(count("select count(*) from " + table + " where codigo=50"), 1);
      exec(std::string("delete from ") + r.table + " where codigo=9001");
      dialogs.expectQuestion(kAskDelete, DialogResult::No);
      ASSERT_TRUE(f.btexcluir.userClick());
      EXPECT_EQ(count("select count(*) from " + table + " where codigo=50"), 1);
      dialogs.expectQuestion(kAskDelete, DialogResult::Yes);
      ASSERT_TRUE(f.btexcluir.userClick());
      EXPECT_EQ(count("select count(*) from " + table + " where codigo=50"), 0);
    });
    EXPECT_EQ((conexao.*traits.dataset).sql().text(), design) << "the select text is given back";
  }
}

// Deleting needs the right to delete registrations (O002) in every window;
// "Aplicar" is open to every user.
TEST_F(RegistersTest, DeletingAndApplyingFollowTheUserRights) {
  loginAs(test::kClerk, 1);
  for (const RegisterTraits& traits : allRegisterTraits()) {
    SCOPED_TRACE(traits.formName);
    use(traits.kind, [&](TFormregistro& f) {
      EXPECT_FALSE(f.btexcluir.enabled());
      EXPECT_EQ(f.btaplicar.enabled() && f.btaplicar.visible(), traits.apply != Apply::None);
    });
  }
  exec("insert into controle (codigo, nome) values (3, 'Numerado')");
  addProducts(1, 2);
  use(RegisterKind::Controle, [&](TFormregistro& f) {
    ASSERT_TRUE(f.pesquisa());
    dialogs.expectQuestion("Deseja realmente atualizar todos os controles dos produtos ?", DialogResult::Yes)
        .expectMessage("Controle atualizado");
    ASSERT_TRUE(f.btaplicar.userClick());
  });
  EXPECT_EQ(count("select count(*) from produtos where controle=3"), 2);
}

// The sub-account's code is also its code in the accountant's books.
TEST_F(RegistersTest, TheSubAccountShowsItsCodeForTheAccountant) {
  exec("insert into contasub (codigo, nome, dr) values (50, 'Aluguel', 'D')");
  use(RegisterKind::Gposub, [&](TFormregistro& f) {
    ASSERT_TRUE(f.pesquisa());
    ASSERT_TRUE(f.dataset().locate("CODIGO", db::Value{std::int64_t{50}}));
    ASSERT_TRUE(f.bteditar.userClick());
    ASSERT_NE(f.findControl("ldbCODCONTABIL"), nullptr);
    EXPECT_EQ(f.findControl("ldbCODCONTABIL")->caption(), "Código na Contabilidade");
    const auto* edit = dynamic_cast<forms::DBEdit*>(f.findControl("dbCODCONTABIL"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->dataField(), "CODIGO");
    EXPECT_EQ(edit->text(), "50");
    EXPECT_TRUE(edit->readOnly());
    f.paginas.setActivePage(&f.tscontroles);
  });
}

TEST_F(RegistersTest, BrandDeletionMovesItsProductsToAnExistingOtherBrand) {
  exec("insert into marca (codigo, nome) values (1, 'Genérica')");
  exec("insert into marca (codigo, nome) values (2, 'Velha')");
  exec("insert into produtos (codigo, nome, marca) values (10, 'Tinta', 2)");
  const std::pair<const char*, const char*> refusals[] = {
      {"99", "Nova marca não existe, portanto, não será excluído a marca atual"},
      {"2", "Informe outra marca: os itens não podem ficar com a marca excluída."},
      {"1 or 1=1", "Código inválido: digite somente números. A marca não foi excluída."}};
  use(RegisterKind::Marca, [&](TFormregistro& f) {
    for (const auto& [typed, refusal] : refusals) {
      SCOPED_TRACE(typed);
      f.listaordem.setText("Codigo");
      ASSERT_TRUE(f.pesquisa());
      ASSERT_TRUE(f.dataset().locate("CODIGO", db::Value{std::int64_t{2}}));
      dialogs.expectQuestion(kAskDelete, DialogResult::Yes)
          .expectMessage("Os itens que compõem essa marca que será excluída, deverão ser substituídos.")
          .expectInput(typed, "Cód.novo")
          .expectMessage(refusal);
      ASSERT_TRUE(f.btexcluir.userClick());
      EXPECT_EQ(count("select count(*) from marca"), 2);
      EXPECT_EQ(count("select marca from produtos where codigo=10"), 2);
    }
    ASSERT_TRUE(f.dataset().locate("CODIGO", db::Value{std::int64_t{2}}));
    dialogs.expectQuestion(kAskDelete, DialogResult::Yes).expectMessage().expectInput("1");
    ASSERT_TRUE(f.btexcluir.userClick());
    EXPECT_EQ(listed(f.dataset()), Codes{1}) << "the replacement is listed";
  });
  EXPECT_EQ(count("select count(*) from marca"), 1);
  EXPECT_EQ(count("select marca from produtos where codigo=10"), 1);
}

TEST_F(RegistersTest, GroupGoesToTheProductsListedFromTheCurrentOneOnward) {
  exec("insert into grupopro (codigo, nome) values (7, 'Elétricos')");
  addProducts(11, 17);
  use(RegisterKind::Grupo, [&](TFormregistro& f) {
    ASSERT_TRUE(f.pesquisa());
    dialogs.expectMessage("Nenhuma tela de produtos com itens listados: abra os produtos, pesquise e tente novamente.");
    ASSERT_TRUE(f.btaplicar.userClick());
    session.products.listedCodesFromCurrent = [] { return Codes{15, 16, 17}; };  // standing on the fifth
    dialogs.expectQuestion("Aplicar esse grupo (Elétricos) a todos os itens da tela de produtos ?", DialogResult::Yes)
        .expectMessage("Todos os itens listados estão com novo grupo");
    ASSERT_TRUE(f.btaplicar.userClick());
  });
  EXPECT_EQ(count("select count(*) from produtos where grupo=7"), 3);
  EXPECT_EQ(count("select count(*) from produtos where grupo=7 and codigo<15"), 0);
}

TEST_F(RegistersTest, ControlGoesToEveryProductOrNone) {
  exec("insert into controle (codigo, nome) values (3, 'Numerado')");
  addProducts(1, 4);
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update produtos set nome='Preso' where codigo=4");
  const char* ask = "Deseja realmente atualizar todos os controles dos produtos ?";
  use(RegisterKind::Controle, [&](TFormregistro& f) {
    ASSERT_TRUE(f.pesquisa());
    dialogs.expectQuestion(ask, DialogResult::Yes).expectMessage("Registro em uso por outro usuário. Tente novamente.");
    ASSERT_TRUE(f.btaplicar.userClick());
    EXPECT_EQ(count("select count(*) from produtos where controle=3"), 0);
    other.defaultTransaction().rollback();
    dialogs.expectQuestion(ask, DialogResult::Yes).expectMessage("Controle atualizado");
    ASSERT_TRUE(f.btaplicar.userClick());
  });
  EXPECT_EQ(count("select count(*) from produtos where controle=3"), 4);
}

TEST_F(RegistersTest, CarrierDoubleClickFillsTheInvoiceOnTheDeskOnly) {
  exec("insert into transportadora (codigo, nome) values (5, 'Rápido Sul')");
  exec("insert into transportadora (codigo, nome, fantasia) values (6, 'Expresso', 'Exp')");
  exec("insert into notas (codigo, nota) values (1, 100)");
  bool deskShown = false;
  session.windows.docVisible = [&] { return deskShown; };
  const auto doubleClick = [&](const std::function<void()>& before) {
    use(RegisterKind::Transportadora, [&](TFormregistro& f) {
      ASSERT_TRUE(f.pesquisa());
      ASSERT_TRUE(f.dataset().locate("CODIGO", db::Value{std::int64_t{5}}));
      if (before) before();
      ASSERT_TRUE(f.gridlista.userDblClickRow(f.dataset().recNo() - 1));
    });
  };
  conexao.nota.open();
  doubleClick({});
  EXPECT_TRUE(conexao.nota.fieldByName("TRANSPORTE").isNull()) << "the desk is not on screen";

  deskShown = true;
  conexao.nota.close();
  doubleClick(
      [&] { dialogs.expectMessage("Nenhuma nota fiscal aberta nos documentos: a transportadora não foi definida."); });
  EXPECT_EQ(count("select count(*) from notas where transporte is not null"), 0);

  conexao.nota.open();
  doubleClick({});
  EXPECT_EQ(count("select transporte from notas where codigo=1"), 5);

  // "Salvar" gives every carrier without a trade name its name.
  use(RegisterKind::Transportadora, [&](TFormregistro& f) {
    ASSERT_TRUE(f.btnovo.userClick());
    f.dataset().fieldByName("NOME").setAsString("Nova Transportes");
    ASSERT_TRUE(f.btok.userClick());
    EXPECT_EQ(f.paginas.activePage(), &f.tscontroles);
  });
  EXPECT_EQ(text("select fantasia from transportadora where codigo=5"), "Rápido Sul");
  EXPECT_EQ(text("select fantasia from transportadora where nome='Nova Transportes'"), "Nova Transportes");
  EXPECT_EQ(text("select fantasia from transportadora where codigo=6"), "Exp");
}

TEST_F(RegistersTest, InstalledOpenersReachEachWindow) {
  installRegisterWindows(session);
  std::vector<std::string> shown;
  for (const RegisterTraits& traits : allRegisterTraits())
    app.setModalHandler(traits.formName, [&](forms::Form& w) {
      shown.push_back(w.name());
      w.close();
    });
  app.setModalHandler("TFormvinculo", [&](forms::Form& w) {
    shown.push_back(w.name());
    w.close();
  });
  for (auto* opener :
       {&session.windows.gpocta, &session.windows.ctagpo, &session.windows.gposub, &session.windows.transportadora})
    (*opener)();
  for (const char* entry : {"Marcadeprodutos1Click", "Grupos1Click", "Subgrupo1Click", "Controleporprodutos1Click",
                            "Vinculocomprodutos1Click"})
    session.tableEntries.at(entry)();
  EXPECT_EQ(shown, (std::vector<std::string>{"TFormgpocta", "TFormctagpo", "TFormgposub", "TFrmtransp", "TFormmarca",
                                             "Tformgrupo", "TFormsubgrupo", "TFormcontrole", "TFormvinculo"}));
}

}  // namespace
}  // namespace lumenar::core
