/*
 * Compares the declared indexes with the names in the database's catalogue, and either creates the
 * absent ones or counts them. Only names are compared, so an index of a declared name over other
 * columns counts as present. Both functions commit the transaction they are given, along with
 * whatever the caller had pending in it.
 */
#include "core/data/schema_indexes.h"

#include <set>

#include "core/schema/schema.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::core {
namespace {

std::set<std::string> existingIndexes(db::Transaction& tr) {
  db::Query q(tr, "indices");
  // The catalogue pads names with blanks; untrimmed, they would not match the declared ones.
  q.setSql("select trim(rdb$index_name) from rdb$indices");
  std::set<std::string> names;
  for (q.open(); !q.eof(); q.next()) names.insert(q.fields()[0]->asString());
  return names;
}

}  // namespace

std::vector<std::string> addMissingIndexes(db::Transaction& tr) {
  const std::set<std::string> present = existingIndexes(tr);
  // Ends the catalogue read, so each index below has a transaction to itself.
  tr.commit();
  std::vector<std::string> added;
  for (const schema::Table& table : schema::tables()) {
    for (const schema::Index& index : table.indexes) {
      if (present.contains(std::string(index.name))) continue;
      try {
        db::execute(tr, schema::createIndexStatement(table, index));
        tr.commit();
        added.emplace_back(index.name);
      } catch (const db::DbError&) {
        tr.rollback();
      }
    }
  }
  return added;
}

std::size_t missingIndexCount(db::Transaction& tr) {
  const std::set<std::string> present = existingIndexes(tr);
  tr.commit();
  std::size_t missing = 0;
  for (const schema::Table& table : schema::tables())
    for (const schema::Index& index : table.indexes) missing += present.contains(std::string(index.name)) ? 0 : 1;
  return missing;
}

}  // namespace lumenar::core
