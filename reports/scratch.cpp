/*
 * Deletes, inserts and reads back the rows that one owner keeps in the table grafico. Deleting and
 * reading share one owner condition, so both reach the same rows, and inserting fills the same two
 * owner columns. A run clears first, then adds, then reads, or rows of an earlier run would mix
 * in.
 */
#include "reports/scratch.h"

namespace lumenar::reports {
namespace {

// The owner's condition; a terminal and a user together mean either.
std::string ownerWhere(const ScratchOwner& owner, db::NamedValues& params) {
  std::string where;
  if (!owner.terminal.empty()) {
    where = "grafico.usuario=:vtermi";
    params.emplace_back("vtermi", owner.terminal);
  }
  if (owner.user) {
    where += (where.empty() ? "" : " or ") + std::string("grafico.nusuario=:vtermi2");
    params.emplace_back("vtermi2", *owner.user);
  }
  // An owner with neither part matches no row instead of the whole table. The parentheses keep the
  // "or" together beside other conditions.
  return where.empty() ? "1=0" : "(" + where + ")";
}

}  // namespace

void clearScratch(db::Transaction& tr, const ScratchOwner& owner) {
  db::NamedValues params;
  const std::string where = ownerWhere(owner, params);
  db::execute(tr, "delete from grafico where " + where, params);
}

std::int64_t addScratchRow(db::Transaction& tr, const ScratchOwner& owner, const db::NamedValues& columns) {
  // Fetched before the insert so that it can be returned. Generators stand outside transactions: a
  // rollback leaves a gap, never a reused key.
  const std::int64_t key = db::toInt64(db::selectValue(tr, "select gen_id(grafico, 1) from rdb$database"));
  std::string names = "codigo", values = ":vcodigo";
  db::NamedValues params{{"vcodigo", key}};
  if (!owner.terminal.empty()) {
    names += ",usuario";
    values += ",:vusuario";
    params.emplace_back("vusuario", owner.terminal);
  }
  if (owner.user) {
    names += ",nusuario";
    values += ",:vnusuario";
    params.emplace_back("vnusuario", *owner.user);
  }
  // Numbered names (vc0, vc1) cannot clash with the key's and owner's parameters. Column names
  // become statement text; only values are bound.
  int i = 0;
  for (const auto& [column, value] : columns) {
    const std::string param = "vc" + std::to_string(i++);
    names += "," + column;
    values += ",:" + param;
    params.emplace_back(param, value);
  }
  db::execute(tr, "insert into grafico (" + names + ") values (" + values + ")", params);
  return key;
}

ScratchSelect scratchRows(const ScratchOwner& owner, std::string_view orderBy) {
  ScratchSelect out;
  out.sql = "select * from grafico where " + ownerWhere(owner, out.params) + " order by " + std::string(orderBy);
  return out;
}

}  // namespace lumenar::reports
