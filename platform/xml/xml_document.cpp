/*
 * Parses text into a libxml2 tree owned by XmlDocument and answers queries on it. Both parse and
 * isWellFormed go through read, which checks the limits, parses, and then refuses trees with a
 * DOCTYPE or without a root. select builds a fresh XPath context for each call and turns the
 * matched nodes into strings, so its results do not depend on the document's lifetime, while
 * XmlElement views do.
 */
#include "platform/xml/xml_document.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <algorithm>
#include <cstring>
#include <regex>

#include "platform/xml/document_limits.h"
#include "platform/xml/libxml_setup.h"
#include "platform/xml/node_text.h"
#include "platform/xml/parser_messages.h"
#include "platform/xml/xml_error.h"

namespace lumenar::xml {
namespace {

struct ParserFree {
  void operator()(xmlParserCtxtPtr c) const { xmlFreeParserCtxt(c); }
};
struct ContextFree {
  void operator()(xmlXPathContextPtr c) const { xmlXPathFreeContext(c); }
};
struct ObjectFree {
  void operator()(xmlXPathObjectPtr o) const { xmlXPathFreeObject(o); }
};

// The parser takes a text in memory a piece at a time, as from a file: given
// the whole text at once it would first copy it into a buffer of its own.
int readPiece(void* rest, char* buffer, int length) {
  auto& text = *static_cast<std::string_view*>(rest);
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length));
  std::memcpy(buffer, text.data(), n);
  // Advancing the caller's view is what remembers the position. Ten bytes asked for 4 at a time
  // come out as 4, 4, 2 and then 0, which libxml2 takes as the end of input.
  text.remove_prefix(n);
  return static_cast<int>(n);
}

// Returns a tree that the caller must free, or null with the reason in error. On success error is
// empty.
xmlDocPtr read(std::string_view text, std::string& error) {
  detail::ensureLibxml();
  // Checked before a parser exists, so a text over the limits is never parsed.
  error = documentLimitBreach(text);
  if (!error.empty()) return nullptr;
  std::unique_ptr<xmlParserCtxt, ParserFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) {
    error = "memória insuficiente";
    return nullptr;
  }
  // Has to be in place before parsing starts, or the first error would be missed. Declared after
  // the parser context, it is also destroyed before it.
  const detail::FirstError first;
  // Texts in memory are UTF-8, whatever their declaration says.
  std::string_view rest = text;
  xmlDocPtr doc = xmlCtxtReadIO(ctxt.get(), readPiece, nullptr, &rest, nullptr, "UTF-8",
                                detail::kSafeParseOptions | XML_PARSE_IGNORE_ENC);
  if (doc == nullptr) {
    error = first.text(ctxt.get());
    return nullptr;
  }
  // The parser itself accepts a DOCTYPE, so it is refused on the finished tree. Nothing owns the
  // tree yet, hence the explicit free on these paths.
  if (doc->intSubset != nullptr || doc->extSubset != nullptr) {
    xmlFreeDoc(doc);
    error = "declarações DOCTYPE não são aceitas";
    return nullptr;
  }
  if (xmlDocGetRootElement(doc) == nullptr) {
    xmlFreeDoc(doc);
    error = "documento sem elemento raiz";
    return nullptr;
  }
  return doc;
}

void registerNamespaces(xmlXPathContextPtr ctxt, std::string_view declarations) {
  // Group 1 is the prefix, group 2 a double-quoted URI and group 3 a single-quoted one. Text that
  // does not match is skipped without an error; a prefix lost that way shows up later as a failed
  // expression.
  static const std::regex declaration(R"re(xmlns(?::([A-Za-z_][A-Za-z0-9_.\-]*))?\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
  // The matches point into this string, so it must outlive the loop.
  const std::string text(declarations);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) continue;
    const std::string uri = m[2].matched ? m[2].str() : m[3].str();
    xmlXPathRegisterNs(ctxt, BAD_CAST m[1].str().c_str(), BAD_CAST uri.c_str());
  }
}

