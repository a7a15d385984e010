#pragma once
// Validation of documents by XML schemas (XSD). A schema file is read once per
// process and kept while the file stays unchanged; its includes and imports are
// read from beside it, never from the network.
#include <filesystem>
#include <string>
#include <vector>

namespace lumenar::xml {

class XmlDocument;

// The file name that xsi:schemaLocation (or xsi:noNamespaceSchemaLocation) of
// the root element names, without its folder; empty when there is none.
std::string schemaLocationFileName(const XmlDocument& document);

// Validates document by the schema in xsdFile. Returns the validator's messages,
// one per problem ("Element '...': ... (linha 3)"); empty when the document is
// valid. Throws XmlError when the schema itself cannot be read.
std::vector<std::string> validateBySchema(const XmlDocument& document, const std::filesystem::path& xsdFile);

}  // namespace lumenar::xml
