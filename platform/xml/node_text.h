#pragma once
// Private to the XML layer: one node as text.
#include <libxml/tree.h>

#include <string>

namespace lumenar::xml::detail {

// The node's XML: no declaration, no added blanks, the namespaces its subtree
// uses declared on it (inherited ones that it does not use left out).
std::string nodeXml(xmlNodePtr node);
// An element serialised as it stands in its document.
std::string elementXml(xmlNodePtr element);
// Attribute and text values; the string value of an element.
std::string nodeValue(xmlNodePtr node);

}  // namespace lumenar::xml::detail
