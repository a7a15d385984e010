#pragma once
// Private to the XML layer: the libraries are set up once per process before
// the first document is read, and outside XML can never reach the network.
#include <libxml/parser.h>

#include <string>

namespace lumenar::xml::detail {

// libxml2 with an entity loader that refuses network addresses, and errors
// kept out of the standard error stream. Idempotent and thread-safe.
void ensureLibxml();
// libxml2 plus xmlsec over OpenSSL (with the legacy provider, so PKCS#12 files
// protected by old ciphers open). Idempotent and thread-safe.
void ensureCrypto();

// Why the entity loader last refused a local file on this thread ("O arquivo
// X não é um arquivo comum..."), empty when it refused none; taking it clears it.
std::string takeLoaderRefusal();

// Options for every document read from outside: no network, no entity
// substitution, no DTD loading, no size lifting.
inline constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR;

// While it lives, keeps the first error libxml2 raises on this thread (the
// later ones follow from it), then gives the thread back its quiet handler.
class FirstError {
 public:
  FirstError();
  ~FirstError();
  FirstError(const FirstError&) = delete;
  FirstError& operator=(const FirstError&) = delete;
  // The first error's reason in Portuguese with its line (parserReason), else
  // the last error of the context; "texto vazio ou ilegível" without either.
  std::string text(xmlParserCtxtPtr ctxt) const;

 private:
  static void keep(void* self, xmlErrorPtr error);
  xmlError first_{};
  bool held_ = false;
};

}  // namespace lumenar::xml::detail
