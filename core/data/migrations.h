#pragma once
// Changes that bring a database made by an older version of the program up to
// what this one expects. The data module runs them each time it connects;
// every step looks before it changes anything, and a second run changes
// nothing. A database the steps brought up to date carries this version's
// stamp in its comment: on such a database the schema steps are skipped and
// only step 2 reads the users.
//
// Steps:
//   1. VENDEDOR.SENHA widened from CHAR(6) to VARCHAR(100), room for a hash;
//      CARTEIRA.CVT from VARCHAR(10) to VARCHAR(20), the company's whole code
//      at the bank (Santander's transmission code has 15 digits).
//   1a. ITENSPEDIDO.PISP and COFINSP from NUMERIC(9,2) to NUMERIC(18,4): the
//      amount in reais per unit of PIS and COFINS by quantity.
//   1b. NOTAS.UFSAIDAPAIS and LOCEXPORTA added: an export's place of leaving
//      the country; NFENUMEROS.TPAMB and CSTAT: the environment a number is
//      the state's in, and what became of its key.
//   1c. NOTAS.TPAMB added, and filled on each NF-e row that has a key and no
//      environment yet: its kept XML's tpAmb, else production
//      (invoice_environments.h).
//   1d. ORCAMENTO.SELECIONA and ITENSORCA.SELECIONA added: the deliveries
//      control marks a document there, no longer over its release and notes.
//   2. Every SENHA that is not yet a hash (the password as typed, or empty)
//      replaced by its hash; an empty or null password becomes the hash of the
//      empty text, so whoever logged in without a password still can.
//   3. The tables without a generator that the schema declares and the
//      database lacks (the record of remittance files, the titles' shares of a
//      cash entry paid for several), then the secondary indexes the schema
//      declares, those the database lacks (schema_indexes.h); one the server
//      refuses now is tried again next time.
//   3a. The tables without generator the schema declares, those the
//      database lacks (NFENUMEROS: the NF-e numbers the state holds).
//   3b. NFENUMEROS.CSTAT filled on each key an older version recorded
//      without one, from the state's code its words kept (held_fates.h).
//   4. The sale-number generator raised to 1 when no sale drew a number yet:
//      order 1 is the stock adjustments'.
//   1e. ITENSPEDIDO.MOVESTOQUE added: a sale line keeps its kind (a return
//      stays a return) under a payment condition that moves no stock;
//      VENDAEXTERNA.VENDEDOR: a device order is known by its seller, and
//      the key without the seller is dropped (device_order_records.h);
//      ORCAMENTO.CHAVENFE: the supplier NF-e an open purchase was read from
//      (the table DOCENTRADA of the keys entered comes with step 3).
//   5. ITENSPEDIDO.TPAMBNOTA and CONTAREC.TPAMBNOTA added (with the columns of
//      1b-1d), and
//      filled on each row linked to an invoice number: the environment of
//      the invoice it belongs to (invoice_environments.h).
#include "core/security/password.h"
#include "platform/db/database.h"

namespace lumenar::core {

// Runs the steps in a transaction of their own, committed after each step.
// Throws db::DbError; a step that failed leaves the database as before it.
void migrateDatabase(db::Database& db, int passwordIterations = security::kDefaultIterations);

// Whether the database carries this version's stamp (every schema step done).
bool schemaIsCurrent(db::Database& db);

}  // namespace lumenar::core
