#pragma once
// Demo data for a new database, so that a first-time user can log in and try the
// program: two companies, the settings row, terminals and small code lists, users
// with different rights, clients, suppliers, products with prices and stock, and
// payment conditions.
#include "core/security/password.h"
#include "platform/db/transaction.h"

namespace lumenar::core {

// Inserts the demo rows into a database that has the full schema and no rows yet,
// then commits them with commit-retaining. Throws db::DbError. The users'
// passwords are hashed at the given work factor: test fixtures pass a low one
// to stay fast; a database people use keeps the default.
void loadDemoData(db::Transaction& tr, int passwordIterations = security::kDefaultIterations);

}  // namespace lumenar::core
