#pragma once
// Message texts filled from a format with %s and %d, the way the fiscal pack's
// messages are written ("A Chave da NFe %s deve possuir exatamente 44 dígitos.").
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace lumenar::nfe {

class FmtArg {
 public:
  FmtArg(std::string_view text) : value_(std::string(text)) {}
  FmtArg(const char* text) : value_(std::string(text)) {}
  FmtArg(const std::string& text) : value_(text) {}
  template <std::integral T>
  FmtArg(T number) : value_(static_cast<std::int64_t>(number)) {}

  const std::variant<std::string, std::int64_t>& value() const { return value_; }

 private:
  std::variant<std::string, std::int64_t> value_;
};

// Fills %s (any argument) and %d (a whole number) in order and turns %% into %.
// A missing argument, a text given to %d or another directive is a programming
// error: std::invalid_argument naming the format.
std::string FormatFmt(std::string_view format, std::initializer_list<FmtArg> args);

}  // namespace lumenar::nfe
