// The page "Email" against the mail tests' SMTP server over TLS: who gets
// each message, what it carries, and the problem lines of the campaign and
// of the day's NF-e files.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "nfe_model/access_key.h"
#include "platform/base/paths.h"
#include "registrations/clients/cliente_email.h"
#include "tests/platform/mail/smtp_test_server.h"
#include "tests/registrations/clients/cliente_fixture.h"
#include "tests/support/test_waits.h"

namespace lumenar::registrations::test {
namespace {

namespace fs = std::filesystem;
using mail::testing::SmtpServerOptions;
using mail::testing::SmtpTestServer;

// Runs the form's e-mail page against a local SMTP server and compares what the server received
// with the dialogs shown and the error file written. Set-up stores a sending company and gives
// clients 11, 12 and 13 different mixes of addresses, so that one choice of recipient leads to a
// direct hit, a fallback or a refusal. The tests open the page on a client, type the server's
// port, announce the dialogs and only then press a button. Notes and their files are matched
// through the access key, either stored with the note, as this one is, or built from its data. Two
// plain tests check the choice of recipient and the key's check digit without a form.
constexpr const char* kStoredKey = "35240311222333000181550010000001001000007778";

// Binary mode keeps the CR LF pairs and the single-byte accents as written, so the error file can
// be compared byte for byte.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ClienteEmailTest : public ClientesTest {
 protected:
  fs::path root;

  void SetUp() override {
    ClientesTest::SetUp();
    root = scratchDataRoot("email");
    exec("insert into empresa (codigo, nome, fone, email, smtp, senhaemail, estado, cnpj) values (1, 'Casa Bela', "
         "'(19) 3333-0000', 'loja@x.example', '127.0.0.1', 'segredo', 'SP', '11.222.333/0001-81')");
    exec("insert into condpagto (codigo, nome) values (7, '30 dias')");
    exec("insert into transportadora (codigo, nome) values (1, 'Própria')");
    // Client 11 has an XML and a contact address but no financial one, so a financial message
    // falls back to the contact address.
    exec("update clientes set email3='jorge.nfe@x.example', email='jorge@x.example' where codigo=11");
    // Two addresses in one field make client 12 invalid, which gives the campaign and the note run
    // a client to report.
    exec("update clientes set email='a@x.example;b@x.example' where codigo=12");
    // Client 13 has only a financial address, so it can be reached only when that preference is
    // chosen.
    exec("update clientes set email2='fin@x.example' where codigo=13");
    conexao.IB_TVKTAB.commitRetaining();
    mail::SmtpSettings& s = login->IdSMTP.settings();
    s.verifyCertificate = false;
    s.connectTimeout = lumenar::test::kReadyWait;
    s.responseTimeout = lumenar::test::kReadyWait;
  }
  // Opens the form anew, moves to the client and selects the page. The reference belongs to the
  // open form, so a test must take a new one after calling this again.
  ClienteEmail& page(std::int64_t client = 11) {
    open();
    standOn(client);
    EXPECT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kEmail));
    return *frm->email;
  }
  // A null chave is stored as SQL NULL, which forces the code under test to build the key. The
  // date, series and company are fixed, so a test can build the same key and has to search for
  // 2024-03-10.
  void note(std::int64_t nota, std::int64_t client, const char* chave) {
    exec("insert into notas (nota, serie, cliente, vendedor, empresa, nfop, transporte, emissao, chave, nome) values "
         "(:n, '1', :c, 1, 1, 7, 1, '2024-03-10', :k, (select nome from clientes where codigo=:c))",
         {{"n", nota}, {"c", client}, {"k", chave ? db::Value{std::string(chave)} : db::Value{}}});
  }
  fs::path folder() { return storedXmlFolder(1); }
  void touch(const fs::path& f) {
    // An ofstream creates no directories, so without this the file would silently not appear.
    fs::create_directories(f.parent_path());
    std::ofstream(f) << "<nfeProc/>";
  }
};

