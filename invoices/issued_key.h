#pragma once
// The access key an invoice takes when it is issued for an NF-e. It is built
// and stored on the invoice in the same unit that makes the number final,
// before anything is sent, and every generation of that invoice's NF-e
// builds exactly this key: a send repeated after a failure, a kill or a
// time-out goes out under the key the state may already hold, never a new one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::invoices {

struct KeyParts {
  std::string orgao;  // the company's municipality code: its first two digits are the state's
  std::string cnpj;   // as registered; only its digits count
  std::string serie;  // the company's series, a whole number
  Date emissao;       // the year and month of the key
  std::int64_t nota = 0;
};

// The eight-digit code cNF: random, never the invoice's own number and never
// a run of one digit or of consecutive digits (the state refuses those).
std::string newNumericCode(std::int64_t nota);
bool acceptableNumericCode(std::string_view cnf, std::int64_t nota);

// The key of these parts with this code (tpEmis 1, model 55); nothing when a
// part cannot make a key (the generation then says which).
std::optional<std::string> issuedKey(const KeyParts& parts, std::string_view cnf);

// The code of a stored key when it can serve again for the same number
// (an emission tried before on this invoice), else a new one.
std::string numericCodeFor(std::string_view storedKey, std::int64_t nota);

}  // namespace lumenar::invoices
