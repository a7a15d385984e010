// The state's slower and rarer answers: a batch still in processing followed
// to its protocol, the taxpayer registry, and the recipient XML of a
// cancellation event; each reply checked against its official schema.
#include "issuing_fixture.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/format.h"
#include "nfe_model/message_templates.h"
#include "nfe_model/xml_readers.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe::test {
namespace {

using RespostasDoEstado = Fluxo;

TEST_F(RespostasDoEstado, ABatchStillInProcessingIsFollowedUntilItsProtocol) {
  const struct {
    const char* nome;
    const char* cenario;
    int emProcessamento;  // receipt queries answered 105
    bool retido;          // the state holds the batch until the test lets it go
  } casos[] = {
      {"after three queries", R"({"em_processamento": 3})", 3, false},
      {"once the state has processed it", R"({"em_processamento": 0, "reter_lote": true})", 2, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove(*log_);
    for (const auto& e : fs::directory_iterator(nfe_.DiretorioXmlDestinatario())) fs::remove(e.path());
    fs::remove_all(marcador(""));
    gerados_.clear();
    cenario(c.cenario);
    std::string ret;
    nfe_.EnviarNF("1", assinada(nota()), ret, false);
    const std::string nRec = GetNRec(ret);
    ASSERT_EQ(nRec.size(), 15u) << ret;
    for (int i = 0; i < c.emProcessamento; ++i) {
      nfe_.ConsultarRecibo(nRec, ret);
      EXPECT_EQ(GetValorTag("cStat", ret), "105") << ret;
      EXPECT_TRUE(valeNoEsquema(ret, "retConsReciNFe_v4.00.xsd")) << ret;
    }
    // While the state processes, nothing is built and the number stays with its key.
    EXPECT_FALSE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));
    EXPECT_TRUE(fs::exists(marcador(kChaveReal)));
    EXPECT_TRUE(fs::exists(marcador(nRec)));
    EXPECT_TRUE(gerados_.empty());
    std::string outra;
    EXPECT_NE(failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("2", assinada(regenerada(nota(), outra)), ret, false); }),
              "(no failure)");
    if (c.retido) cenario(R"({"em_processamento": 0})");
    nfe_.ConsultarRecibo(nRec, ret);
    EXPECT_EQ(GetValorTag("cStat", ret), "104") << ret;
    const std::string arquivo = destinatario(std::string(kChaveReal) + "-nfe.xml");
    EXPECT_TRUE(valeNoEsquema(ler(arquivo), "procNFe_v4.00.xsd"));
    EXPECT_FALSE(fs::exists(marcador(kChaveReal)));
    EXPECT_FALSE(fs::exists(marcador(nRec)));
    EXPECT_EQ(gerados_, std::vector<std::string>{arquivo});
    EXPECT_EQ(lotesRecebidos(), 1u);
  }
}

