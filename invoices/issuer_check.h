#pragma once
// The issuer every NF-e, event and EPEC goes out under is the company's row:
// its CNPJ (the one an NF-e's key carries) and its state. The NF-e settings
// name a CNPJ and a state of their own (the events' author, the state whose
// servers answer) and the certificate that signs: where they contradict the
// issuer the state refuses the message (the certificate's CNPJ root: 213),
// so each use asks here first, tells the contradiction naming what to
// correct, and sends nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::db {
class Transaction;
}
namespace lumenar::nfe {
class TqelNFe;
}

namespace lumenar::invoices {

// What contradicts the issuer in the settings loaded into `nfe` for the
// company: the issuer's CNPJ is the key's when one is given (an event of
// that NF-e), else the company's; nullopt when nothing does.
std::optional<std::string> issuerContradiction(db::Transaction& tr, std::int64_t company, const nfe::TqelNFe& nfe,
                                               std::string_view key = {});

}  // namespace lumenar::invoices