TEST(ClientEmailRecipient, PreferenceFallsBackToTheContactAddressOnly) {
  const ClientAddresses onlyFinancial{"", "fin@x.example", ""};
  const ClientAddresses all{"c@x.example", "f@x.example", "x@x.example"};
  struct Case {
    ClientAddresses a;
    Preference p;
    // With only a financial address, the XML preference gives nothing: the fallback goes to the
    // contact address and never to the financial one.
    const char* expected;
  } const cases[] = {{onlyFinancial, Preference::Xml, ""},
                     {onlyFinancial, Preference::Financial, "fin@x.example"},
                     {all, Preference::Xml, "x@x.example"},
                     {all, Preference::Contact, "c@x.example"},
                     {all, Preference::Financial, "f@x.example"},
                     {{"c@x.example", "", ""}, Preference::Xml, "c@x.example"}};
  for (const Case& c : cases) EXPECT_EQ(preferredRecipient(c.a, c.p), c.expected);
  // Refused are two addresses in one field, an address without an at sign, and a client with no
  // address at all.
  EXPECT_FALSE(validAddresses({"a@x.example;b@x.example", "", ""}));
  EXPECT_FALSE(validAddresses({"semarroba", "", ""}));
  EXPECT_FALSE(validAddresses({"", "", ""}));
  EXPECT_TRUE(validAddresses(all));
}

TEST(ClientEmailKey, BuiltKeysCarryTheModulo11DigitZeroForRemaindersZeroAndOne) {
  std::set<int> remainders;
  for (std::int64_t nota = 1; nota < 400; ++nota) {
    const std::string key = noteAccessKey("35", makeDate(2024, 3, 10), "11.222.333/0001-81", "1", nota);
    ASSERT_EQ(key.size(), 44u);
    ASSERT_EQ(key.substr(0, 22), "3524031122233300018155");
    ASSERT_EQ(key.substr(22, 3), "001");
    // Weights 4 3 2 9 8 ... 2 over the first 43 digits.
    const std::string weights = "4329876543298765432987654329876543298765432";
    int sum = 0;
    for (int i = 0; i < 43; ++i) sum += (key[i] - '0') * (weights[i] - '0');
    // For kStoredKey the weighted sum is 366; 366 % 11 is 3, and 11 - 3 gives its last digit, 8.
    // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so they become 0.
    const int r = sum % 11;
    remainders.insert(r);
    EXPECT_EQ(key[43] - '0', r > 1 ? 11 - r : 0) << key;
    EXPECT_TRUE(validAccessKey(key));
  }
  // Without this the loop could pass and never reach the zero branch of the rule.
  EXPECT_TRUE(remainders.count(0) && remainders.count(1)) << "both edge remainders met";
}

TEST_F(ClienteEmailTest, EmailRegGoesOverTlsWithTheFooterAndTheCopyOnlyWhenAsked) {
  // The last option is the number of sessions: each click on the button connects once.
  SmtpTestServer server(SmtpServerOptions{"LOGIN", false, true, 2});
  ClienteEmail& e = page();
  e.porta.setText(std::to_string(server.port()));
  e.edtassunto.setText("Promoção");
  e.MmMensagem.setText("  Olá, Jorge!  ");
  dialogs.expectMessage("Email enviado");
  e.btemailreg.OnClick();
  // The first message went to the XML address without a copy; this one switches both the copy and
  // the preference.
  e.ccopia.setChecked(true);
  e.envio.setText("Email de Contato");
  dialogs.expectMessage("Email enviado");
  e.btemailreg.OnClick();
  const auto& sessions = server.sessions();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_TRUE(sessions[0].tls);
  EXPECT_EQ(sessions[0].authUser, "loja@x.example");
  EXPECT_EQ(sessions[0].authPassword, "segredo");
  EXPECT_EQ(sessions[0].rcptTo, std::vector<std::string>{"jorge.nfe@x.example"});
  EXPECT_NE(sessions[0].data.find("\r\n\r\nCasa Bela\r\n(19) 3333-0000\r\nloja@x.example"), std::string::npos)
      << sessions[0].data;
  EXPECT_EQ(sessions[1].rcptTo, (std::vector<std::string>{"jorge@x.example", "loja@x.example"}));
  // The company's copy travels only as a second envelope recipient, so the client cannot see it in
  // the headers.
  EXPECT_EQ(sessions[1].data.find("Bcc"), std::string::npos);
  EXPECT_EQ(sessions[0].clearBytes.find("segredo"), std::string::npos);
}

