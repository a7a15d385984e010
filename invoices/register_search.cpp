/*
 * Turns the register's filter into one select with its bound parameters. It starts from a fixed
 * statement that already ends in a where on the company, and each filled control appends an " and
 * ..." piece together with its parameter. The first text that cannot be read stops the build with
 * a message, and sql is then left empty although params may hold entries. A number search skips
 * the dates, status, name, seller and nature, while the other conditions still apply.
 */
#include "invoices/register_search.h"

#include "core/invoice_recipient.h"
#include "invoices/doc_search.h"
#include "platform/base/decimal.h"
#include "platform/db/sql_text.h"

namespace lumenar::invoices {
namespace register_search_parts {

// Outer joins: an invoice whose seller, carrier or nature was removed still
// lists; a return to a supplier lists without the client of its code.
const std::string& registerListSql() {
  // Built once and reused. It must keep ending in a where condition, since the builder appends its
  // pieces with " and ".
  static const std::string sql =
      "select notas.*,notas.logra trib,notas.valornota vltrib,clientes.*,vendedor.nome nvende,empresa.nome nempre,"
      "condpagto.*,transportadora.nome ntransp,transportadora.* from notas " +
      core::clientJoin("notas") +
      " left join vendedor on vendedor.cod=notas.vendedor "
      "left join empresa on empresa.codigo=notas.empresa left join condpagto on condpagto.codigo=notas.nfop "
      "left join transportadora on transportadora.codigo=notas.transporte where notas.empresa=:vemp";
  return sql;
}

// Pairs the caption shown with the SQL it stands for. The caption list and the order clause both
// read this table, so an order added here appears in both.
const db::OrderBy& orders() {
  static const db::OrderBy o{{"Notas.Nome", "notas.nome"},
                             {"Notas.Nota desc", "notas.nota desc"},
                             {"Notas.Nota", "notas.nota"},
                             {"Notas.Codigo", "notas.codigo"},
                             {"Notas.ValorNota", "notas.valornota"}};
  return o;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace register_search_parts
using namespace register_search_parts;

const std::vector<std::string>& registerOrderCaptions() {
  static const std::vector<std::string> c = orders().captions();
  return c;
}

RegisterSearch buildRegisterSearch(const RegisterFilter& in) {
  RegisterSearch out;
  const std::string number = trimmed(in.number);
  // Checked first because the base statement needs :vemp.
  if (!in.company) {
    out.error = "Informe a empresa";
    return out;
  }
  std::string sql = registerListSql();
  db::NamedValues& p = out.params;
  p.emplace_back("vemp", *in.company);
  // Classification codes: every filled field counts, the first one empty or not.
  std::string classes;
  for (std::size_t k = 0; k < in.classes.size(); ++k) {
    const std::string code = trimmed(in.classes[k]);
    if (code.empty()) continue;
    const std::optional<std::int64_t> v = typedInteger(code);
    if (!v) {
      out.error = notAnInteger(in.classes[k]);
      return out;
    }
    // The name follows the field's position, not the count of filled ones: "", "3", "7" gives
    // ":vtipo2,:vtipo3".
    const std::string name = "vtipo" + std::to_string(k + 1);
    classes += (classes.empty() ? "" : ",") + (":" + name);
    p.emplace_back(name, *v);
  }
  // The client is an outer join, so this condition also drops invoices that have no client row.
  if (!classes.empty()) sql += " and clientes.tipo in (" + classes + ")";
  const std::string typedValue = trimmed(in.value);
  // A blank field sets no limit. The default "0" does, and leaves out invoices whose value is null
  // or negative.
  if (!typedValue.empty()) {
    const std::optional<Decimal> v = Decimal::parse(typedValue);
    if (!v) {
      out.error = "'" + in.value + "' não é um valor numérico válido";
      return out;
    }
    sql += " and notas.valornota>=:vvalor";
    p.emplace_back("vvalor", *v);
  }
  // condpagto is an outer join too: both kinds drop invoices whose nature is missing, and Geral
  // keeps them.
  if (in.kind == RegisterKind::ComFatura) sql += " and condpagto.receita='S'";
  if (in.kind == RegisterKind::SemFatura) sql += " and condpagto.receita='N'";
  if (!trimmed(in.cfop).empty()) {
    sql += " and notas.cfop=:vcfop";
    p.emplace_back("vcfop", trimmed(in.cfop));
  }
  if (!number.empty()) {
    const std::optional<std::int64_t> n = typedInteger(number);
    if (!n) {
      out.error = notAnInteger(in.number);
      return out;
    }
    out.number = *n;
    sql += " and notas.nota=:vnot";
    p.emplace_back("vnot", *n);
  } else {
    // Both dates are included.
    sql += " and notas.emissao>=:vcadi and notas.emissao<=:vcadf";
    p.emplace_back("vcadi", in.from);
    p.emplace_back("vcadf", in.to);
    if (in.status == RegisterStatus::Canceladas) sql += " and notas.cancelada='S'";
    if (in.status == RegisterStatus::Validas)
      sql += " and (notas.cancelada is null or (notas.cancelada<>'S' and notas.cancelada<>'X'))";
    // A null flag needs its own test, as null compared with 'S' is not true in SQL.
    if (!trimmed(in.name).empty()) {
      sql += " and upper(notas.nome)" + db::likeClause("vnome", 50);
      p.emplace_back("vnome", db::likeParameter(trimmed(in.name), true, 50));
    }
    if (in.seller > 0) {
      sql += " and notas.vendedor=:vvend";
      p.emplace_back("vvend", in.seller);
    }
    if (in.nature > 0) {
      sql += " and condpagto.codigo=:vcpg";
      p.emplace_back("vcpg", in.nature);
    }
  }
  // The key settles ties, so invoices of the same name or value keep a fixed sequence.
  sql += orders().clause(trimmed(in.order)) + ",notas.codigo";
  out.sql = std::move(sql);
  return out;
}

}  // namespace lumenar::invoices
