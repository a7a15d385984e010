#pragma once
// The secondary indexes a database made before they were declared lacks,
// added by name: on an up-to-date database this only reads the catalogue.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/transaction.h"

namespace lumenar::core {

// Creates each declared index the database has no index of that name for,
// committing after each one. An index the server refuses (its table held by
// another workstation, a row that breaks it) is rolled back and left for the
// next connection; the others still go in. Gives the names it created.
std::vector<std::string> addMissingIndexes(db::Transaction& tr);

// How many declared indexes the database still lacks.
std::size_t missingIndexCount(db::Transaction& tr);

}  // namespace lumenar::core
