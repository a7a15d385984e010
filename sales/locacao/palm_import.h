#pragma once
// The PalmTop import: clients changed on the devices (arqcli.txt), orders
// (arqped.txt), their items (arqipe.txt) and notes (arqrec.txt), read from
// one folder. Every line of every file is read and checked first; only then
// does anything get written, in one unit.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::sales::exchange {

struct PalmImportSettings {
  bool syncClients = true;       // "Sincronizar as alterações de clientes feitas no palm"
  bool codigoOriginal = false;   // products known on the device by CODFABRICA
  std::string sellerRule;        // CONFIGURA.O027
  bool alwaysDeliver = false;    // CONFIGURA.O061 "S": lines go by delivery ("T")
  std::int64_t company = 0;      // of documents and lines
  Date today{};
};

struct PalmClient {
  std::int64_t codigo = 0;
  bool remove = false;
  db::NamedValues columns;
};

struct PalmOrder {
  std::string obs;  // "Vda Ext " + the device's order number
  Date dtorca{};
  std::int64_t codcli = 0;
  std::int64_t vendedor = 0;  // after the seller rule
  std::int64_t device = 0;    // the seller of the line: whose device took the order
  Decimal total;
  std::int64_t codpagto = 0;
};

struct PalmItem {
  std::string obs;
  std::int64_t produto = 0;
  Decimal unitario, qtde;
};

struct PalmNote {
  std::string obs;
  std::string text;
};

struct PalmBatch {
  std::vector<PalmClient> clients;
  std::vector<PalmOrder> orders;
  std::vector<PalmItem> items;
  std::vector<PalmNote> notes;
  bool ordersFound = false;  // arqped.txt was there
  std::vector<std::int64_t> deletions() const;
};

// Reads and checks the four files; throws BadLine at the first bad line. A
// missing file is told (its message) and the next one is read.
PalmBatch readPalmFiles(db::Transaction& tr, const std::filesystem::path& folder, const PalmImportSettings& s,
                        const std::function<void(const std::string&)>& tellMissing);

// Writes the batch (without committing). Deletions are applied only when
// `deleteClients`, and never to a client with movement: those are returned.
std::vector<std::int64_t> applyPalmBatch(db::Transaction& tr, const PalmBatch& batch, const PalmImportSettings& s,
                                         bool deleteClients);

}  // namespace lumenar::sales::exchange
