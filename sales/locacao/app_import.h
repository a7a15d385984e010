#pragma once
// The order application's import: new orders ("ORC" with their "ITE" lines)
// and new clients ("CLI") of one seller's file. An order is known by its
// seller and its identification (kept in FATURA): one already imported, or
// sent twice in the file, is skipped with the item lines of its block; an
// existing client is left as it is. A file named for a seller (Vend00007.txt)
// whose orders name another seller is refused. The whole file is checked
// before anything is written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::sales::exchange {

struct AppImportSettings {
  bool alwaysDeliver = false;  // CONFIGURA.O061 "S"
  std::int64_t company = 0;
  Date today{};
};

struct AppOrder {
  std::string fatura;
  Date dtorca{}, emissao{};
  std::int64_t vendedor = 0, codcli = 0, codpagto = 0;
  std::string obs;
};

struct AppItem {
  std::string fatura;
  std::size_t order = 0;  // into AppBatch::orders: the block the item stands in
  Decimal unitario, qtde;
  std::int64_t produto = 0;
  std::string vd, obs;
};

struct AppClient {
  std::int64_t codigo = 0;
  db::NamedValues columns;
};

// The records to write, in the file's order.
struct AppRecord {
  enum class Kind { Order, Item, Client } kind;
  std::size_t index = 0;  // into orders, items or clients
};

struct AppBatch {
  std::vector<AppOrder> orders;
  std::vector<AppItem> items;
  std::vector<AppClient> clients;
  std::vector<AppRecord> records;
  int lines = 0;
};

// Reads and checks the file's bytes; throws BadLine.
AppBatch readAppFile(db::Transaction& tr, const std::string& fileName, std::string_view bytes);

void applyAppBatch(db::Transaction& tr, const AppBatch& batch, const AppImportSettings& s);

}  // namespace lumenar::sales::exchange
