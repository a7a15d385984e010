#pragma once
// The text of an order taken in the mobile sales app, as the seller pastes it
// into the sales window's "Vda APP" memo. Each line holds fields written as
// "Tag>value<Tag"; only a tag's first occurrence in a line counts. A line is
// read in a fixed order: client ("Cli"), note ("Obs"), payment condition
// ("Pag"), seller ("Ven"), product ("Pro", which starts or reopens that
// product's line), quantity ("Qtd") and unit value ("Vlo", whose first four
// characters are a mark of the app, skipped whatever they hold).
//
// The whole text is read before anything is written, so a bad field stops the
// import with nothing changed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::sales {

struct AppOrderLine {
  std::int64_t produto = 0;
  std::optional<Decimal> qtde;      // the last "Qtd" given for this product
  std::optional<Decimal> unitario;  // the last "Vlo" given for this product
};

struct AppOrder {
  std::optional<std::int64_t> cliente, codpagto, vendedor;
  std::optional<std::string> obs;
  std::vector<AppOrderLine> lines;  // one per product, in the order they first appear
};

struct AppOrderReading {
  AppOrder order;
  std::string error;  // empty when the whole text was read
};

// The refusal of a field: "Linha <n> do pedido do aplicativo: <campo> inválido (<texto>). Nada foi importado."
std::string appOrderRefusal(int lineNumber, std::string_view field, std::string_view text);

// The value of a tag's first field in one line; nothing when the line has no
// opening mark, an empty value when the closing mark is missing after it.
std::optional<std::string> appOrderField(std::string_view line, std::string_view tag, bool* closed = nullptr);

AppOrderReading readAppOrder(std::string_view text);

}  // namespace lumenar::sales
