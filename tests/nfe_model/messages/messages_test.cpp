/*
 * Builds the tax authority's answers as plain text for the message tests and checks documents
 * against a schema. protocolo() makes a single protNFe, which the batch answer and the query
 * answer embed, so the three keep the same field layout. Values are inserted without XML escaping,
 * so callers must pass text free of markup characters. The signed NF-e is made on first use and
 * shared from then on.
 */
#include "tests/nfe_model/messages/messages_test.h"

#include "platform/fiscal/fiscal_error.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe::test {

namespace {
// Begins with a space so that it can be appended straight after a tag name or an attribute.
constexpr const char* kXmlns = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
}

const std::string& nfeAssinada() {
  // A function-local static is initialised once, even with several threads, so the file is read
  // and signed a single time and the returned reference stays valid for the run.
  static const std::string nfe = assinarNFe(readFile(std::string(NFE_TEST_DATA) + "/infnfe_pl009.xml"));
  return nfe;
}

std::string protocolo(const std::string& chave, const std::string& cStat, const std::string& nProt,
                      const std::string& digVal) {
  // The Id is derived from nProt, so entries of one answer need distinct numbers. The reason text
  // is the same for any cStat; tests must look at the code.
  return "<protNFe versao=\"4.00\"" + std::string(kXmlns) + "><infProt Id=\"ID" + nProt +
         "\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2024-03-15T10:31:00-03:00</dhRecbto><nProt>" + nProt + "</nProt><digVal>" + digVal +
         "</digVal><cStat>" + cStat + "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

std::string respostaRecibo(const std::vector<Prot>& protocolos) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsReciNFe versao=\"4.00\"" + std::string(kXmlns) +
                    "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000000012345</nRec>"
                    "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
                    "<dhRecbto>2024-03-15T10:31:00-03:00</dhRecbto>";
  // An empty list gives a valid frame with no protocol in it.
  for (const Prot& p : protocolos) out += protocolo(p.chave, p.cStat, p.nProt, p.digVal);
  return out + "</retConsReciNFe>";
}

std::string respostaConsulta(const Prot& p) {
  return "<retConsSitNFe versao=\"4.00\"" + std::string(kXmlns) +
         "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" + p.cStat +
         "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><dhRecbto>2024-03-15T10:40:00-03:00"
         "</dhRecbto><chNFe>" + p.chave + "</chNFe>" + protocolo(p.chave, p.cStat, p.nProt, p.digVal) +
         "</retConsSitNFe>";
}

std::string errosEsquema(const std::string& xml, const std::string& xsd) {
  fiscal::TqelVelqUtils utils;
  try {
    utils.ValidateSchemaFile(xml, "http://www.portalfiscal.inf.br/nfe", xsd);
  } catch (const fiscal::FiscalError& e) {
    // The messages collected by the validator are preferred. If there are none, as when the
    // failure was not a schema mismatch, the exception's text is returned so that the failure is
    // not mistaken for a valid document.
    return utils.ValidationErrors().empty() ? e.what() : utils.ValidationErrors();
  }
  return {};
}

}  // namespace lumenar::nfe::test
