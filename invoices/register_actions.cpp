/*
 * Changes stored invoices with SQL on the caller's transaction and reports how each attempt ended.
 * Cancelling and deleting both load the row by its key first and decide from its cancelada flag:
 * cancelling needs a valid invoice, deleting one that is cancelled or a draft. Lines and
 * receivables hold no invoice key, so they are reached through the condition core::linkedTo
 * builds, bound to number, company and environment (vnota, vemp, vamb). A step that needs that
 * link must therefore run before the step that clears the number.
 */
#include "invoices/register_actions.h"

#include "core/billed_quantity.h"
#include "core/invoice_link.h"
#include "core/invoice_recipient.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace register_action_parts {

// A null column reads as an empty string, so a null cancelada counts as valid in
// RegisterInvoice::valid().
std::string text(const db::Value& v) { return db::isNull(v) ? std::string() : db::toText(v); }

// Strips blanks at both ends, no tabs. "  AB " gives b=2 and a last position of 3, so 2 characters
// are kept. A text of blanks alone returns early, because substr from npos would throw.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace register_action_parts
using namespace register_action_parts;

std::optional<RegisterInvoice> readRegisterInvoice(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "registerInvoice");
  q.setSql(
      "select codigo,nota,empresa,cliente,cancelada,nome,chave,protocolo,valoricmssub," +
      core::environmentOf("notas") + " tpamb from notas where codigo=:vcod");
  q.setParam("vcod", codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  RegisterInvoice r;
  r.codigo = codigo;
  r.nota = q.fieldByName("NOTA").asInt64();
  r.empresa = q.fieldByName("EMPRESA").asInt64();
  r.cliente = q.fieldByName("CLIENTE").asInt64();
  r.cancelada = text(q.fieldByName("CANCELADA").value());
  r.nome = text(q.fieldByName("NOME").value());
  // Key and protocol are trimmed because authorisedNfe() tests them for emptiness, and a column
  // filled with blanks must count as empty.
  r.chave = trim(text(q.fieldByName("CHAVE").value()));
  r.protocolo = trim(text(q.fieldByName("PROTOCOLO").value()));
  // The environment comes from the expression aliased tpamb in the select, not from a plain column
  // of the row.
  r.environment = text(q.fieldByName("TPAMB").value());
  r.valoricmssub = q.fieldByName("VALORICMSSUB").isNull() ? Decimal() : q.fieldByName("VALORICMSSUB").asDecimal();
  return r;
}

