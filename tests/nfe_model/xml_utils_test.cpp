/*
 * Checks the XML text helpers: escaping that leaves existing entities alone, and XPath lookup in a
 * namespaced NF-e that returns markup or plain text depending on the index.
 */
#include "nfe_model/xml_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "nfe_model/velq_utils.h"

namespace lumenar::nfe {
namespace {

// Escaping twice must equal escaping once. An ampersand that already starts one of the five
// predefined entities stays, whereas &copy; is not one of them and so its ampersand becomes &amp;.
TEST(EscaparXml, EscapesTheFiveCharactersOnce) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"Casa & Cia", "Casa &amp; Cia"},
      {"Casa &amp; Cia", "Casa &amp; Cia"},
      {"<Ltda>", "&lt;Ltda&gt;"},
      {"&lt;Ltda&gt;", "&lt;Ltda&gt;"},
      {"Bar \"Zé\" d'Ajuda", "Bar &quot;Zé&quot; d&apos;Ajuda"},
      {"&quot;&apos;", "&quot;&apos;"},
      {"&amp;amp;", "&amp;amp;"},
      {"R$ 10 &copy;", "R$ 10 &amp;copy;"},
      {"sem nada", "sem nada"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscaparXml(c.text), c.escaped) << c.text;
}

TEST(XPathValue, NamesNFeElementsWithTheZdqPrefix) {
  const std::string proc =
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
      "<infNFe Id=\"NFe35240311222333000181550010000001231123456788\" versao=\"4.00\"><ide><cUF>35</cUF>"
      "<nNF>123</nNF></ide></infNFe></NFe><protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt>"
      "</protNFe></nfeProc>";
  std::string value;
  // Index 0 yields the node's markup. The namespace is declared on nfeProc, so the result has to
  // repeat it on infNFe to stand alone.
  ASSERT_TRUE(utils::XPathValue(proc, ".//zdq:infNFe", 0, utils::kZdqNamespace, value));
  EXPECT_EQ(
      value,
      "<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" Id=\"NFe35240311222333000181550010000001231123456788\" "
      "versao=\"4.00\"><ide><cUF>35</cUF><nNF>123</nNF></ide></infNFe>");
  // Index -1 yields the joined text instead: cUF 35 and nNF 123 give 35123.
  ASSERT_TRUE(utils::XPathValue(proc, ".//zdq:infNFe", -1, utils::kZdqNamespace, value));
  EXPECT_EQ(value, "35123");
  for (int index : {0, -1}) {
    ASSERT_TRUE(utils::XPathValue(proc, ".//zdq:infNFe/@Id", index, utils::kZdqNamespace, value));
    EXPECT_EQ(value, "NFe35240311222333000181550010000001231123456788");
  }
  // An unprefixed XPath name means no namespace and matches nothing here. The value still held the
  // Id, so the empty result shows that a miss clears it.
  EXPECT_FALSE(utils::XPathValue(proc, ".//infNFe", 0, utils::kZdqNamespace, value));
  EXPECT_EQ(value, "");
}

}  // namespace
}  // namespace lumenar::nfe
