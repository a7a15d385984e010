#include "platform/xml/document_limits.h"

#include <algorithm>

#include "platform/base/file_read.h"

namespace lumenar::xml {
namespace {

// Scans markup without building anything: comments, CDATA, processing
// instructions and end tags are skipped whole, quoted attribute values are
// stepped over, and each start tag counts one element and its names followed
// by "=" its attributes. Every run of characters between two pieces of markup
// is a text node of the tree; each comment, CDATA section and processing
// instruction one more. A DOCTYPE is refused where it stands: the entities
// it declares would make each reference in a text a node of its own (a text
// of a million references, a million nodes the count above never saw), and
// no fiscal document carries one.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : t_(text) {}

  std::string breach() {
    while (at_ < t_.size()) {
      const std::size_t lt = t_.find('<', at_);
      if (lt == std::string_view::npos) break;
      if (lt > at_ && seenMarkup_) {
        if (!node()) return tooManyNodes();
        if (lt - at_ > kMaxTextBytes) return tooLong();
      }
      at_ = lt;
      seenMarkup_ = true;
      if (startsWith("<!--") || startsWith("<![CDATA[") || startsWith("<?")) {
        if (!node()) return tooManyNodes();
        const bool comment = startsWith("<!--"), instruction = startsWith("<?");
        const std::string_view open = comment ? "<!--" : instruction ? "<?" : "<![CDATA[";
        const std::string_view close = comment ? "-->" : instruction ? "?>" : "]]>";
        const std::size_t end = std::min(t_.find(close, at_ + open.size()), t_.size());
        if (end - (at_ + open.size()) > kMaxTextBytes) return tooLong();
        at_ = end == t_.size() ? end : end + close.size();
      } else if (startsWith("<!DOCTYPE")) {
        return "declarações DOCTYPE não são aceitas" + where();
      } else if (startsWith("<!") || startsWith("</")) {
        skipPast(">");
      } else if (std::string why = startTag(); !why.empty()) {
        return why;
      }
    }
    return {};
  }

 private:
  bool startsWith(std::string_view s) const { return t_.substr(at_, s.size()) == s; }
  void skipPast(std::string_view end) {
    const std::size_t found = t_.find(end, at_ + 1);
    at_ = found == std::string_view::npos ? t_.size() : found + end.size();
  }
  std::string where() const {
    return " (linha " + std::to_string(1 + std::count(t_.begin(), t_.begin() + static_cast<long>(at_), '\n')) + ")";
  }
  // Counts one node; false past the limit.
  bool node() { return ++nodes_ <= kMaxNodes; }
  std::string tooLong() const {
    return "o documento tem um texto de mais de " + std::to_string(kMaxTextBytes >> 20) + " MB" + where();
  }
  std::string tooManyNodes() const {
    return "o documento tem mais de " + std::to_string(kMaxNodes) + " nós (elementos, textos e comentários)" + where();
  }
  std::string startTag() {
    if (!node()) return tooManyNodes();
    std::size_t attributes = 0;
    for (++at_; at_ < t_.size() && t_[at_] != '>'; ++at_) {
      const char c = t_[at_];
      if (c == '"' || c == '\'') {
        const std::size_t close = t_.find(c, at_ + 1);
        if (close != std::string_view::npos && close - at_ - 1 > kMaxTextBytes) return tooLong();
        at_ = close == std::string_view::npos ? t_.size() - 1 : close;
      } else if (c == '=') {
        if (++attributes > kMaxAttributesPerElement)
          return "um elemento tem mais de " + std::to_string(kMaxAttributesPerElement) + " atributos" + where();
        if (++attributes_ > kMaxAttributes)
          return "o documento tem mais de " + std::to_string(kMaxAttributes) + " atributos" + where();
      }
    }
    ++at_;
    return {};
  }

  std::string_view t_;
  std::size_t at_ = 0;
  std::size_t nodes_ = 0;
  std::size_t attributes_ = 0;
  bool seenMarkup_ = false;
};

}  // namespace

std::string readXmlFile(const std::filesystem::path& file) { return readBoundedFile(file, kMaxDocumentBytes); }

std::string documentLimitBreach(std::string_view text) {
  if (text.size() > kMaxDocumentBytes)
    return "o documento tem " + std::to_string((text.size() + (1u << 20) - 1) >> 20) + " MB, mais que os " +
           std::to_string(kMaxDocumentBytes >> 20) + " MB que um documento fiscal pode ter";
  return Scanner(text).breach();
}

}  // namespace lumenar::xml
