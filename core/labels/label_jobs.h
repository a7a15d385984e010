#pragma once
// The text of one printer job, in UTF-8 (the file turns it into WIN1252). A job
// is the fixed header, the label records and the trailer, each line ended by
// CRLF. A record is a 15-character prefix (rotation, font or bar-code type,
// width and height factors, size, row, column) followed by its data.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::core {

struct LabelProduct {
  std::string name;
  std::int64_t code = 0;
  std::array<Decimal, 6> prices{};  // VALOR1..VALOR6
};

inline constexpr int kSmallLabelsPerJob = 3;

std::string jobHeader();
std::string jobTrailer();
std::string priceLabel(const LabelProduct& product, int priceLevel, std::string_view tradeName, Date today);
// position 0, 1 or 2 from the left.
std::string smallLabel(int position, const LabelProduct& product);

}  // namespace lumenar::core
