#pragma once
// libxml2 says in English why it refused a text ("Start tag expected, '<' not
// found", "Detected an entity reference loop"); the shop reads Portuguese.
// This is the one place that turns the parser's reasons into the user's
// words, for every reader of XML in the program.
#include <string>
#include <string_view>

struct _xmlError;

namespace lumenar::xml {

// The reason of one parser error, in Portuguese, with its line and column
// ("a tag <a> é fechada por </b> (linha 3, coluna 8)").
std::string parserReason(const _xmlError& error);

// What a reader shows for a file that is no XML: "O arquivo <file> não é um
// XML válido: <reason>." (no name when file is empty). The reason may be the
// text of XmlDocument::parse's refusal: its "XML inválido: " is left out.
std::string invalidXmlFileMessage(std::string_view file, std::string_view reason);

}  // namespace lumenar::xml
