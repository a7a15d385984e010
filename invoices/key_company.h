#pragma once
// The company an access key belongs to: the one of this database whose CNPJ
// the key names (its positions 7-20). Events, queries and held numbers of a
// key are made by and recorded for that company, whatever company the window
// stands on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

struct KeyCompany {
  std::int64_t codigo = 0;
  std::string nome;
};

// The company whose CNPJ digits are the key's; `preferred` first when several
// share the CNPJ. Nothing when none does.
std::optional<KeyCompany> companyOfKey(db::Transaction& tr, std::string_view key, std::int64_t preferred = 0);
// The company by code ("nome" empty when there is none).
KeyCompany companyByCode(db::Transaction& tr, std::int64_t codigo);
// "empresa 2 - Loja Filial".
std::string companyText(const KeyCompany& c);

}  // namespace lumenar::invoices
