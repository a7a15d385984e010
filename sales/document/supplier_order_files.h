#pragma once
// Writes a document's supplier order files into a folder, asking and saying
// through the dialogs service: both files or neither.
#include <cstdint>
#include <string>
#include <string_view>

#include "sales/document/supplier_order.h"

namespace lumenar::db {
class DataSet;
class Transaction;
}
namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::sales {

// folder is the Windows folder the shop knows ("c:\pedidos", "c:\"), mapped
// under the data root and created when missing. The document is read as
// stored. An FI7 file of another document is replaced only when the user
// says so.
// The logged company's accounting code from the data module's company list
// (current on the logged company); "" when the list is closed or empty.
std::string companyAccountingCode(db::DataSet& empresa);

void writeSupplierOrderFiles(db::Transaction& tr, forms::Dialogs& dialogs, std::int64_t codigo,
                             const std::string& codcontabilidade, std::string_view folder, DiscountSign sign);

}  // namespace lumenar::sales
