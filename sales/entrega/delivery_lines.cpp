/*
 * Ties sales or quotes to a terminal by a text mark kept on both header and lines, and compares
 * what was marked as loaded with what was marked as invoiced. A caller reads the mark with
 * lockedMark before changing it with setMark, inside one transaction. markedLines turns a mark
 * back into goods lines; the conference and the reload work on those lists in memory, without the
 * database. The difference then goes to insertReloadQuote, which writes it as a new quote.
 */
#include "sales/entrega/delivery_lines.h"

#include <map>

#include "core/funcoes/line_stock.h"
#include "platform/base/datetime.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::sales {

namespace {

// These names are joined into the SQL text, so they must stay constants of the program; marks and
// document numbers go in as parameters.
struct Tables {
  const char* header;      // the header table and its mark column
  const char* headerMark;
  const char* headerKey;   // the column naming the document in the header table
  const char* lines;
  const char* lineMark;
  const char* lineKey;
};

// The braces fill Tables by position, and since the members share one type, a swapped pair would
// compile and update the wrong column. For a sale the header rows are its titles in contarec, so
// one document may have several.
Tables tables(DeliveryKind kind) {
  if (kind == DeliveryKind::Pedido) return {"contarec", "seleciona", "pedido", "itenspedido", "seleciona", "pedido"};
  return {"orcamento", "seleciona", "codigo", "itensorca", "seleciona", "orcamento"};
}

// A null brand or kind reads as "", so the left join to marca needs no special case.
std::string text(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? std::string() : f.asString();
}

Decimal amount(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? Decimal() : f.asDecimal();
}

// Null becomes 0, which insertReloadQuote turns back into null for seller, client and payment
// condition.
std::int64_t number(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? 0 : f.asInt64();
}

}  // namespace

std::optional<std::string> lockedMark(db::Transaction& tr, DeliveryKind kind, std::int64_t pedido) {
  const Tables t = tables(kind);
  db::Query q(tr, "lockedmark");
  q.setSql(std::string("select ") + t.headerMark + " from " + t.header + " where " + t.headerKey +
           "=:vped with lock");
  q.paramByName("vped").setAsInteger(pedido);
  q.open();
  // No row means the document is gone, which differs from "", the answer for a document without a
  // mark.
  if (q.eof()) return std::nullopt;
  // A sale's titles may disagree; any mark of them counts.
  std::string mark;
  // The loop runs to the last row even after a mark is found, because Firebird locks rows of a
  // "with lock" select as they are fetched. Stopping early could leave later titles of the sale
  // unlocked.
  for (; !q.eof(); q.next())
    if (mark.empty() && !q.fields().front()->isNull()) mark = q.fields().front()->asString();
  return mark;
}

// Overwrites whatever mark is there without looking, so the caller settles first whether it may.
// Header and lines change together: markedLines reads the line's mark, while lockedMark and the
// title settlement read the header's.
void setMark(db::Transaction& tr, DeliveryKind kind, std::int64_t pedido, const std::string& mark) {
  const Tables t = tables(kind);
  db::execute(tr, std::string("update ") + t.lines + " set " + t.lineMark + "=:vsel where " + t.lineKey + "=:vped",
              {{"vsel", mark}, {"vped", pedido}});
  db::execute(tr,
              std::string("update ") + t.header + " set " + t.headerMark + "=:vsel where " + t.headerKey + "=:vped",
              {{"vsel", mark}, {"vped", pedido}});
}

// Works by mark and not by document, so it reaches whatever carries the mark, listed on screen or
// not. The count is of header rows: a sale with three titles adds 3.
std::int64_t clearMarks(db::Transaction& tr, DeliveryKind kind, const std::vector<std::string>& marks) {
  const Tables t = tables(kind);
  std::int64_t headers = 0;
  for (const std::string& mark : marks) {
    db::execute(tr, std::string("update ") + t.lines + " set " + t.lineMark + "='' where " + t.lineMark + "=:vsel",
                {{"vsel", mark}});
    headers += db::execute(
        tr, std::string("update ") + t.header + " set " + t.headerMark + "='' where " + t.headerMark + "=:vsel",
        {{"vsel", mark}});
  }
  return headers;
}

