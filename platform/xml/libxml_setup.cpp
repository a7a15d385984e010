#include "platform/xml/libxml_setup.h"

#include <libxml/xmlerror.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmlsec.h>

#include <cstring>
#include <mutex>

#include "platform/xml/crypto_providers.h"
#include "platform/xml/parser_messages.h"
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

FirstError::FirstError() {
  ensureLibxml();
  xmlSetStructuredErrorFunc(this, keep);
}

FirstError::~FirstError() {
  xmlSetStructuredErrorFunc(nullptr, ignoreStructured);
  if (held_) xmlResetError(&first_);
}

void FirstError::keep(void* self, xmlErrorPtr error) {
  auto* me = static_cast<FirstError*>(self);
  if (me->held_ || error == nullptr || error->level < XML_ERR_ERROR) return;
  me->held_ = xmlCopyError(error, &me->first_) == 0;
}

std::string FirstError::text(xmlParserCtxtPtr ctxt) const {
  if (held_) return parserReason(first_);
  const xmlError* e = ctxt != nullptr ? xmlCtxtGetLastError(ctxt) : xmlGetLastError();
  if (e == nullptr || e->code == XML_ERR_OK) return "texto vazio ou ilegível";
  return parserReason(*e);
}

}  // namespace lumenar::xml::detail
