#include "finance/slips/return_records.h"

#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::finance::slips {

bool fitsRecord(std::size_t length, std::size_t width) {
  const std::size_t shortest = width == kWidth400 ? kShortest400 : width == kWidth240 ? kShortest240 : width;
  return length >= shortest && length <= width + 1;
}

bool isEmptyLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos || line == "\x1a";
}

std::optional<std::string_view> ReturnLines::next() {
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!isEmptyLine(line)) return line;
  }
  return std::nullopt;
}

std::size_t returnRecordWidth(std::string_view first) {
  if (first.size() >= 9 && first.substr(0, 2) == "02" && equalsNoCase(first.substr(2, 7), "RETORNO")) return kWidth400;
  if (first.size() >= 8 && isDigits(first.substr(0, 3)) && first.substr(3, 5) == "00000") return kWidth240;
  for (std::size_t width : {kWidth400, kWidth240})
    if (first.size() == width || first.size() == width + 1) return width;
  return 0;
}

std::optional<std::string> asRecord(std::string_view line, std::size_t width) {
  if (!fitsRecord(line.size(), width)) return std::nullopt;
  std::string record(line.substr(0, width));
  record.resize(width, ' ');
  return record;
}

std::string notARecord(std::string_view line, std::size_t width) {
  return "tamanho " + std::to_string(line.size()) + ", esperado " + std::to_string(width);
}

}  // namespace lumenar::finance::slips
