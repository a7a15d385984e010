#include "invoices/order_cancel.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/funcoes/line_stock.h"
#include "core/funcoes/sale_transfer.h"
#include "finance/titles/cash_giveback.h"
#include "finance/titles/fiscal_hold.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

struct Receivable {
  std::int64_t codigo = 0, pedido = 0, nota = 0;
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0, bancocart = 0, cartbanco = 0, condpagto = 0, empresa = 0;
  Decimal valor;
  std::optional<Date> baixa, vencto;
  std::string obs;
};

std::int64_t cancelInt(db::Query& q, const char* c) { return q.fieldByName(c).asInt64(); }
std::optional<Date> cancelDate(db::Query& q, const char* c) {
  if (q.fieldByName(c).isNull()) return std::nullopt;
  return q.fieldByName(c).asDate();
}

// The terminal's marked receivables, locked, by due date and code.
std::vector<Receivable> lockMarked(db::Transaction& tr, int terminal) {
  db::Query q(tr, "cancelmarked");
  q.setSql(
      "select codigo,pedido,nota,grupocta,ctagrupo,subctagpo,bancocart,cartbanco,condpagto,empresa,valor,baixa,"
      "vencto,obs from contarec where selecionai=:vtermi with lock");
  q.setParam("vtermi", std::int64_t{terminal});
  q.open();
  std::vector<Receivable> rows;
  for (q.first(); !q.eof(); q.next()) {
    Receivable r;
    r.codigo = cancelInt(q, "CODIGO");
    r.pedido = cancelInt(q, "PEDIDO");
    r.nota = cancelInt(q, "NOTA");
    r.grupocta = cancelInt(q, "GRUPOCTA");
    r.ctagrupo = cancelInt(q, "CTAGRUPO");
    r.subctagpo = cancelInt(q, "SUBCTAGPO");
    r.bancocart = cancelInt(q, "BANCOCART");
    r.cartbanco = cancelInt(q, "CARTBANCO");
    r.condpagto = cancelInt(q, "CONDPAGTO");
    r.empresa = cancelInt(q, "EMPRESA");
    r.valor = q.fieldByName("VALOR").isNull() ? Decimal() : q.fieldByName("VALOR").asDecimal();
    r.baixa = cancelDate(q, "BAIXA");
    r.vencto = cancelDate(q, "VENCTO");
    r.obs = q.fieldByName("OBS").asString();
    rows.push_back(std::move(r));
  }
  std::sort(rows.begin(), rows.end(), [](const Receivable& a, const Receivable& b) {
    if (a.vencto != b.vencto) return a.vencto < b.vencto;
    return a.codigo < b.codigo;
  });
  return rows;
}

std::string refusalOf(db::Transaction& tr, const std::vector<Receivable>& rows, int terminal) {
  if (rows.empty()) return kNoOrderMarked;
  std::set<std::int64_t> orders;
  for (const Receivable& r : rows) orders.insert(r.pedido);
  if (orders.size() > 1) return kSeveralOrders;
  const std::int64_t pedido = rows.front().pedido;
  const auto unmarked = db::toInt64(db::selectValue(
      tr, "select count(*) from contarec where pedido=:p and (selecionai is null or selecionai<>:t)",
      {{"p", pedido}, {"t", std::int64_t{terminal}}}));
  if (unmarked > 0) return kNotWholeOrder;
  const auto lines = db::toInt64(db::selectValue(tr, "select count(*) from itenspedido where pedido=:p", {{"p", pedido}}));
  if (lines == 0) return kNoOrderLines;
  // Locks the lines as well: nobody invoices or changes them meanwhile.
  db::execute(tr, "update itenspedido set pedido=pedido where pedido=:p", {{"p", pedido}});
  const bool invoicedTitle = std::any_of(rows.begin(), rows.end(), [](const Receivable& r) { return r.nota > 0; });
  const auto invoicedLines = db::toInt64(
      db::selectValue(tr, "select count(*) from itenspedido where pedido=:p and nota>0", {{"p", pedido}}));
  if (invoicedTitle || invoicedLines > 0) return kInvoicedOrder;
  // A sale whose NF-e awaits the state or stands, or whose coupon a SAT
  // device is issuing, keeps its lines and titles; so does one with a
  // coupon recorded, until the coupon's cancellation is.
  std::vector<finance::OrderTitle> titles;
  for (const Receivable& r : rows) titles.push_back({r.codigo, r.pedido});
  if (std::string held = finance::fiscalDeletionRefusal(tr, titles); !held.empty()) return held;
  const auto coupon = db::toInt64(db::selectValue(
      tr,
      "select coalesce(max(cupom), 0) from (select cupom from contarec where pedido=:p union all select cupom from "
      "itenspedido where pedido=:p)",
      {{"p", pedido}}));
  if (coupon != 0) return couponedOrderMessage(pedido, coupon);
  return {};
}

void logCancellation(db::Transaction& tr, const Receivable& first, const CancelRequest& rq) {
  db::execute(tr,
              "insert into cancelaos (codigo,motivo,valor,dataos,datacancela,vendedor,cliente,usuario,numorc,terminal,"
              "tipo) select gen_id(CANCELAOS,1),:m,valor,emissao,:d,vendedor,codcli,:u,pedido,:term,'Ped.Venda' "
              "from contarec where codigo=:c",
              {{"m", rq.motivo},
               {"d", rq.day},
               {"u", rq.usuario},
               {"term", rq.terminalName.substr(0, 15)},
               {"c", first.codigo}});
}