// Works from the outside in: surcharge, lines, receivables, then the invoice's own flag. The
// refusals come before the first write, so a result other than Done has changed nothing.
RegisterOutcome cancelInvoice(db::Transaction& tr, std::int64_t codigo) {
  const std::optional<RegisterInvoice> inv = readRegisterInvoice(tr, codigo);
  if (!inv) return RegisterOutcome::Gone;
  if (inv->cancelada == "S") return RegisterOutcome::AlreadyCancelled;
  if (inv->draft()) return RegisterOutcome::Draft;
  // Taken from the row as first read and shared by the statements below, so they act on the same
  // set of lines and receivables.
  const db::NamedValues key{{"vnota", inv->nota}, {"vemp", inv->empresa}, {"vamb", inv->environment}};
  // The ICMS-ST the issue charged on the first instalment: a client's with
  // CALCIVA, none on a return to a supplier.
  const std::string calciva = text(db::selectValue(
      tr, "select c.calciva from notas n " + core::clientJoin("n", "c") + " where n.codigo=:vcod", {{"vcod", codigo}}));
  if (calciva == "S" && !inv->valoricmssub.isZero()) {
    // Must run before receivables lose their number further down, or the link would find no
    // instalment. The order ends in codigo, so equal due dates, names and orders still give one
    // definite row.
    db::Query first(tr, "firstInstalment");
    first.setSql(
        "select contarec.codigo,contarec.valor from contarec left join clientes on clientes.codigo=contarec.codcli "
        "where " + core::linkedTo("contarec") +
        " order by contarec.vencto,clientes.nome,contarec.pedido,contarec.codigo");
    for (const auto& [n, v] : key) first.setParam(n, v);
    first.open();
    // With no receivable linked there is nothing to reduce, and the cancellation goes on.
    if (!first.isEmpty()) {
      const Decimal valor = first.fieldByName("VALOR").isNull() ? Decimal() : first.fieldByName("VALOR").asDecimal();
      // Updates by the receivable's own key, so the other instalments keep their value: 110.00
      // with a surcharge of 10.00 becomes 100.00.
      db::execute(tr, "update contarec set valor=:vvl where codigo=:vcod",
                  {{"vvl", valor - inv->valoricmssub}, {"vcod", first.fieldByName("CODIGO").asInt64()}});
    }
  }
  // Number, environment and tax figures are cleared together, so a freed line carries nothing
  // computed for the cancelled invoice. Its quantities and prices are left as they are.
  db::execute(tr,
              "update itenspedido set nota=0,tpambnota=null,baixa=null,imprime='',seleciona=null,tributo=null,"
              "icmsb=0,icmsv=0,icms=0,icmsbst=0,icmsvst=0,icmspst=0,selecionai=null where " +
                  core::linkedTo("itenspedido"),
              key);
  db::execute(tr,
              "update contarec set nota=0,tpambnota=null,seleciona=null,selecionai=null,dtnota=null,chavenfe=null "
              "where " + core::linkedTo("contarec"),
              key);
  // Receivables the emission bound to the key before its write-back carry
  // it without the number: a cancelled NF-e's key must not follow them to
  // their next invoice.
  db::execute(tr,
              "update contarec set chavenfe=null where chavenfe=(select chave from notas where codigo=:vcod and "
              "chave is not null and chave<>'')",
              {{"vcod", codigo}});
  // The flag keeps a second call from taking the surcharge off again: that call returns
  // AlreadyCancelled before its first write.
  db::execute(tr, "update notas set cancelada='S' where codigo=:vcod", {{"vcod", codigo}});
  return RegisterOutcome::Done;
}

RegisterOutcome deleteInvoice(db::Transaction& tr, std::int64_t codigo) {
  const std::optional<RegisterInvoice> inv = readRegisterInvoice(tr, codigo);
  if (!inv) return RegisterOutcome::Gone;
  if (inv->valid()) return RegisterOutcome::NotCancelled;
  // The flag is tested again inside the statement, so the delete itself cannot remove a row that
  // is valid when it runs.
  db::execute(tr, "delete from notas where codigo=:vcod and cancelada in ('S','X')", {{"vcod", codigo}});
  return RegisterOutcome::Done;
}

// Looks at the number in both environments, as the query has no condition on it. The null test is
// needed because in SQL a null flag compared with 'S' or 'X' is not true, and a null flag means a
// valid invoice.
bool numberIssued(db::Transaction& tr, std::int64_t company, std::int64_t nota) {
  return db::toInt64(db::selectValue(tr,
                                     "select count(*) from notas where empresa=:vemp and nota=:vnota and "
                                     "(cancelada is null or (cancelada<>'S' and cancelada<>'X'))",
                                     {{"vemp", company}, {"vnota", nota}})) > 0;
}

void repairNumbering(db::Transaction& tr, std::optional<std::int64_t> company, std::optional<std::int64_t> nota) {
  db::execute(tr, "delete from notas where notas.cancelada='X'");
  // Without both values the call ends here, after the drafts of all companies are gone.
  if (!company || !nota) return;
  const db::NamedValues key{{"vnota", *nota}, {"vemp", *company}};
  // The rows of the number in an environment where an invoice of it stands
  // stay that invoice's.
  const auto unowned = [](const char* row) {
    return std::string(row) + ".nota=:vnota and " + row + ".empresa=:vemp and not exists (select 1 from notas n where " +
           core::linkedToInvoice(row, "n") + " and coalesce(n.cancelada,'') not in ('S','X'))";
  };
  db::execute(tr, "update contarec c set c.nota=0,c.tpambnota=null where " + unowned("c"), key);
  db::execute(tr, "update itenspedido i set i.nota=0,i.tpambnota=null where " + unowned("i"), key);
}

