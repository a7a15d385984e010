/*
 * Changes a confirmed sale by SQL on the caller's transaction. A sale is the itenspedido lines and
 * contarec titles that share a PEDIDO, and each operation writes one or both tables. splitLine and
 * swapProduct work from a SaleLine read earlier and do not read it again, so it must still match
 * the row; deleteLine reads its own. Operations that can refuse make their checks before the first
 * write and answer with an enum, so a refusal leaves the rows as they were. Where stock is
 * recounted, recalc runs last, after the rows are written.
 */
#include "finance/receivables/sale_line_operations.h"

#include <cstdio>

#include "finance/titles/cash_entry.h"
#include "finance/titles/commission_rule.h"
#include "finance/titles/desk_receipt.h"
#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "finance/receivables/row_values.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

using rows::intOf;
using rows::decOf;

// A quantity of three places times a price has more places than a money column: 0.333 at 10.00 is
// 3.33000, kept as 3.33.
Decimal money(const Decimal& v) { return v.rescaled(2); }


// The first open title of the sale and its last title, in the order the
// receivables list shows a sale (client name, due date).
struct SaleTitles {
  // Empty when the sale has no title or all of them are settled.
  std::optional<std::int64_t> firstOpen;
  // Empty only when no title was found; may be the same title as firstOpen.
  std::optional<std::int64_t> last;
};
SaleTitles saleTitles(db::Transaction& tr, std::int64_t pedido) {
  db::Query q(tr, "titulosvenda");
  // The code breaks ties between titles of one client and due date, so repeated reads pick the
  // same first and last title.
  q.setSql(
      "select contarec.codigo, contarec.baixa from contarec join clientes on contarec.codcli=clientes.codigo "
      "where contarec.pedido=:vped order by clientes.nome, contarec.vencto, contarec.codigo");
  q.paramByName("vped").setAsInteger(pedido);
  SaleTitles found;
  for (q.open(); !q.eof(); q.next()) {
    const std::int64_t codigo = intOf(q, "CODIGO");
    const db::Field& baixa = q.fieldByName("BAIXA");
    // Only the first match is kept, while last is overwritten on each row. Open is judged by
    // isEmptyDate, as in deleteLine, so both agree on which titles are open.
    if (!found.firstOpen && isEmptyDate(baixa.value())) found.firstOpen = codigo;
    found.last = codigo;
  }
  return found;
}

}  // namespace

// Gives nothing when the line does not exist. Empty numbers read as zero, so a line with no
// DEVOLUCAO counts as having nothing returned.
std::optional<SaleLine> readLine(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "linha");
  q.setSql("select * from itenspedido where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  SaleLine l;
  l.codigo = codigo;
  l.pedido = intOf(q, "PEDIDO");
  l.produto = intOf(q, "PRODUTO");
  l.qtde = decOf(q, "QTDE");
  l.unitario = decOf(q, "UNITARIO");
  l.total = decOf(q, "TOTAL");
  l.devolucao = decOf(q, "DEVOLUCAO");
  l.itemvlcompra = decOf(q, "ITEMVLCOMPRA");
  l.statusstr = q.fieldByName("STATUSSTR").asString();
  l.invoiced = intOf(q, "NOTA") > 0 || intOf(q, "CUPOM") > 0;
  return l;
}

// A line of 10 takes 4 and 6, but not 4 and 5, nor 10 and 0. splitLine does not repeat this test,
// so it must be asked first.
bool canSplit(const SaleLine& line, const Decimal& q1, const Decimal& q2) {
  const Decimal zero;
  return q1 > zero && q2 > zero && q1 + q2 == line.qtde && line.devolucao != line.qtde;
}

std::int64_t splitLine(db::Transaction& tr, const SaleLine& line, const Decimal& q1, const Decimal& q2) {
  // Returned units fill the line that stays before the new one: with 5 of 10 returned, a split
  // into 4 and 6 gives 4 and 1; with 3 returned, 3 and 0.
  const Decimal d1 = line.devolucao < q1 ? line.devolucao : q1;
  const Decimal d2 = line.devolucao - d1;
  // The two lines earn what the one did: the new line takes the commission
  // percent and status, and the purchase value is shared by quantity.
  const Decimal kept = commission::keptPurchaseValue(line.itemvlcompra, line.qtde, q1);
  // Totals come from the unit price and each line's own quantity: at 2.50, 4 and 6 give 10.00 and
  // 15.00.
  db::execute(tr, "update itenspedido set qtde=:vqtd,total=:vtot,devolucao=:vdev,itemvlcompra=:vcompra where codigo=:vcod",
              {{"vqtd", q1.rescaled(3)},
               {"vtot", money(line.unitario * q1)},
               {"vdev", d1.rescaled(3)},
               {"vcompra", kept},
               {"vcod", line.codigo}});
  // The copy is made in the database, so columns SaleLine does not hold reach the new line too.
  // The insert list and the select list must match position by position. Columns outside them,
  // such as STATUSSTR, are not copied. The purchase value is what the first line did not keep, so
  // the two add up to the old one.
  const db::Value added = db::executeReturning(
      tr,
      "insert into itenspedido (qtde, total, devolucao, itemvlcompra, desconto, datavenda, vendedor, entregador, vd, "
      "unitario, status, carga, codcli, produto, orcamento, pedido, custo, ree, icms, ipi, nota, tpambnota, empresa, "
      "imprime, codpagto, dtentrega, comissao, comissaostatus, movestoque) select :vqtd, :vtot, :vdev, :vcompra, "
      "desconto, datavenda, vendedor, entregador, vd, unitario, status, carga, codcli, produto, orcamento, pedido, "
      "custo, ree, icms, ipi, nota, tpambnota, empresa, imprime, codpagto, dtentrega, comissao, comissaostatus, "
      "movestoque from itenspedido "
      "where codigo=:vcod returning codigo",
      {{"vqtd", q2.rescaled(3)},
       {"vtot", money(line.unitario * q2)},
       {"vdev", d2.rescaled(3)},
       {"vcompra", line.itemvlcompra - kept},
       {"vcod", line.codigo}});
  return db::toInt64(added);
}

