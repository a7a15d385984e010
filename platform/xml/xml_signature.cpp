/*
 * Signs one element of an XML text with a certificate's key and returns the whole document as
 * text. signEnveloped finds the target by name and Id, places a signature template right after it,
 * and lets xmlsec fill in the digest, signature value and certificate. The template must be in the
 * tree and free of stray blanks before signing, because its SignedInfo is itself signed. libxml2
 * and xmlsec objects change owner along the way, so the release on each failure path depends on
 * how far the handover got.
 */
#include "platform/xml/xml_signature.h"

#include <libxml/tree.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/xml/certificate.h"
#include "platform/xml/certificate_keys.h"
#include "platform/xml/libxml_setup.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"
#include "platform/xml/xmlsec_library.h"

namespace lumenar::xml {
namespace {

using detail::xmlsec;

struct DsigFree {
  void operator()(xmlSecDSigCtxPtr c) const { xmlsec().dsigDestroy(c); }
};
// Covers a key until it is released to a signature context, which then destroys it.
struct KeyFree {
  void operator()(xmlSecKeyPtr k) const { xmlsec().keyDestroy(k); }
};

// Accepts null, so the result of nextElement can be passed unchecked. The comparison ignores the
// namespace prefix.
bool isElement(xmlNodePtr node, std::string_view localName) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && localName == reinterpret_cast<const char*>(node->name);
}

std::string idOf(xmlNodePtr element) {
  xmlChar* value = xmlGetProp(element, BAD_CAST "Id");
  if (value == nullptr) return {};
  std::string id(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return id;
}

// Depth-first search for an element with this name and a non-empty Id. An empty id takes the first
// such element; an element with another Id is passed over, but its descendants are still searched.
xmlNodePtr findTarget(xmlNodePtr node, std::string_view name, std::string_view id) {
  for (; node != nullptr; node = node->next) {
    if (isElement(node, name)) {
      const std::string found = idOf(node);
      if (!found.empty() && (id.empty() || found == id)) return node;
    }
    if (xmlNodePtr inner = findTarget(node->children, name, id)) return inner;
  }
  return nullptr;
}

xmlNodePtr nextElement(xmlNodePtr node) {
  for (node = node->next; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE) return node;
  }
  return nullptr;
}

// Whitespace-only text nodes of the template would enter SignedInfo and show
// between the tags; base64 values must sit on one line.
void compact(xmlNodePtr node) {
  for (xmlNodePtr child = node->children; child != nullptr;) {
    // Taken before the child may be freed below.
    xmlNodePtr next = child->next;
    if (child->type == XML_TEXT_NODE) {
      xmlChar* content = xmlNodeGetContent(child);
      std::string text(content != nullptr ? reinterpret_cast<const char*>(content) : "");
      xmlFree(content);
      std::string trimmed;
      for (char c : text) {
        // Blanks go from the whole text, not just its ends: "ab\ncd " becomes "abcd". That suits
        // base64 but would damage prose, so this is meant for signature nodes alone.
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') trimmed += c;
      }
      if (trimmed.empty()) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
      } else if (trimmed != text) {
        xmlNodeSetContentLen(child, BAD_CAST trimmed.data(), static_cast<int>(trimmed.size()));
      }
    } else if (child->type == XML_ELEMENT_NODE) {
      compact(child);
    }
    child = next;
  }
}

// Returns a signature element not yet linked into the tree, which the caller must insert, or null
// on failure.
xmlNodePtr buildTemplate(xmlDocPtr doc, const std::string& reference) {
  const detail::XmlSecLibrary& sec = xmlsec();
  xmlNodePtr signature = sec.signatureCreate(doc, sec.inclC14N(), sec.rsaSha1(), nullptr);
  if (signature == nullptr) return nullptr;
  xmlNodePtr ref = sec.addReference(signature, sec.sha1(), nullptr, BAD_CAST reference.c_str(), nullptr);
  xmlNodePtr keyInfo = sec.ensureKeyInfo(signature, nullptr);
  xmlNodePtr x509 = keyInfo != nullptr ? sec.addX509Data(keyInfo) : nullptr;
  // The transforms run in the order they are added: the enveloped-signature transform first, then
  // canonicalisation, whose output is digested.
  if (ref == nullptr || x509 == nullptr || sec.addTransform(ref, sec.enveloped()) == nullptr ||
      sec.addTransform(ref, sec.inclC14N()) == nullptr || sec.addCertificate(x509) == nullptr) {
    // The reference and KeyInfo nodes hang below the signature, so this one call frees them too.
    xmlFreeNode(signature);
    return nullptr;
  }
  compact(signature);
  return signature;
}

