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
#include "finance/cash/formcaixa.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/remittance.h"
#include "finance/receivables/slip_issue.h"
#include "invoices/frmexemplo.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "registrations/clients/formcliente.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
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
  // The list's first row whose column holds the value; -1 when none does.
  static int rowOf(finance::TFormctarec& r, const char* column, std::int64_t value) {
    for (int row = 0; row < r.qrecebe.recordCount(); ++row) {
      r.qrecebe.setRecNo(row + 1);
      if (r.qrecebe.fieldByName(column).asInt64() == value) return row;
    }
    return -1;
  }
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

// docs/sales.md's return at the counter: the goods coming back are scanned;
// a product already on the sale adds to its line, and Ctrl+Q opens the line
// selected in the grid (the newest scanned stands first and is selected), so
// the returned product's line is selected first, then Ctrl+Q, "Devolução" in
// "Tipo" and "SF3-Ok".
TEST_F(GuideRoadsTest, ACounterReturnIsTheLineSelectedBeforeCtrlQ) {
  const std::string sold = text("select nome from produtos where codigo=3"),
                    returned = text("select nome from produtos where codigo=4");
  std::int64_t quote = 0;
  app.setModalHandler("TFormbalcao", [&](forms::Form& f) {
    auto& b = static_cast<sales::TFormbalcao&>(f);
    for (const char* code : {"4", "3", "4"}) {
      ASSERT_TRUE(b.codbar.setFocus());
      b.codbar.setText(code);
      ASSERT_TRUE(b.userKeyDown(forms::VK_RETURN));
    }
    quote = std::stoll(text("select max(orcamento) from itensorca"));
    EXPECT_EQ(text("select count(*) from itensorca where orcamento=" + std::to_string(quote)), "2")
        << "the second scan of product 4 added to its line";
    ASSERT_TRUE(b.userKeyDown('Q', forms::kCtrl));
    EXPECT_EQ(b.lnitem.caption(), sold) << "the selected line is the newest one, not the one scanned last";
    ASSERT_TRUE(b.userKeyDown(forms::VK_ESCAPE));  // the panel closes
    ASSERT_TRUE(b.DBGrid1.userSelectRow(1));
    ASSERT_TRUE(b.userKeyDown('Q', forms::kCtrl));
    EXPECT_EQ(b.lnitem.caption(), returned);
    ASSERT_TRUE(b.Tpvda.userSelectText("Devolução"));
    ASSERT_TRUE(b.BitBtn10.userClick());  // "SF3-Ok"
    f.close();
  });
  app.setModalHandler("TFrmpendentes", [&](forms::Form& f) {
    auto& hub = static_cast<sales::TFrmpendentes&>(f);
    ASSERT_TRUE(hub.vbalcao.userClick());
    ASSERT_TRUE(hub.userKeyDown(forms::VK_F2));
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->bt1.userClick());
  ASSERT_GT(quote, 0);
  EXPECT_EQ(text("select list(produto || ':' || vd || ':' || cast(qtde as integer), ' ') from (select * from "
                 "itensorca where orcamento=" + std::to_string(quote) + " order by produto)"),
            "3:V:1 4:D:2");
}

// docs/finance.md's receivables: a double click marks the title it is on
// for this terminal (again: unmarks it); with "Sel. parcelas" ticked under
// "Pesquisa", every instalment of its sale.
TEST_F(GuideRoadsTest, TheReceivablesDoubleClickMarksOneTitleOrWithSelParcelasItsSale) {
  const auto marked = [&] { return text("select count(*) from contarec where selecionai=1"); };
  receivables([&](finance::TFormctarec& r) {
    listClient(r, "2");
    const int row = rowOf(r, "PEDIDO", 2);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(r.dbreceber.userDblClickRow(row));
    EXPECT_EQ(marked(), "1");
    ASSERT_TRUE(r.dbreceber.userDblClickRow(row));
    EXPECT_EQ(marked(), "0");
    ASSERT_TRUE(r.opseparc.userClick());  // "Sel. parcelas"
    ASSERT_TRUE(r.dbreceber.userDblClickRow(row));
    EXPECT_EQ(marked(), "3") << "the sale's three instalments";
    ASSERT_TRUE(r.dbreceber.userDblClickRow(row));
    EXPECT_EQ(marked(), "0");
  });
}

// "Renegociação" takes the condition chosen on the filters' page "Reneg":
// without one it asks for it; with "Venda 30 dias" chosen there the marked
// open titles of sale 2 become that condition's instalments.
TEST_F(GuideRoadsTest, RenegociacaoTakesTheConditionOfTheRenegPage) {
  const std::string kOpen = "(baixa is null or baixa <= date '1900-01-01')";
  ASSERT_EQ(text("select count(*) from contarec where pedido=2 and " + kOpen), "2");
  std::string marked;
  receivables([&](finance::TFormctarec& r) {
    listClient(r, "2");
    for (const std::string& code : {text("select min(codigo) from contarec where pedido=2 and " + kOpen),
                                    text("select max(codigo) from contarec where pedido=2 and " + kOpen)}) {
      const int row = rowOf(r, "CODIGO", std::stoll(code));
      ASSERT_GE(row, 0);
      ASSERT_TRUE(r.dbreceber.userDblClickRow(row));
    }
    marked = text("select list(codigo) from contarec where selecionai=1");
    ASSERT_EQ(text("select count(*) from contarec where selecionai=1"), "2");
    dialogs.expectMessage("Selecione a condição de pagto");
    ASSERT_TRUE(r.BitBtn14.userClick());  // "Renegociação"
    ASSERT_TRUE(r.pgfiltro.userSelectPage(r.tsreneg));
    ASSERT_TRUE(r.recond.userSelectText("Venda 30 dias"));
    dialogs.expectQuestion("Confirma os pedidos para renegociação ?", DialogResult::Yes);
    ASSERT_TRUE(r.BitBtn14.userClick());
  });
  EXPECT_EQ(text("select count(*) from contarec where codigo in (" + marked + ")"), "0") << "the marked titles went";
  EXPECT_EQ(text("select count(*) from contarec c join condpagto p on p.codigo=c.condpagto where c.pedido=2 and "
                 "p.nome='Venda 30 dias' and " + kOpen),
            "1")
      << "the condition's one instalment";
}

// docs/sales.md's new client: "Clientes" on the menu, "Novo", the name and
// the city typed on "Dados Cliente"; going back to "Controle" keeps what was
// typed, the state filled from the city's IBGE code.
TEST_F(GuideRoadsTest, ANewClientIsKeptGoingBackToControleWithTheStateOfItsCity) {
  const std::string city = text("select first 1 nome from cancelamotivo where tipo='Cid' and obs starting with '35' "
                                "order by nome");
  ASSERT_FALSE(city.empty()) << "a demo city of São Paulo";
  std::int64_t code = 0;
  app.setModalHandler("TFormcliente", [&](forms::Form& f) {
    auto& c = static_cast<registrations::TFormcliente&>(f);
    ASSERT_TRUE(c.btclinovo.userClick());  // "Novo"
    EXPECT_EQ(c.framecliente.activePageIndex(), registrations::TFormcliente::kDados);
    code = std::stoll(text("select max(codigo) from clientes"));
    ASSERT_TRUE(c.dbnome.setFocus());
    ASSERT_TRUE(c.dbnome.userType("Joana Prado"));
    ASSERT_TRUE(c.dbcidade.setFocus());
    ASSERT_TRUE(c.dbcidade.userSelectText(city));
    ASSERT_TRUE(c.dbnome.setFocus());
    ASSERT_TRUE(c.framecliente.userSelectPage(registrations::TFormcliente::kControle));
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->btp1.userClick());  // "Clientes"
  dialogs.verifyAllConsumed();
  ASSERT_GT(code, 0);
  EXPECT_EQ(text("select nome || ' / ' || cidade || ' / ' || estado from clientes where codigo=" + std::to_string(code)),
            "Joana Prado / " + city + " / SP");
}

// docs/finance.md's cash desk: on "A Pagar" a double click marks the payable
// for this terminal; F2 and "F2-Selec." mark receivables only, so F2 there
// marks nothing.
TEST_F(GuideRoadsTest, APagarMarksWithADoubleClickNotF2) {
  const auto marked = [&] { return text("select count(*) from contapag where seleciona is not null and seleciona<>''"); };
  ASSERT_EQ(marked(), "0");
  app.setModalHandler("TFormcaixa", [&](forms::Form& f) {
    auto& c = static_cast<finance::TFormcaixa&>(f);
    ASSERT_TRUE(c.PageCaixa.userSelectPage(c.tspagar));  // "A Pagar"
    ASSERT_TRUE(c.BitBtn3.userClick());                   // "Atualizar": every payable
    ASSERT_TRUE(c.qpagar.locate("CODIGO", db::Value{std::int64_t{1}}));
    ASSERT_TRUE(c.gridpagar.userSelectRow(c.qpagar.recNo() - 1));
    c.userKeyDown(forms::VK_F2);
    EXPECT_EQ(marked(), "0") << "F2 marks nothing on \"A Pagar\"";
    ASSERT_TRUE(c.gridpagar.userDblClickRow(c.qpagar.recNo() - 1));
    EXPECT_EQ(marked(), "1");
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->bt5.userClick());  // "Caixa"
  dialogs.verifyAllConsumed();
}

}  // namespace
}  // namespace lumenar::app
