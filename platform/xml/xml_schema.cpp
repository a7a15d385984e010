/*
 * Validates documents against XSD files and finds the schema file name a document asks for.
 * validateBySchema gets a compiled schema from loadSchema, which shares one cache across threads
 * under a mutex, then runs a validation context of its own for the call. Both schema parsing and
 * validation report through collect, which appends to a vector supplied by the caller.
 */
#include "platform/xml/xml_schema.h"

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/xml/libxml_setup.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace lumenar::xml {
namespace {

struct SchemaFree {
  void operator()(xmlSchemaPtr s) const { xmlSchemaFree(s); }
};

// The modification time seen before parsing decides whether the compiled schema may be reused.
struct CachedSchema {
  std::filesystem::file_time_type modified;
  std::shared_ptr<xmlSchema> schema;
};

std::mutex cacheMutex;
std::map<std::filesystem::path, CachedSchema> cache;

void collect(void* sink, xmlErrorPtr error) {
  if (error == nullptr || error->message == nullptr) return;
  std::string text = error->message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (error->line > 0) text += " (linha " + std::to_string(error->line) + ")";
  static_cast<std::vector<std::string>*>(sink)->push_back(std::move(text));
}

std::shared_ptr<xmlSchema> loadSchema(const std::filesystem::path& xsdFile) {
  std::error_code ec;
  // An absolute path as cache key keeps a relative name from meaning another file after a change
  // of working directory.
  const std::filesystem::path file = std::filesystem::absolute(xsdFile, ec);
  const auto modified = std::filesystem::last_write_time(file, ec);
  if (ec) throw XmlError("O arquivo de esquema " + xsdFile.string() + " não foi encontrado.");
  // Held through the parse as well, so threads asking for the same new schema do not compile it
  // twice; requests for other schemas wait too.
  std::lock_guard lock(cacheMutex);
  if (auto it = cache.find(file); it != cache.end() && it->second.modified == modified) return it->second.schema;

  std::vector<std::string> errors;
  // Drops a refusal left by earlier work on this thread, which would otherwise be blamed on this
  // schema.
  detail::takeLoaderRefusal();
  xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(file.c_str());
  if (parser == nullptr) throw XmlError("Memória insuficiente para ler o esquema " + file.string());
  xmlSchemaSetParserStructuredErrors(parser, collect, &errors);
  std::shared_ptr<xmlSchema> schema(xmlSchemaParse(parser), SchemaFree());
  xmlSchemaFreeParserCtxt(parser);
  if (!schema) {
    // A schema, or one it includes, that is no regular file within its size.
    if (std::string refused = detail::takeLoaderRefusal(); !refused.empty()) throw XmlError(refused);
    throw XmlError("Não foi possível ler o esquema " + file.filename().string() +
                   (errors.empty() ? std::string() : ": " + errors.front()));
  }
  // Reached just after a successful parse, so a failure is tried again on the next call. Replacing
  // an outdated entry does not pull the old schema from under a running validation, which holds
  // its own shared_ptr.
  cache[file] = CachedSchema{modified, schema};
  return schema;
}

// Looks up by namespace URI, so the prefix the document binds to it does not matter. A missing
// attribute and an empty one both give an empty string.
std::string attribute(xmlNodePtr element, const char* name, const char* ns) {
  xmlChar* value = xmlGetNsProp(element, BAD_CAST name, BAD_CAST ns);
  if (value == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

}  // namespace

std::string schemaLocationFileName(const XmlDocument& document) {
  static constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";
  xmlNodePtr root = xmlDocGetRootElement(document.raw());
  std::string location = attribute(root, "schemaLocation", kXsi);
  std::string file;
  if (!location.empty()) {
    // Pairs of namespace and location: the location is the last word.
    std::istringstream words(location);
    for (std::string word; words >> word;) file = word;
  } else {
    file = attribute(root, "noNamespaceSchemaLocation", kXsi);
  }
  // Accepts both kinds of slash: "urn:a ../xsd/item.xsd" leaves "../xsd/item.xsd" as the last word
  // and "item.xsd" here. A name without a slash is returned whole.
  const auto slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::vector<std::string> validateBySchema(const XmlDocument& document, const std::filesystem::path& xsdFile) {
  detail::ensureLibxml();
  // This local reference keeps the schema alive until validation ends, even if the cache entry is
  // replaced meanwhile.
  const std::shared_ptr<xmlSchema> schema = loadSchema(xsdFile);
  std::vector<std::string> errors;
  xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema.get());
  if (validator == nullptr) throw XmlError("Memória insuficiente para validar o XML");
  xmlSchemaSetValidStructuredErrors(validator, collect, &errors);
  const int result = xmlSchemaValidateDoc(validator, document.raw());
  xmlSchemaFreeValidCtxt(validator);
  // The validator can also fail without reporting a message. An empty list means valid to the
  // caller, so a nonzero result must leave at least one entry.
  if (result != 0 && errors.empty()) errors.emplace_back("documento rejeitado pelo esquema");
  return errors;
}

}  // namespace lumenar::xml
