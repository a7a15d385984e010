/*
 * Maps libxml2 error records to Portuguese sentences. parserReason takes the wording chosen by
 * error code and adds the position; invalidXmlFileMessage wraps such a reason in a full sentence
 * about the file. No state is kept between calls.
 */
#include "platform/xml/parser_messages.h"

#include <libxml/xmlerror.h>

#include <string>

namespace lumenar::xml {
namespace {

// libxml2 leaves unused string fields null, and building a std::string from null is undefined, so
// null becomes empty.
std::string text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// What str1, str2 and int1 hold depends on the code. For a tag mismatch they are the opened name,
// the closing name and the line of the opening tag, so a new case must check what its code fills
// in.
std::string reasonOf(const xmlError& e) {
  const std::string s1 = text(e.str1), s2 = text(e.str2), message = text(e.message);
  switch (e.code) {
    case XML_ERR_INTERNAL_ERROR:
      // One code covers several parser limits, so the start of the message tells excessive nesting
      // from the rest.
      if (message.starts_with("Excessive depth"))
        return "há tags demais umas dentro das outras (mais de 256 níveis)";
      return "o texto passa dos limites do leitor de XML";
    case XML_ERR_NO_MEMORY: return "memória insuficiente para ler o texto";
    case XML_ERR_DOCUMENT_START:
    case XML_ERR_DOCUMENT_EMPTY: return "o texto está vazio ou não começa por uma tag";
    case XML_ERR_DOCUMENT_END: return "há texto depois do fim do documento";
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
    case XML_ERR_INVALID_DEC_CHARREF:
    case XML_ERR_INVALID_HEX_CHARREF:
      return "há um caractere que o XML não aceita (o texto não está em UTF-8 ou traz um caractere de controle)";
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY: return "a entidade &" + s1 + "; não está definida";
    case XML_ERR_ENTITY_LOOP:
      return "as entidades do texto se referem umas às outras sem fim ou se multiplicam demais";
    case XML_ERR_ENTITYREF_SEMICOL_MISSING: return "uma referência a entidade não termina com \";\"";
    case XML_ERR_LT_IN_ATTRIBUTE: return "o valor de um atributo traz o caractere \"<\"";
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE: return "um atributo não tem o valor entre aspas";
    case XML_ERR_ATTRIBUTE_REDEFINED: return "o atributo " + s1 + " aparece duas vezes na mesma tag";
    case XML_ERR_COMMENT_NOT_FINISHED: return "um comentário não foi fechado";
    case XML_ERR_PI_NOT_FINISHED: return "uma instrução <?...?> não foi fechada";
    case XML_ERR_CDATA_NOT_FINISHED: return "um bloco CDATA não foi fechado";
    case XML_ERR_MISPLACED_CDATA_END: return "a sequência \"]]>\" aparece no texto";
    case XML_ERR_DOCTYPE_NOT_FINISHED: return "a declaração DOCTYPE não foi fechada";
    case XML_ERR_RESERVED_XML_NAME: return "a declaração <?xml ...?> só pode estar no início do texto";
    case XML_ERR_SPACE_REQUIRED: return "falta um espaço entre dois nomes ou atributos";
    case XML_ERR_NAME_REQUIRED: return "falta o nome de uma tag ou atributo";
    case XML_ERR_GT_REQUIRED: return "a tag <" + s1 + "> não termina com \">\"";
    case XML_ERR_LTSLASH_REQUIRED: return "falta a tag de fechamento </" + s1 + ">";
    case XML_ERR_TAG_NAME_MISMATCH:
      return "a tag <" + s1 + "> (aberta na linha " + std::to_string(e.int1) + ") é fechada por </" + s2 + ">";
    case XML_ERR_TAG_NOT_FINISHED: return "o texto termina antes de fechar a tag <" + s1 + ">";
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING: return "a codificação de caracteres declarada não é conhecida";
    case XML_ERR_NAME_TOO_LONG: return "um nome de tag ou atributo é longo demais";
    case XML_NS_ERR_UNDEFINED_NAMESPACE:
      return "o prefixo " + s1 + " da tag " + s2 + " não tem namespace declarado";
    // Codes without a wording of their own keep their number in the text, so the cause can still
    // be looked up.
    default: return "o texto não segue as regras do XML (erro " + std::to_string(e.code) + " do leitor)";
  }
}

}  // namespace

std::string parserReason(const xmlError& error) {
  std::string out = reasonOf(error);
  if (error.line > 0) {
    out += " (linha " + std::to_string(error.line);
    if (error.int2 > 0) out += ", coluna " + std::to_string(error.int2);
    out += ")";
  }
  return out;
}

std::string invalidXmlFileMessage(std::string_view file, std::string_view reason) {
  constexpr std::string_view kPrefix = "XML inválido: ";
  // Without this cut the sentence would say twice that the XML is invalid. File "a.xml" with "XML
  // inválido: documento sem elemento raiz" gives "O arquivo a.xml não é um XML válido: documento
  // sem elemento raiz."
  if (reason.starts_with(kPrefix)) reason.remove_prefix(kPrefix.size());
  return "O arquivo " + (file.empty() ? std::string() : std::string(file) + " ") + "não é um XML válido: " +
         std::string(reason) + ".";
}

}  // namespace lumenar::xml
