/*
 * Loads the requested types into a map from type to rows when constructed, then answers look-ups
 * by scanning that type's rows in memory. The rows keep the statement's order, by name and then
 * code, and the prefix search depends on it. A miss gives an empty row or text, the same for a
 * type that was not requested as for a row that does not exist. Nothing reloads the map, so later
 * changes to the table are not seen.
 */
#include "reports/fiscal_files/code_tables.h"

#include "platform/base/codepage.h"
#include "platform/db/field.h"

namespace lumenar::reports::fiscal {
namespace {

std::string rtrimmed(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// A place name is compared on its first 60 characters, as the register keeps them.
constexpr std::size_t kPlaceChars = 60;

}  // namespace

CodeTables::CodeTables(db::Transaction& tr, std::initializer_list<std::string_view> types, const StatementSeen& seen) {
  std::string list;
  for (std::string_view t : types) {
    list += (list.empty() ? "'" : ", '") + std::string(t) + "'";
    // Creates the type's entry even if no row comes back for it.
    byType_[std::string(t)];
  }
  // An empty "in ()" is not valid SQL, so no types means no statement.
  if (list.empty()) return;
  // The server folds NOME to upper case here, so a name compares as the
  // statement "upper(nome)=..." would.
  eachRow(
      tr,
      "select trim(tipo) tipo, codigo, nome, obs, upper(nome) unome from cancelamotivo where trim(tipo) in (" + list +
          ") order by nome, codigo",
      {},
      [&](db::Query& q) {
        const std::string type = text(q, "TIPO");
        const db::Field& upper = q.fieldByName("UNOME");
        Held h{{q.fieldByName("CODIGO").asInt64(), text(q, "NOME"), text(q, "OBS")},
               upper.isNull() ? std::string() : rtrimmed(upper.asString())};
        byType_[type].push_back(std::move(h));
      },
      seen);
}

// The shared empty vector lets an unknown type return a reference too.
const std::vector<CodeTables::Held>& CodeTables::held(std::string_view type) const {
  static const std::vector<Held> none;
  const auto it = byType_.find(type);
  return it == byType_.end() ? none : it->second;
}

CodeRow CodeTables::byCode(std::string_view type, std::int64_t code) const {
  for (const Held& h : held(type))
    if (h.row.codigo == code) return h.row;
  return {};
}

// Case counts here, unlike in placeCode.
CodeRow CodeTables::byName(std::string_view type, std::string_view name) const {
  const std::string wanted = rtrimmed(name);
  const Held* best = nullptr;
  for (const Held& h : held(type))
    if (rtrimmed(h.row.nome) == wanted && (!best || h.row.codigo < best->row.codigo)) best = &h;
  return best ? best->row : CodeRow{};
}

std::string CodeTables::placeCode(std::string_view type, std::string_view name) const {
  const std::string wanted = trim(name);
  if (wanted.empty()) return {};
  // Trimmed again after the cut, since the 60th character may itself be a blank.
  const std::string exact = rtrimmed(utf8ToUpper(utf8Substr(wanted, 0, kPlaceChars)));
  const Held* best = nullptr;
  for (const Held& h : held(type))
    if (h.upper == exact && (!best || h.row.codigo < best->row.codigo)) best = &h;
  // An exact match ends the search even if its OBS is empty.
  if (best) return best->row.obs;
  // The name as the code page holds it, so a prefix compares byte for byte.
  const std::string prefix = utf8ToUpper(win1252ToUtf8(utf8ToWin1252(utf8Substr(wanted, 0, kPlaceChars))));
  for (const Held& h : held(type))
    if (h.upper.starts_with(prefix)) return h.row.obs;
  return {};
}

}  // namespace lumenar::reports::fiscal
