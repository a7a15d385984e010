#pragma once
// The suppliers' own record of the documents they sent the shop (an NF-e's
// XML, a paper NF the buyer typed in, a carrier's CT-e), as the walk handed
// them over, and the entries the screens announced for them. A document is
// one by its key and by its issuer, series and number, whichever road
// brought it in: the shop enters it at most once, for the company it was
// addressed to, with the goods it carried, and never when the state
// cancelled or denied it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct SupplierDocument {
  enum class Kind { NFe, PaperNF, CTe };
  Kind kind = Kind::NFe;
  std::string key;        // the access key (44 digits); empty for a paper NF no XML came for yet
  std::string issuer;     // the issuer's CNPJ or CPF, digits
  std::string recipient;  // the CNPJ it is addressed to (a CT-e: its taker), digits
  int series = 1;
  std::int64_t number = 0;
  std::string status = "100";  // the state's answer it carries: 100 authorised, 101 cancelled, 110 denied
  // The units of each of the shop's products it carried, when its XML said
  // them (a paper NF's goods are what the buyer keyed in).
  std::map<std::int64_t, Decimal> goods;
  bool goodsKnown = false;
  Decimal freight;  // a CT-e's service total
  // The XML as its sender wrote it (the same bytes when it sends it again);
  // empty for a paper NF whose XML was never sent.
  std::string sentXml;
  std::int64_t supplier = 0;  // the shop's code of the issuer, when the walk knew it
  // The entries the screens announced ("Lançamento 12"), and whether one came from its XML.
  std::vector<std::int64_t> entries;
  bool enteredFromXml = false;
  // The buyer corrected or deleted its entered items since: its goods are his now.
  bool correctedByHand = false;

  bool authorised() const { return status == "100" || status == "150"; }
  std::string name() const;  // "NF-e 1/123456 de 12345678000195"
};

struct SupplierBook {
  std::vector<SupplierDocument> sent;

  // The document of this issuer and number (and kind family: a CT-e apart).
  SupplierDocument* find(const std::string& issuer, std::int64_t number, bool cte = false);
  SupplierDocument& add(SupplierDocument d);
  // Documents' numbers start above what the buyer types by hand elsewhere.
  std::int64_t nextNumber = 100001;
};

// The invariants that compare the database with this book.
std::vector<InvariantCheck> supplierBookChecks();

}  // namespace lumenar::test
