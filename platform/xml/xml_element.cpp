/*
 * Reads names, children and attributes straight from a libxml2 element node. The views hold a bare
 * pointer, but the strings returned are copies.
 */
#include "platform/xml/xml_element.h"

#include <libxml/tree.h>

namespace lumenar::xml {

std::string XmlElement::name() const {
  std::string text = reinterpret_cast<const char*>(node_->name);
  if (node_->ns != nullptr && node_->ns->prefix != nullptr) {
    // Prefix "soap" and name "Body" give "soap:Body"; an element in a default namespace has a null
    // prefix and keeps its bare name.
    text = reinterpret_cast<const char*>(node_->ns->prefix) + (":" + text);
  }
  return text;
}

std::vector<XmlElement> XmlElement::children() const {
  std::vector<XmlElement> elements;
  for (xmlNodePtr child = node_->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) elements.push_back(XmlElement(child));
  }
  return elements;
}

// libxml2 keeps namespace declarations apart from attributes, so an element with just
// xmlns:x="..." gives false.
bool XmlElement::hasAttributes() const { return node_->properties != nullptr; }

std::optional<std::string> XmlElement::attribute(std::string_view name) const {
  const std::string key(name);
  xmlAttrPtr attr = xmlHasProp(node_, BAD_CAST key.c_str());
  if (attr == nullptr) return std::nullopt;
  // An empty attribute may yield null here; it becomes an empty string, which stays distinct from
  // nullopt.
  xmlChar* value = xmlNodeListGetString(node_->doc, attr->children, 1);
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

}  // namespace lumenar::xml
