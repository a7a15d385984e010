#pragma once
// Reading a supplier's NF-e file for the purchase window's "Imp.XML": its
// access key, the issuer with its address, the recipient, the state's answer
// the file carries, the invoice number and, per item, its code,
// barcode, quantity, unit price, NCM and CEST. The file is parsed as XML (no
// network, no entity, no DTD, size capped); its root is nfeProc or NFe in the
// NF-e namespace, layout 3.10 or 4.00. Values are read by their exact paths
// under infNFe, each checked against the simple type the official schema of
// the file's version gives it; the file is not validated as a whole, so groups
// of later technical notes (the tax reform's IBS/CBS) and unknown groups do no
// harm. The signature is not verified: the file only fills a purchase the
// buyer reviews. The first value that fails names its item and tag, and the
// reading gives no invoice at all; so does a decimal of its type that the
// program's 18-digit decimals cannot hold, and an invoice of more than the
// layout's 990 items.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::registrations {

inline constexpr const char* kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";
// Larger files are refused before they are read.
inline constexpr std::size_t kMaxNFeBytes = 16 * 1024 * 1024;
// The layout numbers items (nItem) from 1 to 990.
inline constexpr std::size_t kMaxNFeItems = 990;

struct InvoiceIssuer {
  std::string taxId;  // emit/CNPJ (14 digits) or emit/CPF (11 digits)
  std::string name, street, number, district, city, cep, phone, uf;
};

struct InvoiceItem {
  int nItem = 0;
  std::string code;     // prod/cProd
  std::string barcode;  // prod/cEAN, digits only; empty for "SEM GTIN" or none
  Decimal quantity;     // prod/qCom
  Decimal unitPrice;    // prod/vUnCom
  std::optional<std::string> ncm, cest;  // absent: the product keeps its own
};

struct SupplierInvoice {
  std::string version;  // "3.10" or "4.00"
  std::string key;      // the access key: infNFe's Id without "NFe", 44 digits
  InvoiceIssuer issuer;
  std::string recipientTaxId;  // dest/CNPJ or dest/CPF; empty when the invoice names neither
  std::int64_t number = 0;     // ide/nNF
  // The state's answer the file carries (nfeProc's protNFe/infProt), when it
  // carries one: 100 or 150 authorised; 101, 151 cancelled; 110, 301-303 denied.
  std::optional<std::string> status, statusText;
  std::vector<InvoiceItem> items;
};

struct InvoiceReading {
  std::optional<SupplierInvoice> invoice;
  std::string error;  // for the user, when there is no invoice
  std::string text;   // the file's bytes, as read
};

// file: the name a refusal gives the text (none when empty).
InvoiceReading readSupplierInvoice(std::string_view text, std::string_view file = {});
// Reads the file (only a regular one of at most kMaxNFeBytes, checked before
// reading; the refusal names it) and then the text.
InvoiceReading readSupplierInvoiceFile(const std::string& path);

}  // namespace lumenar::registrations
