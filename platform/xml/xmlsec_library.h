#pragma once
// The XML signature library (xmlsec and its OpenSSL back end), opened at the
// first signature instead of linked to the program: the start, and every
// window that signs nothing, never load it, nor the XSLT library it brings.
// Its types come from its headers; its functions are looked up once, by
// name, and called through this table.
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include "platform/xml/xmlsec_load.h"

namespace lumenar::xml::detail {

struct XmlSecLibrary {
  decltype(&::xmlSecInit) init;
  decltype(&::xmlSecOpenSSLAppInit) appInit;
  decltype(&::xmlSecOpenSSLInit) cryptoInit;
  decltype(&::xmlSecErrorsDefaultCallbackEnableOutput) errorsOutput;
  decltype(&::xmlSecTransformInclC14NGetKlass) inclC14N;
  decltype(&::xmlSecTransformEnvelopedGetKlass) enveloped;
  decltype(&::xmlSecOpenSSLTransformSha1GetKlass) sha1;
  decltype(&::xmlSecOpenSSLTransformRsaSha1GetKlass) rsaSha1;
  decltype(&::xmlSecOpenSSLKeyDataX509GetKlass) x509Data;
  decltype(&::xmlSecTmplSignatureCreate) signatureCreate;
  decltype(&::xmlSecTmplSignatureAddReference) addReference;
  decltype(&::xmlSecTmplSignatureEnsureKeyInfo) ensureKeyInfo;
  decltype(&::xmlSecTmplKeyInfoAddX509Data) addX509Data;
  decltype(&::xmlSecTmplReferenceAddTransform) addTransform;
  decltype(&::xmlSecTmplX509DataAddCertificate) addCertificate;
  decltype(&::xmlSecKeyCreate) keyCreate;
  decltype(&::xmlSecKeyDestroy) keyDestroy;
  decltype(&::xmlSecKeySetValue) keySetValue;
  decltype(&::xmlSecKeyEnsureData) keyEnsureData;
  decltype(&::xmlSecKeyDataDestroy) keyDataDestroy;
  decltype(&::xmlSecOpenSSLEvpKeyAdopt) evpKeyAdopt;
  decltype(&::xmlSecOpenSSLKeyDataX509AdoptKeyCert) adoptKeyCert;
  decltype(&::xmlSecOpenSSLKeyDataX509AdoptCert) adoptCert;
  decltype(&::xmlSecDSigCtxCreate) dsigCreate;
  decltype(&::xmlSecDSigCtxDestroy) dsigDestroy;
  decltype(&::xmlSecDSigCtxSign) dsigSign;
};

// Opened at the first call, for the rest of the run. Throws XmlError naming
// the library, with what to install, when it is missing or lacks a function
// this program calls.
const XmlSecLibrary& xmlsec();

}  // namespace lumenar::xml::detail
