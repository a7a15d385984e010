#include "platform/xml/xmlsec_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/xml/xml_error.h"

namespace lumenar::xml::detail {
namespace {

// The OpenSSL back end; the library itself comes with it, as its dependency.
constexpr const char* kLibrary = "libxmlsec1-openssl.so.1";

class Loader {
 public:
  Loader() : handle_(::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) throw XmlError(std::string("A biblioteca de assinatura digital não pôde ser aberta: ") + ::dlerror());
  }
  template <typename F>
  void find(F& function, const char* name) {
    function = reinterpret_cast<F>(::dlsym(handle_, name));
    if (!function)
      throw XmlError(std::string("A biblioteca de assinatura digital ") + kLibrary + " não tem a função " + name);
  }

 private:
  void* handle_;  // kept open for the rest of the run
};

XmlSecLibrary load() {
  Loader l;
  XmlSecLibrary s{};
  l.find(s.init, "xmlSecInit");
  l.find(s.appInit, "xmlSecOpenSSLAppInit");
  l.find(s.cryptoInit, "xmlSecOpenSSLInit");
  l.find(s.errorsOutput, "xmlSecErrorsDefaultCallbackEnableOutput");
  l.find(s.inclC14N, "xmlSecTransformInclC14NGetKlass");
  l.find(s.enveloped, "xmlSecTransformEnvelopedGetKlass");
  l.find(s.sha1, "xmlSecOpenSSLTransformSha1GetKlass");
  l.find(s.rsaSha1, "xmlSecOpenSSLTransformRsaSha1GetKlass");
  l.find(s.x509Data, "xmlSecOpenSSLKeyDataX509GetKlass");
  l.find(s.signatureCreate, "xmlSecTmplSignatureCreate");
  l.find(s.addReference, "xmlSecTmplSignatureAddReference");
  l.find(s.ensureKeyInfo, "xmlSecTmplSignatureEnsureKeyInfo");
  l.find(s.addX509Data, "xmlSecTmplKeyInfoAddX509Data");
  l.find(s.addTransform, "xmlSecTmplReferenceAddTransform");
  l.find(s.addCertificate, "xmlSecTmplX509DataAddCertificate");
  l.find(s.keyCreate, "xmlSecKeyCreate");
  l.find(s.keyDestroy, "xmlSecKeyDestroy");
  l.find(s.keySetValue, "xmlSecKeySetValue");
  l.find(s.keyEnsureData, "xmlSecKeyEnsureData");
  l.find(s.keyDataDestroy, "xmlSecKeyDataDestroy");
  l.find(s.evpKeyAdopt, "xmlSecOpenSSLEvpKeyAdopt");
  l.find(s.adoptKeyCert, "xmlSecOpenSSLKeyDataX509AdoptKeyCert");
  l.find(s.adoptCert, "xmlSecOpenSSLKeyDataX509AdoptCert");
  l.find(s.dsigCreate, "xmlSecDSigCtxCreate");
  l.find(s.dsigDestroy, "xmlSecDSigCtxDestroy");
  l.find(s.dsigSign, "xmlSecDSigCtxSign");
  return s;
}

}  // namespace

const XmlSecLibrary& xmlsec() {
  static const XmlSecLibrary library = load();
  return library;
}

}  // namespace lumenar::xml::detail
