/*
 * Opens the signature library at run time and fills a table of function pointers by name. load
 * does the work and hands trouble back as text inside Loaded. xmlsec() runs it once for the real
 * library and turns that text into an XmlError, while xmlsecLoadFailure makes a separate load of
 * whatever name it is given and only returns the text.
 */
#include "platform/xml/xmlsec_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/xml/xml_error.h"

namespace lumenar::xml::detail {
namespace {

// The OpenSSL back end; the library itself comes with it, as its dependency.
constexpr const char* kSoname = "libxmlsec1-openssl.so.1";

// The table may be used only while failure is empty; otherwise some or all of its pointers are
// null.
struct Loaded {
  XmlSecLibrary functions{};
  std::string failure;
};

// F is deduced from the table's field, so the cast gives each pointer the type its header
// declares. Only the first missing name is kept in failure: later lookups still run but do not
// replace it.
template <typename F>
void resolve(void* handle, const char* soname, const char* name, F& into, std::string& failure) {
  into = reinterpret_cast<F>(dlsym(handle, name));
  if (into == nullptr && failure.empty())
    failure = std::string("A biblioteca de assinatura digital ") + soname + " não tem a função " + name +
              "; atualize a instalação da libxmlsec1-openssl";
}

Loaded load(const char* soname) {
  Loaded l;
  // Kept open for the rest of the run: the library keeps global state.
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror may return null, so the loader's own reason is added in brackets only when there is
    // one.
    const char* why = dlerror();
    l.failure = std::string("A biblioteca de assinatura digital ") + soname +
                " não foi encontrada; instale a libxmlsec1-openssl (pacote libxmlsec1-openssl)" +
                (why != nullptr ? std::string(" (") + why + ")" : std::string());
    return l;
  }
  XmlSecLibrary& s = l.functions;
  std::string& e = l.failure;
  resolve(handle, soname, "xmlSecInit", s.init, e);
  resolve(handle, soname, "xmlSecOpenSSLAppInit", s.appInit, e);
  resolve(handle, soname, "xmlSecOpenSSLInit", s.cryptoInit, e);
  resolve(handle, soname, "xmlSecErrorsDefaultCallbackEnableOutput", s.errorsOutput, e);
  resolve(handle, soname, "xmlSecTransformInclC14NGetKlass", s.inclC14N, e);
  resolve(handle, soname, "xmlSecTransformEnvelopedGetKlass", s.enveloped, e);
  resolve(handle, soname, "xmlSecOpenSSLTransformSha1GetKlass", s.sha1, e);
  resolve(handle, soname, "xmlSecOpenSSLTransformRsaSha1GetKlass", s.rsaSha1, e);
  resolve(handle, soname, "xmlSecOpenSSLKeyDataX509GetKlass", s.x509Data, e);
  resolve(handle, soname, "xmlSecTmplSignatureCreate", s.signatureCreate, e);
  resolve(handle, soname, "xmlSecTmplSignatureAddReference", s.addReference, e);
  resolve(handle, soname, "xmlSecTmplSignatureEnsureKeyInfo", s.ensureKeyInfo, e);
  resolve(handle, soname, "xmlSecTmplKeyInfoAddX509Data", s.addX509Data, e);
  resolve(handle, soname, "xmlSecTmplReferenceAddTransform", s.addTransform, e);
  resolve(handle, soname, "xmlSecTmplX509DataAddCertificate", s.addCertificate, e);
  resolve(handle, soname, "xmlSecKeyCreate", s.keyCreate, e);
  resolve(handle, soname, "xmlSecKeyDestroy", s.keyDestroy, e);
  resolve(handle, soname, "xmlSecKeySetValue", s.keySetValue, e);
  resolve(handle, soname, "xmlSecKeyEnsureData", s.keyEnsureData, e);
  resolve(handle, soname, "xmlSecKeyDataDestroy", s.keyDataDestroy, e);
  resolve(handle, soname, "xmlSecOpenSSLEvpKeyAdopt", s.evpKeyAdopt, e);
  resolve(handle, soname, "xmlSecOpenSSLKeyDataX509AdoptKeyCert", s.adoptKeyCert, e);
  resolve(handle, soname, "xmlSecOpenSSLKeyDataX509AdoptCert", s.adoptCert, e);
  resolve(handle, soname, "xmlSecDSigCtxCreate", s.dsigCreate, e);
  resolve(handle, soname, "xmlSecDSigCtxDestroy", s.dsigDestroy, e);
  resolve(handle, soname, "xmlSecDSigCtxSign", s.dsigSign, e);
  return l;
}

}  // namespace

std::string xmlsecLoadFailure(const char* soname) { return load(soname).failure; }

const XmlSecLibrary& xmlsec() {
  // A local static is initialised once, even when several threads arrive together. A failed load
  // is kept as well, so each later call throws the same text until the program is started again.
  static const Loaded loaded = load(kSoname);
  if (!loaded.failure.empty()) throw XmlError(loaded.failure);
  return loaded.functions;
}

}  // namespace lumenar::xml::detail
