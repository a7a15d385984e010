// The recipient XML of a cancellation and of a recipient's manifest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "nfe_model/cancel_recipient.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/format.h"
#include "nfe_model/message_templates.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "tests/nfe_model/messages/messages_test.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/support/test_pki.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;
using enum TVersaoManual;
using test::failure;

using test::kNS;
using test::kChave1;

// Signs the element named elemento whose Id is id, with the certificate file of the test PKI. The
// id must be the same text that stands in the XML, since it is how the signature refers to the
// element.
std::string assinar(const std::string& xml, const std::string& elemento, const std::string& id) {
  fiscal::TqelVelqX assinador;
  assinador.Signature.CertificateFile = fiscal::testing::testPki().a1Pfx.string();
  assinador.Signature.CertificatePassword = fiscal::testing::kA1Password;
  assinador.Signature.ElementName = elemento;
  return assinador.SignXml(xml, id);
}

// A signed event of this type built from the shipped templates.
std::string eventoAssinado(const std::string& tpEvento) {
  // The Id is the prefix, the event type, the access key and a two-digit sequence: 2 + 6 + 44 + 2
  // = 54 characters. The sequence "01" goes with the "1" passed to the template as a separate
  // field.
  const std::string id = "ID" + tpEvento + kChave1 + "01";
  // Type 110111 takes the cancellation template and any other type the manifest one. Their
  // arguments differ: the first receives a whole CNPJ element, the second just the digits, and
  // their ninth and tenth values are protocol and reason against description and an empty text.
  const bool cancelamento = tpEvento == "110111";
  const std::string inf =
      cancelamento
          ? FormatFmt(TqelNFeTemplates::GetTemplate(vm60, "SP", "evento_cancelar.xml"),
                      {id, "35", "2", "<CNPJ>31572604000136</CNPJ>", kChave1, "2024-03-16T09:00:00-03:00", tpEvento,
                       "1", "135240000000001", "Pedido cancelado pelo cliente"})
          : FormatFmt(TqelNFeTemplates::GetTemplate(vm60, "SP", "evento_manifestacaodestinatariocnpj.xml"),
                      {id, "91", "2", "31572604000136", kChave1, "2024-03-16T09:00:00-03:00", tpEvento, "1",
                       "Ciencia da Operacao", ""});
  // Signing comes last, once the event is wrapped in its envelope, because a change to the signed
  // element afterwards would invalidate the digest.
  return assinar(FormatFmt(TqelNFeTemplates::GetTemplate(vm60, "SP", "assinarevento.xml"), {inf, ""}), "infEvento",
                 id);
}

// Builds an answer with two cStat values: 128 for the batch, then the given one for the event.
// Code under test has to judge by the inner one. The reason text says "registered" whatever the
// code, so a refusal can only come from the number.
std::string respostaEvento(const std::string& cStat, const std::string& tpEvento) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retEnvEvento versao=\"1.00\" xmlns=\"" + std::string(kNS) +
         "\"><idLote>1</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao>"
         "<cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo><retEvento versao=\"1.00\"><infEvento>"
         "<tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>" + cStat +
         "</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" + kChave1 + "</chNFe><tpEvento>" +
         tpEvento + "</tpEvento><xEvento>Registrado</xEvento><nSeqEvento>1</nSeqEvento>"
         "<dhRegEvento>2024-03-16T09:00:05-03:00</dhRegEvento><nProt>135240000000099</nProt></infEvento>"
         "</retEvento></retEnvEvento>";
}

// Starts each test on an empty data root, where C:\Nfe in a call becomes c/Nfe below root_.
class Cancel : public ::testing::Test {
 protected:
  void SetUp() override { root_ = test::useFreshDataRoot(); }
  fs::path root_;
};

