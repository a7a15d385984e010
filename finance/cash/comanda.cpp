#include "finance/cash/comanda.h"

#include "core/funcoes/line_stock.h"
#include "core/routines/text_routines.h"
#include "finance/titles/cash_entry.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/sale_number.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr const char* kComandaInstalment = "01/01";
// A settlement this recent pays a deleted item back.
constexpr int kRefundDays = 100;

std::int64_t intOf(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? 0 : f.asInt64();
}
Decimal decOf(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? Decimal::fromScaled(0, 2) : f.asDecimal();
}

void logOccurrence(db::Transaction& tr, std::string_view kind, const std::string& productName, std::int64_t seller,
                   std::int64_t client, const Decimal& amount, const Decimal& qtde, const ComandaActor& who) {
  db::execute(tr,
              "insert into ocorrencias (nome, colaborador, data, hora, obs, valor, tipo) values (:vnome, :vcol, "
              ":vdata, :vhora, :vobs, :vval, :vtipo)",
              {{"vnome", utf8Substr(productName, 0, 50)},
               {"vcol", seller},
               {"vdata", who.now.date},
               {"vhora", who.now.time},
               {"vobs", utf8Substr(occurrenceNote(kind == "Cxi" ? "Inc. " : "Exc. ", who.userName, client, amount), 0,
                                   200)},
               {"vval", qtde.rescaled(2)},
               {"vtipo", std::string(kind)}});
}

std::string productName(db::Transaction& tr, std::int64_t produto) {
  return db::toText(db::selectValue(tr, "select nome from produtos where codigo=:vcod", {{"vcod", produto}}));
}

// One line of a comanda order as stored, locked for the change.
struct StoredLine {
  std::int64_t pedido = 0, produto = 0;
  std::string vd, movestoque;
  Decimal qtde, total;
  // What the line's total adds to its order's receivable: a return's takes away.
  Decimal money() const { return total * Decimal::fromInt(core::lineMoneySign(vd)); }
};
std::optional<StoredLine> lockLine(db::Transaction& tr, std::int64_t line) {
  db::Query q(tr, "item");
  q.setSql(
      "select itenspedido.pedido, itenspedido.produto, itenspedido.vd, itenspedido.movestoque, itenspedido.qtde, "
      "itenspedido.total from itenspedido where itenspedido.codigo=:vpos with lock");
  q.paramByName("vpos").setAsInteger(line);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return StoredLine{
      intOf(q, "PEDIDO"), intOf(q, "PRODUTO"), q.fieldByName("VD").asString(), q.fieldByName("MOVESTOQUE").asString(),
      decOf(q, "QTDE"),   decOf(q, "TOTAL")};
}

}  // namespace

