#include "nfe_model/xml_utils.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lumenar::nfe {
namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::string EscaparXml(std::string_view text) {
  // The ampersand goes last, so it also doubles the entities made just before;
  // the second table takes every doubled entity back to a single one.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kSteps{{
      {"'", "&apos;"},
      {"\"", "&quot;"},
      {"<", "&lt;"},
      {">", "&gt;"},
      {"&", "&amp;"},
      {"&amp;apos;", "&apos;"},
      {"&amp;quot;", "&quot;"},
      {"&amp;lt;", "&lt;"},
      {"&amp;gt;", "&gt;"},
      {"&amp;amp;", "&amp;"},
  }};
  std::string out(text);
  if (out.find_first_of("'\"<>&") == std::string::npos) return out;
  for (const auto& [from, to] : kSteps) replaceAll(out, from, to);
  return out;
}

std::string TextoXml(std::string_view text) {
  const bool simples = std::none_of(text.begin(), text.end(), [](char c) {
    return c == '\'' || c == '"' || c == '<' || c == '>' || c == '&' || static_cast<unsigned char>(c) < 0x20;
  });
  if (simples) return std::string(text);
  std::string escapado = EscaparXml(text);
  std::erase_if(escapado, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 && c != '\t' && c != '\n' && c != '\r';
  });
  return escapado;
}

}  // namespace lumenar::nfe
