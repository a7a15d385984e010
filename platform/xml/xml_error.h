#pragma once
#include <stdexcept>
#include <string>

namespace lumenar::xml {

// Every failure of the XML layer: unreadable XML, a bad XPath, a schema that
// rejects a document, a certificate that cannot be used, a signature that
// cannot be made. The text is meant for the user (Portuguese) and never holds
// a password or a private key.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumenar::xml