std::string swapNote(Date today) { return "Trocado item em " + toBr(today) + " Diferença gerada 0"; }

// Only PRODUTO changes on the line: its quantity, prices and stored cost stay as they were.
void swapProduct(db::Transaction& tr, const SaleLine& line, std::int64_t newProduct, Date today,
                 const std::function<void(std::int64_t)>& recalc) {
  const std::string note = swapNote(today);
  const SaleTitles titles = saleTitles(tr, line.pedido);
  if (titles.firstOpen) {
    // coalesce is needed because joining text to a null gives null and would lose the note. The
    // text is cut at 200, so when OBS is nearly full it is the end of the note that goes.
    db::execute(tr,
                "update contarec set obs=substring(trim(coalesce(obs, '')) || ' ' || :vobs from 1 for 200) where "
                "codigo=:vcod",
                {{"vobs", note}, {"vcod", *titles.firstOpen}});
  } else if (titles.last) {
    // The new title is of the sale's fiscal document as its last title is:
    // every fiscal column goes with it, as with the rest of a title paid in
    // part (title_settlement.cpp), or it reads as the sale's second document.
    db::execute(tr,
                "insert into contarec (valor, obs, quitacomissao, tipodesc, grupocta, ctagrupo, subctagpo, bancocart, "
                "cartbanco, vendedor, emissao, vencto, comissao, condpagto, empresa, nota, boleto, codcli, dupl, pedido, "
                "orcamento, tabela, cupom, pedinterno, chavenfe, chavesat, dtnota, tpambnota) select 0, :vobs, 'P', "
                "'R', grupocta, ctagrupo, subctagpo, bancocart, cartbanco, vendedor, emissao, vencto, comissao, "
                "condpagto, empresa, nota, boleto, codcli, dupl, pedido, orcamento, tabela, cupom, pedinterno, chavenfe, "
                "chavesat, dtnota, tpambnota from contarec where codigo=:vcod",
                {{"vobs", note}, {"vcod", *titles.last}});
  }
  // Runs in every case: a sale with no title at all gets the new product and no note.
  db::execute(tr, "update itenspedido set produto=:vprod where codigo=:vcod",
              {{"vprod", newProduct}, {"vcod", line.codigo}});
  // line is the caller's copy, so it still holds the old product after the update. Swapping a
  // product for itself recounts it once.
  if (recalc) {
    recalc(line.produto);
    if (newProduct != line.produto) recalc(newProduct);
  }
}

bool deliveryConfirmed(const SaleLine& line) { return line.statusstr == "OK-Entregue"; }

// Clearing STATUSSTR makes deliveryConfirmed false at the next read. Neither this nor setDelivery
// asks whether the delivery was confirmed; that is up to the caller.
void setPickup(db::Transaction& tr, std::int64_t line) {
  db::execute(tr, "update itenspedido set ree='R',dtentrega=null,statusstr=null where codigo=:vcod",
              {{"vcod", line}});
}

void setDelivery(db::Transaction& tr, std::int64_t line, Date when) {
  db::execute(tr, "update itenspedido set ree='T',dtentrega=:ventre,statusstr=null where codigo=:vcod",
              {{"ventre", when}, {"vcod", line}});
}