std::optional<ComandaOwner> readComandaOwner(db::Transaction& tr, std::int64_t title) {
  db::Query q(tr, "dono");
  q.setSql("select * from contarec where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(title);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  ComandaOwner o;
  o.codigo = title;
  o.pedido = intOf(q, "PEDIDO");
  o.codcli = intOf(q, "CODCLI");
  o.vendedor = intOf(q, "VENDEDOR");
  o.empresa = intOf(q, "EMPRESA");
  o.condpagto = intOf(q, "CONDPAGTO");
  o.grupocta = intOf(q, "GRUPOCTA");
  o.ctagrupo = intOf(q, "CTAGRUPO");
  o.subctagpo = intOf(q, "SUBCTAGPO");
  o.bancocart = intOf(q, "BANCOCART");
  o.cartbanco = intOf(q, "CARTBANCO");
  return o;
}

std::string occurrenceNote(std::string_view kind, const std::string& userName, std::int64_t client,
                           const Decimal& amount) {
  std::string user = utf8Substr(userName, 0, 15);
  user.append(15 - utf8Length(user), ' ');
  return std::string(kind) + user + " Cli." +
         core::PadLeftZeros(5, std::to_string(client)) +
         core::PadLeft(14, " R$ " + formatWithMask("###,###,##0.00;-###,###,##0.00;0.00", amount));
}

std::int64_t includeComandaOrder(db::Transaction& tr, const ComandaOwner& owner, const NewItem& item,
                                 const ComandaActor& who) {
  const std::int64_t pedido = newSaleNumber(tr);
  const Decimal total = (item.qtde * item.unitario).rescaled(4);
  const Decimal cost = (item.qtde * item.custo).rescaled(4);
  logOccurrence(tr, "Cxi", productName(tr, item.produto), owner.vendedor, owner.codcli, total, item.qtde, who);
  // A sale line as the confirmation posts one under the owner's condition.
  const core::PostedKind kind = core::postedKind(
      "V", core::conditionMovesStock(db::toText(db::selectValue(
               tr, "select movestoque from condpagto where codigo=:vcod", {{"vcod", owner.condpagto}}))));
  db::execute(
      tr,
      "insert into itenspedido (pedido, produto, qtde, unitario, total, datavenda, vd, ree, vendedor, codcli, "
      "empresa, codpagto, custo, custototal, selecionai, nota, movestoque) values (:vped, :vprod, :vqtde, :vunit, "
      ":vtot, :vdata, :vvd, 'R', :vvend, :vcli, :vemp, :vpag, :vcusto, :vcustot, :vtermi, 0, :vmov)",
      {{"vped", pedido},
       {"vprod", item.produto},
       {"vqtde", item.qtde},
       {"vunit", item.unitario.rescaled(4)},
       {"vtot", total.rescaled(2)},
       {"vdata", who.now.date},
       {"vvend", owner.vendedor},
       {"vcli", owner.codcli},
       {"vemp", owner.empresa},
       {"vpag", owner.condpagto},
       {"vcusto", item.custo.rescaled(2)},
       {"vcustot", cost.rescaled(2)},
       {"vtermi", std::int64_t{who.terminalNumber}},
       {"vvd", kind.vd},
       {"vmov", kind.movestoque}});
  db::execute(tr,
              "insert into contarec (grupocta, ctagrupo, subctagpo, bancocart, cartbanco, vendedor, condpagto, empresa, "
              "codcli, emissao, vencto, valor, pedido, parcela, custo, obsimp, pedinterno, selecionai) values (:g, :c, "
              ":s, :b, :ca, :v, :cp, :e, :cli, :vdata, :vdata, :vval, :vped, :vpar, :vcusto, 'Incluído no caixa', "
              ":vterm, :vtermi)",
              {{"g", owner.grupocta},
               {"c", owner.ctagrupo},
               {"s", owner.subctagpo},
               {"b", owner.bancocart},
               {"ca", owner.cartbanco},
               {"v", owner.vendedor},
               {"cp", owner.condpagto},
               {"e", owner.empresa},
               {"cli", owner.codcli},
               {"vdata", who.now.date},
               {"vval", total.rescaled(2)},
               {"vped", pedido},
               {"vpar", std::string(kComandaInstalment)},
               {"vcusto", cost.rescaled(2)},
               {"vterm", utf8Substr(who.terminal, 0, 20)},
               {"vtermi", std::int64_t{who.terminalNumber}}});
  core::moveLineStock(tr, item.produto, kind.vd, kind.movestoque, Decimal(), item.qtde);
  return pedido;
}

bool changeComandaItem(db::Transaction& tr, std::int64_t line, const Decimal& qtde, const Decimal& unitario) {
  const std::optional<StoredLine> old = lockLine(tr, line);
  if (!old) return false;
  const db::Value unitCost =
      db::selectValue(tr, "select custo from produtos where codigo=:vcod", {{"vcod", old->produto}});
  const Decimal cost = db::isNull(unitCost) ? Decimal::fromScaled(0, 2) : db::toDecimal(unitCost, 4);
  StoredLine changed = *old;
  changed.qtde = qtde;
  changed.total = (qtde * unitario).rescaled(2);
  db::execute(tr,
              "update itenspedido set itenspedido.qtde=:vqtde,itenspedido.unitario=:vunit,itenspedido.total=:vtot,"
              "itenspedido.custototal=:vcust where itenspedido.codigo=:vpos",
              {{"vqtde", qtde},
               {"vunit", unitario.rescaled(4)},
               {"vtot", changed.total},
               {"vcust", (qtde * cost).rescaled(2)},
               {"vpos", line}});
  db::execute(tr,
              "update contarec set contarec.valor=contarec.valor+:vval where contarec.pedido=:vped and "
              "contarec.parcela=:vpar",
              {{"vval", changed.money() - old->money()},
               {"vped", old->pedido},
               {"vpar", std::string(kComandaInstalment)}});
  core::moveLineStock(tr, old->produto, old->vd, old->movestoque, old->qtde, qtde);
  return true;
}

ComandaDeletionResult deleteComandaItem(db::Transaction& tr, std::int64_t line, const ComandaOwner& classification,
                                        const ComandaActor& who) {
  ComandaDeletionResult result;
  const std::optional<StoredLine> item = lockLine(tr, line);
  if (!item) return result;
  const std::int64_t pedido = item->pedido, produto = item->produto;
  const Decimal qtde = item->qtde, total = item->total, money = item->money();

  db::Query rec(tr, "receber");
  rec.setSql("select codigo, valor, baixa, parcela, codcli, vendedor, iif(" +
             paidAwaitingSql(TitleSide::Receivable) + ", 1, 0) recebido from contarec where pedido=:vped");
  rec.paramByName("vped").setAsInteger(pedido);
  rec.open();
  if (rec.isEmpty() || rec.recordCount() != 1 || rec.fieldByName("PARCELA").asString() != kComandaInstalment) {
    result.outcome = ComandaDeletion::Instalments;
    return result;
  }
  const std::int64_t title = intOf(rec, "CODIGO"), codcli = intOf(rec, "CODCLI"), seller = intOf(rec, "VENDEDOR");
  const Decimal valor = decOf(rec, "VALOR");
  const db::Field& baixa = rec.fieldByName("BAIXA");
  // The money is in the cash book when the title was settled lately or a
  // cash desk received it into a portfolio that settles later.
  const bool paidIn = (!baixa.isNull() && baixa.asDate() > addDays(who.now.date, -kRefundDays)) ||
                      intOf(rec, "RECEBIDO") == 1;
  rec.close();
  // Locks the receivable before anything moves.
  db::execute(tr, "update contarec set codigo=codigo where codigo=:vcod", {{"vcod", title}});

  core::moveLineStock(tr, produto, item->vd, item->movestoque, qtde, Decimal());
  logOccurrence(tr, "Cxe", productName(tr, produto), seller, codcli, total, qtde, who);
  if (valor.rescaled(2) != money.rescaled(2))
    db::execute(tr, "update contarec set contarec.valor=contarec.valor-:vval where contarec.codigo=:vcod",
                {{"vval", money}, {"vcod", title}});
  else
    db::execute(tr, "delete from contarec where contarec.codigo=:vcod", {{"vcod", title}});
  db::execute(tr, "delete from itenspedido where itenspedido.codigo=:vpos", {{"vpos", line}});
  // Only what the client paid for is paid back: a return taken off the
  // order leaves him owing more, and an exchange or a gift cost him nothing.
  // The money goes back as money handed back on the receivable (a negative
  // receipt naming it), so whatever undoes the order later (its cancellation,
  // an "Estorno") gives back only what the client still has in the cash.
  if (paidIn && money > Decimal::fromScaled(0, 2)) {
    CashEntry e;
    e.debito = Decimal::fromScaled(0, 2);
    e.credito = -money;
    e.registro = title;
    e.descricao = "Estorno itens comanda " + std::to_string(codcli);
    e.cadastro = e.vencimento = e.baixa = who.now.date;
    e.grupo = classification.grupocta;
    e.conta = classification.ctagrupo;
    e.subconta = classification.subctagpo;
    e.banco = classification.bancocart;
    e.carteira = classification.cartbanco;
    e.pagto = classification.condpagto;
    e.empresa = classification.empresa;
    e.pedinterno = who.terminal;
    result.refundEntry = insertCashEntry(tr, e);
  }
  result.outcome = ComandaDeletion::Done;
  return result;
}

}  // namespace lumenar::finance
