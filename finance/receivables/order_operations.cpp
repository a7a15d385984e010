#include "finance/receivables/order_operations.h"

#include <vector>

#include "core/funcoes/line_stock.h"
#include "core/funcoes/sale_transfer.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/sale_number.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

Decimal sumOf(db::Transaction& tr, const char* sql, std::int64_t pedido) {
  const db::Value v = db::selectValue(tr, sql, {{"vped", pedido}});
  return db::isNull(v) ? Decimal::fromScaled(0, 2) : db::toDecimal(v, 2);
}

std::optional<Decimal> percent(const Decimal& numerator, const Decimal& divisor) {
  if (!(divisor > Decimal())) return std::nullopt;
  return (numerator - divisor).mulDiv(Decimal::fromInt(100), divisor, 2);
}

}  // namespace

OrderMargins orderMargins(db::Transaction& tr, std::int64_t pedido, std::int64_t title) {
  OrderMargins m;
  m.custo = sumOf(tr, "select sum(custo*qtde) from itenspedido where pedido=:vped and vd='V'", pedido);
  m.venda = sumOf(tr, "select sum(total) from itenspedido where pedido=:vped and vd='V'", pedido);
  m.compra = sumOf(tr,
                   "select sum(produtos.vlcompra*itenspedido.qtde) from produtos inner join itenspedido on "
                   "produtos.codigo = itenspedido.produto where itenspedido.pedido=:vped",
                   pedido);
  m.custoDev = sumOf(tr, "select sum(custo*qtde) from itenspedido where pedido=:vped and vd='D'", pedido);
  m.devolucao = sumOf(tr, "select sum(total) from itenspedido where pedido=:vped and vd='D'", pedido);
  m.descped = sumOf(tr, "select sum(desconto) from contarec where contarec.pedido=:vped", pedido);
  if (title != 0)
    db::execute(tr, "update contarec set compra=:vcompra where codigo=:vcod",
                {{"vcompra", m.compra.rescaled(2)}, {"vcod", title}});
  m.vendaComDesc = percent(m.venda, m.custo);
  m.vendaSemDesc = percent(m.venda + m.descped, m.custo);
  m.compraPct = percent(m.venda + m.descped, m.compra);
  m.devolucaoPct = percent(m.devolucao, m.custoDev);
  return m;
}

std::string transferMessage(Transfer outcome) {
  switch (outcome) {
    case Transfer::Done: return "Transferência efetuada";
    case Transfer::NoLines: return "Este pedido não tem itens para transferir";
    case Transfer::NoStockMovement: return "Itens sem movimentação do estoque, altere a cond pagto";
    case Transfer::AlreadyTransferred:
      return "Os itens deste pedido já foram transferidos: cancele a transferência antes de transferir de novo";
    case Transfer::SameCompany: return "Escolha uma empresa diferente da empresa do pedido";
  }
  return {};
}

Transfer transferLines(db::Transaction& tr, std::int64_t pedido, std::int64_t target,
                       const std::function<void(std::size_t done, std::size_t total)>& progress) {
  if (db::toInt64(db::selectValue(tr, "select count(*) from itenspedido where pedido=1 and orcamento=:vped",
                                  {{"vped", pedido}})) > 0)
    return Transfer::AlreadyTransferred;
  struct Line {
    std::int64_t codigo, produto, empresa;
    std::string vd, movestoque;
    Decimal qtde;
  };
  std::vector<Line> lines;
  {
    db::Query q(tr, "transfere");
    q.setSql(
        "select itenspedido.codigo, itenspedido.produto, itenspedido.empresa, itenspedido.vd, itenspedido.movestoque, "
        "itenspedido.qtde from "
        "itenspedido join produtos on itenspedido.produto=produtos.codigo where itenspedido.pedido=:vped order by "
        "produtos.nome, itenspedido.datavenda desc, itenspedido.codigo");
    q.paramByName("vped").setAsInteger(pedido);
    for (q.open(); !q.eof(); q.next())
      lines.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("PRODUTO").asInt64(),
                       q.fieldByName("EMPRESA").isNull() ? 0 : q.fieldByName("EMPRESA").asInt64(),
                       q.fieldByName("VD").asString(), q.fieldByName("MOVESTOQUE").asString(),
                       q.fieldByName("QTDE").isNull() ? Decimal() : q.fieldByName("QTDE").asDecimal()});
  }
  if (lines.empty()) return Transfer::NoLines;
  // A sale posted under a condition that moves no stock has no stock to transfer.
  const Line& first = lines.front();
  if (core::lineKindOf(first.vd) != core::LineKind::None && !core::lineMovesStock(first.vd, first.movestoque))
    return Transfer::NoStockMovement;
  for (const Line& l : lines)
    if (l.empresa == target) return Transfer::SameCompany;
  if (progress) progress(0, lines.size());
  std::size_t done = 0;
  for (const Line& l : lines) {
    // The sale's line goes back into this company's stock as a return, and a
    // return leaves it as a sale: the new line moves the stock by its kind.
    const std::string vd = l.vd == "V" ? "D" : l.vd == "D" ? "V" : "";
    if (!vd.empty()) core::moveLineStock(tr, l.produto, vd, {}, Decimal(), l.qtde);
    db::execute(tr,
                "insert into itenspedido (datavenda, vendedor, entregador, qtde, codcli, produto, codpagto, qtde2, vd, "
                "pedido, ree, empresa, orcamento) select datavenda, vendedor, entregador, qtde, codcli, produto, "
                "codpagto, qtde2, :vvd, 1, 'R', :vemp, :vped from itenspedido where codigo=:vcod",
                {{"vvd", vd.empty() ? db::Value{} : db::Value{vd}},
                 {"vemp", target},
                 {"vped", pedido},
                 {"vcod", l.codigo}});
    if (progress) progress(++done, lines.size());
  }
  return Transfer::Done;
}

