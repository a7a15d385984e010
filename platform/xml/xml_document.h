#pragma once
// A parsed XML document and XPath 1.0 queries on it. Documents from outside are
// read safely: no network, no external entities, no DTD (a DOCTYPE is refused).
//
// A node's XML is the node alone, without an XML declaration or added blanks,
// carrying the namespace declarations its subtree uses and no others: an
// element cut out of a SOAP reply does not drag the envelope's namespaces along,
// so a signed element keeps its canonical form.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/xml_element.h"

struct _xmlDoc;

namespace lumenar::xml {

// What a query gives for an element: its XML or its text (the concatenated text
// of its descendants). Attributes and text nodes always give their value.
enum class NodeOutput { Xml, Text };

class XmlDocument {
 public:
  // Throws XmlError with the parser's reason in Portuguese when text is not
  // well-formed XML: "XML inválido: <reason>", or, for the text of a file,
  // "O arquivo <file> não é um XML válido: <reason>.".
  static XmlDocument parse(std::string_view text, std::string_view file = {});
  static bool isWellFormed(std::string_view text);

  XmlDocument(XmlDocument&& other) noexcept;
  XmlDocument& operator=(XmlDocument&& other) noexcept;
  ~XmlDocument();

  // Runs an XPath 1.0 expression from the document node. namespaces holds
  // declarations in attribute form, 'xmlns:zdq="uri" xmlns:soap="uri"'; a
  // default declaration (xmlns="uri") binds no prefix and is ignored. At most
  // limit matches are returned (0: all), in document order. A result that is not
  // a node set (count(), string()) is one value. Throws XmlError for a bad
  // expression or an undeclared prefix.
  std::vector<std::string> select(std::string_view path, std::string_view namespaces, NodeOutput output,
                                  std::size_t limit = 0) const;

  // Namespace URI of the root element; of the first element with this local
  // name (empty when there is none).
  std::string rootNamespace() const;
  std::string namespaceOfElement(std::string_view localName) const;

  // The root element's XML (no declaration).
  std::string toString() const;
  // The root element, to walk the document by structure.
  XmlElement root() const;

  // For the rest of this layer (schemas, signatures).
  _xmlDoc* raw() const { return doc_.get(); }

 private:
  struct Free {
    void operator()(_xmlDoc* doc) const;
  };
  explicit XmlDocument(_xmlDoc* doc) : doc_(doc) {}
  std::unique_ptr<_xmlDoc, Free> doc_;
};

}  // namespace lumenar::xml
