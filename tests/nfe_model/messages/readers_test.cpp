// The readers the NF-e services take cStat, nProt, keys and NF-e out of
// answers and batches with.
#include <gtest/gtest.h>

#include <string>

#include "nfe_model/exceptions.h"
#include "nfe_model/xml_readers.h"
#include "tests/nfe_model/messages/messages_test.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

using test::failure;

using test::kChave1;
using test::kChave2;

// Writes Id before versao. ExtrairChaveNFe depends on that order, as the check with the attributes
// swapped shows.
std::string infNFe(const std::string& chave) {
  return "<infNFe Id=\"NFe" + chave + "\" versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe>";
}

// A single NFe with its own namespace declaration, unlike those in lote(), which inherit it from
// enviNFe.
std::string nfe(const std::string& chave) { return "<NFe xmlns=\"" + std::string(kNFeNamespace) + "\">" + infNFe(chave) + "</NFe>"; }

std::string lote(int quantas) {
  std::string out = "<enviNFe xmlns=\"" + std::string(kNFeNamespace) + "\" versao=\"4.00\"><idLote>1</idLote>";
  // Even positions get kChave1 and odd ones kChave2, so the key in a result tells which index was
  // cut out.
  for (int i = 0; i < quantas; ++i) out += "<NFe>" + infNFe(i % 2 ? kChave2 : kChave1) + "</NFe>";
  return out + "</enviNFe>";
}

// Reads single values, keys and counts from an answer and from batches, mostly checking that
// something absent gives an empty text or zero instead of an exception.
TEST(Readers, ReadAnswersAndBatches) {
  const std::string recibo = test::respostaRecibo({{kChave1, "100", "135240000000001", "dig1"},
                                                   {kChave2, "539", "135240000000002", "dig2"}});
  EXPECT_EQ(GetValorTag("cStat", recibo), "104");  // the batch's, before the protocols'
  EXPECT_EQ(GetValorTag("nProt", recibo), "135240000000001");
  EXPECT_EQ(GetValorTagFilha("protNFe", "cStat", recibo), "");  // protNFe carries versao
  // The direct child of the named tag is returned, not the 101 nested deeper in infCanc. A
  // namespace declaration on the parent is accepted, in contrast to the versao attribute above.
  EXPECT_EQ(GetValorTagFilha("retCancNFe", "cStat", "<retCancNFe xmlns=\"" + std::string(kNFeNamespace) +
                                                        "\"><cStat>128</cStat><infCanc><cStat>101</cStat></infCanc></retCancNFe>"),
            "128");
  EXPECT_EQ(GetValorTag("infProt", recibo), "");  // written with an Id attribute
  EXPECT_EQ(GetNRec(recibo), "351000000012345");
  EXPECT_EQ(GetValorTag("xMotivo", "<a><xMotivo></xMotivo></a>"), "");
  EXPECT_EQ(ExtrairChaveNFe(lote(2)), kChave1);
  // The same key as above, but with versao written first, is not found.
  EXPECT_EQ(ExtrairChaveNFe("<infNFe versao=\"4.00\" Id=\"NFe" + kChave1 + "\">"), "");
  // The flag decides whether the "NFe" prefix of the Id is kept.
  EXPECT_EQ(GetIdNFe(lote(1), true), "NFe" + kChave1);
  EXPECT_EQ(GetIdNFe(lote(1), false), kChave1);
  EXPECT_EQ(GetIdNFe("<infNFe Id=\"NFe" + kChave1 + "\"/>", false), "");  // outside the NF-e namespace
  EXPECT_EQ(ContarNFe(lote(3)), 3);
  // The answer contains tags such as protNFe and chNFe, which must not be counted as NF-e.
  EXPECT_EQ(ContarNFe(recibo), 0);
  EXPECT_EQ(ContarNFeXml(lote(3)), 3);
  EXPECT_EQ(ContarNFeXPath(recibo), 0);
  // Text that is not XML counts as zero and does not throw.
  EXPECT_EQ(ContarNFeXml("não é xml"), 0);
  // Indexes start at 0, so 1 is past the end of a batch of one and gives an empty text.
  EXPECT_EQ(ExtrairXmlNFePorIndice(1, lote(1), false), "");
  // The infNFe is returned exactly as it stands in the batch, with no namespace added.
  EXPECT_EQ(ExtrairXmlNFePorIndice(1, lote(2), false), infNFe(kChave2));
  EXPECT_EQ(ExtrairXmlNFePorIndice(0, lote(1), true), "");  // no protocol follows
  TqelNFeXmlUtils utils;
  EXPECT_EQ(utils.ExtrairXmlNFePorIndice(0, lote(2), false), infNFe(kChave1));
}

