// The built-in templates: names, state classes, manual versions, the published
// service names of the envelopes, and filled messages against the official schemas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "nfe_model/format.h"
#include "nfe_model/message_templates.h"
#include "platform/xml/xml_document.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/messages/messages_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

using enum TVersaoManual;
using test::kNS;

// The names the parsing test walks. GetTemplate answers an unknown name with an empty string, so a
// name that is no longer built in fails there instead of being skipped.
const std::vector<std::string> kNomes = {
    "assinar_inutilizacao.xml", "assinar_nota.xml", "assinarevento.xml", "cabec_consultacadastro.xml",
    "cabec_consultanf.xml", "cabec_enviarnota.xml", "cancxml_dest.xml", "cancxmlevento_dest.xml",
    "consulta_dest.soap", "consulta_dfe.soap", "consulta_distribuicaodfe.xml", "consulta_nfdestinadas.xml",
    "envio.soap", "envioxml_dest.xml", "evento_cancelar.xml", "evento_cancelarpedidoprorrogacao.xml",
    "eventocce.xml", "evento_downloadnfe.soap", "evento_downloadnfe.xml", "enviocce.xml", "envioepec.xml",
    "envio_manifestacaodestinatario.xml", "evento_envio.xml", "evento_enviocancelar.xml",
    "evento_manifestacaodestinatariocnpj.xml", "evento_manifestacaodestinatariocpf.xml",
    "evento_pedidoprorrogacao.xml", "evento_epec.xml", "infinut_inutilizarnf.xml", "inutxml_dest.xml",
    "manxmlevento_dest.xml", "pedido_consultacadastro.soap", "pedido_consultacadastro.xml",
    "pedido_consultanf.soap", "pedido_consultanf.xml", "pedido_consultarecibo.soap", "pedido_consultarecibo.xml",
    "pedido_enviarnfe.soap", "pedido_enviarnfezip.soap", "pedido_enviarnota.xml", "pedido_inutilizarnf.soap",
    "pedido_inutilizarnf.xml", "pedido_status.soap", "pedido_status.xml", "resposta_eventodownloadnfe.xml",
    "signature_info.xml"};

// The SOAP templates and the service (nfe55_servicos.csv) each one calls.
const std::map<std::string, std::string> kServicoDoEnvelope = {
    {"consulta_dest.soap", "NfeConsultaDest"},          {"consulta_dfe.soap", "NfeDistribuicaoDFe"},
    {"envio.soap", "RecepcaoEvento"},                   {"evento_downloadnfe.soap", "NfeDownloadNF"},
    {"pedido_consultacadastro.soap", "NfeConsultaCadastro"}, {"pedido_consultanf.soap", "NfeConsultaProtocolo"},
    {"pedido_consultarecibo.soap", "NfeRetAutorizacao"}, {"pedido_enviarnfe.soap", "NfeAutorizacao"},
    {"pedido_enviarnfezip.soap", "NfeAutorizacao"},     {"pedido_inutilizarnf.soap", "NfeInutilizacao"},
    {"pedido_status.soap", "NfeStatusServico"}};

// Besides the state codes the list has "AN", the lower-case "sp" and the unknown "XX", so the
// fallback for codes without a variant of their own is covered too.
const std::vector<std::string> kUFs = {"AC", "AL", "AM", "AN", "AP", "BA", "CE", "DF", "ES", "GO",
                                       "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR", "RJ",
                                       "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO", "sp", "XX"};

