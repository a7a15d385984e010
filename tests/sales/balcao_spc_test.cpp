// The counter sale's credit-bureau panel against a loopback bureau signed by the test CA.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/settings.h"
#include "platform/forms/keys.h"
#include "sales/balcao/formspc.h"
#include "tests/sales/balcao_fixture.h"
#include "tests/support/line_server.h"

namespace lumenar::sales::test {
namespace {

using fiscal::testing::testPki;
using fiscal::testing::TestServer;

// Runs the panel against a local server that answers with scripted lines and logs what it
// receives, so the tests can check both the query sent and the reply shown.
class BalcaoSpcTest : public BalcaoTest {
 protected:
  // The server starts first because its port goes into the company row. That row is then committed
  // and the company dataset reopened, as the open one would still hold the old values.
  void SetUp() override {
    BalcaoTest::SetUp();
    Settings::instance().set("fiscal_ca_bundle", testPki().caPem.string());
    server = lines.start();
    exec("insert into cancelamotivo (codigo, tipo, nome) values (400, 'Spc', 'CCF - Cheques')");
    exec("update empresa set spcservidor='localhost', spcporta=:p, spccodigo='77', spcsenha='Segredo9', spcconsulta=400",
         {{"p", std::to_string(server->port())}});
    conexao.IB_TVKTAB.commitRetaining();
    conexao.empresa.close();
    conexao.empresa.open();
  }
  void TearDown() override {
    // Settings is a single shared instance, so the test bundle must not stay set for later tests.
    Settings::instance().set("fiscal_ca_bundle", "");
    BalcaoTest::TearDown();
  }
  void scenario(const std::string& json) { lines.scenario(json); }
  std::vector<std::string> received() { return lines.receivedLines(); }
  // Opens the panel by "&SPC", lets `use` work in it, then closes it by F12.
  void withPanel(const std::function<void(TFormspc&)>& use) {
    // Registered before the click, because the panel runs modally inside it.
    app.setModalHandler("TFormspc", [&](forms::Form& f) {
      auto& panel = dynamic_cast<TFormspc&>(f);
      use(panel);
      ASSERT_TRUE(panel.userKeyDown(forms::VK_F12));
      EXPECT_NE(panel.modalResult(), forms::ModalResult::None) << "F12 closes the panel";
    });
    balcao->show();
    ASSERT_TRUE(balcao->btspc.userClick());
  }

  fiscal::testing::LineServerLog lines{"balcao_spc"};
  // Declared after the log that starts it, so it is destroyed first.
  std::unique_ptr<TestServer> server;
};

TEST_F(BalcaoSpcTest, OnePressOneQueryAndEveryDetailPieceShown) {
  // Three pieces of 79 characters, the middle one blank, to show that an empty piece keeps its
  // place in the answer.
  std::string details = std::string(79, 'A') + std::string(79, ' ') + std::string(79, 'C');
  scenario(R"({"linhas": [")" + std::string(39, '0') + "02" + std::string(7, ' ') + details + R"("]})");
  withPanel([&](TFormspc& panel) {
    balcao->nomecli.setText("Maria Souza");
    EXPECT_EQ(panel.dbconsulta.text(), "CCF - Cheques");
    panel.edcpf.setText("111.444.777-35");
    panel.ednasc.setText("  /  /    ");
    ASSERT_TRUE(panel.btok.userClick());  // the focus entry queries; its click does not again
    ASSERT_EQ(received().size(), 1u);
    const std::string sent = received()[0];
    // The code 77 is padded to eight digits, the reason is cut to "CCF" and padded with spaces,
    // and the CPF loses its punctuation.
    EXPECT_NE(sent.find("00000077Segredo9CCF     CPF11144477735"), std::string::npos) << sent;
    // The name was set on the counter after the panel opened, so it is read when the query is
    // sent, and goes out in capitals.
    EXPECT_NE(sent.find("MARIA SOUZA"), std::string::npos);
    EXPECT_NE(sent.find("00000000311220090000000"), std::string::npos) << "no birth date: eight zeros";
    ASSERT_EQ(panel.resposta.lines().count(), 12);
    EXPECT_EQ(panel.resposta.lines()[1], "");
    ASSERT_TRUE(panel.userKeyDown(forms::VK_F11));
    EXPECT_EQ(received().size(), 2u);
  });
  withPanel([&](TFormspc& panel) { EXPECT_EQ(panel.edcpf.text(), "111.444.777-35") << "the boxes keep their texts"; });
  // Reopening the panel with its old texts sends nothing by itself.
  EXPECT_EQ(received().size(), 2u);
}

TEST_F(BalcaoSpcTest, RefusedBeforeConnecting) {
  withPanel([&](TFormspc& panel) {
    struct Case {
      const char* cpf;
      const char* birth;
      const char* message;
    };
    // The first CPF is wrong only in its last check digit. The second is valid, so the check gets
    // as far as the date, and 31 February does not exist.
    for (const Case& c : {Case{"111.444.777-36", "", "CPF/CNPJ inválido"},
                          Case{"111.444.777-35", "31/02/1990", "Data de nascimento inválida: digite no formato dd/mm/aaaa."}}) {
      panel.edcpf.setText(c.cpf);
      panel.ednasc.setText(c.birth);
      dialogs.expectMessage(c.message);
      ASSERT_TRUE(panel.userKeyDown(forms::VK_F11));
    }
  });
  EXPECT_TRUE(received().empty());
}

}  // namespace
}  // namespace lumenar::sales::test
