#pragma once

// The tables by area, each group in its own source file; tables() joins them in this order.

#include "core/schema/schema.h"

namespace lumenar::core::schema {

std::span<const Table> peopleTables();        // staff, companies, settings, code tables
std::span<const Table> registrationTables();  // clients, suppliers, products, chart of accounts
std::span<const Table> documentTables();      // quotes, sale and purchase lines, invoices
std::span<const Table> financeTables();       // cash, receivables, payables, banks, slips

}  // namespace lumenar::core::schema
