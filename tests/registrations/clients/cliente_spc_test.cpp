// The clients window's page "SPC" against a loopback bureau signed by the test CA.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/datetime.h"
#include "platform/base/settings.h"
#include "registrations/clients/cliente_spc.h"
#include "tests/registrations/clients/cliente_fixture.h"
#include "tests/support/line_server.h"

namespace lumenar::registrations::test {
namespace {

using fiscal::testing::testPki;
using fiscal::testing::TestServer;

// Drives the credit query page of the clients window from button click to saved note, with a local
// TLS server playing the bureau. SetUp points the CA setting at the test authority, starts the
// server and then writes its port into the company row, so that order matters. Each test queues a
// scenario, goes through page() to reach client 11, and compares what the server received with
// what the page shows. TearDown resets the CA setting, which is shared by the whole process.
class ClienteSpcTest : public ClientesTest {
 protected:
  void SetUp() override {
    ClientesTest::SetUp();
    Settings::instance().set("fiscal_ca_bundle", testPki().caPem.string());
    server = lines.start();
    codeRow(400, "Spc", "CCF - Cheques");
    codeRow(401, "Spc", "SPC - Completa");
    // The value 401 picks the second code row, so the page must open with "SPC - Completa" chosen.
    exec("insert into empresa (codigo, nome, spcservidor, spcporta, spccodigo, spcsenha, spcconsulta) "
         "values (1, 'Casa', 'localhost', :p, '77', 'Segredo9', 401)",
         {{"p", std::to_string(server->port())}});
    exec("update clientes set rg='12.345.678', ufrg='RJ', spcbanco='1', spcagencia='22', spcconta='333' where codigo=11");
    conexao.IB_TVKTAB.commitRetaining();
    // Reopening makes the dataset read the company row inserted above.
    conexao.empresa.close();
    conexao.empresa.open();
  }
  void TearDown() override {
    Settings::instance().set("fiscal_ca_bundle", "");
    ClientesTest::TearDown();
  }
  void scenario(const std::string& json) { lines.scenario(json); }
  std::string received() { return lines.receivedText(); }
  ClienteSpc& page() {
    open();
    standOn(11);
    EXPECT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kSpc));
    return *frm->spc;
  }

  // Declared before the server it starts, so it is destroyed after it.
  fiscal::testing::LineServerLog lines{"cliente_spc"};
  std::unique_ptr<TestServer> server;
};

TEST_F(ClienteSpcTest, TheQueryShowsTheMaskedRequestAndTheRecords) {
  // Three blocks of 79 characters, the middle one blank, which must not become a line of the
  // answer.
  std::string details = std::string(79, 'A');
  details += std::string(79, ' ') + std::string(79, 'C');
  scenario(R"({"linhas": [")" + std::string(39, '0') + "02" + std::string(7, ' ') + details + R"("]})");
  ClienteSpc& p = page();
  EXPECT_EQ(p.tipoconsulta.text(), "SPC - Completa");
  p.qtde.setText("1");
  ASSERT_TRUE(p.Consultar.userClick());
  const std::string sent = received();
  // Code 77 is padded to eight digits, the kind is cut to "SPC", and RG 12.345.678 becomes eleven
  // digits followed by its state.
  EXPECT_NE(sent.find("CSR10C04               00000077Segredo9SPC     CPF12345678909      RG00012345678RJ     "),
            std::string::npos)
      << sent;
  EXPECT_NE(sent.find("JORGE ALMEIDA"), std::string::npos);
  EXPECT_NE(sent.find("15031980"), std::string::npos);
  EXPECT_EQ(p.Transacao.lines()[0], "Enviando 300 bytes");
  EXPECT_EQ(p.Transacao.text().find("Segredo9"), std::string::npos);
  EXPECT_NE(p.Transacao.text().find("00000077********SPC"), std::string::npos);
  ASSERT_EQ(p.Resposta.lines().count(), 2);
  EXPECT_EQ(p.Resposta.lines()[1], std::string(79, 'C'));
  EXPECT_TRUE(p.Consultar.enabled());
  EXPECT_EQ(p.Consultar.caption(), "Consultar");

  dialogs.expectMessage("Salvo com sucesso no campo OBS do cadastro do cliente");
  ASSERT_TRUE(p.Copiar.userClick());
  // The first ten characters are the date of the note, skipped here.
  EXPECT_EQ(clientText("OBS2", 11).substr(10), " - " + std::string(79, 'A') + "\r\n" + std::string(79, 'C'));
}

TEST_F(ClienteSpcTest, RefusalsKeepTheClientAsItWas) {
  ClienteSpc& p = page();
  exec("update empresa set spcporta='1'");
  conexao.empresa.refresh();
  dialogs.expectMessage("Você deve conectar-se antes");
  ASSERT_TRUE(p.Consultar.userClick());
  EXPECT_FALSE(p.Consultar.enabled()) << "waits for \"Limpar\"";
  ASSERT_TRUE(p.Limpar.userClick());
  EXPECT_TRUE(p.Consultar.enabled());

  exec("update clientes set cpf='123.456.789-08' where codigo=11");
  conexao.IB_TVKTAB.commitRetaining();
  standOn(11);
  conexao.cliente.refresh();
  // The port is still 1, so getting this message instead of the connection one shows that the
  // document is checked first.
  dialogs.expectMessage("CPF/CNPJ inválido");
  ASSERT_TRUE(p.Consultar.userClick());
  EXPECT_EQ(received(), "");

  // "Copiar" takes no right of its own, whatever the client edit right O010.
  for (const char* o010 : {"N", ""}) {
    SCOPED_TRACE(std::string("O010 '") + o010 + "'");
    // Cleared on each pass, so the exact comparison below sees one note and not the previous one
    // as well.
    exec("update clientes set obs2=null where codigo=11");
    exec("update vendedor set o010=:v where cod=1", {{"v", std::string(o010)}});
    // Loads the user again so that the changed right is the one in force.
    funcoes->LoadUserByCode(kAna);
    p.Resposta.setText("Nada consta");
    dialogs.expectMessage("Salvo com sucesso no campo OBS do cadastro do cliente");
    ASSERT_TRUE(p.Copiar.userClick());
    EXPECT_EQ(clientText("OBS2", 11), toBr(today()) + " - Nada consta");
  }
}

}  // namespace
}  // namespace lumenar::registrations::test
