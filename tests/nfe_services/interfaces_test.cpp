/*
 * Drives the web service interfaces against the fixture's mock server and checks both what they
 * return and what they posted, as recorded by pedidos(). A test first hands server sections to
 * configurar, then calls CarregarServidores, and only then uses GetInterface; the load is repeated
 * after a change of mode, state or manual. Recorded requests pile up within a test, so the newest
 * is taken with back() and the total shows whether a call reached the server at all. The remaining
 * checks cover refused addresses, cutting the answer out of its envelope and the zipped batch.
 */
#include <zlib.h>

#include <cstdlib>
#include <map>

#include "nfe_model/exceptions.h"
#include "nfe_services/address_policy.h"
#include "nfe_services/ws_interface.h"
#include "nfe_services_test.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe::test {
namespace {

constexpr const char* kW = "http://www.portalfiscal.inf.br/nfe/wsdl/";
constexpr const char* kChave = "35240312345678000195550010000000011000000015";

using Interfaces = ComMockSefaz;

// Returns the name of the first tag, cut at the first space or '>': "<retConsCad versao=...>"
// gives retConsCad. Text without any '<' is read from its start, because npos + 1 wraps to 0. An
// XML declaration in front would be taken for the root.
std::string raiz(const std::string& xml) {
  const std::size_t inicio = xml.find('<') + 1;
  return xml.substr(inicio, xml.find_first_of(" >", inicio) - inicio);
}

TEST_F(Interfaces, EveryOperationOfManual60PostsThePublishedAction) {
  TqelNFe nfe;
  configurar(nfe, servidoresSP());
  nfe.CarregarServidores();
  TqelNFEInterface& ws = nfe.GetInterface();
  // The batch carries line breaks and the inut message below carries an XML declaration, so the
  // loop can show that neither reaches the posted body.
  const std::string lote =
      "<enviNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n  <idLote>1</idLote>\r\n"
      "  <indSinc>1</indSinc></enviNFe>";
  const std::string inut = "<?xml version=\"1.0\"?><inutNFe versao=\"4.00\"><infInut Id=\"ID1\"/></inutNFe>";
  // Each call is wrapped in a function so that it runs inside the loop, next to its own checks.
  // The two ways of sending a batch share path and action; only the zip flag changes the action,
  // to nfeAutorizacaoLoteZip.
  const struct {
    std::function<std::string()> chamar;
    const char* caminho;
    const char* acao;
    const char* retorno;
  } casos[] = {
      {[&] { return ws.StatusServico(); }, "/sp/NfeStatusServico4", "NFeStatusServico4/nfeStatusServicoNF",
       "retConsStatServ"},
      {[&] { return ws.ConsultarNF(kChave); }, "/sp/NfeConsulta4", "NFeConsultaProtocolo4/nfeConsultaNF",
       "retConsSitNFe"},
      {[&] { return ws.Inutilizar(inut); }, "/sp/NfeInutilizacao4", "NFeInutilizacao4/nfeInutilizacaoNF",
       "retInutNFe"},
      {[&] { return ws.EnviarLote("1", lote, false); }, "/sp/NfeRecepcao4", "NFeAutorizacao4/nfeAutorizacaoLote",
       "retEnviNFe"},
      {[&] { return ws.EnviarLoteSincrono("1", lote, false); }, "/sp/NfeRecepcao4",
       "NFeAutorizacao4/nfeAutorizacaoLote", "retEnviNFe"},
      {[&] { return ws.EnviarLote("1", lote, true); }, "/sp/NfeRecepcao4", "NFeAutorizacao4/nfeAutorizacaoLoteZip",
       "retEnviNFe"},
      {[&] { return ws.EnviarLoteSincrono("1", lote, true); }, "/sp/NfeRecepcao4",
       "NFeAutorizacao4/nfeAutorizacaoLoteZip", "retEnviNFe"},
      {[&] { return ws.ConsultarRecibo("351000000000001"); }, "/sp/NfeRetRecepcao4",
       "NFeRetAutorizacao4/nfeRetAutorizacaoLote", "retConsReciNFe"},
      {[&] { return ws.ConsultarCadastro("SP", "<CNPJ>12345678000195</CNPJ>"); }, "/sp/CadConsulta4",
       "CadConsultaCadastro4/consultaCadastro", "retConsCad"},
  };
  // The messages that go as XML are checked by xmllint against the official package.
  const std::map<std::string, std::string> esquemas{{"/sp/NfeStatusServico4", "consStatServ_v4.00.xsd"},
                                                    {"/sp/NfeConsulta4", "consSitNFe_v4.00.xsd"},
                                                    {"/sp/NfeRetRecepcao4", "consReciNFe_v4.00.xsd"},
                                                    {"/sp/CadConsulta4", "consCad_v2.00.xsd"}};
  const fs::path pasta = fiscal::testing::scratchFolder("mensagens-60");
  std::size_t vistos = 0;
  for (const auto& c : casos) {
    const std::string resposta = c.chamar();
    EXPECT_EQ(raiz(resposta), c.retorno) << c.caminho << "\n" << resposta;
    const auto todos = pedidos();
    // Every operation must post exactly one message. The assertion ends the test otherwise, since
    // back() would then belong to an earlier operation or hide an extra request.
    ASSERT_EQ(todos.size(), ++vistos) << c.acao;
    const auto& p = todos.back();
    EXPECT_EQ(p["path"], c.caminho);
    EXPECT_EQ(p["action"], std::string(kW) + c.acao);
    EXPECT_NE(p["content_type"].get<std::string>().find("application/soap+xml"), std::string::npos);
    const std::string corpo = p["body"];
    EXPECT_EQ(corpo.find("nfeCabecMsg"), std::string::npos) << corpo;  // no cUF header in 6.0
    EXPECT_EQ(corpo.find("\r\n"), std::string::npos) << corpo;
    EXPECT_EQ(corpo.find("<?xml version=\"1.0\"?>"), std::string::npos) << corpo;
    if (const auto e = esquemas.find(c.caminho); e != esquemas.end()) {
      // Cuts out the content of nfeDadosMsg: from the first '<' after its opening name to the "</"
      // of its own closing tag. For <nfeDadosMsg ...><consCad>...</consCad></nfeDadosMsg> that
      // leaves the consCad element.
      const std::size_t inicio = corpo.find("<", corpo.find("nfeDadosMsg") + 1);
      const std::size_t fim = corpo.rfind("</", corpo.rfind("nfeDadosMsg"));
      const fs::path arquivo = pasta / e->second;
      // The temporary stream is closed at the end of this statement, so the file is complete
      // before xmllint opens it.
      std::ofstream(arquivo) << corpo.substr(inicio, fim - inicio);
      const std::string comando = "xmllint --noout --schema '" + std::string(SCHEMA_FOLDER) + "/" + e->second +
                                  "' '" + arquivo.string() + "' >/dev/null 2>&1";
      // xmllint exits with 0 only when the document is valid. Its own output is discarded, so a
      // failure prints the message that was checked.
      EXPECT_EQ(std::system(comando.c_str()), 0) << ler(arquivo);
    }
  }
}

// A status message with line breaks shows which bodies are cleaned.
class Interface60Aberta : public TqelNFE60Intf {
 public:
  using TqelNFE60Intf::TqelNFE60Intf;
  // Both overrides put a line break before tpAmb, so any difference between the posted bodies
  // comes from the sending side and not from the messages.
  std::string MontarPedidoStatus() override { return "<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n  <tpAmb>2</tpAmb></consStatServ>"; }
  std::string MontarPedidoConsulta(std::string_view) override { return "<consSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n  <tpAmb>2</tpAmb></consSitNFe>"; }
};

TEST_F(Interfaces, OnlyTheStatusBodyGoesUncleaned) {
  TqelNFe nfe;
  configurar(nfe, servidoresSP());
  nfe.CarregarServidores();
  // The interface is built by hand from the parts of nfe because GetInterface would not return
  // this subclass. The servers are loaded before that.
  Interface60Aberta ws(nfe.Dados(), nfe.GetUtils(), nfe.GetServidor());
  ws.StatusServico();
  ws.ConsultarNF(kChave);
  const auto todos = pedidos();
  ASSERT_EQ(todos.size(), 2u);
  // The status body keeps the break and indent before tpAmb, while in the query body tpAmb follows
  // the opening tag directly.
  EXPECT_NE(todos[0]["body"].get<std::string>().find("\n  <tpAmb>"), std::string::npos);
  EXPECT_NE(todos[1]["body"].get<std::string>().find("\"><tpAmb>"), std::string::npos);
}

TEST_F(Interfaces, ModesPickTheirSectionAndEpecNone) {
  TqelNFe nfe;
  configurar(nfe, servidoresSP());
  // The state is unchanged, but this mode takes its address from another section, as the /svcan
  // path shows.
  nfe.ModoOperacao = TModoOperacao::moSVCAN;
  nfe.CarregarServidores();
  nfe.GetInterface().StatusServico();
  EXPECT_EQ(pedidos().back()["path"], "/svcan/NfeStatusServico4");
  const std::string arquivo = program_ + "nfeServidoresHom.ini";
  nfe.ModoOperacao = TModoOperacao::moEPEC;
  // Loading succeeds even though this mode has no address; the error comes only when a service is
  // called, and it names the servers file.
  nfe.CarregarServidores();
  EXPECT_EQ(failure<EqelNFeAddressException>([&] { nfe.GetInterface().StatusServico(); }),
            "Servidor para NfeStatusServico4 não definido no arquivo: " + arquivo);
  nfe.ModoOperacao = TModoOperacao::moNormal;
  // In normal mode the state picks the section, and MG has no address for this service, so the
  // failure reads the same as for EPEC.
  nfe.SetUF("MG");
  nfe.CarregarServidores();
  EXPECT_EQ(failure<EqelNFeAddressException>([&] { nfe.GetInterface().StatusServico(); }),
            "Servidor para NfeStatusServico4 não definido no arquivo: " + arquivo);
  // Only the moSVCAN call was posted; the two failures ended before any request.
  EXPECT_EQ(pedidos().size(), 1u);
}

TEST_F(Interfaces, AddressesOutsideTheTaxAuthoritiesAreRefusedBeforeSending) {
  // Four different reasons for refusal: plain http, a host outside .gov.br, gov.br at the front of
  // the host instead of its end, and a user name before the host.
  for (const char* endereco : {"http://localhost/sp", "https://sefaz.example.com/ws", "https://gov.br.example.com/ws",
                               "https://user@nfe.fazenda.sp.gov.br/ws"}) {
    TqelNFe nfe;
    configurar(nfe, std::string("[SP]\r\nNfeStatusServico4=") + endereco + "\r\n");
    nfe.CarregarServidores();
    EXPECT_EQ(failure<EqelNFeAddressException>([&] { nfe.GetInterface().StatusServico(); }),
              std::string("O endereço ") + (std::string(endereco).find('@') != std::string::npos ? "https://nfe.fazenda.sp.gov.br/ws" : endereco) +
                  " do serviço NfeStatusServico4 não é de um servidor da SEFAZ: use https em .gov.br ou inclua o "
                  "servidor na configuração fiscal_hosts.");
  }
  EXPECT_TRUE(pedidos().empty());
  // Capitals in the host and an explicit port 443 make no difference.
  EXPECT_TRUE(EnderecoPermitido("https://nfe.fazenda.SP.gov.br:443/ws/x.asmx"));
  EXPECT_FALSE(EnderecoPermitido("https://nfe.fazenda.sp.gov.br.example.com/ws"));
}

TEST_F(Interfaces, OlderManualsPostTheirOwnWay) {
  TqelNFe nfe;
  configurar(nfe, servidoresSP());
  // 5.0a: the 3.10 header carries cUF; the answer is the body's first child.
  nfe.SetVersaoManual(TVersaoManual::vm50a);
  nfe.CarregarServidores();
  const std::string r50a = nfe.GetInterface().StatusServico();
  // Here the nfeResultMsg wrapper is still part of the answer; the 6.0 interface returns the
  // element inside it.
  EXPECT_EQ(raiz(r50a), "nfeResultMsg");
  auto p = pedidos().back();
  EXPECT_EQ(p["path"], "/sp/NfeStatusServico3");
  EXPECT_EQ(p["action"], std::string(kW) + "NfeStatusServico3/nfeStatusServicoNF");
  EXPECT_NE(p["body"].get<std::string>().find("<cUF>35</cUF><versaoDados>3.10</versaoDados>"), std::string::npos);
  EXPECT_THROW(nfe.GetInterface().Cancelar("<cancNFe/>"), EqelNFeAddressException);  // retired: no key

  // 4.0 and 5.0 read the shop's template files and post alike.
  escrever("Modelos/vm40/SP/pedido_status.xml",
           "<consStatServ versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>%s</tpAmb><cUF>%s</cUF>"
           "<xServ>STATUS</xServ></consStatServ>");
  // The first %s stands in the header's cUF and the second in nfeDadosMsg, so the state code has
  // to be filled in before the message.
  escrever("Modelos/vm40/SP/pedido_status.soap",
           "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Header><nfeCabecMsg "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2\"><cUF>%s</cUF><versaoDados>2.00"
           "</versaoDados></nfeCabecMsg></soap12:Header><soap12:Body><nfeDadosMsg "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2\">%s</nfeDadosMsg></soap12:Body>"
           "</soap12:Envelope>");
  // Both manuals get identical files, so the loop below can expect the same request from each. The
  // copy has to come after the two files are written.
  fs::copy(program_ + "Modelos/vm40", program_ + "Modelos/vm50", fs::copy_options::recursive);
  nfe.SetDiretorioTemplates("Modelos\\");
  for (TVersaoManual versao : {TVersaoManual::vm40, TVersaoManual::vm50}) {
    nfe.SetVersaoManual(versao);
    nfe.CarregarServidores();
    const std::string r = nfe.GetInterface().StatusServico();
    EXPECT_NE(r.find("soap:Envelope"), std::string::npos);  // no extraction before 5.0a
    p = pedidos().back();
    EXPECT_EQ(p["path"], "/sp/NfeStatusServico2");
    EXPECT_EQ(p["action"], std::string(kW) + "NfeStatusServico2/nfeStatusServicoNF2");
    // Sending a batch synchronously is refused in both manuals with a version error, not an
    // address error.
    EXPECT_THROW(nfe.GetInterface().EnviarLoteSincrono("1", "<enviNFe/>", false), EqelNFeVersaoManualException);
  }
  // The loop leaves vm50 in force, hence the folder in the message. Neither file of this query was
  // written, and the one reported is the .soap envelope.
  EXPECT_EQ(failure<EqelTemplateNotFoundException>([&] { nfe.GetInterface().ConsultarNF(kChave); }),
            "Arquivo de template não encontrado: " + program_ + "Modelos/vm50/SP/pedido_consultanf.soap");
}

TEST_F(Interfaces, TheAnswerIsCutOutOrHandedOnUnchanged) {
  TqelNFe nfe;
  configurar(nfe, "[SP]\r\nNfeStatusServico4=" + url("/texto") + "\r\n");
  nfe.CarregarServidores();
  // The server answers with bare text here; with no envelope to cut from, the caller receives it
  // as it came.
  EXPECT_EQ(nfe.GetInterface().StatusServico(), "Servico indisponivel");
  // ExtrairRetorno is reached through the concrete class. The cast throws if the manual in force
  // yields another kind of interface, so a wrong default fails the test at this line.
  auto& ws = dynamic_cast<TqelNFE60Intf&>(nfe.GetInterface());
  const std::string resposta =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg><retConsCad "
      "versao=\"2.00\"><cStat>111</cStat></retConsCad></nfeResultMsg></soap:Body></soap:Envelope>";
  // Extraction goes one level below nfeResultMsg, down to the service's own element.
  EXPECT_EQ(raiz(ws.ExtrairRetorno(resposta)), "retConsCad");
  EXPECT_EQ(ws.ExtrairRetorno("<semEnvelope/>"), "<semEnvelope/>");
}

TEST_F(Interfaces, TheZippedBatchGunzipsBack) {
  TqelNFe nfe;
  configurar(nfe, servidoresSP());
  nfe.CarregarServidores();
  // The manual is still 6.0, so this cast also shows that its interface is a TqelNFE50aIntf.
  auto& ws = dynamic_cast<TqelNFE50aIntf&>(nfe.GetInterface());
  const std::string lote = "<enviNFe versao=\"4.00\"><idLote>1</idLote>" + std::string(2000, 'x') + "</enviNFe>";
  // CompactarLote returns Base64 text, which must be decoded before zlib can read the gzip bytes.
  const std::string gz = nfe.GetUtils().DecodeBase64(ws.CompactarLote(lote));
  z_stream z{};
  // Adding 16 to the window bits makes zlib accept only gzip data, header and checksum included; a
  // bare zlib stream would fail here.
  ASSERT_EQ(inflateInit2(&z, 16 + MAX_WBITS), Z_OK);
  // The original size is known, so one buffer with 64 spare bytes lets a single inflate call run
  // to the end. Too small a buffer would stop it short of Z_STREAM_END.
  std::string saida(lote.size() + 64, '\0');
  // zlib declares its input pointer non-const but does not write through it, so the cast leaves gz
  // unchanged.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  // The buffer is cut to the bytes actually produced; otherwise the spare zero bytes would make
  // the comparison fail.
  saida.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(saida, lote);
  // Besides the declaration, the line breaks between tags go as well.
  EXPECT_EQ(TqelNFEInterface::RemoverDeclaracao("<?xml version=\"1.0\"?><a>\r\n<b/>\r\n</a>"), "<a><b/></a>");
}

}  // namespace
}  // namespace lumenar::nfe::test
