// Roads of the guides walked on the demo as they are written, from the menu
// and without SQL: the bank slips of docs/finance.md (one portfolio at a
// time, the demo's titles moved to Bradesco's or Itaú's portfolio with
// "Banco" first, "Remessa" listing the marked titles), from docs/sales.md a
// message sent on "Comunicação", and from docs/fiscal.md the NF-e window
// opening on "Empresa", the SAT settings taking the state from the company
// and a coupon authorised by the simulated device beside the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/messages/frmci.h"
#include "core/session.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/remittance.h"
#include "finance/receivables/slip_issue.h"
#include "invoices/frmexemplo.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "sat/window/frmprincipal.h"
#include "tests/app/program_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/read_file.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {

namespace fs = std::filesystem;
using forms::DialogResult;

class GuideRoadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumenar::test::ensureGuiApplication();  // the slips' fonts
    test_app::prepareDemoRun(file);
    fs::remove_all(mapPath(finance::kRemittanceFolder));
    program = std::make_unique<Program>(app);
    core::Session& s = program->session();
    s.Formlogin->show();
    test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", test_app::kDemoCompany);
    ASSERT_TRUE(s.menu1->visible());
    app.setModalHandler("ReportPreview", [this](forms::Form& f) {
      previews.push_back(f.caption());
      f.close();
    });
  }
  void TearDown() override { program.reset(); }

  // "Receber" on the menu, the steps, the window closed.
  void receivables(const std::function<void(finance::TFormctarec&)>& steps) {
    app.setModalHandler("TFormctarec", [&](forms::Form& f) {
      steps(static_cast<finance::TFormctarec&>(f));
      f.close();
    });
    ASSERT_TRUE(program->session().menu1->btp3.userClick());
    dialogs.verifyAllConsumed();
  }
  void bankRoad(const char* bank, const char* portfolio, const char* code);
  static void listClient(finance::TFormctarec& r, const char* code) {
    ASSERT_TRUE(r.edcodcli.userSetText(code));
    ASSERT_TRUE(r.btnpesq.userClick());
  }
  std::string text(const std::string& sql) {
    return db::toText(db::selectValue(program->conexao().IB_TVKTAB, sql));
  }
  // The one remittance file of the run, read.
  std::string remittanceFile() {
    std::string bytes;
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(mapPath(finance::kRemittanceFolder)))
      if (e.path().extension() == ".REM") {
        ++files;
        bytes = lumenar::test::readFile(e.path());
      }
    EXPECT_EQ(files, 1);
    return bytes;
  }

  test::TestDatabase file;
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  std::unique_ptr<Program> program;
  std::vector<std::string> previews;
};

// Client 2's titles sit in two portfolios: "Boleto" refuses them together;
// listed by portfolio ("Bco/Cart") they print; "Remessa" clears the search
// and sends the titles this terminal marked, which lose their marks.
TEST_F(GuideRoadsTest, SlipsGoOutOnePortfolioAtATime) {
  receivables([&](finance::TFormctarec& r) {
    listClient(r, "2");
    EXPECT_EQ(r.qrecebe.recordCount(), 5);
    ASSERT_TRUE(r.pgfiltro.userSelectPage(r.tsboletos));
    dialogs.expectMessage(finance::kOtherPortfolios);
    ASSERT_TRUE(r.BitBtn15.userClick());  // "Boleto"
    EXPECT_TRUE(previews.empty());

    ASSERT_TRUE(r.pgfiltro.userSelectPage(r.tsbcocart));
    ASSERT_TRUE(r.dbcarcta.userSelectText("Cobrança simples BB"));
    ASSERT_TRUE(r.btnpesq.userClick());
    ASSERT_EQ(r.qrecebe.recordCount(), 2);
    ASSERT_TRUE(r.pgfiltro.userSelectPage(r.tsboletos));
    ASSERT_TRUE(r.BitBtn15.userClick());
    EXPECT_EQ(previews, std::vector<std::string>{"Visualização de impressão - Boletos"});
    EXPECT_EQ(r.qrecebe.recordCount(), 2) << "the list stands after the slips";
    EXPECT_EQ(r.edcodcli.text(), "2");

    ASSERT_TRUE(r.dbreceber.userDblClickRow(0));  // marks it for this terminal
    dialogs.expectMessage();
    ASSERT_TRUE(r.btnremessa.userClick());  // "Remessa"
    EXPECT_TRUE(dialogs.shown().back().text.starts_with("Arquivo de Remessa gerado\n")) << dialogs.shown().back().text;
    EXPECT_EQ(r.edcodcli.text(), "") << "the search boxes cleared";
    EXPECT_EQ(r.qrecebe.recordCount(), 0) << "the title sent is no longer marked";
  });
  EXPECT_EQ(remittanceFile().substr(0, 3), "001") << "Banco do Brasil's FEBRABAN 240";
}

