#pragma once
// The fixed-width accounting file "c:\notas2.fml": a header, then per listed
// invoice its client (E010), a product per counting item (E020), the invoice
// (E200), the item taxes (E201), totals and transport (E221) and the items
// (E222). Every field is cut or filled to its width, so each record has its
// table's length; a number too long for its field stops the run. The file is
// written whole (a failure leaves the previous one); the database is not touched.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

inline constexpr const char* kAccountingCompanyIncomplete =
    "Informe o CNPJ/Cod.Contabilidade/Versão do layout no cadastro da empresa";
inline constexpr const char* kAccountingFileDone = "Arquivo gerado em c:\\notas2.fml";

// "O valor de <campo> da nota <n> não cabe no arquivo contábil": nothing is written.
class AccountingFieldTooLong : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AccountingFileRequest {
  int empresa = 0;
  std::vector<std::int64_t> invoices;  // NOTAS.CODIGO of the listed invoices, in list order
  // Told the invoice's place in the list (from 1) as each invoice is written.
  std::function<void(int invoice)> progress;
};

struct AccountingFileContent {
  std::string bytes;    // Windows-1252, CR LF
  std::string message;  // the closing message, or the incomplete company's
  bool complete = false;
};

AccountingFileContent buildAccountingFile(db::Transaction& tr, const AccountingFileRequest& rq);
// Builds and writes the file under the data root. Throws AccountingFieldTooLong
// (no file written) or FileWriteError.
AccountingFileContent writeAccountingFile(db::Transaction& tr, const AccountingFileRequest& rq);

}  // namespace lumenar::invoices
