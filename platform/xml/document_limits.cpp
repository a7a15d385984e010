#include "platform/xml/document_limits.h"

#include <algorithm>

#include "platform/base/file_read.h"

namespace lumenar::xml {
namespace {

// Scans markup without building anything: comments, CDATA, processing
// instructions and declarations are skipped whole, quoted attribute values
// are stepped over, and each start tag counts one element and its names
// followed by "=" its attributes.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : t_(text) {}

  std::string breach() {
    while (at_ < t_.size()) {
      const std::size_t lt = t_.find('<', at_);
      if (lt == std::string_view::npos) break;
      at_ = lt;
      if (startsWith("<!--")) skipPast("-->");
      else if (startsWith("<![CDATA[")) skipPast("]]>");
      else if (startsWith("<?")) skipPast("?>");
      else if (startsWith("<!") || startsWith("</")) skipPast(">");
      else if (std::string why = startTag(); !why.empty()) return why;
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
  std::string startTag() {
    if (++elements_ > kMaxElements)
      return "o documento tem mais de " + std::to_string(kMaxElements) + " elementos" + where();
    std::size_t attributes = 0;
    for (++at_; at_ < t_.size() && t_[at_] != '>'; ++at_) {
      const char c = t_[at_];
      if (c == '"' || c == '\'') {
        const std::size_t close = t_.find(c, at_ + 1);
        at_ = close == std::string_view::npos ? t_.size() - 1 : close;
      } else if (c == '=' && ++attributes > kMaxAttributesPerElement) {
        return "um elemento tem mais de " + std::to_string(kMaxAttributesPerElement) + " atributos" + where();
      }
    }
    return {};
  }

  std::string_view t_;
  std::size_t at_ = 0;
  std::size_t elements_ = 0;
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
