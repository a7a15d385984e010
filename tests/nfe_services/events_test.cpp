// The NF-e events against the mock SEFAZ: what is sent is valid at the state
// and signed, what is kept is valid as a recipient document and only kept
// for what the state registered; the checks made before anything is sent;
// the national environment; the CC-e and EPEC prints; the validator.
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <tuple>

#include "nfe_model/access_key.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/event_xml.h"
#include "nfe_services/eventos.h"
#include "nfe_services/validador.h"
#include "nfe_services_test.h"

namespace lumenar::nfe::test {
namespace eventos_test {

constexpr const char* kK = "35240331572604000136550010000001231000048154";
constexpr const char* kDh = "2024-03-15T11:00:00";
constexpr const char* kCnpjDest = "12345678000195";
constexpr const char* kCpfDest = "52998224725";
constexpr const char* kNS = "http://www.portalfiscal.inf.br/nfe";

// Another key of the same issuer: number n, check digit right.
std::string outraChave(int n) {
  const std::string base = std::string(kK).substr(0, 25) + std::to_string(1000000000 + n).substr(1) + "100004815";
  return base + CalcularDigitoModulo11(base, 9, false);
}

std::string lerTeste(const std::string& nome) {
  std::ifstream in(std::string(NFE_TEST_DATA) + "/" + nome, std::ios::binary);
  std::string t(std::istreambuf_iterator<char>(in), {});
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

std::string trocar(std::string texto, const std::string& de, const std::string& para) {
  for (std::size_t at = texto.find(de); at != std::string::npos; at = texto.find(de, at + para.size())) {
    texto.replace(at, de.size(), para);
  }
  return texto;
}

bool esquemaValido(const std::string& xml, const std::string& xsd) {
  const fs::path arquivo = fiscal::testing::scratchFolder("eventos-esquema") / "doc.xml";
  std::ofstream(arquivo, std::ios::binary) << xml;
  const std::string cmd = "xmllint --noout --schema '" + std::string(SHARED_SCHEMAS) + "/PL_009_V4/" + xsd + "' '" +
                          arquivo.string() + "' 2>'" + arquivo.string() + ".erros'";
  if (std::system(cmd.c_str()) == 0) return true;
  std::ifstream erros(arquivo.string() + ".erros");
  std::cerr << std::string(std::istreambuf_iterator<char>(erros), {});
  return false;
}

// Each evento of the text verified on its own by xmlsec1 against the test CA.
bool assinaturasConferem(const std::string& texto) {
  int n = 0;
  for (std::size_t at = texto.find("<evento "); at != std::string::npos; at = texto.find("<evento ", at + 1)) {
    const std::size_t fim = texto.find("</evento>", at);
    const fs::path arquivo = fiscal::testing::scratchFolder("eventos-assinatura") / "evento.xml";
    std::ofstream(arquivo, std::ios::binary) << texto.substr(at, fim + 9 - at);
    const std::string cmd = "xmlsec1 --verify --id-attr:Id " + std::string(kNS) + ":infEvento --trusted-pem " +
                            fiscal::testing::testPki().caPem.string() + " " + arquivo.string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    ++n;
  }
  return n > 0;
}

std::string entre(const std::string& texto, const std::string& abre, const std::string& fecha) {
  const std::size_t i = texto.find(abre), j = texto.find(fecha);
  if (i == std::string::npos || j == std::string::npos) return {};
  return texto.substr(i, j + fecha.size() - i);
}

class Eventos : public ComMockSefaz {
 protected:
  void SetUp() override {
    ComMockSefaz::SetUp();
    fs::remove(log_->string() + ".cenario");
    std::string servidores = servidoresSP();
    servidores = trocar(servidores, "[SP]\r\n", "[SP]\r\nnfeRecepcaoEvento4=" + url("/sp/evento") + "\r\n");
    servidores = trocar(servidores, "[SVCAN]\r\n", "[SVCAN]\r\nnfeRecepcaoEvento4=" + url("/svcan/evento") + "\r\n");
    servidores += "[AN]\r\nnfeRecepcaoEvento4=" + url("/an/evento") + "\r\n";
    configurar(nfe_, servidores);
    nfe_.ValidarEsquemaAntesEnvio = true;
    nfe_.OnXmlCanDestinatario = [this](const std::string& a) { cancelados_.push_back(a); };
  }
  void TearDown() override {
    fs::remove(log_->string() + ".cenario");
    ComMockSefaz::TearDown();
  }
  static void cenario(const std::string& json) { std::ofstream(log_->string() + ".cenario") << json; }
  std::string destino(const std::string& nome) { return nfe_.DiretorioXmlDestinatario() + nome; }
  std::vector<std::string> arquivosDestino() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(nfe_.DiretorioXmlDestinatario())) out.push_back(e.path().string());
    return out;
  }
  std::string ultimoEnvio() {
    const auto p = pedidos();
    return p.empty() ? std::string() : entre(p.back()["body"].get<std::string>(), "<envEvento", "</envEvento>");
  }
  std::vector<std::string> caminhos() {
    std::vector<std::string> out;
    for (const auto& p : pedidos()) out.push_back(p["path"].get<std::string>());
    return out;
  }

