/*
 * Gives an import its lookups, its bounded file reading and its writes to clientes and
 * vendaexterna. The functions keep no state between calls and work in the caller's transaction, so
 * a check sees what the same import wrote before it. An import asks the lookups while it checks
 * its lines, then writes clients through upsertClient and moves the generator past the new codes.
 * deviceOrderImported and recordDeviceOrder are a pair: the second stores the key the first
 * searches for.
 */
#include "sales/locacao/import_support.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/base/control_text.h"
#include "platform/base/file_read.h"
#include "platform/db/generator.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::sales::exchange {

namespace {

// The statements passed here select the constant 1, so a null result can only mean that no row
// matched. Each must name its parameter :vcod.
bool exists(db::Transaction& tr, std::string_view sql, std::int64_t code) {
  return !db::isNull(db::selectValue(tr, sql, {{"vcod", code}}));
}

// The names and addresses a device sent, each on one line: a CR or a tab
// its seller typed is a blank.
db::NamedValues oneLineTexts(db::NamedValues columns) {
  // Only these columns are flattened; another text, such as OBS, passes through as it was sent,
  // and values that are not strings are not touched.
  static const std::set<std::string, std::less<>> kOneLine = {
      "NOME", "FANTASIA", "ENDERECO", "BAIRRO", "CIDADE", "CONTATO", "ENDERECOCOB", "BAIRROCOB", "CIDADECOB",
      "ENDERECOENT", "BAIRROENT", "CIDADEENT"};
  for (auto& [name, value] : columns)
    if (auto* text = std::get_if<std::string>(&value); text && kOneLine.contains(name)) *text = oneLine(*text);
  return columns;
}

}  // namespace

std::int64_t documentCompany(db::Transaction& tr, std::int64_t loginCompany) {
  // nullif turns an EMPRESAPADRAO of 0 into null, so coalesce falls through to the code. Company 3
  // with EMPRESAPADRAO 1 gives 1; with 0 or null it gives 3. The login code is also the answer
  // when the company has no row.
  const db::Value v = db::selectValue(
      tr, "select coalesce(nullif(empresapadrao,0), codigo) from empresa where codigo=:vcod", {{"vcod", loginCompany}});
  return db::isNull(v) ? loginCompany : db::toInt64(v);
}

std::optional<std::string> readFileBytes(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status does not follow a link, so a link whose target is gone still counts as present
  // and goes on to readBoundedFile instead of passing for a missing file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
  return readBoundedFile(file, kMaxExchangeFileBytes);
}

bool clientExists(db::Transaction& tr, std::int64_t code) {
  return exists(tr, "select 1 from clientes where codigo=:vcod", code);
}
bool sellerExists(db::Transaction& tr, std::int64_t code) {
  return exists(tr, "select 1 from vendedor where cod=:vcod", code);
}
bool conditionExists(db::Transaction& tr, std::int64_t code) {
  return exists(tr, "select 1 from condpagto where codigo=:vcod", code);
}
bool productExists(db::Transaction& tr, std::int64_t code) {
  return exists(tr, "select 1 from produtos where codigo=:vcod", code);
}

// rdb$database holds a single row, so the three exists tests come back as one row or none. The
// coalesce makes a document with a null vo count as movement.
bool clientHasMovement(db::Transaction& tr, std::int64_t code) {
  return exists(tr,
                "select 1 from rdb$database where exists(select 1 from contarec where codcli=:vcod) or "
                "exists(select 1 from itenspedido where codcli=:vcod) or "
                "exists(select 1 from orcamento where codcli=:vcod and coalesce(vo,'')<>'C')",
                code);
}

bool deviceOrderImported(db::Transaction& tr, std::string_view origin, const std::string& ident,
                         std::optional<std::int64_t> seller) {
  db::NamedValues params{{"vident", ident}, {"vorigem", std::string(origin)}};
  std::string sql = "select first 1 1 from vendaexterna where ident=:vident and origem=:vorigem";
  if (seller) {
    // The parentheses keep the "or" inside the seller test; without them a row with no seller
    // would match whatever its ident and origin.
    sql += " and (vendedor=:vvend or vendedor is null)";
    params.emplace_back("vvend", *seller);
  }
  return !db::isNull(db::selectValue(tr, sql, params));
}

// The seller must be the same value the import later passes to deviceOrderImported, or the order
// is not recognised.
void recordDeviceOrder(db::Transaction& tr, std::string_view origin, std::int64_t seller, const std::string& ident,
                       std::int64_t orcamento, Date day) {
  db::execute(
      tr,
      "insert into vendaexterna (origem, vendedor, ident, orcamento, data) values (:vorigem, :vvend, :vident, "
      ":vorca, :vdata)",
      {{"vorigem", std::string(origin)}, {"vvend", seller}, {"vident", ident}, {"vorca", orcamento}, {"vdata", day}});
}

// Column names are spliced into the statement while values are bound, each under its column's
// name. The stored row decides between update and insert, and updateExisting matters only for the
// update.
void upsertClient(db::Transaction& tr, std::int64_t code, const db::NamedValues& sent, bool updateExisting,
                  const db::NamedValues& newDefaults) {
  const db::NamedValues columns = oneLineTexts(sent);
  db::NamedValues params = columns;
  params.emplace_back("vcod", code);
  if (clientExists(tr, code)) {
    // A field the device left blank keeps what the shop stored: devices send
    // only what their seller typed.
    db::NamedValues given{{"vcod", code}};
    std::string sql;
    for (const auto& [name, value] : columns) {
      const std::string* text = std::get_if<std::string>(&value);
      // Null and blank values are left out of both the SET list and the parameters: NOME "Ana"
      // with BAIRRO "" gives just "NOME=:NOME".
      if (db::isNull(value) || (text && text->find_first_not_of(' ') == std::string::npos)) continue;
      sql += (sql.empty() ? "" : ", ") + name + "=:" + name;
      given.emplace_back(name, value);
    }
    // With all fields blank there is no SET list, and the update would not be valid SQL.
    if (!updateExisting || sql.empty()) return;
    db::execute(tr, "update clientes set " + sql + " where codigo=:vcod", given);
    return;
  }
  std::string names = "codigo", values = ":vcod";
  for (const auto& [name, value] : newDefaults) {
    // A column the device sent counts as given even when its value is blank, so its default is not
    // used and the column is not named twice in the insert.
    const bool given = std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return c.first == name; });
    if (!given) params.emplace_back(name, value);
  }
  for (const auto& [name, value] : params) {
    // vcod is already in the list as the value of codigo; it is a parameter name, not a column.
    if (name == "vcod") continue;
    names += ", " + name;
    values += ", :" + name;
  }
  db::execute(tr, "insert into clientes (" + names + ") values (" + values + ")", params);
}

void moveClientGeneratorPast(db::Transaction& tr, const std::set<std::int64_t>& codes) {
  // The set is ordered, so its last element is the highest code; an empty set has no last element
  // to read.
  if (!codes.empty()) db::moveGeneratorPast(tr, "gen_clientes_id", *codes.rbegin());
}

std::vector<std::string> codeTexts(const std::vector<std::int64_t>& codes) {
  std::vector<std::string> out;
  for (std::int64_t c : codes) out.push_back(std::to_string(c));
  return out;
}

}  // namespace lumenar::sales::exchange
