/*
 * Splits titles over the lines of their orders and stores the result as scratch rows that a report
 * query reads back. buildApportionment clears the terminal's rows, then has Walk go through the
 * receivables, the payables or both; for a title with an order, Walk reads the order's lines and
 * spreads what was paid over them, with payables negative. A title without order lines becomes a
 * single row carrying its own keys and value. apportionedRows belongs after the build, since it
 * selects the stored rows by terminal.
 */
#include "reports/panels/apportionment_query.h"

#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/decimal.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/db/value.h"
#include "reports/scratch.h"

namespace lumenar::reports {
namespace {

// The name serves as SQL column and, in Walk::titles, as the field the row's date is read from.
const char* apportionColumn(DateBasis b) {
  return b == DateBasis::Emissao ? "emissao" : b == DateBasis::Vencto ? "vencto" : "baixa";
}

std::string dateFragment(const std::string& table, DateBasis b) {
  const std::string col = table + "." + apportionColumn(b);
  return " and " + col + ">=:vdti and " + col + "<=:vdtf";
}

std::string positionFragment(const std::string& table, TitleStatus s) {
  switch (s) {
    case TitleStatus::Quitados:
      return " and " + table + ".baixa is not null";
    case TitleStatus::Pendentes:
      return " and " + table + ".baixa is null";
    case TitleStatus::Geral:
      break;
  }
  return " and (" + table + ".baixa is null or " + table + ".baixa is not null)";
}

void filter(std::string& sql, db::NamedValues& params, const std::optional<std::int64_t>& key,
            const std::string& fragment, const char* name) {
  if (!key) return;
  sql += fragment;
  params.emplace_back(name, *key);
}

const Date kEpoch = makeDate(1900, 1, 1);

std::string text50(const db::Field& f) { return utf8Substr(f.asString(), 0, 50); }
Decimal amountOf(const db::Field& f) { return f.isNull() ? Decimal::fromInt(0) : f.asDecimal(); }
std::int64_t keyOf(const db::Field& f) { return f.isNull() ? 0 : f.asInt64(); }

// The sum of the order's titles, or of those the date fragment keeps settled.
Decimal orderSum(db::Transaction& tr, const std::string& table, std::int64_t order, const std::string& narrowing,
                 const db::NamedValues& extra) {
  db::NamedValues params{{"vped", order}};
  params.insert(params.end(), extra.begin(), extra.end());
  const db::Value v = db::selectValue(tr, "select sum(" + table + ".valor) from " + table + " where " + table +
                                              ".pedido=:vped " + narrowing, params);
  // A sum over no rows is null, which counts as 0 here.
  return db::isNull(v) ? Decimal::fromInt(0) : db::toDecimal(v, 2);
}

// Carries one build: in is a reference, so the caller's input must outlive the walk, and written
// adds up over both calls of titles.
struct Walk {
  db::Transaction& tr;
  const ScratchOwner owner;
  const ApportionInput& in;
  int written = 0;

  // vl1 and vl2 hold the cost centre and nature that apportionedRows joins on. Amounts are rounded
  // half to even at two places: 2.345 is stored as 2.34 and 2.355 as 2.36.
  void row(std::int64_t cc, std::int64_t nat, std::int64_t pedido, const std::string& nome, std::int64_t nota,
           Decimal qtde, const std::string& unidade, const std::string& produto, const std::string& aplica,
           const std::string& obs, Decimal pago, Decimal total, const db::Value& data) {
    addScratchRow(tr, owner,
                  {{"vl1", cc},
                   {"vl2", nat},
                   {"vl3", pedido},
                   {"campo01", utf8Substr(nome, 0, 50)},
                   {"vl4", nota},
                   {"valor10", qtde},
                   {"campo02", unidade},
                   {"campo03", produto},
                   {"campo04", aplica},
                   {"campo05", obs},
                   {"valor1", pago.rescaled(2, Decimal::Rounding::HalfEven)},
                   {"valor2", total.rescaled(2, Decimal::Rounding::HalfEven)},
                   {"data", data}});
    ++written;
  }