  // An NF-e of the lot for EPEC: recipient abroad, or with IE "ISENTO".
  std::string notaEPEC(bool exterior, const std::string& chave) {
    std::string inf = trocar(lerTeste("infnfe_pl009.xml"), kK, chave);
    if (exterior) {
      inf = trocar(inf, "<dest><CNPJ>12345678000195</CNPJ>", "<dest><idEstrangeiro>PAS12345</idEstrangeiro>");
      inf = trocar(inf, "<UF>MG</UF>", "<UF>EX</UF>");
    } else {
      inf = trocar(inf, "<indIEDest>9</indIEDest>", "<indIEDest>2</indIEDest><IE>ISENTO</IE>");
    }
    return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + inf + "</NFe>";
  }

  TqelNFe nfe_;
  std::vector<std::string> cancelados_;
};

// --- Each event's main road ---

struct Caminho {
  const char* nome;
  std::function<void(TqelNFe&, std::string&)> enviar;
  std::string id;       // Id of the (first) infEvento
  const char* envXsd;   // what the state receives
  const char* procXsd;  // the recipient document
  const char* arquivo;  // its name in the recipient folder
  const char* rota;     // the servers section posted to
  const char* cStat = "135";  // what the state answers: registered, or 155, registered out of time
};

TEST_F(Eventos, EachEventIsSignedValidSentAndKeptAsItsRecipientDocument) {
  const std::string k(kK);
  std::vector<Caminho> casos = {
      {"CC-e 1",
       [](TqelNFe& n, std::string& r) {
         n.EnviarCCe(kK, "Corrigir o endereço de entrega", r, "-03:00", 1, "1", "35", kDh);
       },
       "ID110110" + k + "01", "envCCe_v1.00.xsd", "procCCeNFe_v1.00.xsd", "-cce.xml", "/sp/"},
      {"CC-e 20",
       [](TqelNFe& n, std::string& r) {
         n.EnviarCCe(kK, "Corrigir o endereço de entrega", r, "-03:00", 20, "1", "35", kDh);
       },
       "ID110110" + k + "20", "envCCe_v1.00.xsd", "procCCeNFe_v1.00.xsd", "-cce.xml", "/sp/"},
      {"cancelamento",
       [](TqelNFe& n, std::string& r) {
         n.CancelarNFeEvento(kK, "135240000012345", r, "1", "-03:00", 1, kDh, "Venda desfeita a pedido do cliente");
       },
       "ID110111" + k + "01", "envEventoCancNFe_v1.00.xsd", "procEventoCancNFe_v1.00.xsd", "-caneve.xml", "/sp/"},
      {"cancelamento fora de prazo",
       [](TqelNFe& n, std::string& r) {
         n.CancelarNFeEvento(kK, "135240000012345", r, "1", "-03:00", 1, kDh, "Venda desfeita a pedido do cliente");
       },
       "ID110111" + k + "01", "envEventoCancNFe_v1.00.xsd", "procEventoCancNFe_v1.00.xsd", "-caneve.xml", "/sp/",
       "155"},
  };
  const char* tipos[] = {"210200", "210210", "210220", "210240"};
  const char* sufixos[] = {"-co-mde.xml", "-ci-mde.xml", "-do-mde.xml", "-or-mde.xml"};
  for (int tipo = 1; tipo <= 4; ++tipo) {
    for (const char* doc : {kCnpjDest, kCpfDest}) {
      casos.push_back({"manifesto",
                       [tipo, doc](TqelNFe& n, std::string& r) {
                         n.EnviarManifestacaoDestinatario(tipo, kK, r, "91", "-03:00", 1, kDh,
                                                          "Mercadoria nao recebida", doc);
                       },
                       "ID" + std::string(tipos[tipo - 1]) + k + "01", "envConfRecebto_v1.00.xsd",
                       "procConfRecebtoNFe_v1.00.xsd", sufixos[tipo - 1], "/an/"});
    }
  }
  for (const Caminho& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + " " + c.id);
    fs::remove(*log_);
    fs::remove_all(nfe_.DiretorioXmlDestinatario());
    cenario(std::string("{\"cancelamento\": \"") + c.cStat + "\"}");
    std::string ret;
    c.enviar(nfe_, ret);
    const std::string enviado = ultimoEnvio();
    EXPECT_TRUE(esquemaValido(enviado, c.envXsd)) << enviado;
    EXPECT_TRUE(assinaturasConferem(enviado));
    EXPECT_NE(enviado.find("Id=\"" + c.id + "\""), std::string::npos);
    EXPECT_NE(caminhos().back().find(c.rota), std::string::npos) << caminhos().back();
    EXPECT_EQ(GetValorTag("cStat", entre(ret, "<retEvento", "</retEvento>")), c.cStat) << ret;
    const std::string arquivo = destino(k + c.arquivo);
    ASSERT_TRUE(fs::exists(arquivo));
    const std::string doc = ler(arquivo);
    EXPECT_TRUE(esquemaValido(doc, c.procXsd)) << doc;
    EXPECT_TRUE(assinaturasConferem(doc));
    EXPECT_EQ(GetValorTag("cStat", entre(doc, "<retEvento", "</retEvento>")), c.cStat);
  }
  EXPECT_EQ(cancelados_.size(), 2u);
}

