#pragma once
// The PalmTop export: clients, open receivables, products and payment
// conditions in the four "|"-separated files the device software reads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::db {
class Transaction;
}
namespace lumenar::forms {
class ProgressBar;
}

namespace lumenar::sales::exchange {

struct PalmExportOptions {
  std::optional<std::int64_t> seller;  // only this seller's clients and receivables
  std::string tabela = "1";            // price table "1".."6"; any other text takes VALOR1
  bool inverte = false;                // client name and trade name swapped
  bool duplicatas = true;              // receivables written (else the file is empty)
  bool codigoOriginal = false;         // products known by CODFABRICA
};

// True when the path names one of the exported files instead of their folder.
bool namesAnExportFile(std::string_view path);

// Writes the four files (CR LF lines) into folder (a mapped path), in
// WIN1252, each line as its row is read: all four or, when one cannot be
// written, none changed. Throws FileWriteError.
void writePalmFiles(db::Transaction& tr, const std::filesystem::path& folder, const PalmExportOptions& options,
                    forms::ProgressBar* progress);

}  // namespace lumenar::sales::exchange
