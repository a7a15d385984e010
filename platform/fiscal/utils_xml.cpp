/*
 * Queries and validates XML passed as plain text. Queries reach their parsed form through
 * document(), which looks among the texts opened with OpenXmlText and otherwise parses into
 * scratch_. Opening a text before several queries and closing it afterwards therefore saves a
 * parse for each one. TagValue builds a path and runs it through XPathValue, with a plain text
 * search for input that is not well-formed. The schema checks leave their full error list in
 * validationErrors_ and throw a FiscalError carrying one message.
 */
#include <algorithm>
#include <filesystem>

#include "platform/base/paths.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/fiscal_paths.h"
#include "platform/fiscal/sealed_secret.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"
#include "platform/xml/xml_schema.h"

namespace lumenar::fiscal {

// A text opened by OpenXmlText, parsed once; `uses` counts nested opens.
struct TqelVelqUtils::OpenText {
  std::string text;
  xml::XmlDocument document;
  int uses = 1;
};

namespace {

bool isName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// Matches on the local name, so an element is found whatever namespace or prefix it has. The name
// goes inside double quotes, which is why callers pass only names that isName accepts or fixed
// ones.
std::string localNameStep(std::string_view name) { return "*[local-name()=\"" + std::string(name) + "\"]"; }

// Text search for <tag>value</tag> inside text that is not well-formed XML.
std::string plainTagValue(std::string_view tag, std::string_view text, std::string_view enclosing, int index) {
  if (!enclosing.empty()) {
    // The closing bracket is left out so that an enclosing tag with attributes is found too. The
    // value's own tag must appear without attributes.
    const auto at = text.find("<" + std::string(enclosing));
    if (at == std::string_view::npos) return {};
    text.remove_prefix(at);
  }
  const std::string open = "<" + std::string(tag) + ">";
  const std::string close = "</" + std::string(tag) + ">";
  std::size_t from = 0;
  for (int i = 0;; ++i) {
    const auto start = text.find(open, from);
    if (start == std::string_view::npos) return {};
    const auto end = text.find(close, start + open.size());
    if (end == std::string_view::npos) return {};
    if (i == index) return std::string(text.substr(start + open.size(), end - start - open.size()));
    // Continuing after the closing tag makes index count whole pairs: index 1 skips the first
    // complete pair and returns the second.
    from = end + close.size();
  }
}

}  // namespace

TqelVelqUtils::TqelVelqUtils() = default;
TqelVelqUtils::~TqelVelqUtils() = default;

// The reference is borrowed. For a text that is not open it lasts until the next such call, which
// replaces scratch_; for an open text, until that entry is closed.
const xml::XmlDocument& TqelVelqUtils::document(std::string_view xml) {
  for (const OpenText& open : open_) {
    if (open.text.size() == xml.size() && open.text == xml) return open.document;
  }
  scratch_ = std::make_unique<xml::XmlDocument>(xml::XmlDocument::parse(xml));
  return *scratch_;
}

void TqelVelqUtils::OpenXmlText(std::string_view xml) {
  for (OpenText& open : open_) {
    if (open.text == xml) {
      ++open.uses;
      return;
    }
  }
  // Parsing happens before the entry is added, so text that fails to parse leaves open_ unchanged.
  open_.push_back(OpenText{std::string(xml), xml::XmlDocument::parse(xml)});
}

// Undoes one OpenXmlText call: after two opens of the same text, the first close only lowers the
// count and the second frees the document. Closing a text that is not open does nothing.
void TqelVelqUtils::CloseXmlText(std::string_view xml) {
  for (auto it = open_.begin(); it != open_.end(); ++it) {
    if (it->text == xml) {
      if (--it->uses == 0) open_.erase(it);
      return;
    }
  }
}

bool TqelVelqUtils::XPathValue(std::string_view xml, std::string_view path, int index, std::string_view declarations,
                               std::string& result) {
  // Here index picks no node: kNodeText asks for the node's text, and other values ask for its
  // XML.
  const auto output = index == kNodeText ? xml::NodeOutput::Text : xml::NodeOutput::Xml;
  const std::vector<std::string> found = document(xml).select(path, declarations, output, 1);
  result = found.empty() ? std::string() : found.front();
  // True with an empty result means that the node exists but is empty; false means that no node
  // matched.
  return !found.empty();
}

bool TqelVelqUtils::XPathList(std::string_view xml, std::string_view path, int, std::string_view declarations,
                              std::vector<std::string>& result) {
  result = document(xml).select(path, declarations, xml::NodeOutput::Xml);
  return !result.empty();
}

std::string TqelVelqUtils::TagValue(std::string_view tag, std::string_view xml, std::string_view enclosing, int index) {
  if (!isName(tag) || (!enclosing.empty() && !isName(enclosing)) || index < 0) return {};
  // For a text that is not open, this check comes on top of the parse that XPathValue makes later.
  if (!IsValidXml(xml)) return plainTagValue(tag, xml, enclosing, index);
  const std::string scope = enclosing.empty() ? std::string() : "(//" + localNameStep(enclosing) + ")[1]";
  // XPath counts from 1, so index 0 becomes [1]. The outer parentheses make the number count
  // matches across the whole scope; without them it would count within each parent.
  const std::string path = "(" + scope + "//" + localNameStep(tag) + ")[" + std::to_string(index + 1) + "]";
  std::string value;
  XPathValue(xml, path, kNodeText, {}, value);
  return value;
}

std::string TqelVelqUtils::RootNamespace(std::string_view xml) { return document(xml).rootNamespace(); }

std::string TqelVelqUtils::EnvelopeNamespace(std::string_view xml) {
  return document(xml).namespaceOfElement("Envelope");
}

bool TqelVelqUtils::IsValidXml(std::string_view text) {
  for (const OpenText& open : open_) {
    if (open.text == text) return true;
  }
  return xml::XmlDocument::isWellFormed(text);
}

std::string TqelVelqUtils::DetItemNumber(std::string_view detXml) {
  std::string number;
  // Handles the item's own XML, where the number sits on the root. If nothing is found there, the
  // first det element anywhere in the text is tried.
  if (!XPathValue(detXml, "/*/@nItem", kNodeText, {}, number)) {
    XPathValue(detXml, "(//" + localNameStep("det") + ")[1]/@nItem", kNodeText, {}, number);
  }
  return number;
}

void TqelVelqUtils::ValidateSchemaFile(std::string_view xml, std::string_view namespaceUri, std::string_view xsdFile) {
  validationErrors_.clear();
  // A shipped schema is found where the program is installed while the
  // program folder holds no copy of its own.
  const std::filesystem::path schema = programFile(detail::localPath(xsdFile).string());
  std::vector<std::string> errors;
  try {
    const xml::XmlDocument& doc = document(xml);
    // An empty namespaceUri skips this test. On a mismatch the schema is not run, so the namespace
    // message is the one error reported.
    if (!namespaceUri.empty() && doc.rootNamespace() != namespaceUri) {
      errors.push_back("O elemento raiz não pertence ao namespace " + std::string(namespaceUri));
    } else {
      errors = xml::validateBySchema(doc, schema);
    }
  } catch (const xml::XmlError& e) {
    errors.emplace_back(e.what());
  }
  if (errors.empty()) return;
  // The full list goes to validationErrors_, one error per line, while the exception carries only
  // the first. A valid document leaves the list empty, as it was cleared at the start.
  for (const std::string& error : errors) validationErrors_ += error + "\n";
  throw FiscalError("XML rejeitado pelo esquema " + schema.filename().string() + ": " + errors.front());
}

void TqelVelqUtils::ValidateSchema(std::string_view xml, std::string_view schemasFolder) {
  validationErrors_.clear();
  std::string file;
  try {
    // Only the file name comes from the document; the folder is the caller's.
    file = xml::schemaLocationFileName(document(xml));
  } catch (const xml::XmlError& e) {
    validationErrors_ = std::string(e.what()) + "\n";
    throw FiscalError(e.what());
  }
  // "." and ".." name folders, not a schema, so they are treated like a missing schemaLocation.
  if (file.empty() || file == "." || file == "..") {
    validationErrors_ = "O XML não informa o esquema (schemaLocation)\n";
    throw FiscalError("O XML não informa o esquema (schemaLocation)");
  }
  ValidateSchemaFile(xml, {}, (detail::localPath(schemasFolder) / file).string());
}

std::string TqelVelqUtils::EncodePinCode(std::string_view pin) { return sealSecret(pin); }

std::string TqelVelqUtils::DecodePinCode(std::string_view sealed) {
  // A PIN stored before sealing existed reads as it is; the next save seals it.
  if (!isSealedSecret(sealed)) return std::string(sealed);
  return unsealSecret(sealed);
}

}  // namespace lumenar::fiscal