TEST_F(Eventos, EpecOfALotOfTwoGoesToTheNationalEnvironmentAndKeepsOneDocumentPerKey) {
  const std::string l2 = outraChave(124);
  const std::string lote =
      "<enviNFe xmlns=\"" + std::string(kNS) + "\">" + notaEPEC(true, kK) + notaEPEC(false, l2) + "</enviNFe>";
  nfe_.ModoOperacao = TModoOperacao::moEPEC;
  std::string epec, assinado, ret;
  nfe_.MontarEPEC("1", lote, epec, "-03:00", kDh);
  EXPECT_NE(epec.find("<idEstrangeiro>PAS12345</idEstrangeiro>"), std::string::npos) << epec;
  EXPECT_EQ(epec.find("ISENTO"), std::string::npos);
  nfe_.AssinarEPEC(epec, assinado);
  nfe_.EnviarEPEC(assinado, ret);

  const std::string enviado = ultimoEnvio();
  EXPECT_TRUE(esquemaValido(enviado, "envEPEC_v1.00.xsd")) << enviado;
  EXPECT_TRUE(assinaturasConferem(enviado));
  EXPECT_NE(enviado.find("Id=\"ID110140" + std::string(kK) + "01\""), std::string::npos);
  EXPECT_NE(enviado.find("Id=\"ID110140" + l2 + "01\""), std::string::npos);
  EXPECT_NE(caminhos().back().find("/an/"), std::string::npos);
  for (const std::string& chave : {std::string(kK), l2}) {
    const std::string arquivo = destino(chave + "-epec.xml");
    ASSERT_TRUE(fs::exists(arquivo)) << chave;
    const std::string doc = ler(arquivo);
    EXPECT_TRUE(esquemaValido(doc, "procEPEC_v1.00.xsd")) << doc;
    EXPECT_TRUE(assinaturasConferem(doc));
    EXPECT_EQ(GetValorTag("chNFe", entre(doc, "<evento", "</evento>")), chave);
  }
}