std::string outputOf(xmlNodePtr node, NodeOutput output) {
  return output == NodeOutput::Xml ? detail::nodeXml(node) : detail::nodeValue(node);
}

// Depth-first in document order: a node is tested, then its descendants, then its next sibling.
// Prefixes are ignored, so "Body" finds soap:Body.
xmlNodePtr findElement(xmlNodePtr node, std::string_view localName) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (localName == reinterpret_cast<const char*>(node->name)) return node;
    if (xmlNodePtr inner = findElement(node->children, localName)) return inner;
  }
  return nullptr;
}

std::string namespaceOf(xmlNodePtr element) {
  return element != nullptr && element->ns != nullptr && element->ns->href != nullptr
             ? std::string(reinterpret_cast<const char*>(element->ns->href))
             : std::string();
}

}  // namespace

void XmlDocument::Free::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

XmlDocument XmlDocument::parse(std::string_view text, std::string_view file) {
  std::string error;
  xmlDocPtr doc = read(text, error);
  if (doc == nullptr) throw XmlError(file.empty() ? "XML inválido: " + error : invalidXmlFileMessage(file, error));
  return XmlDocument(doc);
}

// Applies the same refusals as parse, so a text with a DOCTYPE counts as not well-formed here.
bool XmlDocument::isWellFormed(std::string_view text) {
  std::string error;
  xmlDocPtr doc = read(text, error);
  xmlFreeDoc(doc);
  return doc != nullptr;
}

// Moving hands over the tree pointer and leaves the nodes where they are, so XmlElement views
// taken earlier stay valid as long as the new owner lives. The source is left without a tree.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept = default;
XmlDocument::~XmlDocument() = default;

std::vector<std::string> XmlDocument::select(std::string_view path, std::string_view namespaces, NodeOutput output,
                                             std::size_t limit) const {
  std::unique_ptr<xmlXPathContext, ContextFree> ctxt(xmlXPathNewContext(doc_.get()));
  if (!ctxt) throw XmlError("Memória insuficiente para a consulta XPath");
  ctxt->node = reinterpret_cast<xmlNodePtr>(doc_.get());  // relative paths start at the document
  registerNamespaces(ctxt.get(), namespaces);
  const std::string expression(path);
  std::unique_ptr<xmlXPathObject, ObjectFree> result(xmlXPathEvalExpression(BAD_CAST expression.c_str(), ctxt.get()));
  // Null covers syntax errors as well as failures during evaluation, such as a prefix that was not
  // registered.
  if (!result) throw XmlError("Expressão XPath inválida: " + expression);

  std::vector<std::string> values;
  // A number, string or boolean becomes one string and ignores output and limit: count(//item)
  // over three items gives "3".
  if (result->type != XPATH_NODESET) {
    xmlChar* text = xmlXPathCastToString(result.get());
    values.emplace_back(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return values;
  }
  const xmlNodeSetPtr nodes = result->nodesetval;
  // libxml2 may represent an empty node set by a null pointer.
  const int count = nodes != nullptr ? nodes->nodeNr : 0;
  for (int i = 0; i < count && (limit == 0 || values.size() < limit); ++i) {
    values.push_back(outputOf(nodes->nodeTab[i], output));
  }
  return values;
}

std::string XmlDocument::rootNamespace() const { return namespaceOf(xmlDocGetRootElement(doc_.get())); }

std::string XmlDocument::namespaceOfElement(std::string_view localName) const {
  return namespaceOf(findElement(xmlDocGetRootElement(doc_.get()), localName));
}

std::string XmlDocument::toString() const { return detail::elementXml(xmlDocGetRootElement(doc_.get())); }

XmlElement XmlDocument::root() const { return XmlElement(xmlDocGetRootElement(doc_.get())); }

}  // namespace lumenar::xml
