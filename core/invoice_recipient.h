#pragma once
// Whom an invoice goes to. NOTAS.CLIENTE holds a client's code, except on a
// return to a supplier ("Devolução", SAIENTR "D", the operation the documents
// desk sets when "Fornecedor" picks the recipient), where it holds the
// supplier's code: every reader of an invoice's recipient (the NF-e and its
// DANFE, the invoice register's files, the EFD) looks the code up in the
// register the operation names.
#include <string>
#include <string_view>

namespace lumenar::core {

inline bool invoiceToSupplier(std::string_view saientr) { return saientr == "D"; }

// The SQL condition that the invoice row of the alias goes to a client.
inline std::string invoiceToClient(std::string_view notas) {
  return "coalesce(" + std::string(notas) + ".saientr,'')<>'D'";
}

// The outer join of the invoice row of the alias to its client's row (alias
// `client`, or the table's own name): null on a return to a supplier, whose
// code a client may share.
inline std::string clientJoin(std::string_view notas, std::string_view client = "clientes") {
  const std::string n(notas), c(client);
  return "left join clientes" + (c == "clientes" ? std::string() : " " + c) + " on " + c + ".codigo=" + n +
         ".cliente and " + invoiceToClient(n);
}

// Outer joins of the invoice row of the alias to its recipient's row: the
// client (alias `client`) of an invoice to a client, the supplier (alias
// `supplier`) of a return; the other alias reads null.
inline std::string recipientJoins(std::string_view notas, std::string_view client, std::string_view supplier) {
  const std::string n(notas), f(supplier);
  return clientJoin(notas, client) + " left join fornecedor " + f + " on " + f + ".codigo=" + n + ".cliente and " + n +
         ".saientr='D'";
}

}  // namespace lumenar::core
