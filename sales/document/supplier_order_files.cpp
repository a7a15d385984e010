#include "sales/document/supplier_order_files.h"

#include <filesystem>
#include <optional>

#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/forms/dialogs.h"

namespace lumenar::sales {

namespace {

// A header line and one line an item: a large order stays far below this.
constexpr std::uintmax_t kMaxOrderFileBytes = 16u << 20;

// The file's bytes, nothing when there is none; anything but a regular file
// within the cap at that name is refused naming it (FileReadError).
std::optional<std::string> readWhole(const std::filesystem::path& file) {
  return readBoundedFileIfPresent(file, kMaxOrderFileBytes);
}

// The document number an existing header file holds (positions 7-12), when
// it is a header file of another document.
std::optional<std::string> otherDocument(const std::filesystem::path& fi7, const std::string& mine) {
  const std::optional<std::string> old = readWhole(fi7);
  if (!old || old->size() < 12 || old->compare(0, 4, "0019") != 0) return std::nullopt;
  const std::string held = old->substr(6, 6);
  if (held == mine.substr(0, 6)) return std::nullopt;
  const std::size_t digits = held.find_first_not_of('0');
  return digits == std::string::npos ? std::string("0") : held.substr(digits);
}

}  // namespace

std::string companyAccountingCode(db::DataSet& empresa) {
  if (!empresa.active() || empresa.isEmpty()) return {};
  db::Field* f = empresa.findField("CODCONTABILIDADE");
  return f ? f->asString() : std::string();
}

void writeSupplierOrderFiles(db::Transaction& tr, forms::Dialogs& dialogs, std::int64_t codigo,
                             const std::string& codcontabilidade, std::string_view folder, DiscountSign sign) {
  const std::optional<SupplierOrder> order = readSupplierOrder(tr, codigo, codcontabilidade);
  if (!order) {
    dialogs.message("Orçamento não encontrado");
    return;
  }
  if (order->fatdir == 0) {
    dialogs.message("Cliente sem código WEB do fornecedor");
    return;
  }
  const std::variant<SupplierFiles, std::string> formatted = formatSupplierOrder(*order, sign);
  if (const std::string* refusal = std::get_if<std::string>(&formatted)) {
    dialogs.message(*refusal);
    return;
  }
  const SupplierFiles& files = std::get<SupplierFiles>(formatted);
  const std::string nnn = supplierFileNumber(codigo);
  std::string base(folder);
  if (base.empty() || (base.back() != '\\' && base.back() != '/')) base += '\\';
  const std::filesystem::path fi7 = mapPath(base + "FI7" + nnn + ".txt");
  const std::filesystem::path fi8 = mapPath(base + "FI8" + nnn + ".txt");
  try {
    createFolders(fi7.parent_path());
    if (const std::optional<std::string> other = otherDocument(fi7, files.fi7.substr(6, 6))) {
      if (!dialogs.confirm("O arquivo " + fi7.string() + " é do orçamento " + *other + ". Substituir ?")) return;
    }
    // The line file first; when the header cannot follow, the line file is
    // put back as it was, so the supplier never gets one without the other.
    const std::optional<std::string> oldLines = readWhole(fi8);
    writeFileAtomically(fi8, files.fi8);
    try {
      writeFileAtomically(fi7, files.fi7);
    } catch (...) {
      std::error_code ignored;
      if (oldLines)
        writeFileAtomically(fi8, *oldLines);
      else
        std::filesystem::remove(fi8, ignored);
      throw;
    }
  } catch (const std::exception& e) {
    dialogs.showException(e);
    return;
  }
  dialogs.message("Arquivo gerado em " + fi7.string() + " e " + fi8.string());
}

}  // namespace lumenar::sales