// --- Refusals and answers that keep nothing ---

TEST_F(Eventos, RefusalsReturnTheStateAnswerAndWriteNothing) {
  const std::string l = outraChave(200), m = outraChave(201);
  struct Caso {
    std::string chave, json, cStat;
  } casos[] = {
      {l, "{\"rejeitar\": {\"" + l + "\": \"501\"}}", "501"},
      {m, "{\"rejeitar\": {\"" + m + "\": \"217\"}}", "217"},
      {kK, "{\"sem_nprot\": true}", "135"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    cenario(c.json);
    fs::remove(*log_);
    std::string ret;
    nfe_.CancelarNFeEvento(c.chave, "135240000012345", ret, "1", "-03:00", 1, kDh,
                           "Venda desfeita a pedido do cliente");
    const std::string retEvento = entre(ret, "<retEvento", "</retEvento>");
    EXPECT_EQ(GetValorTag("cStat", retEvento), c.cStat);
    EXPECT_FALSE(GetValorTag("xMotivo", retEvento).empty());
    EXPECT_TRUE(arquivosDestino().empty());
  }
  EXPECT_TRUE(cancelados_.empty());
}

TEST_F(Eventos, AnAnswerNamingAnotherKeyWritesNoFileAnywhere) {
  for (const std::string& outra : {outraChave(300), std::string("../../x")}) {
    SCOPED_TRACE(outra);
    cenario("{\"chave_resposta\": \"" + outra + "\"}");
    fs::remove(*log_);
    std::string ret;
    try {
      nfe_.CancelarNFeEvento(kK, "135240000012345", ret, "1", "-03:00", 1, kDh, "Venda desfeita a pedido do cliente");
      ADD_FAILURE() << "no error";
    } catch (const EqelException& e) {
      EXPECT_EQ(std::string(e.what()), "A resposta da SEFAZ não corresponde à chave " + std::string(kK) +
                                           " enviada; nenhum arquivo foi gravado.");
    }
    EXPECT_TRUE(arquivosDestino().empty());
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root_, ec)) {
      EXPECT_NE(e.path().filename().string(), "x");
    }
  }
}

TEST_F(Eventos, TheJustificationIsEscapedOnceAndStaysSigned) {
  std::string ret;
  nfe_.CancelarNFeEvento(kK, "135240000012345", ret, "1", "-03:00", 1, kDh, "Devolução & troca <urgente>\r\nD'Ávila");
  const std::string enviado = ultimoEnvio();
  EXPECT_NE(enviado.find("<xJust>Devolucao &amp; troca &lt;urgente&gt; D'Avila</xJust>"), std::string::npos) << enviado;
  EXPECT_TRUE(esquemaValido(enviado, "envEventoCancNFe_v1.00.xsd"));
  EXPECT_TRUE(assinaturasConferem(enviado));
  EXPECT_TRUE(esquemaValido(ler(destino(std::string(kK) + "-caneve.xml")), "procEventoCancNFe_v1.00.xsd"));
}

// --- Checks made before anything is sent ---

