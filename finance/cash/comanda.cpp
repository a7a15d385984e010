#include "finance/cash/comanda.h"

#include <vector>

#include "core/funcoes/line_stock.h"
#include "core/routines/text_routines.h"
#include "finance/titles/cash_giveback.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/title_settlement.h"
#include "finance/titles/sale_number.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr const char* kComandaInstalment = "01/01";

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

// A line's quantity may carry the places its product's quantity may
// (DECIMAIS), never more than the line stores.
constexpr int kLinePlaces = 3;

bool carries(const Decimal& value, int places) { return value.rescaled(places) == value; }

// The order's one receivable as a comanda change reads it.
struct OrderTitles {
  int count = 0;
  std::int64_t codigo = 0;
  std::string parcela;
};
OrderTitles orderTitles(db::Transaction& tr, std::int64_t pedido) {
  db::Query q(tr, "titulosdacomanda");
  q.setSql("select codigo, parcela from contarec where pedido=:vped order by codigo");
  q.paramByName("vped").setAsInteger(pedido);
  OrderTitles t;
  for (q.open(); !q.eof(); q.next()) {
    if (t.count++ == 0) {
      t.codigo = q.fieldByName("CODIGO").asInt64();
      t.parcela = q.fieldByName("PARCELA").asString();
    }
  }
  return t;
}

