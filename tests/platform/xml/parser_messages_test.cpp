// The reasons the XML reader gives for a text it refuses are the user's
// Portuguese, with the line and column, whatever libxml2 said in English;
// the text of a file names the file.
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace lumenar::xml {
namespace {

std::string refusal(const std::string& text, std::string_view file = {}) {
  try {
    XmlDocument::parse(text, file);
  } catch (const XmlError& e) {
    return e.what();
  }
  return "aceito";
}

std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

TEST(ParserMessages, EachRefusalIsSaidInPortugueseWithItsPlace) {
  const std::string laughs =
      "<!DOCTYPE a [<!ENTITY a \"xx\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
      "<a>&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;</a>";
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
      {"<!DOCTYPE a [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><a>&a;</a>",
       "XML inválido: as entidades do texto se referem umas às outras sem fim ou se multiplicam demais (linha 1"},
      {laughs, "XML inválido: as entidades do texto se referem umas às outras sem fim ou se multiplicam demais"},
      {nested(300), "XML inválido: há tags demais umas dentro das outras (mais de 256 níveis) (linha 1, coluna 772)"},
  };
  for (const auto& c : cases) {
    const std::string said = refusal(c.text);
    EXPECT_TRUE(said.starts_with(c.said)) << said;
  }
  EXPECT_EQ(refusal(nested(200)), "aceito");
}

TEST(ParserMessages, TheTextOfAFileNamesIt) {
  EXPECT_EQ(refusal("<nfeProc>", "nota.xml"),
            "O arquivo nota.xml não é um XML válido: o texto termina antes de fechar a tag <nfeProc> (linha 1, "
            "coluna 10).");
}

}  // namespace
}  // namespace lumenar::xml