// Each placeholder filled: "1" inside an attribute, an element elsewhere.
std::string preencher(const std::string& modelo) {
  std::string out;
  for (std::size_t i = 0; i < modelo.size(); ++i) {
    // Only %s and %d are placeholders; any other percent sign is copied. The bounds check comes
    // first so that a '%' at the very end is not read past.
    if (modelo[i] == '%' && i + 1 < modelo.size() && (modelo[i + 1] == 's' || modelo[i + 1] == 'd')) {
      // A quote just before the placeholder marks an attribute value, where '<' is not allowed in
      // XML. So versao="%s" becomes versao="1", while <tpAmb>%s</tpAmb> becomes
      // <tpAmb><a/></tpAmb>.
      out += (i > 0 && modelo[i - 1] == '"') ? "1" : "<a/>";
      // Steps over the letter after '%', which would otherwise be copied as text.
      ++i;
    } else {
      out += modelo[i];
    }
  }
  return out;
}

using test::nfeAssinada;

TEST(Templates, NamesStatesAndVersions) {
  // Template names are matched without regard to case, unlike the state codes checked further
  // down.
  EXPECT_EQ(TqelNFeTemplates::GetTemplate(vm60, "SP", "Pedido_Status.XML"),
            TqelNFeTemplates::GetTemplate(vm60, "SP", "pedido_status.xml"));
  EXPECT_EQ(TqelNFeTemplates::GetTemplate(vm60, "SP", "pedido_status.xml"),
            "<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>%s</tpAmb>"
            "<cUF>%s</cUF><xServ>STATUS</xServ></consStatServ>");
  // An unknown name gives an empty string and no exception, so callers have to check for it.
  EXPECT_EQ(TqelNFeTemplates::GetTemplate(vm60, "SP", "nao_existe.xml"), "");
  // Two names may lead to one text; a change to either template shows here.
  EXPECT_EQ(TqelNFeTemplates::GetTemplate(vm60, "SP", "enviocce.xml"),
            TqelNFeTemplates::GetTemplate(vm60, "SP", "evento_envio.xml"));

  // Lower-case "sp" is not taken as SP: it gets the general envelope, with the consultaCadastro
  // wrapper that the SP one lacks.
  const std::string cadastro = TqelNFeTemplates::GetTemplate(vm60, "sp", "pedido_consultacadastro.soap");
  EXPECT_NE(cadastro.find("<soap12:Header/><soap12:Body><consultaCadastro"), std::string::npos);
  const std::string cadastroSP = TqelNFeTemplates::GetTemplate(vm60, "SP", "pedido_consultacadastro.soap");
  EXPECT_NE(cadastroSP.find("<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                            "CadConsultaCadastro4\">%s</nfeDadosMsg>"),
            std::string::npos);
  // The search is case-sensitive. The namespace of the SP envelope contains "CadConsultaCadastro4"
  // with a capital C, so only the wrapper element could match.
  EXPECT_EQ(cadastroSP.find("consultaCadastro"), std::string::npos);
  const std::string cadastroMG = TqelNFeTemplates::GetTemplate(vm60, "MG", "pedido_consultacadastro.soap");
  // The MG envelope has its state code, 31, and the data version written into the template and not
  // left as placeholders.
  EXPECT_NE(cadastroMG.find("<cUF>31</cUF><versaoDados>2.00</versaoDados>"), std::string::npos);
  EXPECT_NE(cadastroMG.find("wsdl/CadConsultaCadastro4"), std::string::npos);
  EXPECT_EQ(TqelNFeTemplates::GetTemplate(vm60, "AN", "consulta_dest.soap"),
            TqelNFeTemplates::GetTemplate(vm50a, "AN", "consulta_dest.soap"));
  // The batch template for AN has no indSinc at all, while the one for RJ states 0.
  EXPECT_EQ(TqelNFeTemplates::GetTemplate(vm60, "AN", "pedido_enviarnota.xml").find("indSinc"), std::string::npos);
  EXPECT_NE(TqelNFeTemplates::GetTemplate(vm60, "RJ", "pedido_enviarnota.xml").find("<indSinc>0</indSinc>"),
            std::string::npos);
  EXPECT_NE(TqelNFeTemplates::GetTemplate(vm50a, "RJ", "consulta_nfdestinadas.xml").find("<CNPJ>%s</CNPJ>"),
            std::string::npos);
  // The newer version has no fixed CNPJ element here, which the older one has.
  EXPECT_EQ(TqelNFeTemplates::GetTemplate(vm60, "RJ", "consulta_nfdestinadas.xml").find("<CNPJ>"),
            std::string::npos);

  for (const auto& [nome, servico] : kServicoDoEnvelope) {
    // Of the envelopes in the map, only consulta_dfe.soap is shared by both manual versions. The
    // others have to differ, so an envelope copied unchanged from one version to the other fails.
    const bool iguais = TqelNFeTemplates::GetTemplate(vm50a, "RJ", nome) == TqelNFeTemplates::GetTemplate(vm60, "RJ", nome);
    EXPECT_EQ(iguais, nome == "consulta_dfe.soap") << nome;
  }
}