LineDeletion deleteLine(db::Transaction& tr, std::int64_t lineCode, std::int64_t title, const Actor& who,
                        const std::function<void(std::int64_t)>& recalc) {
  const std::optional<SaleLine> line = readLine(tr, lineCode);
  if (!line) return LineDeletion::Missing;
  const auto count = [&](const char* sql, std::int64_t key) {
    return db::toInt64(db::selectValue(tr, sql, {{"vkey", key}}));
  };
  // One line or title with an invoice or coupon bars deletion in the whole sale, even when this
  // line has none.
  if (line->invoiced ||
      count("select count(*) from itenspedido where pedido=:vkey and (nota>0 or cupom>0)", line->pedido) > 0 ||
      count("select count(*) from contarec where pedido=:vkey and (nota>0 or cupom>0)", line->pedido) > 0)
    return LineDeletion::Invoiced;
  const std::optional<TitleSnapshot> t = readTitle(tr, title);
  const db::Value baixa = db::selectValue(tr, "select baixa from contarec where codigo=:vcod", {{"vcod", title}});
  const bool open = isEmptyDate(baixa);
  // A missing title, one of another sale, a settled one and one worth too little all give the same
  // answer. The test of t comes first because the others read through it. An equal value passes: a
  // line of 100.00 takes a title of 100.00 to 0.00, and the title stays.
  if (!t || t->pedido != line->pedido || !open || t->valor < line->total) return LineDeletion::TitleShort;
  if (!receivedAtDesk(tr, std::span(&title, 1)).empty()) return LineDeletion::ReceivedAtDesk;

  const std::string name =
      db::toText(db::selectValue(tr, "select nome from produtos where codigo=:vcod", {{"vcod", line->produto}}));
  db::execute(tr, "delete from itenspedido where itenspedido.codigo=:vcod", {{"vcod", lineCode}});
  db::execute(tr, "update contarec set contarec.valor=:vval where contarec.codigo=:vcod",
              {{"vval", money(t->valor - line->total)}, {"vcod", title}});
  char code[32];
  // Product 123 is written as 0000123, followed by up to 32 characters of its name.
  std::snprintf(code, sizeof code, "%07lld", static_cast<long long>(line->produto));
  CashEntry e = titleLogEntry(*t, who, 0);
  e.descricao = std::string("Item exc ") + code + " " + utf8Substr(name, 0, 32);
  e.obs = who.terminal + " " + who.userName;
  insertCashEntry(tr, e);
  if (recalc) recalc(line->produto);
  return LineDeletion::Done;
}

CostRefresh refreshCosts(db::Transaction& tr, std::int64_t pedido, std::int64_t condpagto) {
  const std::int64_t parcelas = db::toInt64(
      db::selectValue(tr, "select coalesce(parcelas, 0) from condpagto where codigo=:vcod", {{"vcod", condpagto}}));
  // An empty PARCELAS also ends here, which keeps the division below from dividing by zero.
  if (parcelas <= 0) return CostRefresh::NoInstalments;
  db::Query q(tr, "custos");
  // The inner join leaves out lines whose product is not registered: they keep their cost and add
  // nothing to the total.
  q.setSql(
      "select itenspedido.codigo, itenspedido.qtde, coalesce(produtos.custo, 0) custo from itenspedido join produtos "
      "on itenspedido.produto=produtos.codigo where itenspedido.pedido=:vped order by itenspedido.codigo");
  q.paramByName("vped").setAsInteger(pedido);
  struct Cost {
    std::int64_t codigo;
    Decimal custo, total;
  };
  std::vector<Cost> costs;
  Decimal total = Decimal::fromScaled(0, 2);
  for (q.open(); !q.eof(); q.next()) {
    const Decimal custo = decOf(q, "CUSTO");
    // Rounded before it is added, so the sale's total is the exact sum of the CUSTOTOTAL values
    // written below.
    const Decimal lineTotal = money(decOf(q, "QTDE") * custo);
    costs.push_back({intOf(q, "CODIGO"), custo, lineTotal});
    total += lineTotal;
  }
  q.close();
  // The lines are read to the end and the query closed before the updates, which write the table
  // it reads.
  for (const Cost& c : costs)
    db::execute(tr, "update itenspedido set custo=:vcusto,custototal=:vcusto2 where codigo=:vcod",
                {{"vcusto", money(c.custo)}, {"vcusto2", c.total}, {"vcod", c.codigo}});
  // Each title gets the same share, whatever its value: a total of 100.00 over 3 instalments puts
  // 33.33 on each.
  db::execute(tr, "update contarec set custo=:vcusto where contarec.pedido=:vcod",
              {{"vcusto", total.divide(Decimal::fromInt(parcelas), 2)}, {"vcod", pedido}});
  return CostRefresh::Done;
}

SellerChange changeSeller(db::Transaction& tr, std::int64_t pedido, std::int64_t line, std::int64_t vendedor,
                          bool wholeSale) {
  // One condition serves both the check and the update, so the lines tested are the lines changed.
  // With wholeSale, one line of status 'Q' refuses the change for all.
  const std::string which = wholeSale ? "itenspedido.pedido=:vcod" : "itenspedido.codigo=:vcod";
  const db::Value key = wholeSale ? db::Value{pedido} : db::Value{line};
  if (db::toInt64(db::selectValue(
          tr, "select count(*) from itenspedido where " + which + " and itenspedido.comissaostatus='Q'",
          {{"vcod", key}})) > 0)
    return SellerChange::CommissionPaid;
  db::execute(tr, "update itenspedido set vendedor=:vvend where " + which, {{"vvend", vendedor}, {"vcod", key}});
  return SellerChange::Done;
}

}  // namespace lumenar::finance
