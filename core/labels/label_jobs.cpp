#include "core/labels/label_jobs.h"

#include "platform/base/number_format.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"

namespace lumenar::core {
namespace {

constexpr char kStx = '\x02';

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

// The data comes from the shop's records: a line break in a name would end
// the record and make what follows a printer command.
std::string record(std::string_view prefix, std::string_view data) {
  return line(std::string(prefix) + blankControls(data));
}

// EAN-13 data: twelve digits, the printer adds the check digit. A longer code
// goes out whole.
std::string barCodeDigits(std::int64_t code) { return PadLeftZeros(11, std::to_string(code)); }

struct SmallLabelPrefixes {
  std::string_view nameStart;  // characters 1 to 19 of the name
  std::string_view nameRest;   // characters 20 to 58
  std::string_view barCode;
};

constexpr SmallLabelPrefixes kSmallLabels[kSmallLabelsPerJob] = {
    {"121100000700014", "121100000580014", "1F1204000090020"},
    {"121100000700150", "121100000580150", "1F1204000090160"},
    {"121100000700285", "121100000580285", "1F1204000090285"},
};

}  // namespace

std::string jobHeader() {
  std::string out;
  for (std::string_view command : {"O0220", "M3000", "c0000", "f000", "e", "LC0000"})
    out += line(kStx + std::string(command));
  for (std::string_view command : {"H15", "D11", "SC", "PC", "R0000", "z", "W  ", "^01"}) out += line(command);
  return out;
}

std::string jobTrailer() { return line("Q0001") + line("E"); }

std::string priceLabel(const LabelProduct& product, int priceLevel, std::string_view tradeName, Date today) {
  std::string out = record("131109900800030", product.name);
  out += record("1F4304000200030", barCodeDigits(product.code));
  out += record("132204000300200R$", "");
  if (priceLevel >= 1 && priceLevel <= 6)
    out += record("142204000200240", formatMoney(product.prices[static_cast<std::size_t>(priceLevel - 1)]));
  out += record("121109900050140", tradeName);
  out += record("121109900050310", toBr(today));
  return out;
}

std::string smallLabel(int position, const LabelProduct& product) {
  const SmallLabelPrefixes& at = kSmallLabels[position];
  return record(at.nameStart, utf8Substr(product.name, 0, 19)) + record(at.nameRest, utf8Substr(product.name, 19, 39)) +
         record(at.barCode, barCodeDigits(product.code));
}

}  // namespace lumenar::core