// Stores what every reader already takes a line without a quantity of its
// own to bill (core::billedQuantity).
void repairQuantities(db::Transaction& tr) {
  // Has no company or number condition: it covers the whole table, and qtde itself is not changed.
  db::execute(tr, "update itenspedido set qtde2=qtde where " + core::billedQuantityMissing("itenspedido"));
}

void repairWorkingCopies(db::Transaction& tr, std::int64_t company, std::int64_t nota, const std::string& environment) {
  // One missing value rewrites all three. A line with unitario 10, unitario2 9 and total2 0 gets
  // 10 back in unitario2, along with total2 and qtde2.
  db::execute(tr,
              "update itenspedido set unitario2=unitario,total2=total,qtde2=qtde where " +
                  core::linkedTo("itenspedido") + " and (unitario2=0 or total2=0 or unitario2 is null or total2 is "
                  "null or " + core::billedQuantityMissing("itenspedido") + ")",
              {{"vnota", nota}, {"vemp", company}, {"vamb", environment}});
}

void moveInvoiceLines(db::Transaction& tr, std::int64_t nota, std::int64_t from, std::int64_t to,
                      const std::string& environment) {
  // Number 0 is what freed lines carry, so moving it would take the company's unbilled lines
  // along.
  if (nota == 0 || from == to) return;
  // The new company has its own parameter because vemp must still find the lines under the old
  // one. Receivables are not moved here.
  db::execute(tr, "update itenspedido set empresa=:vnova where " + core::linkedTo("itenspedido"),
              {{"vnova", to}, {"vnota", nota}, {"vemp", from}, {"vamb", environment}});
}

void saveRegisterFilters(db::Transaction& tr, std::int64_t user, std::int64_t seller, std::int64_t nature) {
  // Zero or a negative code is stored as null. Seller 12 with nature 0 writes 12 to vendedor and
  // clears contagpo.
  const auto orNull = [](std::int64_t v) { return v > 0 ? db::Value{v} : db::Value{}; };
  db::execute(tr, "update codigos set vendedor=:vvend, contagpo=:vcpg where usuario=:vusu",
              {{"vvend", orNull(seller)}, {"vcpg", orNull(nature)}, {"vusu", user}});
}

void saveRegisterCompany(db::Transaction& tr, std::int64_t user, std::int64_t company) {
  db::execute(tr, "update codigos set empresa=:vemp where usuario=:vusu", {{"vemp", company}, {"vusu", user}});
}

ConsistencyResult checkReceivables(db::Transaction& tr, const std::vector<CheckedInvoice>& invoices) {
  ConsistencyResult out;
  for (const CheckedInvoice& inv : invoices) {
    // Zero would match receivables that belong to no invoice, so such rows are reported by key and
    // not counted.
    if (inv.nota == 0 || inv.empresa == 0) {
      out.withoutNumber.push_back(inv.codigo);
      continue;
    }
    const std::int64_t n = db::toInt64(db::selectValue(
        tr, "select count(*) from contarec where " + core::linkedTo("contarec"),
        {{"vnota", inv.nota}, {"vemp", inv.empresa}, {"vamb", inv.environment}}));
    // One linked receivable is enough to pass; values and due dates are not compared.
    if (n > 0) continue;
    std::string number = std::to_string(inv.nota);
    // Pads to seven digits: 12 has 2, so 5 zeros give "0000012". The size test also keeps the
    // unsigned subtraction from wrapping on longer numbers.
    if (number.size() < 7) number.insert(0, 7 - number.size(), '0');
    out.lines.push_back(number + " " + inv.nome);
  }
  // Added even for an empty list, so the caller can count on a last line.
  out.lines.push_back("Fim das verificações");
  return out;
}

}  // namespace lumenar::invoices