TEST(Readers, CutNFeWithAndWithoutProtocol) {
  const std::string ns = " xmlns=\"" + std::string(kNFeNamespace) + "\"";
  // The replace removes the declaration right after "<NFe" (4 characters), so the NFe inherits its
  // namespace from nfeProc as in a distributed document.
  const std::string proc = "<lista><nfeProc" + ns + " versao=\"4.00\">" + nfe(kChave1).replace(4, ns.size(), "") +
                           "<protNFe versao=\"4.00\"><infProt><chNFe>" + kChave1 +
                           "</chNFe></infProt></protNFe></nfeProc></lista>";
  // With the flag set, the whole nfeProc is cut out of the surrounding list, from its opening tag
  // to the one closing after the protocol.
  EXPECT_EQ(GetXmlNFePorIndice(0, proc, true).rfind("<nfeProc" + ns, 0), 0u);
  EXPECT_NE(GetXmlNFePorIndice(0, proc, true).find("</protNFe></nfeProc>"), std::string::npos);
  // Without the flag only infNFe is returned, and this reader writes the inherited namespace on
  // it, unlike ExtrairXmlNFePorIndice.
  EXPECT_EQ(GetXmlNFePorIndice(0, proc, false),
            "<infNFe" + ns + " Id=\"NFe" + kChave1 + "\" versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe>");
  EXPECT_EQ(GetXmlNFePorIndice(1, proc, true), "");
  // An NF-e exists at index 0 but has no protocol, so asking for one gives an empty text.
  EXPECT_EQ(GetXmlNFePorIndice(0, lote(1), true), "");
}

TEST(Readers, AttributesAndSignatures) {
  EXPECT_EQ(GetAtributoXml(lote(1), "infNFe", "versao"), "4.00");
  // A missing attribute on an existing tag is an empty value; malformed XML or a tag that is not
  // there throws.
  EXPECT_EQ(GetAtributoXml(lote(1), "infNFe", "nada"), "");
  EXPECT_EQ(failure<EqelNFeException>([] { GetAtributoXml("<a", "infNFe", "Id"); }),
            "Problema ao localizar o atributo : Id  na tag: infNFe do Xml");
  // The tag name holds quotes and XPath syntax. It must be treated as a name that matches nothing,
  // and be repeated unchanged in the message.
  EXPECT_EQ(failure<EqelNFeException>([] { GetAtributoXml("<a/>", "a'] | //*[@x='", "Id"); }),
            "Problema ao localizar o atributo : Id  na tag: a'] | //*[@x=' do Xml");
  EXPECT_EQ(GetIdNota(lote(2)), "NFe" + kChave1);
  // A document without an Id and text that is no XML at all end in the same message.
  for (const char* semId : {"<a><b/></a>", "não é xml"}) {
    EXPECT_EQ(failure<EqelNFeException>([&] { GetIdNota(semId); }), "Campo Id não encontrado para nota fiscal");
  }
  // The text is cut off after SignedInfo and still counts as signed, so this does not require
  // well-formed XML. The Signature tag must declare the signature namespace, which the next case
  // lacks.
  EXPECT_TRUE(PossuiAssinatura("<NFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/>"));
  EXPECT_FALSE(PossuiAssinatura("<NFe><Signature><SignedInfo/>"));
  EXPECT_FALSE(PossuiAssinatura("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"x\">"));
  // Compares the digest in the signed NF-e with the digVal in the protocol, which ties an
  // authorisation to the exact document. One differing character is enough to fail.
  EXPECT_TRUE(DigestValueConfere("<DigestValue>abc=</DigestValue>", "<digVal>abc=</digVal>"));
  EXPECT_FALSE(DigestValueConfere("<DigestValue>abc=</DigestValue>", "<digVal>abd=</digVal>"));
  EXPECT_FALSE(DigestValueConfere("<NFe/>", "<infProt/>"));  // nothing signed is nothing authorised
}

}  // namespace
}  // namespace lumenar::nfe
