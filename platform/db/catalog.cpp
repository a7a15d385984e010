// What the catalogue says of text: the database's character set and each
// text column's. A statement's description cannot tell: under the UTF8
// connection every text column is described as UTF8.
#include "platform/db/database.h"
#include "platform/db/fb_api.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::db {
using namespace detail;

std::string Database::characterSet() {
  AttachmentHandle& h = handle();
  if (h.characterSet.empty())
    h.characterSet = toText(selectValue(defaultTransaction(), "select trim(rdb$character_set_name) from rdb$database"));
  return h.characterSet;
}

std::string Database::columnCharacterSet(std::string_view table, std::string_view column) {
  AttachmentHandle& h = handle();
  auto known = h.columnCharacterSets.find(table);
  // A column the table did not have when it was read may have come since.
  if (known == h.columnCharacterSets.end() || !known->second.count(std::string(column))) {
    Query q(defaultTransaction(), "catalog");
    q.setSql(
        "select trim(rf.rdb$field_name) col, trim(cs.rdb$character_set_name) cs from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "left join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id "
        "and f.rdb$field_type in (14, 37, 261) "
        "where rf.rdb$relation_name = :t");
    q.setParam("t", std::string(table));
    q.open();
    std::map<std::string, std::string> columns;
    for (; !q.eof(); q.next()) columns[q["COL"].asString()] = q["CS"].asString();
    q.close();
    known = h.columnCharacterSets.insert_or_assign(std::string(table), std::move(columns)).first;
  }
  auto c = known->second.find(std::string(column));
  return c == known->second.end() ? std::string() : c->second;
}

}  // namespace lumenar::db