// Joins a signed request and its answer into one document, first from a lone event and then from a
// batch, and then goes through the inputs that must be refused.
TEST_F(Cancel, ACancellationEventBecomesProcEventoNFe) {
  const std::string xml = GerarXmlCancelamentoDestinatario(kChave1, eventoAssinado("110111"),
                                                           respostaEvento("135", "110111"), vm60, "canc.xml",
                                                           "C:\\Nfe\\XmlDestinatario", "SP", "", "");
  // An empty error text means that the document is valid. The template folder and the log folder
  // are left empty here, so no file of the test's own is needed.
  EXPECT_EQ(test::errosEsquema(xml, std::string(SCHEMA_FOLDER) + "/procEventoCancNFe_v1.00.xsd"), "");
  // Besides being returned, the XML is saved under the given name and folder; the folder did not
  // exist before the call. The two must agree byte for byte.
  std::ifstream salvo(root_ / "c/Nfe/XmlDestinatario/canc.xml");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(salvo), {}), xml);

  // Within a batch request the evento is the request.
  const std::string lote = "<envEvento versao=\"1.00\" xmlns=\"" + std::string(kNS) + "\"><idLote>1</idLote>" +
                           eventoAssinado("110111").substr(eventoAssinado("110111").find("<evento")) + "</envEvento>";
  // Code 155 is accepted as well as 135. The batch was built from the text starting at the evento
  // tag, since an XML declaration may not stand inside another document. With no file name and
  // folder given, the result is just returned.
  EXPECT_EQ(test::errosEsquema(GerarXmlCancelamentoDestinatario(kChave1, lote, respostaEvento("155", "110111"), vm60, "", "", "SP",
                                                   "", ""),
                  std::string(SCHEMA_FOLDER) + "/procEventoCancNFe_v1.00.xsd"),
            "");
  // The event answer is well formed and belongs to the right key, so the code 573 alone causes the
  // refusal.
  EXPECT_EQ(failure<EqelNFeNotaCanceladaDestinatario>([&] {
              GerarXmlCancelamentoDestinatario(kChave1, eventoAssinado("110111"), respostaEvento("573", "110111"),
                                               vm60, "", "", "SP", "", "");
            }),
            "Não se trata de cancelamento de NF-e homologado.");
  // The key has the proper 44 characters but is not the one in the request, which shows that the
  // comparison is by value and not by length.
  EXPECT_EQ(failure<EqelNFeNotaCanceladaDestinatario>([&] {
              GerarXmlCancelamentoDestinatario(std::string(43, '3') + "1", eventoAssinado("110111"),
                                               respostaEvento("135", "110111"), vm60, "", "", "SP", "", "");
            }),
            "ID informado não confere com a chave do log de pedido de cancelamento.");
  // An answer without a usable event result raises another exception type than a refused one, so
  // callers can tell the two apart.
  EXPECT_EQ(failure<EqelEventoRetException>([&] {
              GerarXmlCancelamentoDestinatario(kChave1, eventoAssinado("110111"), "<retEvento/>", vm60, "", "", "SP",
                                               "", "");
            }),
            "Não foi possível encontrar a tag RetEvento do XML.");
  // The answer is unusable here and in the next check too, yet the message is about the request:
  // the request is examined first.
  EXPECT_EQ(failure<EqelNFeNotaCanceladaDestinatario>(
                [&] { GerarXmlCancelamentoDestinatario(kChave1, "", "<a/>", vm60, "", "", "SP", "", ""); }),
            "O log de pedido de cancelamento não pode ser vazio.");
  EXPECT_EQ(failure<EqelNFeNotaCanceladaDestinatario>(
                [&] { GerarXmlCancelamentoDestinatario(kChave1, "<a>", "<a/>", vm60, "", "", "SP", "", ""); }),
            "O log de pedido de cancelamento deve ser um Xml válido.");
}