std::optional<std::string> otherTerminal(const std::string& mark, const std::string& terminal) {
  // The length test comes first: "C-" alone names no terminal. With terminal "T1", "P-T2" gives
  // "T2", while "C-T1" and "P-T1" both give nothing, since the two prefixes of one terminal do not
  // conflict.
  if (mark.size() < 3 || (mark.compare(0, 2, "C-") != 0 && mark.compare(0, 2, "P-") != 0)) return std::nullopt;
  const std::string named = mark.substr(2);
  if (named == terminal) return std::nullopt;
  return named;
}

// Both queries give the same column names, so one loop reads either kind. Client and seller come
// from the line of a sale but from the header of a quote, and a sale has no payment condition
// here, hence the null cast.
std::vector<core::DeliveryLine> markedLines(db::Transaction& tr, DeliveryKind kind, const std::string& mark) {
  db::Query q(tr, "marcados");
  // Products without a brand stay in the conference.
  if (kind == DeliveryKind::Pedido)
    q.setSql(
        "select i.pedido, i.produto, p.nome, p.unidade, m.nome marca, i.qtde, i.unitario, i.total, i.codcli, "
        "i.vendedor, cast(null as integer) codpagto, i.vd from itenspedido i join produtos p on p.codigo=i.produto "
        "left join marca m on m.codigo=p.marca where i.seleciona=:vsel order by p.nome, i.produto, i.codigo");
  else
    q.setSql(
        "select i.orcamento pedido, i.produto, p.nome, p.unidade, m.nome marca, i.qtde, i.unitario, i.total, "
        "o.codcli, o.vendedor, o.codpagto, i.vd from itensorca i join orcamento o on o.codigo=i.orcamento "
        "join produtos p on p.codigo=i.produto left join marca m on m.codigo=p.marca "
        "where i.seleciona=:vsel order by p.nome, i.produto, i.codigo");
  q.paramByName("vsel").setAsString(mark);
  q.open();
  std::vector<core::DeliveryLine> out;
  for (; !q.eof(); q.next())
    // Only goods that leave the shop are loaded (or invoiced as loaded): a
    // return comes back on the truck and a suppressed line is not loaded.
    if (core::lineTakesGoodsOut(text(q, "VD")))
      out.push_back({number(q, "PEDIDO"), number(q, "PRODUTO"), text(q, "NOME"), text(q, "UNIDADE"), text(q, "MARCA"),
                     amount(q, "QTDE"), amount(q, "UNITARIO"), amount(q, "TOTAL"), number(q, "CODCLI"),
                     number(q, "VENDEDOR"), number(q, "CODPAGTO")});
  return out;
}

namespace {
// A product may stand on several lines or documents, so quantities are compared as sums: lines of
// 2 and 3 of one product count as 5. A product met for the first time starts from a zero Decimal.
std::map<std::int64_t, Decimal> quantities(const std::vector<core::DeliveryLine>& lines) {
  std::map<std::int64_t, Decimal> sum;
  for (const core::DeliveryLine& l : lines) sum[l.produto] = sum[l.produto] + l.qtde;
  return sum;
}
}  // namespace

// With 5 loaded and invoiced lines of 3 and 4, the sum 7 exceeds 5 and gives one error, not two.
// Goods loaded but not invoiced are no error; they are what reloadDifferences returns.
std::vector<std::string> conferenceErrors(const std::vector<core::DeliveryLine>& loaded,
                                          const std::vector<core::DeliveryLine>& invoiced) {
  const std::map<std::int64_t, Decimal> load = quantities(loaded), invoice = quantities(invoiced);
  std::vector<std::string> errors;
  std::map<std::int64_t, bool> told;
  for (const core::DeliveryLine& l : invoiced) {
    // Looking up a new product inserts false, so its first line is examined and later ones are
    // skipped.
    if (told[l.produto]) continue;
    told[l.produto] = true;
    const std::string item = "Item " + std::to_string(l.produto) + " " + l.nome;
    const auto found = load.find(l.produto);
    if (found == load.end())
      errors.push_back(item + " Não existe no carregamento");
    else if (invoice.at(l.produto) > found->second)
      errors.push_back(item + " faturado " + plainNumber(invoice.at(l.produto)) + " maior que o carregado " +
                       plainNumber(found->second));
  }
  return errors;
}