// The demo's titles sit in the store's and Banco do Brasil's portfolios:
// Bradesco's and Itaú's slips and files need "Banco" first. `code` is the
// bank's number in the CNAB 400 header (positions 77-79).
void GuideRoadsTest::bankRoad(const char* bank, const char* portfolio, const char* code) {
  receivables([&](finance::TFormctarec& r) {
    listClient(r, "3");
    ASSERT_TRUE(r.pgfiltro.userSelectPage(r.tsboletos));
    ASSERT_TRUE(r.bcoboleto.userSelectText(bank));
    ASSERT_TRUE(r.cartboleto.userSelectText(portfolio));
    dialogs.expectQuestion("Deseja realmente definir o banco e carteira para todos os títulos listados?",
                           DialogResult::Yes);
    ASSERT_TRUE(r.BitBtn27.userClick());  // "Banco"
    ASSERT_TRUE(r.BitBtn15.userClick());  // "Boleto"
    EXPECT_EQ(previews.size(), 1u);
    ASSERT_TRUE(r.dbreceber.userDblClickRow(0));
    dialogs.expectMessage();
    ASSERT_TRUE(r.btnremessa.userClick());
    EXPECT_TRUE(dialogs.shown().back().text.starts_with("Arquivo de Remessa gerado\n")) << dialogs.shown().back().text;
  });
  EXPECT_EQ(remittanceFile().substr(76, 3), code);
}

TEST_F(GuideRoadsTest, BradescoSlipsNeedBancoFirst) { bankRoad("Banco Bradesco S.A.", "Cobrança Bradesco", "237"); }

TEST_F(GuideRoadsTest, ItauSlipsNeedBancoFirst) { bankRoad("Banco Itaú S.A.", "Cobrança Itaú", "341"); }

// "Comunicação": the message typed under "Nova Mensagem" to a "Colaborador",
// "Ok", then the sender's "Senha" in the box "Remetente" that comes up, and
// "Enviar". The recipient's mailbox holds it.
TEST_F(GuideRoadsTest, AMessageGoesOutThroughTheRemetenteBox) {
  bool shown = false;
  app.setModalHandler("TFrmCI", [&](forms::Form& f) {
    auto& w = static_cast<core::TFrmCI&>(f);
    shown = true;
    EXPECT_FALSE(w.gremetente.visible()) << "\"Enviar\" waits for \"Ok\"";
    ASSERT_TRUE(w.Memo2.userType("Chegou o cimento"));
    ASSERT_TRUE(w.dbcolabora.userSelectText("Carlos Eduardo Souza"));
    ASSERT_TRUE(w.BitBtn1.userClick());  // "Ok"
    ASSERT_TRUE(w.gremetente.visible());
    EXPECT_EQ(w.gremetente.caption(), "Remetente");
    ASSERT_TRUE(w.edsenha.userType("admin"));
    dialogs.expectMessage("Mensagem enviada!!");
    ASSERT_TRUE(w.btenviar.userClick());  // "Enviar"
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->bt8.userClick());  // "Comunicação"
  ASSERT_TRUE(shown);
  dialogs.verifyAllConsumed();
  EXPECT_NE(text("select obs from vendedor where nome='Carlos Eduardo Souza'").find("Chegou o cimento"),
            std::string::npos);
}

// "NFe" on the menu opens on the page "Empresa"; "Emissão" holds the buttons.
TEST_F(GuideRoadsTest, TheNfeWindowOpensOnEmpresa) {
  bool shown = false;
  app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
    auto& w = static_cast<invoices::TfrmExemplo&>(f);
    shown = true;
    EXPECT_EQ(w.pgcNFe.activePage(), &w.tsEmpresa);
    EXPECT_EQ(w.tsEmpresa.caption(), "Empresa");
    EXPECT_EQ(w.tsEmissao.caption(), "Emissão");
    forms::Control* page = &w.btnConfigurar;
    while (page && page != &w.tsEmissao) page = page->parent();
    EXPECT_TRUE(page) << "\"Configurar INI\" on \"Emissão\"";
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->btp6.userClick());
  EXPECT_TRUE(shown);
}

