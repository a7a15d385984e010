// The walk's action on a sale's transfer to another company's stock, as the
// clerk takes it from "Receber": the sale's title, "Exibir Itens do pedido",
// "Transfere", the company, "OK" (or "Cancelar" of a transfer); and what a
// shop does to a transferred sale afterwards: deletes it whole ("Excluir",
// the sale, a motive), gives it a fresh number ("Pedidos iguais") and
// transfers it again. The shelf follows: a transfer brings the sale's goods
// back to this company's shelf (its returns leave it), its cancel and the
// sale's deletion take back what they moved; a sale transferred once is not
// transferred again under any number.
#include "finance/receivables/formctarec.h"
#include "platform/db/statement.h"
#include "tests/app/shop_walk_screens.h"
#include "tests/app/shop_walk_shelf.h"

namespace lumenar::app::walk {
namespace {

using finance::TFormctarec;

// "Receber", every title of every period; the title of the sale picked
// selected and its lines shown. False (declined) when no sale with lines is listed.
bool onSale(Clerk& c, TFormctarec& r, std::int64_t& pedido, bool transferredOnly) {
  listEveryTitle(r);
  std::vector<ListRow> sales, transferred, plain;
  const auto& transfers = c.book().shelfBook.transfers;
  // Sales with no fiscal document, which a shop may still delete, are the
  // ones it mostly transfers.
  const auto documented = [&](std::int64_t pedido) {
    return count(c, "select count(*) from contarec where pedido=:p and (coalesce(cupom, 0) <> 0 or chavenfe is not "
                    "null)", {{"p", pedido}}) +
               count(c, "select count(*) from itenspedido where pedido=:p and coalesce(nota, 0) <> 0", {{"p", pedido}}) >
           0;
  };
  for (const ListRow& t : rowsOf(r.qrecebe, {"PEDIDO"}))
    if (t.number("PEDIDO") > 1 && count(c, "select count(*) from itenspedido where pedido=:p", {{"p", t.number("PEDIDO")}}) > 0) {
      sales.push_back(t);
      if (transfers.contains(t.number("PEDIDO"))) transferred.push_back(t);
      if (!documented(t.number("PEDIDO"))) plain.push_back(t);
    }
  if (transferredOnly) sales = transferred;
  else if (!plain.empty() && c.rng.chance(80)) sales = plain;
  if (sales.empty()) {
    c.decline(transferredOnly ? "nenhum pedido transferido listado" : "nenhuma venda com itens");
    return false;
  }
  const ListRow& t = c.rng.pick(!transferred.empty() && c.rng.chance(30) ? transferred : sales);
  pedido = t.number("PEDIDO");
  r.qrecebe.locate("CODIGO", db::Value{t.codigo});
  r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1);
  return true;
}

bool showLines(TFormctarec& r) { return r.framereceber.userSelectPage(r.tsitens); }

// What a transfer moves, line by line of the sale as listed: a sale's goods
// come back to this company's shelf and a return's leave it; an exchange's
// and a gift's stay where they are.
std::map<std::int64_t, Decimal> transferredGoods(TFormctarec& r) {
  std::map<std::int64_t, Decimal> goods;
  for (const ListRow& l : rowsOf(r.qitens, {"PRODUTO", "QTDE", "VD"})) {
    const Decimal qtde = db::isNull(l.values.at("QTDE")) ? Decimal() : db::toDecimal(l.values.at("QTDE"), 3);
    if (l.text("VD") == "V") goods[l.number("PRODUTO")] += qtde;
    if (l.text("VD") == "D") goods[l.number("PRODUTO")] -= qtde;
  }
  return goods;
}

// "Transfere", a company (mostly another than the sale's), "OK". The shelf
// takes what the transfer said it moved.
void transfer(Clerk& c, TFormctarec& r, std::int64_t pedido) {
  const std::map<std::int64_t, Decimal> moved = transferredGoods(r);
  if (!r.bt10.userClick() || !r.pntransfere.visible()) return c.decline("Transfere não disponível");
  // Mostly another company than the sale's.
  const std::int64_t own = r.qitens.active() && !r.qitens.isEmpty() && !r.qitens.fieldByName("EMPRESA").isNull()
                               ? r.qitens.fieldByName("EMPRESA").asInt64()
                               : 0;
  for (int tries = 0; tries < 4 && pickAny(c.rng, r.dbtransemp); ++tries)
    if (db::isNull(r.dbtransemp.keyValue()) || db::toInt64(r.dbtransemp.keyValue()) != own || c.rng.chance(15)) break;
  c.did("transferir o pedido " + std::to_string(pedido) + " para " + r.dbtransemp.text());
  const std::size_t before = c.w.dialogs.shown.size();
  r.BitBtn35.userClick();  // "OK"
  if (!c.w.dialogs.toldSince(before, "Transferência efetuada")) return;
  auto& transfers = c.book().shelfBook.transfers;
  if (const auto was = transfers.find(pedido); was != transfers.end())
    return c.fault("o pedido " + std::to_string(pedido) + ", já transferido, foi transferido de novo");
  transfers[pedido] = moved;
  shelve(c, moved, 1, "transferência do pedido " + std::to_string(pedido));
}

// "Transfere", "Cancelar": the transfer's lines go, and what they moved.
void cancelTransfer(Clerk& c, TFormctarec& r, std::int64_t pedido) {
  if (!r.bt10.userClick() || !r.pntransfere.visible()) return c.decline("Transfere não disponível");
  c.did("cancelar a transferência do pedido " + std::to_string(pedido));
  const std::size_t before = c.w.dialogs.shown.size();
  r.BitBtn36.userClick();  // "Cancelar"
  auto& transfers = c.book().shelfBook.transfers;
  const auto was = transfers.find(pedido);
  if (!c.w.dialogs.toldSince(before, "Transferência cancelada") || was == transfers.end()) return;
  shelve(c, was->second, -1, "transferência do pedido " + std::to_string(pedido) + " cancelada");
  transfers.erase(was);
}

// "Excluir" on the sale's title, the whole sale, a motive, "Confirma": its
// lines' goods come back and what its transfer moved goes with it.
void deleteSale(Clerk& c, TFormctarec& r, std::int64_t pedido) {
  const std::map<std::int64_t, Decimal> goods = listedSaleGoods(r);
  const SaleRows before = saleRows(c, pedido);
  r.framereceber.userSelectPage(r.tscontroles);
  c.answer("Deseja realmente excluir esse item ?", true);
  c.answer("Este lançamento faz parte de um pedido de Venda", true);
  c.did("excluir o pedido " + std::to_string(pedido) + " inteiro");
  r.btnexcrec.userClick();
  if (r.tmotivo.visible()) {
    pickAny(c.rng, r.dbmotivocancela);
    r.btnconf.userClick();
  }
  saleGone(c, before, "excluído");
  if (count(c, "select count(*) from itenspedido where pedido=:p", {{"p", pedido}}) != 0) return;
  shelve(c, goods, -1, "pedido " + std::to_string(pedido) + " excluído");
  auto& transfers = c.book().shelfBook.transfers;
  if (const auto was = transfers.find(pedido); was != transfers.end()) {
    shelve(c, was->second, -1, "a transferência do pedido " + std::to_string(pedido) + " vai com ele");
    transfers.erase(was);
  }
}

// The sale's titles marked (a double click marks its instalments), page
// "Reneg", "Pedidos iguais": the sale takes a fresh number, and its transfer
// goes with it. Gives the new number (0: none).
std::int64_t renumber(Clerk& c, TFormctarec& r, std::int64_t pedido) {
  r.framereceber.userSelectPage(r.tscontroles);
  r.dbreceber.userDblClickRow(r.qrecebe.recNo() - 1);
  if (!r.pgfiltro.userSelectPage(r.tsreneg)) return 0;
  c.did("Pedidos iguais no pedido " + std::to_string(pedido));
  const std::size_t before = c.w.dialogs.shown.size();
  r.BitBtn47.userClick();
  for (const std::string& t : c.w.dialogs.messagesSince(before)) {
    if (t.rfind("Novo pedido ", 0) != 0) continue;
    const std::int64_t fresh = std::stoll(t.substr(12));
    // The terminal's first marked title fixes the sale: this one, when its lines moved.
    if (count(c, "select count(*) from itenspedido where pedido=:p", {{"p", pedido}}) != 0) return 0;
    auto& transfers = c.book().shelfBook.transfers;
    if (const auto was = transfers.find(pedido); was != transfers.end()) {
      transfers[fresh] = was->second;
      transfers.erase(pedido);
    }
    return fresh;
  }
  return 0;
}

// "Transfere" of a sale, or, of a sale transferred, "Cancelar".
void transferOrCancel(Clerk& c) {
  c.book().shelfBook.follow();
  fromMenu<TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", [&](TFormctarec& r) {
    std::int64_t pedido = 0;
    if (!onSale(c, r, pedido, false)) return;
    if (!showLines(r)) return c.decline("a página de itens não abre");
    if (c.book().shelfBook.transfers.contains(pedido) && c.rng.chance(50)) return cancelTransfer(c, r, pedido);
    transfer(c, r, pedido);
  });
}

