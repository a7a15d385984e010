#pragma once
// The order file a supplier's web ordering system takes: a header record in
// FI7nnn.txt and one record per line in FI8nnn.txt, fixed width, WIN1252,
// CR LF. Nothing in the program reads them back. The client is known to the
// supplier by its own code, which the document carries in FATDIR.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales {

struct SupplierOrder {
  struct Line {
    std::string codfabrica;
    Decimal qtde;
    Decimal unitario;
  };
  std::int64_t codigo = 0;
  std::optional<Date> emissao;
  std::int64_t fatdir = 0;
  std::string fatura;
  std::string obs;
  std::string codcontabilidade;  // the logged company's
  Decimal total;                 // sum of UNITARIO x QTDE of the lines
  std::array<Decimal, 6> descontos{};
  std::vector<Line> lines;  // in the order of the product names
};

// The hub writes the discounts negated, the sales window as stored.
enum class DiscountSign { Negated, AsStored };

struct SupplierFiles {
  std::string fi7;  // WIN1252 bytes
  std::string fi8;
};

// The document as stored, or nothing when it is gone.
std::optional<SupplierOrder> readSupplierOrder(db::Transaction& tr, std::int64_t codigo,
                                               const std::string& codcontabilidade);

// The two files' bytes, or the refusal to show when a discount does not fit
// its five characters (nothing may then be written).
std::variant<SupplierFiles, std::string> formatSupplierOrder(const SupplierOrder& order, DiscountSign sign);

// "234" of document 1234: characters 4 to 6 of the zero-filled number.
std::string supplierFileNumber(std::int64_t codigo);

}  // namespace lumenar::sales
