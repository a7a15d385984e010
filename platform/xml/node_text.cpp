/*
 * Turns a libxml2 node into text, either as markup or as its plain value. nodeXml picks the route
 * by node type and, for an element, serialises a detached copy through elementXml, so the source
 * tree stays unchanged. The returned strings own their bytes; what libxml2 allocates on the way is
 * released here.
 */
#include "platform/xml/node_text.h"

#include <libxml/xmlsave.h>

#include <memory>

#include "platform/xml/xml_error.h"

namespace lumenar::xml::detail {
namespace {

struct BufferFree {
  void operator()(xmlBufferPtr b) const { xmlBufferFree(b); }
};
struct DocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};

}  // namespace

std::string elementXml(xmlNodePtr element) {
  std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
  if (save == nullptr) throw XmlError("Memória insuficiente para gravar o XML");
  const long written = xmlSaveTree(save, element);
  // Closing flushes pending output into the buffer, so it must come before the buffer is read. It
  // also frees the save context ahead of the throw below.
  xmlSaveClose(save);
  if (written < 0) throw XmlError("Não foi possível gravar o XML");
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

std::string nodeXml(xmlNodePtr node) {
  if (node->type != XML_ELEMENT_NODE) return nodeValue(node);
  // A copy into a document of its own declares, on the copy's root, exactly the
  // namespaces that the subtree uses and that were declared above it.
  std::unique_ptr<xmlDoc, DocFree> holder(xmlNewDoc(BAD_CAST "1.0"));
  xmlNodePtr copy = xmlDocCopyNode(node, holder.get(), 1);
  if (copy == nullptr) throw XmlError("Memória insuficiente para copiar o nó do XML");
  // From here the holder owns the copy and frees it after elementXml has built its string.
  xmlDocSetRootElement(holder.get(), copy);
  return elementXml(copy);
}

std::string nodeValue(xmlNodePtr node) {
  xmlChar* content = xmlNodeGetContent(node);
  if (content == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return text;
}

}  // namespace lumenar::xml::detail
