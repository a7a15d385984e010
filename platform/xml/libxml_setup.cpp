#include "platform/xml/libxml_setup.h"

#include <libxml/xmlerror.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

#include <cstring>
#include <mutex>

#include "platform/xml/crypto_providers.h"
#include "platform/xml/xml_error.h"

namespace lumenar::xml::detail {
namespace {

xmlExternalEntityLoader defaultLoader = nullptr;

bool isNetworkAddress(const char* url) {
  if (url == nullptr) return false;
  const char* colon = std::strstr(url, "://");
  return colon != nullptr && std::strncmp(url, "file://", 7) != 0;
}

// Schemas include their neighbours by file name; nothing may come over the network.
xmlParserInputPtr localOnlyLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
  if (isNetworkAddress(url)) return nullptr;
  return defaultLoader(url, id, ctxt);
}

void ignoreStructured(void*, xmlErrorPtr) {}
void ignoreGeneric(void*, const char*, ...) {}

}  // namespace

void ensureLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    defaultLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(localOnlyLoader);
    xmlSetStructuredErrorFunc(nullptr, ignoreStructured);
    xmlSetGenericErrorFunc(nullptr, ignoreGeneric);
  });
  // The error handlers are per thread in libxml2.
  thread_local bool quiet = false;
  if (!quiet) {
    xmlSetStructuredErrorFunc(nullptr, ignoreStructured);
    xmlSetGenericErrorFunc(nullptr, ignoreGeneric);
    quiet = true;
  }
}

void ensureCrypto() {
  ensureLibxml();
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    loadCryptoProviders();
    xmlSecErrorsDefaultCallbackEnableOutput(0);
    ready = xmlSecInit() >= 0 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
  });
  if (!ready) throw XmlError("Não foi possível iniciar a biblioteca de assinatura digital");
}

std::string lastErrorText(xmlParserCtxtPtr ctxt) {
  const xmlError* e = ctxt != nullptr ? xmlCtxtGetLastError(ctxt) : xmlGetLastError();
  if (e == nullptr || e->message == nullptr) return "documento vazio ou ilegível";
  std::string text = e->message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (e->line > 0) text += " (linha " + std::to_string(e->line) + ")";
  return text;
}

}  // namespace lumenar::xml::detail
