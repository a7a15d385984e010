#pragma once
// Enveloped XML-DSig signatures as the national NF-e standard writes them:
// canonical XML 1.0 (2001), RSA-SHA1 over SignedInfo, SHA-1 digest of the
// element referenced by "#" + its Id after the enveloped-signature and C14N
// transforms, KeyInfo holding the signer's certificate only. Base64 values sit
// on one line and no blanks are placed between the signature's tags, so the
// result survives the whitespace cleaning done before sending.
#include <string>
#include <string_view>

namespace lumenar::xml {

class A1Certificate;

// Signs the element whose local name is elementName and whose Id attribute is
// id (an empty id: the first such element with an Id). The Signature element
// follows it as its next sibling; a Signature already there, empty or signed, is
// replaced. Returns the whole document, without an XML declaration. Throws
// XmlError for unreadable XML, a missing element or a failed signature.
std::string signEnveloped(std::string_view xml, std::string_view elementName, std::string_view id,
                          const A1Certificate& certificate);

}  // namespace lumenar::xml
