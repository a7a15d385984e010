#pragma once
// The inventory panel's files: the Bloco K file (block 0, block K with one
// stock line per stock item, block 9) and the fixed-width inventory file with
// one valued line per product. The stock of each product is the chosen
// company's balance from its movements up to the stock date, read without
// writing anything, so other terminals keep selling while the files are built.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"
#include "reports/fiscal_files/record_file.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports::fiscal {

struct InventoryInput {
  std::int64_t company = 0;  // the company whose stock and data the files hold
  Date from{}, to{};         // the period; to is the stock date
  bool onlyWithStock = true;            // "2-Somente itens com estoque"
  std::optional<std::int64_t> control;  // a chosen "Controle" narrows the products
  std::function<void(int, int)> progress;  // (product number, products)
};

// The product set with its balance at the stock date in the column ESTOQUE,
// ordered by code; condition: "" (every balance), "estoque>0" or "estoque>=0".
struct ProductSet {
  std::string sql;
  db::NamedValues params;
};
ProductSet inventoryProducts(const InventoryInput& in, std::string_view condition);
// The condition of the panel's stock choice.
std::string_view stockCondition(const InventoryInput& in);

struct InventoryTotals {
  int negative = 0;  // products left out for a negative balance
  Decimal total;     // option 2: the stock value
};
struct InventoryFile : InventoryTotals {
  RecordFile file;
};

InventoryFile buildBlocoK(db::Transaction& tr, const InventoryInput& in);
// The Bloco K file written into out as its records are made (saveRecords);
// the products left out for a negative balance.
int writeBlocoK(db::Transaction& tr, const InventoryInput& in, RecordFile& out);
InventoryFile buildInventoryFile(db::Transaction& tr, const InventoryInput& in);
// The inventory file written into out as its records are made (saveRecords).
InventoryTotals writeInventoryFile(db::Transaction& tr, const InventoryInput& in, RecordFile& out);

}  // namespace lumenar::reports::fiscal