std::unique_ptr<xmlSecKey, KeyFree> signingKey(const A1Certificate& certificate) {
  const detail::XmlSecLibrary& sec = xmlsec();
  const A1Certificate::Keys& keys = certificate.keys();
  std::unique_ptr<xmlSecKey, KeyFree> key(sec.keyCreate());
  EVP_PKEY* pkey = keys.key;
  // Adopting takes over one reference to the key, while the certificate object keeps its own.
  // Without this increment both would release the same one.
  EVP_PKEY_up_ref(pkey);
  xmlSecKeyDataPtr value = sec.evpKeyAdopt(pkey);
  // Once keySetValue succeeds the key owns the value. Before that it is still ours: the raw pkey
  // if it was never wrapped, otherwise the key data, which releases the pkey with it.
  if (!key || value == nullptr || sec.keySetValue(key.get(), value) < 0) {
    if (value == nullptr)
      EVP_PKEY_free(pkey);
    else
      sec.keyDataDestroy(value);
    return nullptr;
  }
  xmlSecKeyDataPtr x509 = sec.keyEnsureData(key.get(), sec.x509Data());
  // Two copies because each adopt call takes ownership of the one it is given: the first ties the
  // certificate to the key, the second puts it in the list written to KeyInfo.
  X509* keyCert = X509_dup(keys.certificate);
  X509* listed = X509_dup(keys.certificate);
  const bool adopted = x509 != nullptr && sec.adoptKeyCert(x509, keyCert) >= 0;
  // A failed adopt leaves the certificate with the caller, so it is freed here; the same holds for
  // the listed copy below.
  if (!adopted) X509_free(keyCert);
  // KeyInfo lists the certificates of the key data: the signer's alone.
  if (!adopted || sec.adoptCert(x509, listed) < 0) {
    X509_free(listed);
    return nullptr;
  }
  return key;
}

}  // namespace

std::string signEnveloped(std::string_view xml, std::string_view elementName, std::string_view id,
                          const A1Certificate& certificate) {
  detail::ensureCrypto();
  certificate.requireValidNow();
  XmlDocument document = XmlDocument::parse(xml);
  xmlDocPtr doc = document.raw();
  // A reference such as "#abc" is accepted as "abc". A lone "#" becomes empty and so selects the
  // first element of that name with an Id.
  if (!id.empty() && id.front() == '#') id.remove_prefix(1);
  xmlNodePtr target = findTarget(xmlDocGetRootElement(doc), elementName, id);
  if (target == nullptr) {
    throw XmlError("Elemento " + std::string(elementName) +
                   (id.empty() ? " com Id" : " com Id \"" + std::string(id) + "\"") +
                   " não encontrado no XML a assinar");
  }
  const std::string targetId = idOf(target);
  xmlAttrPtr idAttribute = xmlHasProp(target, BAD_CAST "Id");
  // Without a DTD, libxml2 does not treat "Id" as an identifier, and the "#..." reference could
  // not be resolved when signing. The lookup first avoids registering the same value twice.
  if (xmlGetID(doc, BAD_CAST targetId.c_str()) == nullptr)
    xmlAddID(nullptr, doc, BAD_CAST targetId.c_str(), idAttribute);

  xmlNodePtr signature = buildTemplate(doc, "#" + targetId);
  if (signature == nullptr) throw XmlError("Não foi possível montar a assinatura do XML");
  xmlNodePtr old = nextElement(target);
  // Signing again replaces the signature that directly follows the target rather than adding a
  // second one. The replaced node is unlinked but not freed by libxml2, hence the free.
  if (isElement(old, "Signature")) {
    xmlReplaceNode(old, signature);
    xmlFreeNode(old);
  } else {
    xmlAddNextSibling(target, signature);
  }

  std::unique_ptr<xmlSecDSigCtx, DsigFree> dsig(xmlsec().dsigCreate(nullptr));
  if (!dsig) throw XmlError("Memória insuficiente para assinar o XML");
  auto key = signingKey(certificate);
  if (!key) throw XmlError("O certificado " + certificate.name() + " não pôde ser usado para assinar");
  // The context now owns the key and destroys it along with itself; keeping it in the unique_ptr
  // as well would free it twice.
  dsig->signKey = key.release();
  if (xmlsec().dsigSign(dsig.get(), signature) < 0) {
    throw XmlError("Falha ao assinar o elemento " + std::string(elementName) + " com o certificado " +
                   certificate.name());
  }
  // Signing has added new values since the first pass, and the long base64 ones may be broken over
  // several lines.
  compact(signature);
  return document.toString();
}

}  // namespace lumenar::xml
