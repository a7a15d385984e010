#pragma once
// The check every layout 4.00 test ends with: the infNFe wrapped as the NF-e
// document, signed with a throwaway A1 (made once per test process, as the
// fiscal layer's tests make theirs) and validated against the official
// nfe_v4.00.xsd (read once per test process).
#include <string>

#include "nfe_model/enums.h"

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
// The official package that checks an NF-e of a schema version (layout 1.10
// against PL_005f, 2.00 against PL_006j or PL_006s, 3.10 against PL_008f or
// PL_008i2, 4.00 against PL_009_V4), and the root schema in it.
std::string pacoteDaVersao(TVersaoEsquema versao);
std::string esquemaDaVersao(TVersaoEsquema versao);
// Wrapped, signed and validated against the package of its version: empty
// when valid. A package missing from its folder is an error naming the folder.
std::string validarInfNFe(const std::string& infNFe, TVersaoEsquema versao);
// xmlsec1 --verify of a signed NF-e, trusting the test authority.
bool assinaturaConfere(const std::string& nfe);
// The same for any signed message of the NF-e namespace, its signed element named.
bool assinaturaConfereEm(const std::string& xml, const std::string& elemento);
// xmllint --schema of a document against an official root schema.
bool xmllintAceita(const std::string& xml, const std::string& esquema);

}  // namespace lumenar::nfe::test
