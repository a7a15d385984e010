// The reasons the XML reader gives for a text it refuses are the user's
// Portuguese, with the line and column, whatever libxml2 said in English;
// the text of a file names the file.
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace lumenar::xml {
namespace {

// Turns the outcome of XmlDocument::parse into one string that the tests compare: the message of
// the XmlError when the text is refused, or the word "aceito" when parse returns. With that, one
// table can hold accepted and refused texts side by side. The short texts are written out, while
// nested and elements build the long ones to an exact depth or count, so that a limit can be tried
// at its value and one past it. The tests share no state, and an exception other than XmlError is
// not caught here, so it fails the test that met it.
std::string refusal(const std::string& text, std::string_view file = {}) {
  try {
    // The document itself is dropped; what counts is whether the call throws.
    XmlDocument::parse(text, file);
  } catch (const XmlError& e) {
    return e.what();
  }
  return "aceito";
}

// Three characters open a level, so the column of a refusal can be worked out: the 257th <a> fills
// columns 769 to 771, and nested(300) is refused at column 772, just past it.
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

TEST(ParserMessages, EachRefusalIsSaidInPortugueseWithItsPlace) {
  // Each entity repeats the one before it ten times: a is 2 characters, b 20, c 200, d 2,000, e
  // 20,000 and f 200,000. A few hundred bytes would grow to millions if the entities were
  // expanded.
  const std::string laughs =
      "<!DOCTYPE a [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
      "<a>&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;</a>";
  // The field said holds the start of the message, not the whole of it, so a case may leave out
  // what follows the place.
  const struct {
    std::string text;
    const char* said;
  } cases[] = {
      {"", "XML inválido: o texto está vazio ou não começa por uma tag"},
      {"nota fiscal", "XML inválido: o texto está vazio ou não começa por uma tag (linha 1, coluna 1)"},
      {"<a>\n<b></c></a>", "XML inválido: a tag <b> (aberta na linha 2) é fechada por </c> (linha 2, coluna 8)"},
      {"<a>", "XML inválido: o texto termina antes de fechar a tag <a> (linha 1, coluna 4)"},
      {"<a/><b/>", "XML inválido: há texto depois do fim do documento (linha 1, coluna 5)"},
      {"<a b='1' b='2'/>", "XML inválido: o atributo b aparece duas vezes na mesma tag (linha 1, coluna 15)"},
      {"<a>&x;</a>", "XML inválido: a entidade &x; não está definida (linha 1, coluna 7)"},
      {"<a>\xff</a>", "XML inválido: há um caractere que o XML não aceita (o texto não está em UTF-8 ou traz um "
                      "caractere de controle) (linha 1, coluna 4)"},
      {"<a b='<'/>", "XML inválido: o valor de um atributo traz o caractere \"<\" (linha 1, coluna 7)"},
      // A DOCTYPE is refused before the parser builds anything: its entities
      // can neither loop nor multiply a text.
      {"<!DOCTYPE a [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><a>&a;</a>",
       "XML inválido: declarações DOCTYPE não são aceitas (linha 1)"},
      {laughs, "XML inválido: declarações DOCTYPE não são aceitas (linha 1)"},
      {"<?xml version=\"1.0\"?>\n<!-- nota -->\n<!DOCTYPE a><a/>",
       "XML inválido: declarações DOCTYPE não são aceitas (linha 3)"},
      // Whatever blank follows the keyword.
      {"<!DOCTYPE\na [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><a>&a;</a>",
       "XML inválido: declarações DOCTYPE não são aceitas (linha 1)"},
      {"<!DOCTYPE\ta [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><a>&a;</a>",
       "XML inválido: declarações DOCTYPE não são aceitas (linha 1)"},
      {"<!DOCTYPE\r\na [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><a>&a;</a>",
       "XML inválido: declarações DOCTYPE não são aceitas (linha 1)"},
      {nested(300), "XML inválido: há tags demais umas dentro das outras (mais de 256 níveis) (linha 1, coluna 772)"},
  };
  for (const auto& c : cases) {
    const std::string said = refusal(c.text);
    // starts_with lets a message go on after the expected words. It also makes the case of the
    // empty text weaker than it looks: its words are the beginning of the next case's message,
    // which adds a line and a column.
    EXPECT_TRUE(said.starts_with(c.said)) << said;
  }
  // The other side of nested(300): 200 levels are under the 256 that the message names.
  EXPECT_EQ(refusal(nested(200)), "aceito");
  // A plain search for the keyword would refuse this text, so the check has to step over CDATA
  // sections and comments.
  EXPECT_EQ(refusal("<a><![CDATA[<!DOCTYPE a>]]><!-- <!DOCTYPE a> --></a>"), "aceito") << "text, not a declaration";
}

// A text of n elements inside a root, each with `attributes` attributes;
// separated by `between` (a text node when not empty).
std::string elements(std::size_t n, std::size_t attributes = 0, const std::string& between = {}) {
  // The names a0, a1 and so on must differ, because a repeated attribute is refused for a reason
  // of its own. The values stay empty so that the count grows and the texts do not.
  std::string attrs;
  for (std::size_t i = 0; i < attributes; ++i) attrs += " a" + std::to_string(i) + "=''";
  std::string text = "<r>";
  for (std::size_t i = 0; i < n; ++i) text += between + "<e" + attrs + "/>";
  return text + "</r>";
}

// Texts beyond what a fiscal document can hold are refused before the parser
// builds anything, each limit at its value accepted and one past refused;
// the largest NF-e the layout allows still reads.
TEST(ParserMessages, ADocumentBeyondTheLayoutsLimitsIsRefused) {
  // Two hundred "=" inside one value: counted as attributes they would pass the limit of 100 for
  // an element.
  std::string quoted = "<a b='";
  for (int i = 0; i < 200; ++i) quoted += "c=";
  quoted += "'/>";
  // Some refused texts are also malformed: substr(3) cuts the opening <r> but leaves its </r>, and
  // the text of 10001 attributes has a second root. The limit is still the reason expected, which
  // holds only while limits are checked ahead of the parser. In the text of 4 MB and a byte, the
  // line break after <a> is the extra byte.
  const struct {
    const char* name;
    std::string text;
    const char* said;
  } cases[] = {
      {"100 attributes on an element", elements(1, 100), "aceito"},
      {"101 attributes on an element", elements(1, 101),
       "XML inválido: um elemento tem mais de 100 atributos (linha 1)"},
      {"101 on the second line", "<a>\n" + elements(1, 101).substr(3),
       "XML inválido: um elemento tem mais de 100 atributos (linha 2)"},
      {"10000 attributes in all", elements(100, 100), "aceito"},
      {"10001 attributes in all", elements(100, 100) + "<f a=''/>",
       "XML inválido: o documento tem mais de 10000 atributos (linha 1)"},
      {"1 million attributes in all", elements(10'000, 100),
       "XML inválido: o documento tem mais de 10000 atributos (linha 1)"},
      // The root is a node: 149,999 elements in it make 150,000.
      {"150000 nodes", elements(149'999), "aceito"},
      {"150001 nodes", elements(150'000),
       "XML inválido: o documento tem mais de 150000 nós (elementos, textos e comentários) (linha 1)"},
      {"texts between elements are nodes", elements(75'000, 0, "x"),
       "XML inválido: o documento tem mais de 150000 nós (elementos, textos e comentários) (linha 1)"},
      {"blanks between elements are nodes", elements(75'000, 0, "\n"),
       "XML inválido: o documento tem mais de 150000 nós (elementos, textos e comentários) (linha 75001)"},
      {"comments are nodes", "<r>" + [] {
         // The comments are empty so that their number alone decides: 150,000 of them and the root
         // make 150,001 nodes.
         std::string c;
         for (int i = 0; i < 150'000; ++i) c += "<!---->";
         return c;
       }() + "</r>",
       "XML inválido: o documento tem mais de 150000 nós (elementos, textos e comentários) (linha 1)"},
      {"a text of 4 MB", "<a>" + std::string(4u << 20, 'x') + "</a>", "aceito"},
      {"a text of 4 MB and a byte", "<a>\n" + std::string(4u << 20, 'x') + "</a>",
       "XML inválido: o documento tem um texto de mais de 4 MB (linha 1)"},
      {"a value of 4 MB", "<a b='" + std::string(4u << 20, 'x') + "'/>", "aceito"},
      {"a value of 4 MB and a byte", "<a b='" + std::string((4u << 20) + 1, 'x') + "'/>",
       "XML inválido: o documento tem um texto de mais de 4 MB (linha 1)"},
      {"a comment of 4 MB and a byte", "<a><!--" + std::string((4u << 20) + 1, 'x') + "--></a>",
       "XML inválido: o documento tem um texto de mais de 4 MB (linha 1)"},
      {"18 MB", "<infCpl>" + std::string(17u << 20, 'x') + "</infCpl>",
       "XML inválido: o documento tem 18 MB, mais que os 16 MB que um documento fiscal pode ter"},
      {"\"=\" inside a value is no attribute", quoted, "aceito"},
  };
  // Here the whole message is compared, unlike the table of the test above.
  for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.said) << c.name;

  // 990 items, indented as an editor saves them, in the 500 KB of an authorised NF-e.
  std::string nfe = "<NFe>\n <infNFe versao='4.00' Id='NFe1'>";
  // An item makes 93 nodes: the det, 30 elements, their 30 texts and 32 indents. The 990 items
  // come to 92,070, well under 150,000, and their nItem attributes are far from 10,000. A lower
  // limit on nodes has to leave room for this.
  for (int item = 1; item <= 990; ++item) {
    nfe += "\n  <det nItem='" + std::to_string(item) + "'>";
    for (int e = 0; e < 30; ++e) nfe += "\n   <x>1</x>";
    nfe += "\n  </det>";
  }
  nfe += "\n </infNFe>\n</NFe>";
  EXPECT_EQ(refusal(nfe), "aceito");
}

TEST(ParserMessages, TheTextOfAFileNamesIt) {
  // With a file name the sentence changes around the same reason: it opens with the file and ends
  // in a full stop. <nfeProc> takes nine characters, hence column 10.
  EXPECT_EQ(refusal("<nfeProc>", "nota.xml"),
            "O arquivo nota.xml não é um XML válido: o texto termina antes de fechar a tag <nfeProc> (linha 1, "
            "coluna 10).");
}

}  // namespace
}  // namespace lumenar::xml
