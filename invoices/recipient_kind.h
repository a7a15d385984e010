#pragma once
// What the recipient of an invoice is to the taxes, as the NF-e declares it
// (indIEDest and indFinal): read from the document written on the invoice,
// the client's state registration text (RG), its states and SOMAIVA.
// "Calcular" and the NF-e fill ask the same question here, so the ICMS base
// computed is the one the kind of recipient the document declares calls for.
#include <string>
#include <string_view>

namespace lumenar::invoices {

struct RecipientKind {
  std::string indIEDest;       // "1" contributor, "2" exempt from registration, "9" non-contributor
  bool finalConsumer = false;  // indFinal "1": the goods are not bought to be sold or made into others
  bool cnpj = false;           // the document has more than 11 digits
  bool otherDelivery = false;  // delivered in a state other than the client's
};

// `document` is the digits of the CPF or CNPJ on the invoice.
RecipientKind recipientKind(std::string_view document, std::string_view rg, std::string_view estado,
                            std::string_view estadoent, std::string_view somaiva);

}  // namespace lumenar::invoices
