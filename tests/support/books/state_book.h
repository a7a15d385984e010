#pragma once
// The state's own record of the shop's NF-e: per environment, each key's status and each number it invalidated, as the state answered the walk's exchanges.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "tests/support/books/book_check.h"

namespace lumenar::test {

struct StateBook {
  // What the state holds of a key in one environment ("1" production, "2"
  // homologation): "autorizada", "denegada" or "cancelada"; a key it never
  // took is unknown there. `sale` is the sale the walk was invoicing when the
  // state first took the key (0: none named).
  struct Key {
    std::string fate;
    std::int64_t sale = 0;
    // A purge of old movement took its sale whole: the database keeps no
    // title of it to compare.
    bool archived = false;
  };
  std::map<std::pair<std::string, std::string>, Key> keys;  // (environment, key)
  // Each number the state invalidated: environment, issuer's CNPJ, series, number.
  std::set<std::tuple<std::string, std::string, int, std::int64_t>> invalidated;
  // The sale a step is invoicing, as the clerk chose it on the screen: the
  // keys the state takes during that step are that sale's.
  std::int64_t invoicing = 0;
};

// Reads the record the state keeps beside its request log (the mock's
// "livro": "chave <tpAmb> <key> <fate>", "inutilizado <tpAmb> <CNPJ> <model>
// <series> <number>"): keys new to the book are `invoicing`'s sale.
void readStateRecord(const std::filesystem::path& record, StateBook& book);
// After a purge of old movement: the authorised keys no title carries any
// more went with their sales.
void archivePurgedKeys(db::Transaction& tr, StateBook& book);

// The invariants that compare the database with this book.
std::vector<InvariantCheck> stateBookChecks();

}  // namespace lumenar::test
