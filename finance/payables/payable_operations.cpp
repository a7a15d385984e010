#include "finance/payables/payable_operations.h"

#include <algorithm>
#include <cstdio>

#include "core/login/login_text.h"
#include "finance/titles/cash_entry.h"
#include "finance/titles/cash_giveback.h"
#include "finance/titles/entered_documents.h"
#include "finance/titles/title_settlement.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kObs = 200;      // CONTAPAG.OBS
constexpr std::size_t kTerminal = 15;  // CANCELAOS.TERMINAL

std::int64_t code(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? 0 : f.asInt64();
}
std::optional<Date> date(db::Query& q, const char* column) {
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? std::nullopt : std::optional<Date>(f.asDate());
}
// A settlement date not later than 01/01/1900 (the empty date older copies
// wrote) counts as open, as on every other road to the title.
std::optional<Date> settledOn(db::Query& q) {
  const std::optional<Date> d = date(q, "BAIXA");
  return isEmptyDate(d) ? std::nullopt : d;
}
db::Value dateOrNull(const std::optional<Date>& d) { return d ? db::Value{*d} : db::Value{}; }

PayableSnapshot snapshot(db::Query& q) {
  PayableSnapshot p;
  p.codigo = code(q, "CODIGO");
  p.pedido = code(q, "PEDIDO");
  p.codcli = code(q, "CODCLI");
  p.vendedor = code(q, "VENDEDOR");
  p.empresa = code(q, "EMPRESA");
  p.nota = code(q, "NOTA");
  p.grupocta = code(q, "GRUPOCTA");
  p.ctagrupo = code(q, "CTAGRUPO");
  p.subctagpo = code(q, "SUBCTAGPO");
  p.bancocart = code(q, "BANCOCART");
  p.cartbanco = code(q, "CARTBANCO");
  p.condpagto = code(q, "CONDPAGTO");
  p.parcela = q.fieldByName("PARCELA").asString();
  p.nome = q.fieldByName("NOME").asString();
  p.obs = q.fieldByName("OBS").asString();
  p.valor = q.fieldByName("VALOR").asDecimal();
  p.emissao = date(q, "EMISSAO");
  p.vencto = date(q, "VENCTO");
  p.baixa = settledOn(q);
  return p;
}

std::string clock(const Time& t) {
  char text[9];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

// The products of a purchase's items, each once.
std::vector<std::int64_t> itemProducts(db::Transaction& tr, const std::string& where, const db::NamedValues& params) {
  db::Query q(tr, "produtoscompra");
  q.setSql("select distinct produto from itenscompra where " + where + " and produto is not null");
  for (const auto& [name, value] : params) q.paramByName(name).setValue(value);
  q.open();
  std::vector<std::int64_t> products;
  for (; !q.eof(); q.next()) products.push_back(q.fieldByName("PRODUTO").asInt64());
  return products;
}

}  // namespace

std::optional<PayableSnapshot> readPayable(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "contapaglida");
  q.setSql("select * from contapag where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return snapshot(q);
}

std::string payableSettlementNote(const std::string& notes, const Actor& who) {
  const std::string kept = core::login::trimmed(notes);
  return utf8Substr((kept.empty() ? std::string() : kept + " ") + "Bx " + who.userName + " " + toBr(who.now.date) +
                        " " + clock(who.now.time),
                    0, kObs);
}

