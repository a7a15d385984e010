#pragma once
// The coupon's small text rules: trimming, amounts with two or four
// decimals and a point, and Copy's 1-based cut, shared by the build and its
// tax groups.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::sat {

inline std::string aparar(std::string_view t) {
  const auto inicio = t.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  return std::string(t.substr(inicio, t.find_last_not_of(" \t\r\n") - inicio + 1));
}

inline std::string duas(const Decimal& d) { return d.rescaled(2).toString(); }
inline std::string quatro(const Decimal& d) { return d.rescaled(4).toString(); }

// Characters from..from+n-1 (1-based), as Copy takes them.
inline std::string copia(const std::string& t, std::size_t de, std::size_t n) {
  return de - 1 < t.size() ? t.substr(de - 1, n) : std::string();
}

inline bool digitos(std::string_view t) {
  return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// The order a coupon's additional information names: the build opens it
// with "P" and the order's number ("P123 Entrega amanhã ...").
inline std::optional<std::int64_t> pedidoDoInfCpl(std::string_view infCpl) {
  if (infCpl.size() < 2 || infCpl[0] != 'P') return std::nullopt;
  const std::string_view numero = infCpl.substr(1, infCpl.find(' ') == std::string_view::npos ? std::string_view::npos
                                                                                              : infCpl.find(' ') - 1);
  if (!digitos(numero) || numero.size() > 12) return std::nullopt;
  return std::stoll(std::string(numero));
}
// The same of a coupon's XML as the window shows it.
inline std::optional<std::int64_t> pedidoDoCupom(std::string_view xml) {
  const std::size_t de = xml.find("<infCpl>"), ate = xml.find("</infCpl>");
  if (de == std::string_view::npos || ate == std::string_view::npos || ate < de) return std::nullopt;
  return pedidoDoInfCpl(xml.substr(de + 8, ate - de - 8));
}

}  // namespace lumenar::sat
