#pragma once
// The pipe-separated invoice file "c:\notas1.txt" that the state's invoice
// program reads, with its error list "c:\erros1.txt": one header, then per
// listed invoice its record 20, one record 30 per sold item, its totals 40
// and its transport 50, and a trailer of counts. Both files are written whole
// (a failure leaves the previous ones); nothing in the database changes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

inline constexpr const char* kInvoiceFileDone = "Arquivo finalizado salvo na pasta C:\\notas1.txt";
inline constexpr const char* kInvoiceFileHasErrors = "Arquivo contém erros verifique em c:\\erros1.txt";
inline constexpr const char* kCompanyWithoutCnpj = "Informe o CNPJ da empresa";

struct InvoiceFileRequest {
  int empresa = 0;       // the register's chosen company
  Date from, to;         // the register's period
  std::vector<std::int64_t> invoices;  // NOTAS.CODIGO of the listed invoices, in list order
  // Told the invoice's place in the list (from 1) as each invoice is written.
  std::function<void(int invoice)> progress;
};

struct InvoiceFileResult {
  std::vector<std::string> errors;  // the lines of the error list
  int invoices = 0, items = 0;
  std::string message;              // the closing message
};

// Builds both files' contents (the bytes of notas1.txt and of erros1.txt).
struct InvoiceFileContent {
  std::string notas;
  std::string erros;
  InvoiceFileResult result;
};
InvoiceFileContent buildInvoiceFile(db::Transaction& tr, const InvoiceFileRequest& rq);

// Builds and writes both files under the data root. Throws FileWriteError.
InvoiceFileResult writeInvoiceFile(db::Transaction& tr, const InvoiceFileRequest& rq);

}  // namespace lumenar::invoices
