#pragma once
// The numbers a device or the state authorised for a sale: a CF-e SAT
// coupon's (CUPOM, with the device's key in CHAVESAT) and an NF-e's (NOTA,
// with CHAVENFE the key of an invoice neither draft nor cancelled). Each is
// the sale's until its cancellation is recorded (the SAT window's record of a
// cancelled coupon, the invoice register's cancellation): no typed field
// clears or replaces it, and no title posted from a window's controls loses
// it. A coupon typed without a device's key stays the clerk's to correct.
#include <cstdint>
#include <string>

namespace lumenar::db {
class DataSet;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::finance {

// Why a coupon number typed for the order (in orders 0 and 1, for the
// receivable alone) may not replace what it carries; empty when it may.
std::string couponChangeRefusal(db::Transaction& tr, std::int64_t pedido, std::int64_t receivable);

// Why the receivable in the data set's open record may not be posted as it
// stands: it would clear or replace an authorised coupon's or NF-e's number
// or key. Empty when it may (a new record always may). When refused, those
// columns of the record get their stored values back.
std::string titleNumbersRefusal(db::Transaction& tr, db::DataSet& title);

// Why the receivable in the data set's open record may not be posted with
// the value, discount or sale typed on it: a sale whose fiscal document
// names it (documentedSaleRefusal, or a title of no sale carrying an issued
// NF-e's key or an authorised coupon) keeps its titles, each with its value,
// and takes none from elsewhere; a title whose money was recorded keeps the
// value and discount that money settles, until its "Estorno". Empty when it
// may; when refused, those columns get their stored values back.
std::string titleTermsRefusal(db::Transaction& tr, db::DataSet& title);

// Makes a data set of whole receivables refuse such posts (the numbers and
// the terms above): before anything is written it throws the refusal, which
// the window's box shows; the record stays open with the refused columns as
// stored and its other changes, posted as the window posts it next.
void guardFiscalNumbers(db::DataSet& titles);

// The same of an issued NF-e's record (NOTAS, neither draft nor cancelled,
// with its key): its number and key.
std::string invoiceNumbersRefusal(db::Transaction& tr, db::DataSet& invoice);
// Why the open record of NOTAS may not be posted for its value or discount:
// neither is ever negative (a return is an invoice of its own).
std::string invoiceValueRefusal(db::Transaction& tr, db::DataSet& invoice);
void guardInvoiceNumbers(db::DataSet& invoices);

}  // namespace lumenar::finance