TEST_F(ClienteEmailTest, ARefusedLoginABadPortOrAMissingAttachmentSendsNothing) {
  {
    SmtpTestServer server(SmtpServerOptions{"LOGIN", true, true, 1});
    ClienteEmail& e = page();
    e.porta.setText(std::to_string(server.port()));
    // The wording of the login failure is left open here; the check below only rules out the
    // success text.
    dialogs.expectMessage();
    e.btemailreg.OnClick();
    EXPECT_TRUE(server.session().data.empty());
    EXPECT_NE(dialogs.shown().back().text, "Email enviado");
  }
  ClienteEmail& e = *frm->email;
  // One above 65535 cannot be a TCP port. No server is running any more, so the refusal has to
  // come before a connection.
  e.porta.setText("70000");
  dialogs.expectMessage("Porta inválida: 70000");
  e.btemailreg.OnClick();
  // A valid port again, so the missing attachment is the only reason left to refuse, and the
  // campaign must find it before trying the first client.
  e.porta.setText("587");
  e.mmanexos.lines().add((root / "sumiu.pdf").string());
  dialogs.expectMessage("Anexo não encontrado: " + (root / "sumiu.pdf").string());
  e.btemaillista.OnClick();
}

// The campaign asks no right: a user who may not edit clients (O010 "N") sends it.
TEST_F(ClienteEmailTest, TheCampaignCountsWhatWentAndWritesWhatDidNot) {
  exec("update vendedor set o010='N' where cod=1");
  // The user is loaded after the update, so that the withdrawn right is the one in force.
  funcoes->LoadUserByCode(1);
  SmtpTestServer server(SmtpServerOptions{"LOGIN", false, true, 2});
  ClienteEmail& e = page();
  e.porta.setText(std::to_string(server.port()));
  e.envio.setText("Email Financeiro");
  const fs::path errors = root / "c" / "txt1" / "erros1.txt";
  // Sent and failed add up to the eight clients of the list; a client without a usable address
  // counts as a problem and does not stop the run.
  dialogs.expectMessage("2 emails enviados, 6 com problemas: veja " + errors.string());
  e.btemaillista.OnClick();
  ASSERT_EQ(server.sessions().size(), 2u);
  EXPECT_EQ(server.sessions()[0].rcptTo, std::vector<std::string>{"fin@x.example"}) << "D'Avila, by name";
  EXPECT_EQ(server.sessions()[1].rcptTo, std::vector<std::string>{"jorge@x.example"});
  const std::string lines = readBytes(errors);
  // The file holds á as the single byte E1, not as UTF-8, and the client code filled with zeros to
  // seven digits.
  EXPECT_NE(lines.find("Email inv\xe1lido para o cliente 0000012 Ana Jovelina\r\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find("Cliente sem email 0000017 Mercado Central\r\n"), std::string::npos);
}

// A loopback port that takes connections and never says a word (its queue
// holds them, nobody accepts), and how many came.
class SilentServer {
 public:
  SilentServer() {
    // Non-blocking, so that the accept loop in connections() ends when the queue is empty instead
    // of waiting for another client.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // The port in the zeroed address is 0, so the system picks a free one at bind, and getsockname
    // can read it only afterwards. A fatal assertion cannot be used in a constructor, hence
    // ADD_FAILURE.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      ADD_FAILURE() << "no loopback port";
    port_ = ntohs(at.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  int port() const { return port_; }
  // Empties the queue as it counts, so a second call would report only connections made since the
  // first.
  int connections() {
    int n = 0;
    for (int c; (c = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0; ++n) ::close(c);
    return n;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A server that cannot be reached, or that takes the connection and never
// answers, would hold the window a time-out per client: the campaign stops at
// the first, says so and counts the clients it did not try, in the window and
// in the error file.
TEST_F(ClienteEmailTest, TheCampaignStopsAtAServerThatCannotBeReachedOrNeverAnswers) {
  mail::SmtpSettings& s = login->IdSMTP.settings();
  // Replaces the long waits of the set-up: the silent server is given up only when this time runs
  // out.
  s.responseTimeout = std::chrono::seconds(1);
  s.connectTimeout = std::chrono::seconds(1);
  const fs::path errors = root / "c" / "txt1" / "erros1.txt";
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "a server that never answers" : "nobody listening");
    SilentServer server;
    ClienteEmail& e = page();
    e.porta.setText(std::to_string(silent ? server.port() : mail::testing::closedLoopbackPort()));
    e.envio.setText("Email Financeiro");
    // The list of shown dialogs keeps growing over both rounds, so this round's two are found
    // relative to this position.
    const std::size_t before = dialogs.shown().size();
    dialogs.expectMessage().expectMessage();
    e.btemaillista.OnClick();
    if (silent) EXPECT_EQ(server.connections(), 1) << "one client tried, the rest not";
    ASSERT_EQ(dialogs.shown().size(), before + 2);
    const std::string stopped = dialogs.shown()[before].text;
    EXPECT_NE(stopped.find("Não foi possível conectar ao servidor de e-mail"), std::string::npos) << stopped;
    // Of eight clients, three fail on their address without a connection and the fourth meets the
    // dead server, which leaves four.
    EXPECT_TRUE(stopped.ends_with("\nEnvio interrompido: 4 clientes da lista não foram tentados.")) << stopped;
    // The four problems are the three bad addresses and the one failed connection; clients not
    // tried are not counted among them.
    EXPECT_EQ(dialogs.shown()[before + 1].text, "0 emails enviados, 4 com problemas: veja " + errors.string());
    // Equality with the whole file in both rounds also shows that each run starts the file afresh
    // and does not append.
    EXPECT_EQ(readBytes(errors), "Email inv\xe1lido para o cliente 0000012 Ana Jovelina\r\n"
                                 "Cliente sem email 0000014 Construtora Horizonte\r\n"
                                 "Cliente sem email 0000001 Consumidor Final\r\n"
                                 "Nao conecta 0000013 D'Avila Materiais\r\n"
                                 "Envio interrompido: 4 clientes da lista n\xe3o foram tentados\r\n");
  }
}

TEST_F(ClienteEmailTest, EnviarXmlSendsEachNoteWithItsFilesFromTheCompanysFolder) {
  // 100: stored key, XML, DANFE and a slip; 101: the "a;b" client; 102: no XML
  // in the folder (one beside the database does not count); 103: no stored key.
  note(100, 11, kStoredKey);
  note(101, 12, nullptr);
  note(102, 11, nullptr);
  note(103, 13, nullptr);
  // 104: a return to supplier 11, whose code NOTAS.CLIENTE holds: no client's.
  note(104, 11, nullptr);
  exec("update notas set saientr='D' where nota=104");
  touch(folder() / (std::string(kStoredKey) + "-nfe.xml"));
  touch(folder() / (std::string(kStoredKey) + "-nfe.pdf"));
  touch(folder() / "bol000100-1.pdf");
  // Repeats the company and note data of the set-up, so the result is the file name expected for a
  // note without a stored key.
  const auto built = [](std::int64_t n) {
    return noteAccessKey("35", makeDate(2024, 3, 10), "11.222.333/0001-81", "1", n);
  };
  // Note 101 has its XML, so the client's double address is the only thing that can stop it.
  touch(folder() / (built(101) + "-nfe.xml"));
  touch(fs::path(file.path()).parent_path() / (built(102) + "-nfe.xml"));
  touch(folder() / (built(103) + "-nfe.xml"));
  // The file is there on purpose: if the return were not left out by its saientr, it would go out
  // as a third message.
  touch(folder() / (built(104) + "-nfe.xml"));
  conexao.IB_TVKTAB.commitRetaining();

  SmtpTestServer server(SmtpServerOptions{"LOGIN", false, true, 2});
  ClienteEmail& e = page();
  e.porta.setText(std::to_string(server.port()));
  e.envio.setText("Email Financeiro");
  e.vdtemissao.setDate(makeDate(2024, 3, 10));
  const fs::path errors = root / "c" / "txt1" / "erros1.txt";
  dialogs.expectMessage("Arquivos XML enviados");
  dialogs.expectMessage("Contém erros em " + errors.string() + ". Verifique");
  e.btenviarxml.OnClick();
  const auto& sent = server.sessions();
  // Notes 100 and 103. The second has an XML but no PDF or slip, so those two are optional.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].rcptTo, std::vector<std::string>{"jorge@x.example"});
  for (const std::string& name : {std::string(kStoredKey) + "-nfe.xml", std::string(kStoredKey) + "-nfe.pdf",
                                 std::string("bol000100-1.pdf")})
    EXPECT_NE(sent[0].data.find(name), std::string::npos) << name;
  EXPECT_EQ(sent[1].rcptTo, std::vector<std::string>{"fin@x.example"});
  EXPECT_NE(sent[1].data.find(built(103) + "-nfe.xml"), std::string::npos);
  // One line for note 101 and one for 102. Note 104 leaves no line, so a return is passed over and
  // not reported as a problem.
  EXPECT_EQ(readBytes(errors),
            " Email inv\xe1lido para o cliente Ana Jovelina\r\narquivo XML n\xe3o existe para a nota 102\r\n");
}

TEST_F(ClienteEmailTest, LocalizarFillsTheAttachmentsOrSaysThereIsNothing) {
  note(100, 11, kStoredKey);
  note(101, 11, nullptr);  // a return to supplier 11: not the client's
  exec("update notas set saientr='D' where nota=101");
  touch(folder() / (std::string(kStoredKey) + "-nfe.xml"));
  touch(folder() / "bol000100-2.pdf");
  conexao.IB_TVKTAB.commitRetaining();
  ClienteEmail& e = page();
  EXPECT_EQ(e.pastaxml.text(), folder().string());
  EXPECT_TRUE(e.pastaxml.readOnly());
  e.vdtemissao.setDate(makeDate(2024, 3, 10));
  e.btlocalizar.OnClick();
  // The XML comes first, then the slip, whose name holds the note number in six digits and a
  // suffix. The missing DANFE is left out without a message.
  EXPECT_EQ(e.mmanexos.lines().lines(),
            (std::vector<std::string>{(folder() / (std::string(kStoredKey) + "-nfe.xml")).string(),
                                      (folder() / "bol000100-2.pdf").string()}));
  // Here the number is filled to eight digits, unlike the six in the slip's name.
  EXPECT_EQ(e.dadosnfe.items().lines(), std::vector<std::string>{"NFe 00000100 Emissão 10/03/2024"});
  EXPECT_EQ(e.vinfo.caption(), "");
  // No note has this date. The earlier attachments must be cleared, or they would go out with the
  // next message.
  e.vdtemissao.setDate(makeDate(2024, 3, 11));
  e.btlocalizar.OnClick();
  EXPECT_TRUE(e.mmanexos.lines().empty());
  EXPECT_EQ(e.vinfo.caption(), "NÃO EXISTE XML e PDF DA NFe");
}

}  // namespace
}  // namespace lumenar::registrations::test
