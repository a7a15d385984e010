// The sold-items browser's writes on the listed lines: deletion, settlement
// of returns and exchanges, the cost rewrite, the invoice number of an order,
// the product swap and the order's referrer. Each is one unit; a refusal or a
// failure changes nothing.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/invoice_environment.h"
#include "core/state.h"
#include "finance/titles/fiscal_hold.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/itensvda/formitensvda.h"

namespace lumenar::sales {
namespace {

// Shown when the line itself carries a NOTA or CUPOM number although the check on the order's
// fiscal documents gave no refusal.
constexpr const char* kInvoiced =
    "Foi emitido N.F. desse pedido. A exclusão só será possível após o cancelamento da nota";
// Shared by both settlement buttons. It stores the complete new DEVOLUCAO instead of adding to the
// old one, so the caller has to pass the accumulated amount: a line with 3 settled that takes 2
// more is written as 5.
constexpr const char* kSettle = "update itenspedido set devolucao=:vsta where itenspedido.codigo=:vcod";

// A line of the list as the walks over it need it.
struct Listed {
  // The cost rewrite fills all four fields. The product swap fills only codigo and produto and
  // leaves qtde and vd at their defaults, so neither may be read there.
  std::int64_t codigo = 0, produto = 0;
  Decimal qtde;
  std::string vd;
};

}  // namespace

// Two checks guard the delete: first the fiscal state of the whole order, then the NOTA and CUPOM
// of the line, so a line without numbers of its own can still be held by its order. Past the first
// two returns every path, a refusal or a declined confirmation included, ends by reopening the
// list.
void TFormitensvda::btndelClick() {
  if (!allowed("O002")) return;
  const std::int64_t code = listedCode();
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (dialogs.confirm("Realmente deseja excluir o item " + listedText("NPROD"))) {
    const finance::OrderTitle order{0, listedInt("PEDIDO")};
    const std::string held = finance::fiscalDeletionRefusal(session.conexao.IB_TVKTAB, {&order, 1});
    if (!held.empty()) {
      dialogs.message(held);
    } else if (listedInt("NOTA") > 0 || listedInt("CUPOM") > 0) {
      dialogs.message(kInvoiced);
    } else {
      db::DataSet& line = session.conexao.itenspedido;
      // An edit still open on the shared dataset is dropped first, because its buffer holds a row
      // as it was before this delete.
      if (line.active() && line.state() == db::DataSetState::Edit) line.cancel();
      // Taken from the list before the line goes. The recount runs in the same unit as the delete,
      // so neither is kept without the other.
      const std::int64_t product = listedInt("PRODUTO");
      unit([&] {
        db::execute(session.conexao.IB_TVKTAB, "delete from itenspedido where itenspedido.codigo=:vcod",
                    {{"vcod", code}});
        recount({product});
      });
    }
  }
  reopenOnRow();
}

bool TFormitensvda::returnOrExchange(const char* refusal) {
  const std::string vd = listedText("VD");
  if (vd == "D" || vd == "T") return true;
  session.app.dialogs().message(refusal);
  return false;
}

// Both settlement buttons end here, with devolucao as the line's new total. When the unit fails,
// the list is not reopened and the success text is not shown.
void TFormitensvda::settle(const Decimal& devolucao, const std::string& done) {
  const std::int64_t code = listedCode();
  if (!unit([&] {
        db::execute(session.conexao.IB_TVKTAB, kSettle, {{"vsta", devolucao.rescaled(3)}, {"vcod", code}});
      }))
    return;
  reopenOnRow();
  session.app.dialogs().message(done);
}

// Settles the whole line at once, and only if nothing is settled yet. With QTDE 5 and DEVOLUCAO 0
// it writes 5; with DEVOLUCAO 2 it refuses and leaves the other 3 to the partial settlement.
void TFormitensvda::BitBtn8Click() {
  if (listedCode() == 0 || !returnOrExchange("Item não é uma devolução/troca")) return;
  if (listedDecimal("DEVOLUCAO") > Decimal()) {
    session.app.dialogs().message("Já existe um valor digitado complete com o restante");
    return;
  }
  settle(listedDecimal("QTDE"), "Item do pedido de devolução baixado !!");
}

void TFormitensvda::BitBtn9Click() {
  if (listedCode() == 0 || !returnOrExchange("Item não é uma devolução/Troca")) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  std::string typed;
  if (!dialogs.inputQuery("Baixa de devoluções/troca", "Qtde", typed)) return;
  const std::optional<Decimal> x = typedQuantity(typed);
  if (!x) {
    dialogs.message("'" + typed + "' não é uma quantidade válida");
    return;
  }
  // With QTDE 10, DEVOLUCAO 4 and 2.5 typed, the new DEVOLUCAO is 6.5. The closing message names
  // the 2.5 just typed and not the new total.
  const Settlement s = partialSettlement(listedDecimal("QTDE"), listedDecimal("DEVOLUCAO"), *x);
  // devolucao has a value exactly when refusal is null, which the dereference below relies on.
  if (s.refusal) {
    dialogs.message(s.refusal);
    return;
  }
  settle(*s.devolucao, "Item do pedido de devolução baixado " + x->formatBr(3, false) + " Itens !!");
}

// Each listed line, by its own key, takes the product's cost (negated on a
// return, as the posting writes it) and that cost times its own quantity.
void TFormitensvda::btcustoClick() {
  if (!allowed("O036")) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Realmente deseja refazer os custos dos itens")) return;
  // The lines are copied out before any write, so that the unit works on keys and quantities and
  // does not depend on where the list's cursor stands.
  std::vector<Listed> lines;
  const int row = itens.recNo();
  for (itens.first(); !itens.eof(); itens.next())
    lines.push_back({listedInt("CODIGO"), listedInt("PRODUTO"), listedDecimal("QTDE"), listedText("VD")});
  // The walk ends past the last line, so the row that was current is put back before the list is
  // read again.
  if (row > 0) itens.setRecNo(row);
  pro1.setRange(0, static_cast<int>(lines.size()));
  pro1.setStep(1);
  pro1.setPosition(0);
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::string failure;
  const bool done = unit([&] {
    for (const Listed& l : lines) {
      const db::Value cost = db::selectValue(tr, "select custo from produtos where codigo=:c", {{"c", l.produto}});
      // Throwing out of the unit undoes the costs already written to earlier lines, which is what
      // the message promises. One such product therefore stops the rewrite for the whole list.
      if (db::isNull(cost)) {
        failure = "Registro " + std::to_string(l.codigo) + ": não existe o produto " + std::to_string(l.produto) +
                  ". Nenhum custo foi alterado.";
        throw db::DbError(failure);
      }
      // The cost is rounded to two places before it is multiplied, so custototal agrees with the
      // custo stored beside it: a cost of 1.2345 becomes 1.23, and for a quantity of 3 the total
      // is 3.69, not 3.70. Only kind D is negated; an exchange keeps a positive cost.
      Decimal custo = db::toDecimal(cost, 4).rescaled(2);
      if (l.vd == "D") custo = Decimal() - custo;
      db::execute(tr, "update itenspedido set custo=:vcusto, custototal=:vcustot where itenspedido.codigo=:vcod",
                  {{"vcusto", custo}, {"vcustot", (custo * l.qtde).rescaled(2)}, {"vcod", l.codigo}});
      pro1.stepIt();
    }
  });
  pro1.setPosition(0);
  if (!done) return;
  reopenOnRow();
  dialogs.message("Custos refeitos em " + std::to_string(lines.size()) + " itens");
}

// The number goes to every line of the selected line's order that has none yet, not just to the
// selected one. If the order's lines hold 0, null and 512 and 900 is typed, the first two take 900
// and the third keeps 512.
void TFormitensvda::BitBtn13Click() {
  if (listedCode() == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  // An invoice number typed for the order is a fiscal document of it: none
  // while an NF-e of the order, or of this terminal, awaits the state.
  const finance::OrderTitle order{0, listedInt("PEDIDO")};
  if (const std::string held =
          finance::fiscalHoldRefusal(session.conexao.IB_TVKTAB, session.state.vterminal, {&order, 1});
      !held.empty()) {
    dialogs.message(held);
    return;
  }
  std::string typed = "0";
  if (!dialogs.inputQuery("Informar NF no Pedido " + Edit1.text(), "N.Nfe", typed)) return;
  const TypedNumber nf = typedWholeNumber(typed);
  if (!nf.error.empty()) {
    dialogs.message(nf.error);
    return;
  }
  // Blank input gives neither an error nor a value, so it is caught here together with zero and
  // negative numbers.
  if (!nf.value || *nf.value <= 0) {
    dialogs.message("Nfe nao pode ser Zero");
    return;
  }
  const std::int64_t pedido = listedInt("PEDIDO");
  // A typed number is production's, as the invoices the clerk types it from
  // are, and keeps that environment whatever homologation invoice of the same
  // number the database holds or later loses.
  if (!unit([&] {
        db::execute(session.conexao.IB_TVKTAB,
                    "update itenspedido set itenspedido.nota=:vnf,itenspedido.tpambnota=:vamb where "
                    "itenspedido.pedido=:vped and "
                    "(itenspedido.nota=0 or itenspedido.nota is null)",
                    {{"vnf", *nf.value}, {"vamb", std::string(core::kProduction)}, {"vped", pedido}});
      }))
    return;
  reopenOnRow();
  dialogs.message("NF Informada nos itens do pedido " + std::to_string(pedido));
}

void TFormitensvda::btntrocaitemClick() {
  if (!allowed("O029") || listedCode() == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  std::string typed = "0";
  if (!dialogs.inputQuery("Novo item", "Código", typed)) return;
  const TypedNumber code = typedWholeNumber(typed);
  if (!code.error.empty()) {
    dialogs.message(code.error);
    return;
  }
  // Blank or zero counts as giving up, so it ends without a message.
  if (!code.value || *code.value == 0) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const db::Value name = db::selectValue(tr, "select nome from produtos where codigo=:c", {{"c", *code.value}});
  if (db::isNull(name)) {
    dialogs.message("Não existe esse produto " + std::to_string(*code.value));
    return;
  }
  if (!dialogs.confirm("Realmente deseja trocar o item " + listedText("NPROD") + " para " + db::toText(name))) return;
  std::vector<Listed> chosen;
  // A line a fiscal document stands for keeps its product: one such line
  // among those chosen changes none.
  std::string refused;
  // Works on the list's current row, so it serves the walk and the single line alike. After the
  // first refusal the remaining lines are still collected but no longer checked.
  const auto choose = [&] {
    chosen.push_back({listedCode(), listedInt("PRODUTO"), {}, {}});
    if (refused.empty()) refused = soldGoodsRefusal(tr, listedInt("PEDIDO"), listedInt("NOTA"), listedInt("CUPOM"));
  };
  if (dialogs.confirm("Alterar todos os itens ?")) {
    const int row = itens.recNo();
    for (itens.first(); !itens.eof(); itens.next()) choose();
    itens.setRecNo(row);
  } else {
    choose();
  }
  if (!refused.empty()) {
    dialogs.message(refused + " Nenhum item foi trocado.");
    return;
  }
  db::DataSet& line = session.conexao.itenspedido;
  if (line.active() && line.state() == db::DataSetState::Edit) line.cancel();
  // Each product that gains or loses a line is recounted once: swapping lines of products 10, 10
  // and 12 to product 20 gives the set 10, 12, 20.
  std::set<std::int64_t> products{*code.value};
  for (const Listed& l : chosen) products.insert(l.produto);
  if (!unit([&] {
        for (const Listed& l : chosen)
          db::execute(tr, "update itenspedido set produto=:vpro where itenspedido.codigo=:vcod",
                      {{"vpro", *code.value}, {"vcod", l.codigo}});
        recount(products);
      }))
    return;
  reopenOnRow();
  dialogs.message("Itens alterados");
}

// The selected line only supplies the order number; the referrer is written to all lines of that
// order.
void TFormitensvda::Label44Click() {
  if (listedCode() == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  // The picker is a callback that may not be set, so it is tested before it is called.
  if (!session.clients.pickClient) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  }
  // A referrer is written into the order: the picker refuses blocked clients.
  const auto picked = session.clients.pickClient({});
  // A cancelled picker returns nothing, and the short circuit then skips the confirmation as well.
  if (!picked || !dialogs.confirm("Trocar a indicação de todo o Pedido ?")) return;
  const std::int64_t pedido = listedInt("PEDIDO");
  db::DataSet& line = session.conexao.itenspedido;
  if (line.active() && line.state() == db::DataSetState::Edit) line.cancel();
  if (!unit([&] {
        db::execute(session.conexao.IB_TVKTAB,
                    "update itenspedido set itenspedido.indicacao=:vind where itenspedido.pedido=:vped",
                    {{"vind", picked->codigo}, {"vped", pedido}});
      }))
    return;
  reopenOnRow();
  dialogs.message("Indicação alterada");
}

}  // namespace lumenar::sales