TEST_F(RespostasDoEstado, TheRegistryAnswersTheTaxpayerOfTheQueriedState) {
  configurar(nfe_, servidoresSP() + "CadConsulta4=" + url("/mg/CadConsulta4") + "\r\n");
  const struct {
    const char* tipo;
    const char* documento;
  } casos[] = {{"CNPJ", "31572604000136"}, {"CPF", "12345678909"}, {"IE", "0623079040081"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    std::string ret;
    nfe_.ConsultaCadastro(c.documento, c.tipo, ret, "MG");
    EXPECT_TRUE(valeNoEsquema(ret, "retConsCad_v2.00.xsd")) << ret;
    EXPECT_EQ(GetValorTag("cStat", ret), "111");
    EXPECT_EQ(GetValorTagFilha("infCons", "UF", ret), "MG");
    EXPECT_NE(ret.find("<" + std::string(c.tipo) + ">" + c.documento + "</" + c.tipo + ">"), std::string::npos);
  }
}

// The cancellation event of an authorised NF-e, signed with the shop's A1 as the
// event services sign it, and the state's acceptance.
std::string eventoCancelamento(const std::string& chave) {
  const std::string id = "ID110111" + chave + "01";
  const std::string inf = FormatFmt(TqelNFeTemplates::GetTemplate(TVersaoManual::vm60, "SP", "evento_cancelar.xml"),
                                    {id, "35", "2", "<CNPJ>31572604000136</CNPJ>", chave, "2024-03-16T09:00:00-03:00",
                                     "110111", "1", "135240000000001", "Pedido cancelado pelo cliente"});
  fiscal::TqelVelqX assinador;
  assinador.Signature.CertificateFile = fiscal::testing::testPki().a1Pfx.string();
  assinador.Signature.CertificatePassword = fiscal::testing::kA1Password;
  assinador.Signature.ElementName = "infEvento";
  return assinador.SignXml(FormatFmt(TqelNFeTemplates::GetTemplate(TVersaoManual::vm60, "SP", "assinarevento.xml"),
                                     {inf, ""}),
                           id);
}

std::string retornoCancelamento(const std::string& chave, const std::string& cStat) {
  return "<retEnvEvento versao=\"1.00\" xmlns=\"" + std::string(kNFeNamespace) +
         "\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>"
         "<cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo><retEvento versao=\"1.00\"><infEvento>"
         "<tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>" +
         cStat + "</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + chave +
         "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
         "<dhRegEvento>2024-03-16T09:00:05-03:00</dhRegEvento><nProt>135240000000099</nProt></infEvento>"
         "</retEvento></retEnvEvento>";
}

TEST_F(RespostasDoEstado, ACancellationEventGetsItsRecipientXmlFromItsLogs) {
  std::string ret;
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  ASSERT_EQ(GetValorTagFilha("infProt", "cStat", ret), "100") << ret;
  // The event's request and answer as their logs keep them, named in the log folder.
  const fs::path pastaLog = CaminhoLocal(nfe_.DiretorioLog());
  fs::create_directories(pastaLog);
  std::ofstream(pastaLog / "1-ped-can.xml", std::ios::binary) << eventoCancelamento(kChaveReal);
  for (const char* cStat : {"135", "155", "573"}) {
    std::ofstream(pastaLog / (std::string(cStat) + "-can.xml"), std::ios::binary)
        << retornoCancelamento(kChaveReal, cStat);
  }

  std::string xml;
  nfe_.GerarXMLCancelamentoDestinatario(kChaveReal, "1-ped-can.xml", xml, std::string(kChaveReal) + "-can.xml",
                                        "135-can.xml");
  EXPECT_TRUE(valeNoEsquema(xml, "procEventoNFe_v1.00.xsd")) << xml;
  EXPECT_TRUE(valeNoEsquema(xml, "procEventoCancNFe_v1.00.xsd")) << xml;
  EXPECT_EQ(ler(destinatario(std::string(kChaveReal) + "-can.xml")), xml);
  nfe_.GerarXMLCancelamentoDestinatario(kChaveReal, "1-ped-can.xml", xml, "", "155-can.xml");
  EXPECT_TRUE(valeNoEsquema(xml, "procEventoNFe_v1.00.xsd")) << xml;

  // An answer that did not register the cancellation builds nothing.
  xml.clear();
  fs::remove(destinatario(std::string(kChaveReal) + "-can.xml"));
  EXPECT_EQ(failure<EqelNFeNotaCanceladaDestinatario>([&] {
              nfe_.GerarXMLCancelamentoDestinatario(kChaveReal, "1-ped-can.xml", xml,
                                                    std::string(kChaveReal) + "-can.xml", "573-can.xml");
            }),
            "Não se trata de cancelamento de NF-e homologado.");
  EXPECT_FALSE(fs::exists(destinatario(std::string(kChaveReal) + "-can.xml")));
}

}  // namespace
}  // namespace lumenar::nfe::test