TEST_F(Eventos, ChecksRefuseBeforeAnythingIsSent) {
  const std::string texto15 = "Corrigir o CEP.";
  struct Caso {
    const char* nome;
    std::function<void()> chamar;
    std::string mensagem;  // empty: accepted
  };
  TqelNFeEventos& ev = nfe_.GetEventos();
  nfe_.ConfigurarEventos();
  const auto cce = [&](std::string texto, int seq, std::string orgao, std::string fuso, std::string dh) {
    return [&ev, texto, seq, orgao, fuso, dh] { ev.GerarXmlCCe(kK, texto, fuso, seq, orgao, dh); };
  };
  std::vector<Caso> casos = {
      {"texto 14", cce("Corrigir o CE.", 1, "35", "-03:00", kDh),
       "O Texto de Correção deve ter no mínimo 15 Caracteres"},
      {"texto 15", cce(texto15, 1, "35", "-03:00", kDh), ""},
      {"sequência 0", cce(texto15, 0, "35", "-03:00", kDh), "Sequência mínima de 1 e máxima de 20."},
      {"sequência 21", cce(texto15, 21, "35", "-03:00", kDh), "Sequência mínima de 1 e máxima de 20."},
      {"órgão 3X", cce(texto15, 1, "3X", "-03:00", kDh), "Código do Órgão incorreto."},
      {"órgão 99", cce(texto15, 1, "99", "-03:00", kDh), "Código do Órgão incorreto."},
      {"fuso -3:00", cce(texto15, 1, "35", "-3:00", kDh),
       "Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM"},
      {"data local", cce(texto15, 1, "35", "-03:00", "31/05/2024 14:05:09"), ""},
      {"amanhã", cce(texto15, 1, "35", "-03:00", "amanhã"), "Data/Hora do evento inválida"},
      {"manifesto 4 curto",
       [&] {
         std::string r;
         nfe_.EnviarManifestacaoDestinatario(4, kK, r, "91", "-03:00", 1, kDh, "Nao recebemos.", kCnpjDest);
       },
       "Justificativa deve possuir no mínimo 15 caracteres."},
      {"CPF errado",
       [&] {
         std::string r;
         nfe_.EnviarManifestacaoDestinatario(1, kK, r, "91", "-03:00", 1, kDh, "", "52998224726");
       },
       "CPF é inválido."},
      {"idLote 1a",
       [&] {
         std::string e;
         nfe_.MontarEPEC("1a", "<x/>", e, "-03:00", kDh);
       },
       "idLote deve conter apenas números."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      c.chamar();
      EXPECT_EQ(c.mensagem, "");
    } catch (const EqelException& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
  EXPECT_TRUE(pedidos().empty());
  const std::string xml = ev.GerarXmlCCe(kK, texto15, "-03:00", 1, "35", "31/05/2024 14:05:09");
  EXPECT_NE(xml.find("<dhEvento>2024-05-31T14:05:09-03:00</dhEvento>"), std::string::npos) << xml;
}

// --- Transport: 404 retry and the national environment ---

// No time typed: the event's moment on the clock of its offset, whatever
// the workstation's own zone.
TEST_F(Eventos, AnUntypedTimeIsTheMomentOnTheOffsetsClock) {
  TqelNFeEventos& ev = nfe_.GetEventos();
  ev.Agora = nullptr;
  const std::string zone = std::getenv("TZ") ? std::getenv("TZ") : "";
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  const std::time_t before = std::time(nullptr) - 3 * 3600;
  const std::string shown = ev.DataHoraEvento("", "-03:00");
  const std::time_t after = std::time(nullptr) - 3 * 3600;
  zone.empty() ? ::unsetenv("TZ") : ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
  std::vector<std::string> accepted;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    accepted.push_back(text);
  }
  EXPECT_NE(std::find(accepted.begin(), accepted.end(), shown), accepted.end()) << shown;
}

TEST_F(Eventos, A404IsPostedOnceMoreAndTheNationalEnvironmentEndsWithTheCall) {
  const auto cce = [&](int seq) {
    std::string r;
    nfe_.EnviarCCe(kK, "Corrigir o endereço de entrega", r, "-03:00", seq, "1", "35", kDh);
    return r;
  };
  cenario("{\"evento404\": 1}");
  cce(1);
  EXPECT_EQ(pedidos().size(), 2u);
  EXPECT_NE(ultimoEnvio().find("<xCorrecao>Corrigir o endereco de entrega</xCorrecao>"), std::string::npos);
  EXPECT_TRUE(fs::exists(destino(std::string(kK) + "-cce.xml")));

  fs::remove(*log_);
  cenario("{\"evento404\": 2}");
  try {
    cce(2);
    ADD_FAILURE() << "no error";
  } catch (const EqelException& e) {
    EXPECT_NE(std::string(e.what()).find("Erro ao enviar CCe: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("404"), std::string::npos) << e.what();
  }
  EXPECT_EQ(pedidos().size(), 2u);

  fs::remove(*log_);
  fs::remove(log_->string() + ".cenario");
  std::string r;
  nfe_.EnviarManifestacaoDestinatario(2, kK, r, "91", "-03:00", 1, kDh, "", kCnpjDest);
  cce(3);
  cenario("{\"evento404\": 9}");
  std::string epec, assinado;
  nfe_.MontarEPEC("1", notaEPEC(false, kK), epec, "-03:00", kDh);
  nfe_.AssinarEPEC(epec, assinado);
  EXPECT_THROW(nfe_.EnviarEPEC(assinado, r), EqelNFeException);
  fs::remove(log_->string() + ".cenario");
  cce(4);
  const std::vector<std::string> rotas = caminhos();
  ASSERT_EQ(rotas.size(), 5u);
  EXPECT_EQ(rotas[0], "/an/evento");
  EXPECT_EQ(rotas[1], "/sp/evento");
  EXPECT_EQ(rotas[2], "/an/evento");
  EXPECT_EQ(rotas[4], "/sp/evento");
}

// --- Settings that change what is sent or kept ---

TEST_F(Eventos, SettingsTable) {
  struct Caso {
    const char* nome;
    std::function<void()> ajustar;
    const char* rota;
    bool documento;
  } casos[] = {
      {"normal", [] {}, "/sp/", true},
      {"logs desligados", [&] { nfe_.SetSalvarLogsEmDisco(false); }, "/sp/", false},
      {"SVC-AN", [&] { nfe_.ModoOperacao = TModoOperacao::moSVCAN; }, "/svcan/", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove(*log_);
    fs::remove_all(nfe_.DiretorioXmlDestinatario());
    nfe_.SetSalvarLogsEmDisco(true);
    nfe_.ModoOperacao = TModoOperacao::moNormal;
    c.ajustar();
    std::string r;
    nfe_.EnviarCCe(kK, "Corrigir o endereço de entrega", r, "-03:00", 1, "1", "35", kDh);
    EXPECT_NE(caminhos().back().find(c.rota), std::string::npos);
    EXPECT_EQ(fs::exists(destino(std::string(kK) + "-cce.xml")), c.documento);
  }
  // The EPEC schema check runs only when switched on: an EPEC without its key
  // digits is refused before it is posted.
  nfe_.SetSalvarLogsEmDisco(true);
  std::string epec, assinado, r;
  nfe_.MontarEPEC("1", notaEPEC(false, kK), epec, "-03:00", kDh);
  nfe_.AssinarEPEC(trocar(epec, "<vNF>", "<vNF>x"), assinado);
  fs::remove(*log_);
  EXPECT_THROW(nfe_.EnviarEPEC(assinado, r), EqelNFeException);
  EXPECT_TRUE(pedidos().empty());
  nfe_.ValidarEsquemaAntesEnvio = false;
  nfe_.EnviarEPEC(assinado, r);
  EXPECT_EQ(GetValorTag("cStat", r), "215");
}

// --- Ids, obsolete operations ---

TEST_F(Eventos, CCeIdAndObsoleteOperations) {
  EXPECT_EQ(nfe_.GerarIdCCe(kK, 3), "ID110110" + std::string(kK) + "03");
  EXPECT_EQ(nfe_.GerarIdCCe(kK, 123), "ID110110" + std::string(kK) + "123");
  EXPECT_THROW(nfe_.GerarIdCCe(std::string(kK).substr(1), 1), EqelNFeGerarIdCCeException);
  EXPECT_THROW(nfe_.DownloadNFe(), EqelNFeDeprecatedException);
}

// --- Prints ---

TEST_F(Eventos, PrintsHandOverOnlyAuthorisedDocuments) {
  std::vector<std::string> entregues;
  const auto ret = [](const char* cStat) {
    return "<procEventoNFe xmlns=\"" + std::string(kNS) + "\"><evento/><retEvento versao=\"1.00\"><infEvento><cStat>" +
           cStat + "</cStat></infEvento></retEvento></procEventoNFe>";
  };
  EXPECT_THROW(nfe_.VisualizarCCe(ret("135")), EqelException);  // no DANFE component yet
  nfe_.DanfeComponente.Visualizar = [&](const std::string&, const std::string& p) { entregues.push_back(p); };
  nfe_.DanfeComponente.Exportar = [&](const std::string&, const std::string& p) { entregues.push_back(p); };
  nfe_.VisualizarCCe(ret("135"));
  nfe_.VisualizarCCe(ret("136"));
  EXPECT_EQ(entregues.size(), 2u);
  EXPECT_NE(entregues[0].find("ArquivoRtm="), std::string::npos);
  EXPECT_EQ(entregues[0].find("ArquivoNFe="), std::string::npos);
  // The corrected NF-e stored beside its letters goes with the letter, for
  // the recipient it names.
  fs::create_directories(nfe_.DiretorioXmlDestinatario());
  std::ofstream(destino(std::string(kK) + "-nfe.xml")) << "<nfeProc/>";
  const std::string comChave = "<procEventoNFe xmlns=\"" + std::string(kNS) + "\"><evento><infEvento><chNFe>" + kK +
                               "</chNFe></infEvento></evento><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat>"
                               "</infEvento></retEvento></procEventoNFe>";
  nfe_.VisualizarCCe(comChave);
  EXPECT_NE(entregues.back().find("ArquivoNFe=" + destino(std::string(kK) + "-nfe.xml")), std::string::npos)
      << entregues.back();
  entregues.pop_back();
  try {
    nfe_.VisualizarCCe(ret("100"));
    ADD_FAILURE();
  } catch (const EqelException& e) {
    EXPECT_EQ(std::string(e.what()), "A CCe não está Autorizada.");
  }
  nfe_.DanfeComponente.SalvarComo = [](std::string&) { return false; };
  nfe_.ExportarCCe(ret("135"), "");
  EXPECT_EQ(entregues.size(), 2u);
  nfe_.ExportarCCe(ret("135"), "carta.HTML");
  EXPECT_NE(entregues.back().find("FormatoExportacao=2"), std::string::npos);

  const std::string nfe = notaEPEC(false, kK);
  nfe_.ExportarEPEC(nfe, "135240000000001", "", 1, "", kDh);  // the dialog cancelled: nothing, no error
  EXPECT_EQ(entregues.size(), 3u);
  nfe_.ExportarEPEC(nfe, "135240000000001", "epec.pdf", 1, "", kDh);
  EXPECT_NE(entregues.back().find("ProtocoloEPEC=135240000000001\r\nDataHoraEPEC="), std::string::npos)
      << entregues.back();
  struct Caso {
    std::string xml, protocolo, dataHora, mensagem;
  } casos[] = {
      {nfe, "", kDh, "Número de Protocolo do EPEC não foi informado"},
      {nfe, "135240000000001", "", "Data Hora do EPEC não foi informado"},
      {"", "135240000000001", kDh, "O XML informado de EPEC está vazio"},
      {"<evento xmlns=\"" + std::string(kNS) + "\"><infEvento/></evento>", "135240000000001", kDh,
       "O XML informado de EPEC é inválido"},
  };
  for (const Caso& c : casos) {
    try {
      nfe_.ImprimirEPEC(c.xml, c.protocolo, "", "", c.dataHora);
      ADD_FAILURE() << c.mensagem;
    } catch (const EqelException& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
}

// --- The events component's small pieces ---

TEST_F(Eventos, PiecesOfTheEventsComponent) {
  nfe_.ConfigurarEventos();
  TqelNFeEventos& ev = nfe_.GetEventos();
  EXPECT_EQ(TqelEventosXMLUtils::ContarEventos("<a><b/></a>"), 0);
  std::string assinado = "x";
  ev.AssinarEvento("<a><b/></a>", assinado);
  EXPECT_EQ(assinado, "");
  EXPECT_TRUE(ev.ValidarTamanhoLote(std::string(500000, 'a'), 500));
  try {
    ev.ValidarTamanhoLote(std::string(500001, 'a'), 500);
    ADD_FAILURE();
  } catch (const EqelException& e) {
    EXPECT_EQ(std::string(e.what()), "O Lote do Evento possui 500,001 KB ultrapassando o limite de 500 KB.");
  }
  for (const auto& [texto, mascara, confere] :
       std::vector<std::tuple<std::string, std::string, bool>>{{"2024-03-15T11:00:00", "####-##-##T##:##:##", true},
                                                               {"2024-03-15 11:00:00", "####-##-##T##:##:##", false},
                                                               {"aZ9", "&@#", true},
                                                               {"Az9", "&@#", false},
                                                               {"123", "####", false}}) {
    EXPECT_EQ(TqelEventosXMLUtils::ConfereMascara(texto, mascara), confere) << texto << " " << mascara;
  }
  EXPECT_EQ(TqelEventosXMLUtils::ExtrairCorpoSoap("sem xml"), "sem xml");
  const std::string xml = ev.GerarXmlCCe(kK, "Corrigir o endereço", "-03:00", 2, "35", kDh);
  EXPECT_EQ(ev.GetIdEvento(xml), "#ID110110" + std::string(kK) + "02");

  // The recipient document: an answer without retEvento leaves its place
  // empty; a log that is neither a file nor XML holds no evento.
  std::string evento;
  ev.AssinarCCe(xml, evento);
  const std::string doc = ev.GerarXmlDestinatarioEvento("ID110110" + std::string(kK) + "02", evento, "<retEnvEvento/>",
                                                        "", "cancxmlevento_dest.xml");
  EXPECT_NE(doc.find("</evento></procEventoNFe>"), std::string::npos) << doc;
  try {
    ev.GerarXmlDestinatarioEvento("ID1", "nao-existe.xml", "<retEnvEvento/>", "", "");
    ADD_FAILURE();
  } catch (const EqelException& e) {
    EXPECT_NE(std::string(e.what()).find("inválido"), std::string::npos) << e.what();
  }
  ev.UFWS = "MG";
  try {
    ev.GetUrlServidor("nfeRecepcaoEvento4");
    ADD_FAILURE();
  } catch (const EqelEventosAddressException& e) {
    EXPECT_NE(std::string(e.what()).find("Servidor para nfeRecepcaoEvento4 não definido no arquivo: "),
              std::string::npos);
  }
}

// --- Validator ---

TEST_F(Eventos, TheValidatorNamesWhatTheSchemaMisses) {
  TqelValidadorClientX v;
  std::string nota;
  nfe_.AssinarNota("<NFe xmlns=\"" + std::string(kNS) + "\">" + lerTeste("infnfe_pl009.xml") + "</NFe>", nota);
  EXPECT_EQ(v.Validar(nota, "|"), "");
  const std::string semNome = trocar(nota, "<xNome>Bela Vista Tintas e Ferragens Ltda</xNome>", "");
  const std::string achados = v.Validar(semNome, "|");
  EXPECT_EQ(achados.find('|'), std::string::npos) << achados;
  EXPECT_NE(achados.find("xNome"), std::string::npos) << achados;
  v.TipoResposta = TResposta::trJSON;
  EXPECT_NE(v.Validar(semNome, "|").find("\"valido\":false"), std::string::npos);
  EXPECT_EQ(v.Servidor(), "http://127.0.0.1/validadorgui/validar");
  EXPECT_TRUE(pedidos().empty());
}

}  // namespace eventos_test
}  // namespace lumenar::nfe::test