std::int64_t newQuote(db::Transaction& tr, const Receivable& first) {
  const std::int64_t quote =
      db::toInt64(db::selectValue(tr, "select gen_id(GEN_ORCAMENTO_ID,1) from rdb$database"));
  db::execute(tr,
              "insert into orcamento (codigo,dtorca,emissao,vo,tabela,vendedor,comissao,obs,codcli,codpagto,rcp,"
              "desconto,empresa,banco,tipo,situacao,subgrupo,grupo,conta,carteira,valorfrete) select :q,emissao,"
              "emissao,'V',tabela,vendedor,comissao,obs,codcli,condpagto,'C',desconto,empresa,bancocart,'P','P',"
              "subctagpo,grupocta,ctagrupo,cartbanco,vlfrete from contarec where codigo=:c",
              {{"q", quote}, {"c", first.codigo}});
  return quote;
}

// The money of each receivable goes back as it came: every cash entry the
// sale or a receipt wrote for it (the counter's of either sign, a receipt's
// at the cash desk), once each; a title whose money never passed the cash
// (open, or settled where no entry is written) leaves no entry.
void cashTrace(db::Transaction& tr, const Receivable& r, const CancelRequest& rq) {
  finance::GiveBackBy by;
  by.descricao = std::string(finance::kOrderCancelled) + std::to_string(r.pedido) + "/" + std::to_string(r.codigo) +
                 " " + firstNameForCash(rq.usuarioNome);
  by.day = rq.day;
  by.motivo = rq.motivo;
  by.obs = r.obs + " Usuario " + std::to_string(rq.usuario) + " Cancelado Baixa " + toBr(rq.day) + " " +
           toIso(rq.hour).substr(0, 8) + " " + rq.motivoNome;
  by.terminal = rq.terminalName;
  finance::giveBack(tr, finance::TitleSide::Receivable, r.codigo, by);
}

// The lines back as quote items (a sale that moved no stock, "M", as a sale:
// its condition decides again when it is posted), and their stock moved back
// relatively, line by line.
void returnLines(db::Transaction& tr, std::int64_t pedido, std::int64_t quote, const Receivable& current,
                 const std::function<void(int, int)>& progress) {
  db::execute(tr,
              "insert into itensorca (codigo,produto,qtde,desconto,orcamento,unitario,ree,vd,total,cc,nat,apl,vencto,"
              "qts,empresa,dtentrega,comissao) select gen_id(GEN_ITENSORCA_ID,1),produto,qtde,desconto,:q,unitario,"
              "ree,iif(vd='M','V',vd),total,:cc,:nat,:apl,:venc,qs,empresa,dtentrega,comissao from itenspedido "
              "where pedido=:p order by codigo",
              {{"q", quote},
               {"cc", current.grupocta},
               {"nat", current.ctagrupo},
               {"apl", current.subctagpo},
               {"venc", current.vencto ? db::Value{*current.vencto} : db::Value{}},
               {"p", pedido}});
  db::Query lines(tr, "cancellines");
  lines.setSql("select produto,vd,movestoque,qtde from itenspedido where pedido=:p order by codigo");
  lines.setParam("p", pedido);
  lines.open();
  const int total = lines.recordCount();
  int done = 0;
  for (lines.first(); !lines.eof(); lines.next()) {
    // Every line gives back what its kind took: a sale's, an exchange's and
    // a gift's goods come back, a return's go out again.
    if (!lines.fieldByName("PRODUTO").isNull() && !lines.fieldByName("QTDE").isNull())
      core::moveLineStock(tr, lines.fieldByName("PRODUTO").asInt64(), lines.fieldByName("VD").asString(),
                          lines.fieldByName("MOVESTOQUE").asString(), lines.fieldByName("QTDE").asDecimal(), Decimal());
    if (progress) progress(++done, total);
  }
}

}  // namespace

std::string couponedOrderMessage(std::int64_t pedido, std::int64_t cupom) {
  return "O pedido " + std::to_string(pedido) + " tem o cupom " + std::to_string(cupom) +
         ": cancele o cupom antes de cancelar o pedido. Nada foi alterado.";
}

std::string firstNameForCash(const std::string& name) {
  const auto blank = name.find(' ');
  return blank == std::string::npos ? name : name.substr(0, blank + 1);
}

CancelResult cancelMarkedOrder(db::Transaction& tr, const CancelRequest& rq) {
  CancelResult result;
  try {
    db::Savepoint unit(tr);
    const std::vector<Receivable> rows = lockMarked(tr, rq.terminal);
    result.message = refusalOf(tr, rows, rq.terminal);
    if (!result.message.empty()) {
      unit.rollback();
      return result;
    }
    const Receivable& first = rows.front();
    const std::int64_t pedido = first.pedido;
    logCancellation(tr, first, rq);
    result.quote = newQuote(tr, first);
    for (const Receivable& r : rows) cashTrace(tr, r, rq);
    returnLines(tr, pedido, result.quote, rows.back(), rq.progress);
    db::execute(tr, "delete from contarec where selecionai=:t and pedido=:p",
                {{"t", std::int64_t{rq.terminal}}, {"p", pedido}});
    // The sale's transfer to another company goes with it, the stock it moved too.
    core::dropSaleTransfer(tr, pedido);
    db::execute(tr, "delete from itenspedido where pedido=:p", {{"p", pedido}});
    db::execute(tr, "delete from entregas where pedido=:p", {{"p", pedido}});
    tr.commitRetaining();
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    return {CancelOutcome::InUse, kRowInUse, 0};
  }
  result.outcome = CancelOutcome::Cancelled;
  result.message = "Pedido cancelado. Lançado nos orcamentos pendentes. Número " + std::to_string(result.quote);
  return result;
}

}  // namespace lumenar::invoices