// What a shop does to a transferred sale afterwards: deletes it whole, or
// gives it a fresh number ("Pedidos iguais") and transfers it again.
void afterTransfer(Clerk& c) {
  if (c.book().shelfBook.transfers.empty()) return c.decline("nenhum pedido transferido");
  c.book().shelfBook.follow();
  fromMenu<TFormctarec>(c, &core::Tmenu1::btp3, "TFormctarec", [&](TFormctarec& r) {
    std::int64_t pedido = 0;
    if (!onSale(c, r, pedido, true)) return;
    if (!showLines(r)) return c.decline("a página de itens não abre");
    if (c.rng.chance(60)) return deleteSale(c, r, pedido);
    const std::int64_t fresh = renumber(c, r, pedido);
    if (fresh == 0) return;
    r.framereceber.userSelectPage(r.tscontroles);
    r.edpedido.userSetText(std::to_string(fresh));
    r.btnpesq.userClick();
    if (r.qrecebe.isEmpty()) return;
    r.dbreceber.userSelectRow(0);
    if (showLines(r)) transfer(c, r, fresh);
  });
}

}  // namespace

std::vector<ActionImpl> transferActions() {
  return {
      {"receber: transferir o pedido para outra empresa", transferOrCancel},
      {"receber: excluir ou renumerar um pedido transferido", afterTransfer},
  };
}

}  // namespace lumenar::app::walk
