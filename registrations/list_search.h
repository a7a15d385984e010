#pragma once
// What the search windows of registrations share: a typed pattern bound to
// a LIKE, the key of a filter lookup, and a list opened on the select a
// search built.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/dialogs.h"

namespace lumenar::registrations {

// ":param" cast to a text of the given length: a bound pattern compared with
// a column takes the column's length unless cast, and a text longer than a
// barcode must still search the name.
inline std::string boundPattern(std::string_view param, int length) {
  return "cast(:" + std::string(param) + " as varchar(" + std::to_string(length) + "))";
}

// The key a filter lookup stands for; nothing while it shows no row (its
// key is then one no row has).
inline std::optional<std::int64_t> chosenKey(const forms::DBLookupComboBox& box) {
  if (box.text().empty()) return std::nullopt;
  return db::toInt64(box.keyValue());
}

// Replaces the list's select and opens it. A select the database refuses is
// shown; the list is then closed and the result false.
inline bool openList(forms::Dialogs& dialogs, db::Query& list, std::string_view sql, const db::NamedValues& params) {
  try {
    list.close();
    list.setSql(sql);
    for (const auto& [name, value] : params) list.paramByName(name).setValue(value);
    list.open();
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return false;
  }
  return true;
}

}  // namespace lumenar::registrations
