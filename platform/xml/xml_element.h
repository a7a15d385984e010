#pragma once
// A read-only view of one element of a parsed document, for readers that walk a
// document by its structure (a field dictionary) rather than query it. A view
// is valid while its XmlDocument lives.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;

namespace lumenar::xml {

class XmlElement {
 public:
  // The element's name as written, with its prefix when it has one.
  std::string name() const;
  // The child elements in document order; text, comments and processing
  // instructions between them are skipped.
  std::vector<XmlElement> children() const;
  bool hasAttributes() const;
  // The attribute's value with entities decoded; nullopt when the element has
  // no attribute of that name (an empty value is present).
  std::optional<std::string> attribute(std::string_view name) const;

 private:
  friend class XmlDocument;
  explicit XmlElement(_xmlNode* node) : node_(node) {}
  _xmlNode* node_;
};

}  // namespace lumenar::xml
