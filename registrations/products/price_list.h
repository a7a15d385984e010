#pragma once
// Suppliers' price lists as text files: fields cut from fixed columns (or
// from fields separated by ";", layout 2), the price read without guessing,
// and the per-group factor of layout 0.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

// The fields of a line, in the order of the layout edits.
enum PriceField { kNome, kCodigo, kFornece, kRefFor, kUnidade, kBarras, kNcm, kPreco, kAplicacao, kMarca, kFieldCount };

struct FieldSpan {
  int start = 1;  // 1-based column
  int length = 1;
};
using PriceLayout = std::array<FieldSpan, kFieldCount>;

inline constexpr int kPriceLayouts = 8;
inline constexpr int kSeparatedLayout = 2;
inline constexpr int kFactorLayout = 0;
inline constexpr int kContinuedLayout = 3;  // applications continue on lines without code

// The preset positions of a layout (0..7; 2 gives the positions of its
// converted line), keeping the "Ref.Fornec" and "NCM" the user set where the
// layout gives none.
PriceLayout presetPriceLayout(int layout, const PriceLayout& current);

// Layout 2: every ";"-separated field right-padded to 50 characters and joined.
std::string separatedToFixed(std::string_view line);
// Why a layout 2 line cannot be converted without losing or moving a value (a
// field longer than 50 characters would shift the others, a price longer
// than its 12 would be cut); empty when it can.
std::string separatedLineProblem(std::string_view line);

// The field at span, trimmed; empty for a length of 0 or a line too short.
std::string cutField(std::string_view line, const FieldSpan& span);

// A price as suppliers write it: a comma is the decimal separator and points
// before it group thousands ("1.234,56"); without a comma a point is the
// decimal point ("1234.56"), but a lone point before exactly three digits
// ("1.234", "12.345") could be either and is refused, as are more than four
// decimals and more than the 16 whole digits the table price keeps. Blank is
// zero. Rounded half up to two places, as shops and the state round money.
// The decimal separator stays where the supplier put it: "12,345" is 12,35,
// never its digits read with two implied decimals (123,45, ten times the price).
// tooLong, when given, tells a price refused only for its whole digits.
std::optional<Decimal> listPrice(std::string_view text, bool* tooLong = nullptr);

// A supplier's price list is a line per product: a shop's whole catalogue fits.
inline constexpr std::uintmax_t kMaxPriceListBytes = 32u << 20;

// One line's fields as the import uses them.
struct PriceLine {
  std::string nome, codigo, fornece, reffor, unidade, barras, ncm, aplicacao;
  Decimal preco;
};

// Cuts the line by the layout; nothing (with the reason) when the price cannot be read.
std::optional<PriceLine> readPriceLine(std::string_view line, const PriceLayout& layout, std::string& reason);

// Layout 0's factor file: the line whose first three characters name the
// item's group, its columns 34-39 the factor as six digits with four implied
// decimals of DESC5 ("010000" is 1.0000).
struct FactorLookup {
  std::optional<Decimal> factor;  // nothing: no line of that group
  std::size_t line = 0;           // the line it came from (0-based)
  bool readable = true;
};

// The factor of every group a factor file names, from the first line of each,
// read a line at a time: the memory grows with the groups, not the lines.
class FactorTable {
 public:
  FactorTable() = default;
  // Throws FileReadError, naming the file.
  FactorTable(const std::filesystem::path& file, std::uintmax_t cap);
  FactorLookup of(std::string_view group) const;

 private:
  std::unordered_map<std::string, FactorLookup> first_;
};

}  // namespace lumenar::registrations
