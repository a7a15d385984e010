#include "platform/xml/libxml_setup.h"

#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/base/file_read.h"
#include "platform/xml/crypto_providers.h"
#include "platform/xml/document_limits.h"
#include "platform/xml/parser_messages.h"
#include "platform/xml/xml_error.h"
#include "platform/xml/xmlsec_library.h"

namespace lumenar::xml::detail {
namespace {

bool isNetworkAddress(const char* url) {
  if (url == nullptr) return false;
  const char* colon = std::strstr(url, "://");
  return colon != nullptr && std::strncmp(url, "file://", 7) != 0;
}

thread_local std::string loaderRefusal;

// A local file's bytes, handed to the parser a piece at a time and freed
// when the parser closes its input.
struct LoadedFile {
  std::string bytes;
  std::size_t at = 0;
};

int readLoaded(void* context, char* buffer, int length) {
  auto* file = static_cast<LoadedFile*>(context);
  const std::size_t n = std::min(file->bytes.size() - file->at, static_cast<std::size_t>(length));
  std::memcpy(buffer, file->bytes.data() + file->at, n);
  file->at += n;
  return static_cast<int>(n);
}

int closeLoaded(void* context) {
  delete static_cast<LoadedFile*>(context);
  return 0;
}

// Schemas include their neighbours by file name; nothing may come over the
// network, and a local file is read as every file is: a regular file within
// a document's size, checked before its first byte (a pipe or a device in a
// schema's place would hold the parser for good).
xmlParserInputPtr localOnlyLoader(const char* url, const char*, xmlParserCtxtPtr ctxt) {
  if (url == nullptr || isNetworkAddress(url)) return nullptr;
  std::string path = url;
  if (path.starts_with("file://")) {
    char* plain = xmlURIUnescapeString(path.c_str() + 7, 0, nullptr);
    if (plain == nullptr) return nullptr;
    path = plain;
    xmlFree(plain);
  }
  auto file = std::make_unique<LoadedFile>();
  try {
    file->bytes = readBoundedFile(path, kMaxDocumentBytes);
  } catch (const FileReadError& e) {
    if (loaderRefusal.empty()) loaderRefusal = e.what();
    return nullptr;
  }
  xmlParserInputBufferPtr buffer =
      xmlParserInputBufferCreateIO(readLoaded, closeLoaded, file.get(), XML_CHAR_ENCODING_NONE);
  if (buffer == nullptr) return nullptr;
  file.release();  // the buffer's now: closeLoaded frees it
  xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
  if (input == nullptr) {
    xmlFreeParserInputBuffer(buffer);
    return nullptr;
  }
  // Where its neighbours are looked for, as the library's own loader says it.
  input->filename = reinterpret_cast<const char*>(xmlCanonicPath(BAD_CAST path.c_str()));
  if (ctxt != nullptr && ctxt->directory == nullptr) ctxt->directory = xmlParserGetDirectory(path.c_str());
  return input;
}

void ignoreStructured(void*, xmlErrorPtr) {}
void ignoreGeneric(void*, const char*, ...) {}

}  // namespace

void ensureLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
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
    const XmlSecLibrary& sec = xmlsec();
    sec.errorsOutput(0);
    ready = sec.init() >= 0 && sec.appInit(nullptr) >= 0 && sec.cryptoInit() >= 0;
  });
  if (!ready) throw XmlError("Não foi possível iniciar a biblioteca de assinatura digital");
}

std::string takeLoaderRefusal() { return std::exchange(loaderRefusal, std::string()); }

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
