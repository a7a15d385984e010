#include "nfe_model/format.h"

#include <stdexcept>

namespace lumenar::nfe {
namespace {

[[noreturn]] void badFormat(std::string_view format) {
  throw std::invalid_argument("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

}  // namespace

std::string FormatFmt(std::string_view format, std::initializer_list<FmtArg> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (++i == format.size()) badFormat(format);
    const char directive = format[i];
    if (directive == '%') {
      out += '%';
      continue;
    }
    if ((directive != 's' && directive != 'd') || next == args.end()) badFormat(format);
    const auto& value = (next++)->value();
    if (const auto* number = std::get_if<std::int64_t>(&value))
      out += std::to_string(*number);
    else if (directive == 's')
      out += std::get<std::string>(value);
    else
      badFormat(format);
  }
  return out;
}

}  // namespace lumenar::nfe