// The order's number, coupon or NF-e key written on its lines or titles: a
// fiscal document of the sale until its cancellation clears them.
std::string documentRefusal(db::Transaction& tr, std::int64_t pedido, ComandaStep step) {
  const SaleDocuments d = saleDocuments(tr, pedido);
  const std::string what = step == ComandaStep::Change ? "alterado" : "excluído";
  const std::string order = "O pedido " + std::to_string(pedido);
  if (d.cupom > 0)
    return order + " tem o cupom S@T " + std::to_string(d.cupom) + ": o item não é " + what +
           " no caixa enquanto o cupom não for cancelado.";
  if (d.nota > 0)
    return order + (d.chave.empty() ? " tem a nota fiscal " : " tem a NF-e da nota ") + std::to_string(d.nota) +
           (d.chave.empty() ? "" : " (chave " + d.chave + ")") + ": o item não é " + what +
           " no caixa enquanto a nota não for cancelada.";
  return {};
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

std::string comandaQuantityRefusal(db::Transaction& tr, std::int64_t produto, const Decimal& qtde,
                                   const Decimal& unitario) {
  if (qtde < Decimal()) return "A quantidade não pode ser negativa: para devolver um item, exclua-o.";
  if (unitario < Decimal()) return "O valor não pode ser negativo.";
  const db::Value declared =
      db::selectValue(tr, "select coalesce(decimais, 0) from produtos where codigo=:vcod", {{"vcod", produto}});
  const std::int64_t decimais = db::isNull(declared) ? 0 : db::toInt64(declared);
  const int places = decimais > 0 && decimais < kLinePlaces ? static_cast<int>(decimais) : kLinePlaces;
  if (!carries(qtde, places))
    return "A quantidade deste produto tem no máximo " + std::to_string(places) +
           (places == 1 ? " casa decimal." : " casas decimais.");
  if (!carries(unitario, 4)) return "O valor tem no máximo 4 casas decimais.";
  return {};
}

std::string comandaChangeRefusal(db::Transaction& tr, std::int64_t pedido, ComandaStep step) {
  const OrderTitles titles = orderTitles(tr, pedido);
  // Any title stands for its whole sale in the fiscal hold.
  std::vector<OrderTitle> sale;
  if (titles.count > 0) sale.push_back({titles.codigo, pedido});
  if (std::string refused = documentRefusal(tr, pedido, step); !refused.empty()) return refused;
  if (std::string refused = fiscalDeletionRefusal(tr, sale); !refused.empty()) return refused;
  if (titles.count != 1 || titles.parcela != kComandaInstalment)
    return step == ComandaStep::Deletion
               ? "Este item pertence a um pedido com várias parcelas: exclua-o pelo contas a receber."
               : "Este item pertence a um pedido com várias parcelas: não é alterado no caixa.";
  const std::string what = step == ComandaStep::Change ? "alterar" : "excluir";
  // A paid commission is final: the title and lines it was paid on keep
  // their values, or part of the sale would be marked paid unpaid or paid
  // again.
  if (db::toInt64(db::selectValue(tr,
                                  "select count(*) from rdb$database where exists (select 1 from contarec where "
                                  "pedido=:vped and quitacomissao='Q') or exists (select 1 from itenspedido where "
                                  "pedido=:vped and comissaostatus='Q')",
                                  {{"vped", pedido}})) != 0)
    return "A comissão do pedido " + std::to_string(pedido) + " já foi paga: não é possível " + what +
           " o item no caixa. Nada foi alterado.";
  const std::vector<HeldEntry> money = heldEntries(tr, TitleSide::Receivable, titles.codigo);
  if (!money.empty()) {
    return "O título " + std::to_string(titles.codigo) + " do pedido " + std::to_string(pedido) +
           " já foi recebido (" + (money.size() == 1 ? "lançamento de caixa " : "lançamentos de caixa ") + heldEntryCodes(money) +
           "): faça o Estorno do recebimento antes de " + what + " o item. Nada foi alterado.";
  }
  switch (titleState(tr, TitleSide::Receivable, titles.codigo)) {
    case TitleState::Settled:
      return "O título " + std::to_string(titles.codigo) + " do pedido " + std::to_string(pedido) +
             " já está baixado: faça o Estorno da baixa antes de " + what + " o item. Nada foi alterado.";
    case TitleState::PaidAwaiting:
      return "O título " + std::to_string(titles.codigo) + " do pedido " + std::to_string(pedido) +
             " já foi recebido no caixa: faça o Estorno do recebimento antes de " + what +
             " o item. Nada foi alterado.";
    default:
      return {};
  }
}

ComandaResult includeComandaOrder(db::Transaction& tr, const ComandaOwner& owner, const NewItem& item,
                                  const ComandaActor& who) {
  ComandaResult result;
  result.refusal = comandaQuantityRefusal(tr, item.produto, item.qtde, item.unitario);
  if (!result.refusal.empty()) {
    result.outcome = ComandaOutcome::Refused;
    return result;
  }
  const std::int64_t pedido = newSaleNumber(tr);
  const Decimal total = (item.qtde * item.unitario).rescaled(2);
  const Decimal cost = (item.qtde * item.custo).rescaled(2);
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
       {"vunit", item.unitario},
       {"vtot", total},
       {"vdata", who.now.date},
       {"vvend", owner.vendedor},
       {"vcli", owner.codcli},
       {"vemp", owner.empresa},
       {"vpag", owner.condpagto},
       {"vcusto", item.custo.rescaled(2)},
       {"vcustot", cost},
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
  result.outcome = ComandaOutcome::Done;
  result.pedido = pedido;
  return result;
}

ComandaResult changeComandaItem(db::Transaction& tr, std::int64_t line, const Decimal& qtde, const Decimal& unitario) {
  ComandaResult result;
  const std::optional<StoredLine> old = lockLine(tr, line);
  if (!old) return result;
  result.pedido = old->pedido;
  // Locks the order's receivables before their state is read.
  db::execute(tr, "update contarec set codigo=codigo where pedido=:vped", {{"vped", old->pedido}});
  result.outcome = ComandaOutcome::Refused;
  result.refusal = comandaQuantityRefusal(tr, old->produto, qtde, unitario);
  if (result.refusal.empty()) result.refusal = comandaChangeRefusal(tr, old->pedido, ComandaStep::Change);
  if (!result.refusal.empty()) return result;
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
               {"vunit", unitario},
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
  result.outcome = ComandaOutcome::Done;
  return result;
}

ComandaResult deleteComandaItem(db::Transaction& tr, std::int64_t line, const ComandaActor& who) {
  ComandaResult result;
  const std::optional<StoredLine> item = lockLine(tr, line);
  if (!item) return result;
  const std::int64_t pedido = item->pedido, produto = item->produto;
  result.pedido = pedido;
  // Locks the order's receivables before anything is read or moves.
  db::execute(tr, "update contarec set codigo=codigo where pedido=:vped", {{"vped", pedido}});
  result.refusal = comandaChangeRefusal(tr, pedido, ComandaStep::Deletion);
  if (!result.refusal.empty()) {
    result.outcome = ComandaOutcome::Refused;
    return result;
  }
  db::Query rec(tr, "receber");
  rec.setSql("select codigo, valor, codcli, vendedor from contarec where pedido=:vped");
  rec.paramByName("vped").setAsInteger(pedido);
  rec.open();
  const std::int64_t title = intOf(rec, "CODIGO"), codcli = intOf(rec, "CODCLI"), seller = intOf(rec, "VENDEDOR");
  const Decimal valor = decOf(rec, "VALOR"), money = item->money();
  rec.close();

  core::moveLineStock(tr, produto, item->vd, item->movestoque, item->qtde, Decimal());
  logOccurrence(tr, "Cxe", productName(tr, produto), seller, codcli, item->total, item->qtde, who);
  if (valor.rescaled(2) != money.rescaled(2))
    db::execute(tr, "update contarec set contarec.valor=contarec.valor-:vval where contarec.codigo=:vcod",
                {{"vval", money}, {"vcod", title}});
  else
    db::execute(tr, "delete from contarec where contarec.codigo=:vcod", {{"vcod", title}});
  db::execute(tr, "delete from itenspedido where itenspedido.codigo=:vpos", {{"vpos", line}});
  result.outcome = ComandaOutcome::Done;
  return result;
}

}  // namespace lumenar::finance
