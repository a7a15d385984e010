// Writing a sale's lines and moving its products' stock: all lines in one
// statement, all products in another (platform/db/row_block.h).
#include <map>

#include "core/funcoes/line_stock.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/codepage.h"
#include "platform/db/row_block.h"
#include "platform/db/statement.h"
#include "sales/confirm/posting_parts.h"
#include "sales/confirm/posting_rules.h"
#include "sales/document/quote_document.h"
#include "sales/totals/order_money.h"

namespace lumenar::sales::posting {
namespace {

constexpr std::size_t kUsuario = 50;  // ITENSPEDIDO.USUARIO

// Values are bound by name, and some columns take a field named otherwise: devolucao gets the
// quote line's retira, and vd and movestoque get what core::postedKind gives, not the quote's own
// letter.
constexpr const char* kInsertLine =
    "insert into itenspedido (qtde, unitario, desconto, total, codcli, pedido, datavenda, comissao, tributo, status, "
    "produto, vendedor, vd, orcamento, custo, ree, icms, ipi, entregador, comissaostatus, empresa, q1, q2, qs, "
    "codpagto, custototal, devolucao, deposito, serie, lote, carga, obs, atualiza, hora, usuario, dtentrega, cc, nat, "
    "apl, indicacao, itemvlcompra, movestoque) values (:vqt, :vunitar, :vdescon, :vtot, :vcodc, :vpedi, :vdataven, "
    ":vcopedp, :vtrib, :vsta, :vprodu, :vvended, :v, :vorcamen, :vcus, :vr, :vic, :vi, :vcodent, :vcomissaostatus, "
    ":vempre, "
    ":vq1, :vq2, :vqs, :vcodpag, :vcustotot, :vdevoluc, :vdepo, :vserie, :vlote, :vcarga, :vo, :vatuali, :vho, "
    ":vusuar, :vdtentre, :vcc, :vnat, :vapl, :vindica, :vicpa, :vmovestoque)";

// The last sale of a product: what its line sold and what its stock moves by.
struct ProductSale {
  // Added up over every line of the product, while unitario and qtde are overwritten by each, so
  // two lines of 2 and 3 units leave qtde at 3.
  Decimal stock = Decimal::fromScaled(0, 3);
  Decimal unitario, qtde;
};

Decimal money(const Decimal& v) { return roundTo(v, kMoneyPlaces); }

db::Value optionalCode(const std::optional<std::int64_t>& c) { return c ? db::Value{*c} : db::Value{}; }

// Each product's stock moves by what all its lines move it; its last sale
// is its last line. Products are updated in code order, so two terminals
// posting the same products meet in the same order.
void moveStock(db::Transaction& tr, const PostingRequest& request, bool moves,
               const std::map<std::int64_t, ProductSale>& sales) {
  // Adds to the stock held in the row instead of writing a figure worked out here; coalesce is
  // needed because null plus a number stays null in SQL.
  static const db::RowBlock kMoves(
      "update produtos set dtvenda=:vdt, vlvenda=:vvda, qtvendido=:vqtvda, estoque=coalesce(estoque, 0) + :vmov "
      "where produtos.codigo=:vcod",
      {{"vdt", "type of column produtos.dtvenda"},
       {"vvda", "type of column produtos.vlvenda"},
       {"vqtvda", "type of column produtos.qtvendido"},
       {"vmov", "type of column produtos.estoque"},
       {"vcod", "type of column produtos.codigo"}});
  static const db::RowBlock kStays(
      "update produtos set dtvenda=:vdt, vlvenda=:vvda, qtvendido=:vqtvda where produtos.codigo=:vcod",
      {{"vdt", "type of column produtos.dtvenda"},
       {"vvda", "type of column produtos.vlvenda"},
       {"vqtvda", "type of column produtos.qtvendido"},
       {"vcod", "type of column produtos.codigo"}});
  std::vector<db::NamedValues> rows;
  rows.reserve(sales.size());
  for (const auto& [produto, sale] : sales) {
    db::NamedValues& params = rows.emplace_back(db::NamedValues{
        {"vdt", request.today}, {"vvda", sale.unitario.rescaled(2)}, {"vqtvda", sale.qtde}, {"vcod", produto}});
    // Goes in fourth, before vcod, so the row keeps the order of kMoves' parameter list; kStays
    // has no such parameter, so its rows go without it.
    if (moves) params.emplace(params.begin() + 3, "vmov", sale.stock);
  }
  (moves ? kMoves : kStays).execute(tr, rows);
}

}  // namespace

// One pass over the lines prepares both the rows to insert and the stock sums per product; nothing
// is written until it ends. Nothing is committed here: a lock conflict met by either statement
// leaves through postSale's savepoint, which undoes both. writeTitles divides the returned sums
// among the instalments.
Totals writeLinesAndStock(db::Transaction& tr, const PostingRequest& request, const Header& header,
                          const Switches& switches, const Condition& condition, const std::string& sellerProp,
                          const std::vector<Line>& lines, std::int64_t pedido) {
  const bool moves = core::conditionMovesStock(condition.movestoque);
  // With O060 on, a quote with no date falls back to the request's sale date. This date goes to
  // the lines alone: titles are issued on request.saleDate and dtvenda takes request.today.
  const Date dataVenda = switches.o060 == "S" && header.dtorca ? *header.dtorca : request.saleDate;
  const std::string status = finance::newCommissionStatus(switches.o074);
  const std::string usuario = utf8Substr(request.userName, 0, kUsuario);
  Totals totals;
  // The ordered map is what gives moveStock its ascending product codes, and it folds several
  // lines of one product into one update row.
  std::map<std::int64_t, ProductSale> sales;
  std::vector<db::NamedValues> rows;
  rows.reserve(lines.size());
  for (const Line& l : lines) {
    const bool isReturn = l.vd == vo::kDevolucao;
    const core::PostedKind posted = core::postedKind(l.vd, moves);
    const Decimal cost = money(l.custo);
    // Sums the unrounded products; rounding waits until writeTitles divides the sums, so line
    // roundings do not pile up.
    totals.cost += l.custo * l.qtde;
    totals.purchase += l.vlcompra * l.qtde;
    if (l.produto) {
      ProductSale& s = sales[*l.produto];
      s.stock += core::lineStockEffect(posted.vd, posted.movestoque, l.qtde);
      s.unitario = l.unitario;
      s.qtde = l.qtde;
    }
    // The fields are filled by position and several are plain Decimals, so a swap here would
    // compile and pay the wrong percentage: the header's commission must come before the group's,
    // and the line's own last.
    const Decimal commission = lineCommission(
        {sellerProp, l.valor, l.comissaoNivel, l.unitario, header.comissao, l.comissaoGrupo, l.comissao});
    // A line to be delivered gets the header's deliverer code even when that is 0; other lines get
    // it only when a deliverer is named, and an empty value otherwise.
    const bool withDeliverer = header.entregador > 0 || l.ree == ree::kEntrega;
    // A return's cost is stored negative: cost 10 and quantity 2 give custo -10 and custototal
    // -20. custototal is rounded after multiplying, so it need not equal the rounded custo times
    // the quantity.
    rows.push_back({{"vqt", l.qtde},
                    {"vunitar", l.unitario},
                    {"vdescon", l.desconto.rescaled(2)},
                    {"vtot", l.total.rescaled(2)},
                    {"vcodc", header.codcli},
                    {"vpedi", pedido},
                    {"vdataven", dataVenda},
                    {"vcopedp", commission.rescaled(3)},
                    {"vtrib", l.tributo},
                    {"vsta", std::int64_t{statusOfDelivery(l.ree)}},
                    {"vprodu", optionalCode(l.produto)},
                    {"vvended", header.vendedor},
                    {"v", posted.vd},
                    {"vmovestoque", posted.movestoque},
                    {"vorcamen", header.codigo},
                    {"vcus", isReturn ? -cost : cost},
                    {"vr", l.ree},
                    {"vic", l.icmsnf.rescaled(2)},
                    {"vi", l.ipi.rescaled(2)},
                    {"vcodent", withDeliverer ? db::Value{header.entregador} : db::Value{}},
                    {"vcomissaostatus", status},
                    {"vempre", l.empresa},
                    {"vq1", l.qt1},
                    {"vq2", l.qt2},
                    {"vqs", l.qts},
                    {"vcodpag", header.codpagto},
                    {"vcustotot", money(isReturn ? -(l.custo * l.qtde) : l.custo * l.qtde)},
                    {"vdevoluc", l.retira},
                    {"vdepo", l.deposito},
                    {"vserie", l.serie},
                    {"vlote", l.lote},
                    {"vcarga", header.carga},
                    {"vo", l.obs},
                    {"vatuali", request.today},
                    {"vho", request.time},
                    {"vusuar", usuario},
                    {"vdtentre", deliveryDate(l.dtentrega, request.today)},
                    {"vcc", l.cc},
                    {"vnat", l.nat},
                    {"vapl", l.apl},
                    {"vindica", l.indicacao},
                    {"vicpa", money(l.vlcompra * l.qtde)}});
  }
  static const db::RowBlock kLines(kInsertLine, db::RowBlock::insertParams(kInsertLine));
  kLines.execute(tr, rows);
  moveStock(tr, request, moves, sales);
  return totals;
}

// Must run after readOrderForPrint, which reads the same two tables.
bool removeConsumedQuote(db::Transaction& tr, std::int64_t orcamento) {
  db::execute(tr, "delete from itensorca where itensorca.orcamento=:vorca and itensorca.VD<>'S'",
              {{"vorca", orcamento}});
  // One suppressed line is enough to keep the header: a quote of three sold lines and one
  // suppressed loses three rows and gives false.
  const bool suppressedLeft =
      db::toInt64(
          db::selectValue(tr, "select count(*) from itensorca where itensorca.orcamento=:vorca and itensorca.VD='S'",
                          {{"vorca", orcamento}})) > 0;
  if (suppressedLeft) return false;
  db::execute(tr, "delete from orcamento where codigo=:vcod", {{"vcod", orcamento}});
  return true;
}

}  // namespace lumenar::sales::posting
