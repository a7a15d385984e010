#pragma once
#include <stdexcept>
#include <string>

namespace lumenar::fiscal {

// A failure of the fiscal communication layer (a refused argument, a file, a
// schema, a certificate check, a sealed secret). Failures of the layers below
// arrive as lumenar::xml::XmlError and lumenar::net::NetError; all three are
// std::runtime_error whose text is the Portuguese message for the user, free of
// passwords and PINs.
class FiscalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lumenar::fiscal