int cancelTransfer(db::Transaction& tr, std::int64_t pedido) { return core::dropSaleTransfer(tr, pedido); }

std::optional<Renumbered> renumberSharedSale(db::Transaction& tr, int terminal, const std::string& order) {
  db::Query q(tr, "iguais");
  q.setSql(
      "select first 1 contarec.pedido, contarec.codcli from contarec join clientes on "
      "contarec.codcli=clientes.codigo where contarec.selecionai=:vtermi order by " +
      order);
  q.paramByName("vtermi").setAsInteger(terminal);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Renumbered r;
  r.oldPedido = q.fieldByName("PEDIDO").asInt64();
  r.codcli = q.fieldByName("CODCLI").asInt64();
  q.close();
  r.refused = documentedSaleRefusal(tr, r.oldPedido);
  if (!r.refused.empty()) return r;
  r.newPedido = newSaleNumber(tr);
  const db::NamedValues params{
      {"vnovo", r.newPedido}, {"vold", r.oldPedido}, {"vcli", r.codcli}, {"vtermi", std::int64_t{terminal}}};
  db::execute(tr,
              "update contarec set pedido=:vnovo where selecionai=:vtermi and pedido=:vold and codcli=:vcli",
              params);
  db::execute(tr, "update itenspedido set pedido=:vnovo where pedido=:vold and codcli=:vcli",
              {{"vnovo", r.newPedido}, {"vold", r.oldPedido}, {"vcli", r.codcli}});
  core::moveSaleTransfer(tr, r.oldPedido, r.newPedido, r.codcli);
  db::execute(tr, "update contarec set selecionai=null where selecionai=:vtermi", {{"vtermi", std::int64_t{terminal}}});
  return r;
}

void fillLabelRows(db::Transaction& tr, const std::string& terminal, int count) {
  db::execute(tr, "delete from grafico where usuario=:vtermi", {{"vtermi", terminal}});
  for (int i = 1; i <= count; ++i)
    db::execute(tr, "insert into grafico (sequencia,usuario) values (:vseq1,:vus)",
                {{"vseq1", std::int64_t{i}}, {"vus", terminal}});
}

std::string freightText(const std::string& code) {
  if (code == "0") return "Emitente (CIF)";
  if (code == "1") return "Destinatário (FOB)";
  if (code == "2") return "Terceiros";
  if (code == "3") return "Próprio Remetente";
  if (code == "4") return "Próprio Destinatário";
  if (code == "9") return "S/Cobrança";
  return "Não definido";
}

CancelledPatterns cancelledPatterns(std::int64_t pedido) {
  // SIMILAR TO: the number, then the end or a character that is not a digit.
  const std::string x = std::to_string(pedido) + "([^0-9]%)?";
  return {"Ped Canc " + x, "Ped Exc Ped " + x, "Ped Reneg " + x, "%Ped.Unico " + x};
}

bool renumberSale(db::Transaction& tr, std::int64_t oldPedido, std::int64_t newPedido) {
  const db::NamedValues taken{{"vped", newPedido}};
  if (!db::isNull(db::selectValue(tr, "select first 1 1 from itenspedido where pedido=:vped", taken)) ||
      !db::isNull(db::selectValue(tr, "select first 1 1 from contarec where pedido=:vped", taken)))
    return false;
  const db::NamedValues numbers{{"vped", newPedido}, {"vped2", oldPedido}};
  db::execute(tr, "update itenspedido set pedido=:vped where pedido=:vped2", numbers);
  db::execute(tr, "update contarec set pedido=:vped where pedido=:vped2", numbers);
  core::moveSaleTransfer(tr, oldPedido, newPedido);
  return true;
}

}  // namespace lumenar::finance
