#pragma once
// Changes that bring a database made by an older version of the program up to
// what this one expects. The data module runs them each time it connects;
// every step looks before it changes anything, and a second run changes
// nothing. A database the steps brought up to date carries this version's
// stamp in its comment: on such a database a start reads the stamp and the
// users, nothing else. The steps that change rows (not the schema) are each
// recorded done in the same comment and run once per database: a later
// schema change runs the schema steps again, never them. Every step's time
// grows with the rows it reads, not with their square. Two workstations
// starting at once both run the schema steps (each looks first and takes
// another's change as its own); the data steps run on one of them, under
// the migration lock (migration_lock.h), while the other waits, telling so,
// and then finds them recorded.
//
// Schema steps:
//   - VENDEDOR.SENHA widened from CHAR(6) to VARCHAR(100), room for a hash;
//     CARTEIRA.CVT from VARCHAR(10) to VARCHAR(20), the company's whole code
//     at the bank (Santander's transmission code has 15 digits); the marks'
//     columns (SELECIONA) take any terminal's name.
//   - ITENSPEDIDO.PISP and COFINSP from NUMERIC(9,2) to NUMERIC(18,4): the
//     amount in reais per unit of PIS and COFINS by quantity.
//   - The columns later versions added (kAddedColumns), as declared.
//   - The tables without a generator that the schema declares and the
//     database lacks, then the secondary indexes the schema declares and the
//     database lacks (schema_indexes.h); one the server refuses now is tried
//     again next time, and the data steps after it wait for it.
// Data steps, once each:
//   - The deliveries control's marks moved out of the release and notes
//     (delivery_marks.h); one record per device order (device_order_records.h),
//     before its unique key of origin, seller and identification is made;
//     the older key without the seller is dropped.
//   - NOTAS.TPAMB of each NF-e row with a key and none yet, NFENUMEROS.CSTAT
//     of each held key (invoice_environments.h, held_fates.h).
//   - The sale-number generator raised to 1 when no sale drew a number yet:
//     order 1 is the stock adjustments'.
//   - ITENSPEDIDO.TPAMBNOTA and CONTAREC.TPAMBNOTA of each row linked to an
//     invoice number: the environment of the invoice it belongs to.
// Every start: each SENHA that is not yet a hash (the password as typed, or
// empty) replaced by its hash; an empty or null password becomes the hash of
// the empty text, so whoever logged in without a password still can.

#include <functional>
#include <string_view>

#include "core/security/password.h"
#include "platform/db/database.h"

namespace lumenar::core {

// Told the caption of each step as it begins ("ambiente de cada NF-e").
using MigrationNote = std::function<void(std::string_view caption)>;
// Runs the steps it is given, telling them where to note each step: the
// windows' start shows the step under way when the steps last (forms'
// Dialogs::runLongWork). Called only when a step is due.
using MigrationRunner = std::function<void(const std::function<void(const MigrationNote&)>& steps)>;

// Runs the steps in a transaction of their own, committed after each step.
// Throws db::DbError; a step that failed leaves the database as before it.
void migrateDatabase(db::Database& db, int passwordIterations = security::kDefaultIterations,
                     const MigrationRunner& runner = {});

// Whether the database carries this version's stamp (every schema step done).
bool schemaIsCurrent(db::Database& db);

}  // namespace lumenar::core
