#pragma once
// The stock file estoque1.fml for outside accounting and fiscal programs, in
// six models: E001/E400 fixed-width records of the products valued at an
// inventory date (models 1, 3, 4) or of a quote's items (model 1 without all
// the stock), the "|" lines of a quote (model 2), the product register E020
// (model 5) and the "PS" lines (model 6). Balances at the date are read from
// the movements; PRODUTOS.ESTOQUE is never written.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "reports/fiscal_files/record_file.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::reports::fiscal {

struct StockExportInput {
  int model = 1;             // 1 .. 6
  bool allProducts = false;  // model 1 answered Yes
  Decimal maximum;           // models 1 (all products) and 5
  int company = 0;           // for the balance; 0 = all (typed 99)
  Date date{};               // the inventory date
  std::int64_t quote = 0;    // the hub's selected quote; 0 none
  std::int64_t currentCompany = 1;  // whose row heads the file
};

struct StockExport {
  RecordFile file;
  Decimal total;
};

// progress(record, count) as the lines go.
StockExport buildStockExport(db::Transaction& tr, const StockExportInput& in,
                             const std::function<void(int, int)>& progress = {});
// The same file written into out as its records are made (saveRecords); the
// total of the values written.
Decimal writeStockExport(db::Transaction& tr, const StockExportInput& in, RecordFile& out,
                         const std::function<void(int, int)>& progress = {});

// The dialogs' answers read before anything is written; a bad one gives
// "<Campo> inválido: <texto>. Nenhum arquivo foi gerado.".
struct StockExportAnswers {
  std::string model, maximum = "0,00", company = "1", date;
};
std::optional<std::string> parseStockExport(const StockExportAnswers& answers, StockExportInput& in);

}  // namespace lumenar::reports::fiscal