TEST(Templates, EveryTemplateFilledParses) {
  // Walks each manual version, state code and name together, since a variant may exist for just
  // one combination of them.
  for (TVersaoManual versao : {vm50a, vm60}) {
    for (const std::string& uf : kUFs) {
      for (const std::string& nome : kNomes) {
        const std::string texto = TqelNFeTemplates::GetTemplate(versao, uf, nome);
        // Stops the test at once on an empty text; the remaining checks would say nothing useful
        // about it.
        ASSERT_FALSE(texto.empty()) << nome;
        EXPECT_EQ(texto.find('\n'), std::string::npos) << nome;
        EXPECT_TRUE(xml::XmlDocument::isWellFormed(preencher(texto))) << uf << " " << nome;
      }
    }
  }
}

// Operation names as each authoriser publishes its 4.00 services: a state routes
// no other spelling.
TEST(Templates, EnvelopesNameThePublishedOperations) {
  std::ifstream csv(std::string(NFE_TEMPLATES) + "/nfe55_servicos.csv");
  std::map<std::string, std::set<std::string>> operacoes;
  std::string linha;
  // Drops the heading row, so that its column titles do not enter the map as a service.
  std::getline(csv, linha);
  while (std::getline(csv, linha)) {
    std::vector<std::string> campos;
    std::stringstream in(linha);
    for (std::string campo; std::getline(in, campo, ';');) campos.push_back(campo);
    // The third column is the service and the fourth its operation. Using a set folds the rows of
    // several authorisers into one entry when they publish the same spelling. Shorter rows are
    // left out, which also keeps the indexes in range.
    if (campos.size() >= 4) operacoes[campos[2]].insert(campos[3]);
  }
  for (const std::string& uf : kUFs) {
    for (const auto& [nome, servico] : kServicoDoEnvelope) {
      // A size of 1 proves two things: the service occurs in the table, and its authorisers agree
      // on the name. Indexing creates an empty set for an absent service, so this must stop the
      // test before begin() is dereferenced below.
      ASSERT_EQ(operacoes[servico].size(), 1u) << servico;
      const std::string esperado = std::string(kNS) + "/wsdl/" + *operacoes[servico].begin();
      const xml::XmlDocument doc = xml::XmlDocument::parse(preencher(TqelNFeTemplates::GetTemplate(vm60, uf, nome)));
      // Takes the namespace of the first element inside Body, whatever its prefix or name, because
      // some envelopes have a wrapper there and others start with nfeDadosMsg.
      EXPECT_EQ(doc.select("namespace-uri(//*[local-name()='Body']/*[1])", {}, xml::NodeOutput::Text).front(),
                esperado)
          << uf << " " << nome;
      for (const std::string& ns :
           doc.select("//*[local-name()='nfeCabecMsg' or local-name()='nfeDadosMsg']", {}, xml::NodeOutput::Xml)) {
        // The closing quote is part of the search so that a longer name does not pass: without it
        // ".../CadConsultaCadastro4" would also be found in ".../CadConsultaCadastro42".
        EXPECT_NE(ns.find(esperado + "\""), std::string::npos) << uf << " " << nome << " " << ns;
      }
    }
  }
}

