#pragma once
// The check every layout 4.00 test ends with: the infNFe wrapped as the NF-e
// document, signed with a throwaway A1 (made once per test process, as the
// fiscal layer's tests make theirs) and validated against the official
// nfe_v4.00.xsd (read once per test process).
#include <string>

namespace lumenar::nfe::test {

inline constexpr const char* kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

// <NFe xmlns="http://www.portalfiscal.inf.br/nfe">infNFe</NFe>, the infNFe
// signed (its Id read from the text).
std::string assinarNFe(const std::string& infNFe);
// The validator's messages for a document; empty when the schema accepts it.
std::string errosEsquema(const std::string& nfe);
// The same against another root schema (an older layout's package).
std::string errosEsquemaEm(const std::string& nfe, const std::string& esquema);
// Both steps: empty when the signed NF-e is valid.
std::string validarInfNFe(const std::string& infNFe);
// xmlsec1 --verify of a signed NF-e, trusting the test authority.
bool assinaturaConfere(const std::string& nfe);

}  // namespace lumenar::nfe::test