// The SAT settings have no state of their own: saving them takes the login
// company's, and "Retorno do SAT" says they were saved.
TEST_F(GuideRoadsTest, TheSatSettingsTakeTheCompanysState) {
  fs::remove(programDir() / "cfesatConfig.ini");
  app.setModalHandler("Tfrmprincipal", [&](forms::Form& f) {
    auto& w = static_cast<sat::Tfrmprincipal&>(f);
    EXPECT_EQ(w.mmoRetornoSat.text(), "Configure o SAT: nenhuma configuração foi gravada nesta estação.");
    ASSERT_TRUE(w.edtNovoCodigoAtivacao.userSetText("12345678"));
    ASSERT_TRUE(w.edtCnpjContribuinte.userSetText("24816359000108"));
    ASSERT_TRUE(w.edtCnpjSoftwareHouse.userSetText("16716114000172"));
    ASSERT_TRUE(w.btnSalvarConfiguracoes.userClick());
    EXPECT_EQ(w.mmoRetornoSat.text(),
              "Configurações do SAT gravadas em " + (programDir() / "cfesatConfig.ini").string() + ".");
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->btp2.userClick());
  dialogs.verifyAllConsumed();
  EXPECT_EQ(IniFile(programDir() / "cfesatConfig.ini").ReadString("CFESAT", "UF"),
            text("select estado from empresa where codigo=1"));
}

// The guide's coupon road without a device: "Nome DLL SAT" names the
// simulated SAT device the program's build puts beside the program (what
// `scripts/lumenar.sh run` builds), the settings are saved, and the main
// shop's order 2 goes out: "2 - Gerar Cupom S@T" for the order typed, then
// "4 - Enviar Dados Venda", its coupon number written on the order's titles.
TEST_F(GuideRoadsTest, TheCouponRoadRunsOnTheSimulatedDeviceBesideTheProgram) {
  ::setenv("LUMENAR_INSTALL_DIR", PROGRAM_DIR, 1);
  fs::remove(programDir() / "cfesatConfig.ini");
  const fs::path device = fs::path(PROGRAM_DIR) / "libsat_simulado.so";
  ASSERT_TRUE(fs::exists(device)) << device;
  const std::string pedido = text("select min(pedido) from contarec where empresa=1 and pedido>1");
  app.setModalHandler("Tfrmprincipal", [&](forms::Form& f) {
    auto& w = static_cast<sat::Tfrmprincipal&>(f);
    test_app::typeSatSettings(w, device);
    dialogs.expectInput(pedido, "Pedido").expectInput("", "CPF/CNPJ");
    ASSERT_TRUE(w.btnGerarViaDataSet.userClick());  // "2 - Gerar Cupom S@T"
    ASSERT_TRUE(w.btnEnviarDadosVenda.userClick());  // "4 - Enviar Dados Venda"
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->btp2.userClick());
  ::unsetenv("LUMENAR_INSTALL_DIR");
  dialogs.verifyAllConsumed();
  EXPECT_NE(text("select count(*) from contarec where pedido=" + pedido + " and cupom>0"), "0")
      << testing::PrintToString(dialogs.texts(forms::DialogKind::Message));
}

}  // namespace
}  // namespace lumenar::app