TEST(Templates, FilledMessagesPassTheOfficialSchemas) {
  const std::string pl009 = SCHEMA_FOLDER;
  const std::string pl008 = std::string(SHARED_SCHEMAS) + "/PL_008i2";
  const std::string chave = "35240331572604000136550010000001231000048154";
  const std::string nfe = nfeAssinada();
  // "<DigestValue>" is 13 characters long, so the offset lands on the value. 28 characters is the
  // Base64 length of a 20-byte digest: seven groups of four.
  const std::string digest = nfe.substr(nfe.find("<DigestValue>") + 13, 28);
  // The protocol for envioxml_dest.xml, with the digest taken from the NF-e it is joined to.
  const std::string prot = "<infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
                           "</chNFe><dhRecbto>2024-03-15T10:31:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
                           "<digVal>" + digest + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
                           "</xMotivo></infProt>";
  // Each row pairs a filled template with the schema of its manual version. The registry query is
  // checked against version 2.00 under both manuals.
  const struct {
    TVersaoManual versao;
    const char* nome;
    std::string esquema;
  } cases[] = {
      {vm60, "pedido_status.xml", pl009 + "/consStatServ_v4.00.xsd"},
      {vm60, "pedido_consultanf.xml", pl009 + "/consSitNFe_v4.00.xsd"},
      {vm60, "pedido_consultarecibo.xml", pl009 + "/consReciNFe_v4.00.xsd"},
      {vm60, "pedido_consultacadastro.xml", pl009 + "/consCad_v2.00.xsd"},
      {vm60, "pedido_enviarnota.xml", pl009 + "/enviNFe_v4.00.xsd"},
      {vm60, "envioxml_dest.xml", pl009 + "/procNFe_v4.00.xsd"},
      {vm50a, "pedido_status.xml", pl008 + "/consStatServ_v3.10.xsd"},
      {vm50a, "pedido_consultanf.xml", pl008 + "/consSitNFe_v3.10.xsd"},
      {vm50a, "pedido_consultarecibo.xml", pl008 + "/consReciNFe_v3.10.xsd"},
      {vm50a, "pedido_consultacadastro.xml", pl008 + "/consCad_v2.00.xsd"},
  };
  for (const auto& c : cases) {
    // A missing schema counts as a failure and not as a skipped case, and the loop goes on so the
    // other rows still report.
    if (!std::filesystem::exists(c.esquema)) {
      ADD_FAILURE() << "schema missing: " << c.esquema;
      continue;
    }
    const std::string modelo = TqelNFeTemplates::GetTemplate(c.versao, "SP", c.nome);
    const std::string nome = c.nome;
    std::string xml;
    // Values fill the placeholders in order, and each template takes its own number of them. A new
    // row above needs a line here as well; otherwise xml stays empty and an empty document is what
    // gets checked.
    if (nome == "pedido_status.xml") xml = FormatFmt(modelo, {"2", "35"});
    if (nome == "pedido_consultanf.xml") xml = FormatFmt(modelo, {"2", chave});
    if (nome == "pedido_consultarecibo.xml") xml = FormatFmt(modelo, {"2", "351000000012345"});
    if (nome == "pedido_consultacadastro.xml") xml = FormatFmt(modelo, {"SP", "<CNPJ>31572604000136</CNPJ>"});
    // The third placeholder is filled with nothing, so a batch of one NF-e has no text after it.
    if (nome == "pedido_enviarnota.xml") xml = FormatFmt(modelo, {"1", nfe, ""});
    if (nome == "envioxml_dest.xml") xml = FormatFmt(modelo, {nfe, prot});
    EXPECT_EQ(test::errosEsquema(xml, c.esquema), "") << nome << " " << c.esquema;
  }
}

}  // namespace
}  // namespace lumenar::nfe
