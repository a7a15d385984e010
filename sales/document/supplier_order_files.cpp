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
    // An older pair of the same name (another document ending in the same
    // three digits) is replaced: the hub writes it again from that document.
    createFolders(fi7.parent_path());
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
