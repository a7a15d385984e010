#pragma once
// Demo data for a new database, so that a first-time user can log in and try the
// program: two companies, the settings row, terminals and small code lists, users
// with different rights, clients, suppliers, products with prices and stock, and
// payment conditions.
#include "platform/db/transaction.h"

namespace lumenar::core {

// Inserts the demo rows into a database that has the full schema and no rows yet,
// then commits them with commit-retaining. Throws db::DbError.
void loadDemoData(db::Transaction& tr);

}  // namespace lumenar::core
