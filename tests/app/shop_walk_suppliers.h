#pragma once
// The walk's suppliers and carriers: the documents they write and hand the
// shop (an NF-e's XML, a paper NF the buyer types in, a carrier's CT-e), as
// real senders write them (entities such as "&#13;&#10;" in names, ISO-8859-1
// where the schema allows it), each kept in their book
// (tests/support/books/supplier_book.h) as it was sent. A supplier sends
// the XML of a paper NF later, sends a file twice, cancels a document at the
// state, addresses one to the other company; a carrier bills a service whose
// CT-e was cancelled or denied, or taken by someone else.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/base/decimal.h"
#include "tests/app/shop_walk_engine.h"

namespace lumenar::app::walk {

// The CNPJ digits of one of the shop's companies (empty when it has none).
std::string companyTaxId(Clerk& c, std::int64_t empresa);
// The CNPJ digits of the shop's companies other than this one, at random (empty: none).
std::string otherCompanyTaxId(Clerk& c, std::int64_t empresa);

// A supplier as the shop registered it, or one it never did (code 0).
struct Issuer {
  std::int64_t code = 0;
  std::string taxId;
};
Issuer registeredSupplier(Clerk& c, std::int64_t code);
Issuer someIssuer(Clerk& c, int unknownPercent);

// A new NF-e of the issuer addressed to the CNPJ `to`: one to three items of
// the shop's products by their barcodes (now and then one it does not
// know), now and then cancelled or denied at the state. Gives its place in
// the book.
std::size_t newNfe(Clerk& c, const Issuer& from, const std::string& to);
// A paper NF of the issuer addressed to `to`, whose goods the buyer keys in
// (`goods`: product -> quantity as keyed). Gives its place in the book.
std::size_t paperNf(Clerk& c, const Issuer& from, const std::string& to,
                    const std::map<std::int64_t, Decimal>& goods);
// The document's XML in the walk's folder, as its sender writes it (a paper
// NF's XML is written the first time it is sent).
std::filesystem::path nfeFile(Clerk& c, std::size_t doc);

// A carrier's CT-e for the service the shop's company `taker` takes (now and
// then another party), now and then cancelled or denied, from a carrier the
// shop registered or not. Gives its place in the book.
std::size_t newCte(Clerk& c, const std::string& taker);
std::filesystem::path cteFile(Clerk& c, std::size_t doc);

// "NF-e 1/100234 de 12345678000195" and what about it was unusual.
std::string sentName(Clerk& c, std::size_t doc);

// The goods an NF-e carried as units of stock (its quantities times the
// product's package when above 1).
std::map<std::int64_t, Decimal> unitsOf(Clerk& c, const std::map<std::int64_t, Decimal>& quantities);

}  // namespace lumenar::app::walk