std::vector<std::int64_t> purchasePayables(db::Transaction& tr, std::int64_t pedido) {
  db::Query q(tr, "contascompra");
  q.setSql("select codigo from contapag where pedido=:vped order by codigo");
  q.setParam("vped", pedido);
  std::vector<std::int64_t> codes;
  for (q.open(); !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
  return codes;
}

std::vector<std::int64_t> payablesToSettle(db::Transaction& tr, const std::string& terminal,
                                           std::optional<std::int64_t> current) {
  db::Query q(tr, "abaixar");
  q.setSql(
      "select contapag.codigo from contapag left join fornecedor on contapag.codcli=fornecedor.codigo where "
      "contapag.seleciona=:vterm order by "
      "fornecedor.nome,contapag.vencto,contapag.codigo");
  q.paramByName("vterm").setValue(terminal.empty() ? db::Value{} : db::Value{terminal});
  q.open();
  std::vector<std::int64_t> codes;
  for (; !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
  if (codes.empty() && current) {
    const db::Value found = db::selectValue(tr, "select codigo from contapag where codigo=:vcod", {{"vcod", *current}});
    if (!db::isNull(found)) codes.push_back(db::toInt64(found));
  }
  return codes;
}

std::vector<PayableSnapshot> settlePayables(db::Transaction& tr, const std::vector<std::int64_t>& codes, Date when,
                                            const Actor& who) {
  db::Savepoint unit(tr);
  std::vector<PayableSnapshot> settled;
  for (std::int64_t codigo : codes) {
    db::Query q(tr, "baixapag");
    q.setSql("select * from contapag where codigo=:vcod with lock");
    q.paramByName("vcod").setAsInteger(codigo);
    q.open();
    if (q.isEmpty()) continue;
    PayableSnapshot p = snapshot(q);
    if (p.baixa) continue;
    q.close();
    p.obs = payableSettlementNote(p.obs, who);
    p.baixa = when;
    const std::int64_t title[] = {codigo};
    settleTitles(tr, TitleSide::Payable, title, SettlingRoad::Compensation, SettleStamp{when, who.userCode});
    db::execute(tr, "update contapag set obs=:vobs where codigo=:vcod", {{"vobs", p.obs}, {"vcod", codigo}});
    settled.push_back(std::move(p));
  }
  if (!who.terminal.empty())
    db::execute(tr, "update contapag set seleciona=null where seleciona=:vterm", {{"vterm", who.terminal}});
  unit.release();
  return settled;
}

PayableReverted reversePayable(db::Transaction& tr, std::int64_t codigo, const Actor& who) {
  const std::optional<PayableSnapshot> p = readPayable(tr, codigo);
  if (!p) return {PayableReversal::Missing, {}};
  // Paid at the cash desk into a portfolio the bank settles later, a payable
  // stays open while its money has left: reversing it brings that back.
  if (!p->baixa && heldEntries(tr, TitleSide::Payable, codigo).empty()) return {PayableReversal::Open, {}};
  const GivenBack given = reopenTitle(
      tr, TitleSide::Payable, codigo, paymentGivenBackBy(p->pedido, codigo, who.userCode, who.terminal, who.now));
  return {PayableReversal::Done, given.total};
}

std::string payableReversalText(const Decimal& givenBack) {
  if (givenBack.isZero()) return "Baixa cancelada. Nenhum valor havia saído pelo caixa.";
  return "Baixa cancelada. " + formatMoney(givenBack) + " voltaram ao caixa: não há lançamento a estornar.";
}

std::int64_t purchaseItemCount(db::Transaction& tr, std::int64_t pedido) {
  if (!hasPurchaseItems(pedido)) return 0;
  return db::toInt64(db::selectValue(tr, "select count(*) from itenscompra where pedido=:vped", {{"vped", pedido}}));
}

void deletePayable(db::Transaction& tr, std::int64_t codigo) {
  const db::Value pedido = db::selectValue(tr, "select pedido from contapag where codigo=:vcod", {{"vcod", codigo}});
  db::execute(tr, "delete from contapag where codigo=:vcod", {{"vcod", codigo}});
  if (!db::isNull(pedido)) forgetEnteredDocuments(tr, db::toInt64(pedido));
}

std::string purchaseDeletionDescription(const PayableSnapshot& p) {
  return "Cpa Exc Ped " + std::to_string(p.pedido) + "/Cod" + std::to_string(p.codigo) + "/Nf" +
         std::to_string(p.nota);
}

void deleteWholePurchase(db::Transaction& tr, const PayableSnapshot& p, std::int64_t motivo, const Actor& who,
                         const std::function<void(std::int64_t product)>& recalc) {
  db::Savepoint unit(tr);
  const db::NamedValues purchase{{"vped", p.pedido}};
  const std::vector<std::int64_t> products = itemProducts(tr, "pedido=:vped", purchase);
  db::execute(tr, "delete from contapag where pedido=:vped", purchase);
  db::execute(tr, "delete from itenscompra where pedido=:vped", purchase);
  forgetEnteredDocuments(tr, p.pedido);
  for (std::int64_t product : products)
    if (recalc) recalc(product);

  CashEntry e;
  e.descricao = purchaseDeletionDescription(p);
  e.cadastro = e.vencimento = e.baixa = who.now.date;
  e.grupo = p.grupocta;
  e.conta = p.ctagrupo;
  e.subconta = p.subctagpo;
  e.banco = p.bancocart;
  e.carteira = p.cartbanco;
  e.pagto = p.condpagto;
  e.empresa = p.empresa;
  e.registro = 0;
  e.obs = who.terminal + " " + who.userName;
  e.pedinterno = who.terminal;
  insertCashEntry(tr, e);

  db::execute(tr,
              "insert into cancelaos (motivo, valor, dataos, datacancela, vendedor, cliente, usuario, numorc, "
              "terminal, tipo) values (:vmot, :vval, :vdataos, :vdatac, :vvend, :vcli, :vuser, :vnum, :vterm, "
              "'Ped.Compra')",
              {{"vmot", motivo},
               {"vval", p.valor.rescaled(2)},
               {"vdataos", dateOrNull(p.emissao)},
               {"vdatac", who.now.date},
               {"vvend", p.vendedor},
               {"vcli", p.codcli},
               {"vuser", who.userCode},
               {"vnum", p.pedido},
               {"vterm", utf8Substr(who.terminal, 0, kTerminal)}});
  unit.release();
}

void changePayableSupplier(db::Transaction& tr, std::int64_t codigo, std::int64_t pedido, std::int64_t supplier) {
  db::Savepoint unit(tr);
  db::execute(tr, "update contapag set codcli=:vccli where codigo=:vcod", {{"vccli", supplier}, {"vcod", codigo}});
  if (hasPurchaseItems(pedido))
    db::execute(tr, "update itenscompra set itenscompra.fornecedor=:vccli where itenscompra.pedido=:vped",
                {{"vccli", supplier}, {"vped", pedido}});
  unit.release();
}

void copyConditionToItems(db::Transaction& tr, std::int64_t pedido, std::int64_t condpagto) {
  if (!hasPurchaseItems(pedido)) return;
  db::execute(tr, "update itenscompra set itenscompra.condpagto=:vcond where itenscompra.pedido=:vped",
              {{"vcond", condpagto}, {"vped", pedido}});
}

PurchaseTotals purchaseTotals(db::Transaction& tr, std::int64_t pedido) {
  PurchaseTotals t;
  const db::Value items = db::selectValue(
      tr, "select sum(itenscompra.total) from itenscompra where itenscompra.pedido=:vped", {{"vped", pedido}});
  const db::Value payables = db::selectValue(
      tr, "select sum(contapag.valor) from contapag where contapag.pedido=:vped", {{"vped", pedido}});
  t.items = db::isNull(items) ? Decimal() : db::toDecimal(items, 2);
  t.payables = db::isNull(payables) ? Decimal() : db::toDecimal(payables, 2);
  t.difference = t.items - t.payables;
  return t;
}

std::int64_t activatePendingItems(db::Transaction& tr, std::optional<std::int64_t> pedido,
                                  std::optional<std::int64_t> item, Timestamp when,
                                  const std::function<void(std::int64_t product)>& recalc) {
  const std::string where = pedido ? "pedido=:vsel and vd='P'" : "codigo=:vsel and vd='P'";
  const db::NamedValues params{{"vsel", pedido ? *pedido : item.value_or(0)}};
  db::Savepoint unit(tr);
  const std::vector<std::int64_t> products = itemProducts(tr, where, params);
  db::NamedValues set = params;
  set.emplace_back("vent", when.date);
  const std::int64_t activated =
      db::execute(tr, "update itenscompra set vd='C', dtentrega=:vent where " + where, set);
  for (std::int64_t product : products)
    if (recalc) recalc(product);
  unit.release();
  return activated;
}

}  // namespace lumenar::finance