// With 5 loaded and 3 invoiced the reload line has 2, at the unit price of the product's first
// loaded line. Invoiced products outside the load are not looked at, so conferenceErrors has to
// pass first; after it no difference is negative.
std::vector<ReloadLine> reloadDifferences(const std::vector<core::DeliveryLine>& loaded,
                                          const std::vector<core::DeliveryLine>& invoiced) {
  const std::map<std::int64_t, Decimal> load = quantities(loaded), invoice = quantities(invoiced);
  std::vector<ReloadLine> out;
  std::map<std::int64_t, bool> seen;
  for (const core::DeliveryLine& l : loaded) {
    if (seen[l.produto]) continue;
    seen[l.produto] = true;
    const auto billed = invoice.find(l.produto);
    const Decimal difference = load.at(l.produto) - (billed == invoice.end() ? Decimal() : billed->second);
    if (difference == Decimal()) continue;
    out.push_back({l.produto, difference, l.unitario});
  }
  return out;
}

// An empty list gives false without reaching front(), as the loop body does not run.
bool severalClients(const std::vector<core::DeliveryLine>& loaded) {
  for (const core::DeliveryLine& l : loaded)
    if (l.codcli != loaded.front().codcli) return true;
  return false;
}

std::int64_t insertReloadQuote(db::Transaction& tr, const core::DeliveryLine& first,
                               const std::vector<ReloadLine>& lines, std::int64_t empresa) {
  // A Firebird generator is not undone by a rollback, so a failed reload leaves a gap in the
  // numbers but cannot hand out the same one twice.
  const std::int64_t novo = db::toInt64(db::selectValue(tr, "select gen_id(gen_orcamento_id, 1) from rdb$database"));
  const auto orNull = [](std::int64_t v) { return v == 0 ? db::Value{} : db::Value{v}; };
  // Read once, so the header and its lines carry the same date even when midnight passes
  // meanwhile.
  const Date hoje = today();
  db::execute(tr,
              "insert into orcamento (codigo, dtorca, vo, tabela, vendedor, codcli, codpagto, rcp, empresa, tipo) "
              "values (:vcod, :vdt, 'O', 1, :vvend, :vcli, :vpagto, 'C', :vempresa, 'P')",
              {{"vcod", novo},
               {"vdt", hoje},
               {"vvend", orNull(first.vendedor)},
               {"vcli", orNull(first.codcli)},
               {"vpagto", orNull(first.codpagto)},
               {"vempresa", empresa}});
  // The total is rounded half up to cents per line: 1.5 x 2.33 = 3.495 is stored as 3.50. The
  // lines carry the number of the header inserted just before.
  for (const ReloadLine& l : lines)
    db::execute(tr,
                "insert into itensorca (produto, qtde, desconto, orcamento, unitario, ree, vd, total, cc, nat, apl, "
                "vencto, qts, empresa, dtentrega, comissao) values (:vproduto, :vqtde, 0, :vorcamento, :vunitario, "
                "'R', 'V', :vtotal, null, null, null, :vvencto, 0, :vempre, :dtvent, 0)",
                {{"vproduto", l.produto},
                 {"vqtde", l.qtde},
                 {"vorcamento", novo},
                 {"vunitario", l.unitario},
                 {"vtotal", (l.qtde * l.unitario).rescaled(2, Decimal::Rounding::HalfUp)},
                 {"vvencto", hoje},
                 {"vempre", empresa},
                 {"dtvent", hoje}});
  return novo;
}

}  // namespace lumenar::sales
