// Postal-code look-ups against a loopback HTTPS address service signed by the
// test CA, and the map and city-code links.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/settings.h"
#include "registrations/clients/cliente_address_lookup.h"
#include "tests/registrations/clients/cliente_fixture.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::registrations::test {
namespace {

using fiscal::testing::scratchFolder;
using fiscal::testing::testPki;
using fiscal::testing::TestServer;

// Drives the client form's postal-code look-up against a local HTTPS server and checks three
// results: the fields of the record, the rows of the code list and the server's request log.
// Set-up points the process-wide settings at the server and empties the main address of client 11.
// Each look-up test then starts the search from the form and reads the same dataset the form
// writes to. A dialog has to be announced before the click that raises it. The last test needs no
// answer from the service, as it checks only the addresses handed to the desktop.
class ClienteCepTest : public ClientesTest {
 protected:
  void SetUp() override {
    ClientesTest::SetUp();
    Settings::instance().set("fiscal_ca_bundle", testPki().caPem.string());
    log = (scratchFolder("cliente_cep") / "pedidos.log").string();
    server = std::make_unique<TestServer>(
        CEP_TEST_SERVER, std::vector<std::string>{testPki().serverCertPem.string(), testPki().serverKeyPem.string(), log});
    // The port is known only once the server has been built, so the setting has to follow it.
    Settings::instance().set(kCepServiceSetting, "https://localhost:" + std::to_string(server->port()) + "/");
    // The look-up refuses to overwrite a filled address, so the street is nulled first. One code
    // has a hyphen and the other has none, so both spellings are used.
    exec("update clientes set endereco=null, cep='13010-000', cepent='13170000' where codigo=11");
    // The same name under type Set: a search by name alone would take this row for the city and
    // never add the Cid row.
    codeRow(300, "Set", "Sumaré");
    conexao.IB_TVKTAB.commitRetaining();
  }
  void TearDown() override {
    // Settings outlive the fixture, so both entries are replaced here; otherwise a later test
    // would inherit the port of a server that is gone.
    Settings::instance().set("fiscal_ca_bundle", "");
    Settings::instance().set(kCepServiceSetting, "");
    ClientesTest::TearDown();
  }
  std::string requests() {
    std::ifstream in(log);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string field(const char* column) { return conexao.cliente.fieldByName(column).asString(); }
  std::string codeRows(const std::string& name) {
    // Gives "count:types", such as "1:Cid". LIST over no rows is null and would make the whole
    // text null, so coalesce turns that case into "0:".
    return text("select count(*) || ':' || coalesce(list(tipo), '') from cancelamotivo where upper(nome)=upper(:n)", {{"n", name}});
  }

  std::string log;
  std::unique_ptr<TestServer> server;
};

TEST_F(ClienteCepTest, TheMainAddressIsFilledFromTheService) {
  TFormcliente& f = editData(11);
  ASSERT_TRUE(f.lcep.userClick());
  EXPECT_EQ(requests(), "/web_cep.php?cep=13010000&formato=query_string\n");
  EXPECT_EQ(field("ESTADO"), "SP");
  EXPECT_EQ(field("CIDADE"), "Campinas");
  EXPECT_EQ(field("BAIRRO"), "Centro");
  EXPECT_EQ(field("LOGRA"), "Av.");
  EXPECT_EQ(field("ENDERECO"), "Francisco Glicério");
  EXPECT_EQ(codeRows("Campinas"), "1:Cid") << "the city was there: no row added";

  dialogs.expectMessage("Exclua o endereço e pesquise o cep novamente pra atualizar o endereço");
  ASSERT_TRUE(f.lcep.userClick());
  // The log still holds one line: the refusal comes before any request is sent.
  EXPECT_EQ(requests(), "/web_cep.php?cep=13010000&formato=query_string\n");
}

TEST_F(ClienteCepTest, ACityNamedLikeASectorIsAddedOnceAmongTheCities) {
  TFormcliente& f = editData(11);
  // The first round adds the Cid row and the second must find it, so two rows remain in all, not
  // three.
  for (int time = 0; time < 2; ++time) {
    f.later.cep("ENT");  // the caption of the delivery address, on its own page
    EXPECT_EQ(field("CIDADEENT"), "Sumaré");
    EXPECT_EQ(field("LOGRAENT"), "Rua");
  }
  EXPECT_EQ(codeRows("SUMARÉ"), "2:Set,Cid");
}

TEST_F(ClienteCepTest, RefusalsWriteNothing) {
  TFormcliente& f = editData(11);
  struct Case {
    const char* cep;
    const char* setting;  // nullptr: the test server
    const char* message;
  };
  const Case cases[] = {
      {"", nullptr, "Sem cep"},
      {"1301-000", nullptr, "CEP inválido"},
      {"99999-999", nullptr, "CEP não encontrado"},
      {"01001-000", nullptr, "O serviço de CEP respondeu um estado que não existe: \"Sao Paulo\". Nada foi preenchido."},
      {"13010-000", "", "Serviço de consulta de CEP não configurado (cep_service_url)."},
      {"13010-000", "http://localhost:1",
       "O serviço de consulta de CEP precisa de um endereço https (cep_service_url): http://localhost:1"},
  };
  // Saved before the loop, because the cases overwrite the setting and those with a null setting
  // need the server's address back.
  const std::string service = Settings::instance().get(kCepServiceSetting);
  for (const Case& c : cases) {
    Settings::instance().set(kCepServiceSetting, c.setting ? c.setting : service);
    // A field can be set only while the dataset is in edit, and a refused look-up may leave it
    // there from the previous round.
    if (conexao.cliente.state() == db::DataSetState::Browse) conexao.cliente.edit();
    conexao.cliente.fieldByName("CEP").setAsString(c.cep);
    dialogs.expectMessage(c.message);
    ASSERT_TRUE(f.lcep.userClick());
    // These are the values from before the click, and the street is the one nulled in set-up, so
    // equality means nothing was written.
    EXPECT_EQ(field("ESTADO"), "SP") << c.message;
    EXPECT_EQ(field("CIDADE"), "Campinas") << c.message;
    EXPECT_EQ(field("ENDERECO"), "") << c.message;
  }
  EXPECT_EQ(text("select count(*) from cancelamotivo where nome='' or nome is null"), "0");
  EXPECT_EQ(codeRows("Sao Paulo"), "0:") << "no state of the answer's name joins the code list";
  EXPECT_EQ(codeRows("São Paulo"), "0:");
}

// A district or a street longer than the record holds is kept as far as it
// goes, and the clerk is told what was cut and what it was.
TEST_F(ClienteCepTest, AFieldTheRecordCannotHoldWholeIsCutAndSaidSo) {
  TFormcliente& f = editData(11);
  conexao.cliente.edit();
  conexao.cliente.fieldByName("CEP").setAsString("13084-000");
  // The district is cut at 20 characters and the street at 50. Accented letters count as one: the
  // cut street takes 52 bytes in UTF-8.
  dialogs.expectMessage(
      "O endereço do CEP não coube inteiro no cadastro e foi encurtado: bairro \"Parque Residencial Jardim das "
      "Flores\" ficou \"Parque Residencial J\"; endereço \"Professor Doutor José Roberto Magalhães Teixeira de "
      "Oliveira\" ficou \"Professor Doutor José Roberto Magalhães Teixeira d\".");
  ASSERT_TRUE(f.lcep.userClick());
  EXPECT_EQ(field("ESTADO"), "SP");
  EXPECT_EQ(field("CIDADE"), "Campinas");
  EXPECT_EQ(field("BAIRRO"), "Parque Residencial J");
  EXPECT_EQ(field("ENDERECO"), "Professor Doutor José Roberto Magalhães Teixeira d");
}

// An answer whose values carry a line break or a tab ("%0D%0A", "%09")
// fills the address on one line: each is a blank.
TEST_F(ClienteCepTest, ALineBreakInTheAnswerIsABlankInTheAddress) {
  TFormcliente& f = editData(11);
  conexao.cliente.edit();
  conexao.cliente.fieldByName("CEP").setAsString("13025-320");
  ASSERT_TRUE(f.lcep.userClick());
  EXPECT_EQ(field("ENDERECO"), "José de Souza Campos");
  EXPECT_EQ(field("BAIRRO"), "Cambuí Norte");
}

TEST_F(ClienteCepTest, LinksGoToTheDesktopEncoded) {
  // The ampersand must become %26 or it would end the q parameter. Á becomes %C3%81, its two UTF-8
  // bytes.
  EXPECT_EQ(mapAddress("Campinas", "SP", "Rua D'Ávila & Filhos, 10", "13010-000"),
            "https://www.google.com/maps?q=Campinas%20SP%20Rua%20D%27%C3%81vila%20%26%20Filhos%2C%2010%2013010-000");
  EXPECT_EQ(mapAddress("", "", "", ""), "https://www.google.com/maps?q=");
  TFormcliente& f = editData(11);
  // The nulled street is left out together with its separator, so one %20 stands between state and
  // code.
  dialogs.expectOpenDocument("https://www.google.com/maps?q=Campinas%20SP%2013010-000");
  ASSERT_TRUE(f.btmaps.userClick());
  dialogs.expectOpenDocument("https://www.ibge.gov.br/explica/codigos-dos-municipios.php");
  ASSERT_TRUE(f.libgeend.userClick());
}

}  // namespace
}  // namespace lumenar::registrations::test