  void titles(bool payables, const std::function<void(int, int)>& progress) {
    const std::string table = payables ? "contapag" : "contarec";
    const LayoutQuery lq = apportionTitles(in, payables);
    db::Query t(tr, payables ? "contaspcc" : "contascc");
    t.setSql(lq.sql);
    for (const auto& [n, v] : lq.params) t.setParam(n, v);
    t.open();
    const int rows = t.recordCount();
    // One fragment serves two sums through different bindings: the whole period for the payables
    // test, and the title's settlement day at both ends for the paid amount.
    const std::string settledOn = dateFragment(table, in.basis) + " and " + table + ".baixa>=:vmbx and " + table +
                                  ".baixa is not null";
    int at = 0;
    for (t.first(); !t.eof(); t.next()) {
      if (progress) progress(++at, rows);
      const std::int64_t pedido = keyOf(t.fieldByName("PEDIDO"));
      const db::Value data = t.fieldByName(apportionColumn(in.basis)).value();
      const db::Field& baixa = t.fieldByName("BAIXA");
      const std::string nome = t.fieldByName("NCLI").asString();
      const std::int64_t nota = keyOf(t.fieldByName("NOTA"));
      const std::string aplica = text50(t.fieldByName("NSUB"));
      // Payables are stored negative, so summing both kinds gives receipts less payments.
      const Decimal sign = Decimal::fromInt(payables ? -1 : 1);
      db::Query lines(tr, "itens");
      lines.setSql(std::string("select l.cc, l.nat, l.pedido, l.qtde, l.total, l.obs, produtos.nome nprod, "
                               "produtos.unidade from ") +
                   (payables ? "itenscompra" : "itenspedido") +
                   " l left join produtos on produtos.codigo=l.produto where l.pedido=:vped");
      // A null or 0 order number is looked up as -1, so lines stored under order 0 are not
      // attached to titles that have no order.
      lines.setParam("vped", pedido == 0 ? std::int64_t{-1} : pedido);
      lines.open();
      if (lines.isEmpty()) {
        // Without lines there is no share to compute: the title needs a settlement date after
        // kEpoch, and its whole value goes in as both paid and total.
        if (baixa.isNull() || baixa.asDate() <= kEpoch) continue;
        const Decimal valor = amountOf(t.fieldByName("VALOR")) * sign;
        row(keyOf(t.fieldByName("GRUPOCTA")), keyOf(t.fieldByName("CTAGRUPO")), pedido, nome, nota, Decimal::fromInt(1),
            "Sv", payables ? text50(t.fieldByName("NOME")) : std::string(), aplica, text50(t.fieldByName("OBS")),
            valor, valor, data);
        continue;
      }
      // Takes the order's titles in this table regardless of bank, company or other filters, so a
      // filtered report still divides by the full order.
      const Decimal total = orderSum(tr, table, pedido, "", {});
      // The payables test is on the order, not the title. An unsettled title can therefore pass
      // when the order has a positive sum for the period; its day is null, the comparison keeps
      // nothing and the paid amount becomes 0.
      if (payables) {
        const Decimal periodPaid =
            orderSum(tr, table, pedido, settledOn, {{"vdti", in.from}, {"vdtf", in.to}, {"vmbx", kEpoch}});
        if (periodPaid <= Decimal::fromInt(0)) continue;
      } else if (baixa.isNull() || baixa.asDate() < kEpoch) {
        continue;
      }
      // What the order paid on this title's settlement day.
      const db::Value day = baixa.value();
      const Decimal paid = orderSum(tr, table, pedido, settledOn, {{"vdti", day}, {"vdtf", day}, {"vmbx", kEpoch}});
      // With titles of 1000.00 and 250.00 paid, a line of 300.00 gets 300 * 250 / 1000 = 75.00; a
      // payable stores -75.00 beside -300.00.
      for (lines.first(); !lines.eof(); lines.next()) {
        const Decimal lineTotal = amountOf(lines.fieldByName("TOTAL"));
        // An order whose titles add to 0 takes the line's total times what was paid.
        const Decimal share = total.isZero() ? lineTotal * paid
                                             : lineTotal.mulDiv(paid, total, 2, Decimal::Rounding::HalfEven);
        // The fraction is cut off, not rounded: 2.75 becomes 2.
        const Decimal qtde = amountOf(lines.fieldByName("QTDE")).rescaled(0, Decimal::Rounding::Truncate);
        row(keyOf(lines.fieldByName("CC")), keyOf(lines.fieldByName("NAT")), keyOf(lines.fieldByName("PEDIDO")), nome,
            nota, qtde, text50(lines.fieldByName("UNIDADE")), text50(lines.fieldByName("NPROD")), aplica,
            text50(lines.fieldByName("OBS")), share * sign, lineTotal * sign, data);
      }
    }
  }
};

}  // namespace

// The joins are inner, so a title whose client or supplier, cost centre, nature, application, bank
// or payment condition has no matching row is left out, and receita must be 'S'.
LayoutQuery apportionTitles(const ApportionInput& in, bool payables) {
  const std::string table = payables ? "contapag" : "contarec";
  LayoutQuery q{payables ? "contaspcc" : "contascc", {}, {}};
  q.sql = payables
              ? "select contapag.*,fornecedor.nome ncli,contapag.nome fantasia,grupocta.nome ngpo,contagpo.nome ncta,"
                "contasub.nome nsub,banco.nome nbco,condpagto.receita from contapag,condpagto,fornecedor,grupocta,"
                "contagpo,contasub,banco where contapag.codcli=fornecedor.codigo and "
                "contapag.grupocta=grupocta.codigo and contapag.ctagrupo=contagpo.codigo and "
                "contapag.subctagpo=contasub.codigo and contapag.bancocart=banco.codigo and "
                "contapag.condpagto=condpagto.codigo and condpagto.receita='S' "
              : "select contarec.*,clientes.nome ncli,clientes.fantasia,grupocta.nome ngpo,contagpo.nome ncta,"
                "contasub.nome nsub,banco.nome nbco,condpagto.receita from contarec,condpagto,clientes,grupocta,"
                "contagpo,contasub,banco where contarec.codcli=clientes.codigo and "
                "contarec.grupocta=grupocta.codigo and contarec.ctagrupo=contagpo.codigo and "
                "contarec.subctagpo=contasub.codigo and contarec.bancocart=banco.codigo and "
                "contarec.condpagto=condpagto.codigo and condpagto.receita='S' ";
  q.sql += dateFragment(table, in.basis) + positionFragment(table, in.status);
  q.params.emplace_back("vdti", in.from);
  q.params.emplace_back("vdtf", in.to);
  filter(q.sql, q.params, in.bank, " and banco.codigo=:vbco ", "vbco");
  filter(q.sql, q.params, in.centre, " and grupocta.codigo=:vgpo ", "vgpo");
  filter(q.sql, q.params, in.nature, " and contagpo.codigo=:vcta ", "vcta");
  filter(q.sql, q.params, in.application, " and contasub.codigo=:vsub ", "vsub");
  filter(q.sql, q.params, in.company, " and " + table + ".empresa=:vemp", "vemp");
  q.sql += " order by grupocta.nome,contagpo.nome," + table + "." + apportionColumn(in.basis) + "," + table + ".subctagpo";
  return q;
}

// Returns the number of rows written, not of titles read. A throw from a pass leaves before
// commitRetaining, so the clearing is not committed here either.
int buildApportionment(db::Transaction& tr, const std::string& terminal, const ApportionInput& in,
                       const std::function<void(int, int)>& progress) {
  Walk walk{tr, ScratchOwner{terminal, std::nullopt}, in};
  db::Savepoint unit(tr);
  clearScratch(tr, walk.owner);
  if (in.documents != ApportionDocuments::Debitos) walk.titles(false, progress);
  if (in.documents != ApportionDocuments::Creditos) walk.titles(true, progress);
  tr.commitRetaining();
  // Must follow the commit: it tells the savepoint object that the commit has already ended its
  // savepoint.
  unit.endedByCommit();
  return walk.written;
}

// The joins are inner here too: a stored row whose vl1 or vl2 has no match, such as a 0 made from
// a null key when no code 0 exists, is not printed.
LayoutQuery apportionedRows(const std::string& terminal) {
  return {"qselegraf",
          "select grafico.*,grupocta.nome ngpo,contagpo.nome ncta from grafico,grupocta,contagpo where "
          "grafico.vl1=grupocta.codigo and grafico.vl2=contagpo.codigo and usuario=:vtermi order by "
          "grupocta.nome,contagpo.nome,grafico.data,grafico.campo04",
          {{"vtermi", terminal}}};
}

}  // namespace lumenar::reports