// Covers the older layout, where request and answer are cancNFe and retCancNFe instead of events,
// and where the template comes from a folder that the caller names.
TEST_F(Cancel, AnOldCancellationBecomesProcCancNFe) {
  // The call below receives the folder up to vm50, and the state code "SP" is appended to it to
  // find the template.
  fs::create_directories(root_ / "c/Nfe/Templates/vm50/SP");
  // The two %s take the request and the answer in that order. An XML declaration left on either
  // would end up inside procCancNFe and make the document malformed.
  std::ofstream(root_ / "c/Nfe/Templates/vm50/SP/cancxml_dest.xml")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procCancNFe versao=\"2.00\" xmlns=\"" << kNS
      << "\">%s%s</procCancNFe>\r\n";
  // The Id is "ID" plus the key, without event type or sequence, and the signature covers infCanc.
  const std::string pedido = assinar("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cancNFe versao=\"2.00\" xmlns=\"" +
                                         std::string(kNS) + "\"><infCanc Id=\"ID" + kChave1 +
                                         "\"><tpAmb>2</tpAmb><xServ>CANCELAR</xServ><chNFe>" + kChave1 +
                                         "</chNFe><nProt>135240000000001</nProt><xJust>Pedido cancelado pelo "
                                         "cliente</xJust></infCanc></cancNFe>",
                                     "infCanc", "ID" + kChave1);
  // Only the code varies, so the accepted and the refused answer are otherwise the same document.
  const auto resposta = [&](const std::string& cStat) {
    return "<retCancNFe versao=\"2.00\" xmlns=\"" + std::string(kNS) +
           "\"><infCanc><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_006s</verAplic><cStat>" + cStat +
           "</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>" + kChave1 +
           "</chNFe><dhRecbto>2010-03-16T09:00:05</dhRecbto><nProt>135100000000099</nProt></infCanc></retCancNFe>";
  };
  fs::create_directories(root_ / "c/Nfe/Log");
  // Saved so that the first call can name the request as a file within the log folder; the later
  // calls pass its content and leave that folder empty.
  std::ofstream(root_ / "c/Nfe/Log/canc-ped.xml") << pedido;
  const std::string xml = GerarXmlCancelamentoDestinatario(kChave1, "canc-ped.xml", resposta("101"), vm50, "", "",
                                                           "SP", "C:\\Nfe\\Templates\\vm50\\", "C:\\Nfe\\Log");
  EXPECT_EQ(test::errosEsquema(xml, std::string(SHARED_SCHEMAS) + "/PL_006s/procCancNFe_v2.00.xsd"), "");
  // Code 135 confirms a cancellation event but not an old-style cancellation, for which 101 is the
  // accepted one above.
  EXPECT_EQ(failure<EqelNFeNotaCanceladaDestinatario>([&] {
              GerarXmlCancelamentoDestinatario(kChave1, pedido, resposta("135"), vm50, "", "", "SP",
                                               "C:\\Nfe\\Templates\\vm50\\", "");
            }),
            "Não se trata de cancelamento de NF-e homologado.");
  // The template exists for SP alone. The error shows the path in the settings' own form, with
  // drive and backslashes, rather than the place under the data root.
  EXPECT_EQ(failure<EqelTemplateNotFoundException>([&] {
              GerarXmlCancelamentoDestinatario(kChave1, pedido, resposta("101"), vm50, "", "", "RJ",
                                               "C:\\Nfe\\Templates\\vm50\\", "");
            }),
            "Arquivo de template não encontrado: C:\\Nfe\\Templates\\vm50\\RJ\\cancxml_dest.xml");
  // Both the declaration and the line breaks are removed, including those between elements.
  EXPECT_EQ(LimparCabecalhoXml("<?xml version=\"1.0\"?>\r\n<a>\r\n</a>"), "<a></a>");
}

// Follows the setters in the order they depend on each other: type, request, answer, then template
// and id, and GerarXml last.
TEST_F(Cancel, AManifestMustBeOfItsType) {
  TqelNFeEventoXmlManifestacaoDestinatario manifesto;
  // The type has to be set before the request, because SetLogPedido checks the request against it:
  // a 210210 event is refused while the type is 210200.
  manifesto.SetTipoEvento("210200");
  EXPECT_EQ(failure<EqelNFeEnviarManifestacaoDestinatario>([&] { manifesto.SetLogPedido(eventoAssinado("210210")); }),
            "O conteúdo do Log de pedido de Manifestação é inválido.");
  manifesto.SetTipoEvento("210210");
  manifesto.SetLogPedido(eventoAssinado("210210"));
  EXPECT_EQ(failure<EqelNFeEnviarManifestacaoDestinatario>([&] { manifesto.SetLogRetorno("<retEnvEvento/>"); }),
            "O conteúdo do Log de Retorno de Manifestação é inválido.");
  manifesto.SetLogRetorno(respostaEvento("135", "210210"));
  manifesto.SetTemplate(TqelNFeTemplates::GetTemplate(vm60, "AN", "manxmlevento_dest.xml"));
  // Here the id is given without the "ID" prefix that the signed event carries: type, key and
  // sequence.
  manifesto.SetId("210210" + kChave1 + "01");
  EXPECT_EQ(test::errosEsquema(manifesto.GerarXml(), std::string(SCHEMA_FOLDER) + "/procEventoNFe_v1.00.xsd"), "");
  // The setter accepts this answer since its form is right; the code 573 is judged later, in
  // GerarXml. An empty retEnvEvento, in contrast, was already refused by the setter.
  manifesto.SetLogRetorno(respostaEvento("573", "210210"));
  EXPECT_EQ(failure<EqelNFeEnviarManifestacaoDestinatario>([&] { manifesto.GerarXml(); }),
            "Não se trata de um manifesto de destinatário.");
}

}  // namespace
}  // namespace lumenar::nfe
