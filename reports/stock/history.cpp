// The sales history of each client: three order slots per product on one
// sheet (historico), or every sale as a line (historicolista).
#include <array>

#include "platform/base/datetime.h"
#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "reports/stock/stock_layouts.h"

namespace lumenar::reports::stock {
namespace {

constexpr const char* kQuantity = "##,###,##0.###;-##,###,##0.###;0.###";
constexpr const char* kPrice = "##,###,##0.00;-##,###,##0.00;0.00";
// The suffixes of the memo keys and of the layout's elements alike: slot 0 is "pedidoa", "qtdea"
// and "legendaa". The index also gives the letter printed in the legend.
constexpr std::array<const char*, 3> kSlots = {"a", "b", "c"};

// The title and address block of the client the page prints.
report::Handler clientTitle(const std::string& seller) {
  // The seller is captured by value because the handler runs while printing, after this call has
  // returned.
  return [seller](report::PrintEvent& ev) {
    ev["titulo"].text = "Histórico de vendas. Vd " + seller + " Cliente " + text(ev, "CODCLI") + " " + text(ev, "NCLI");
  };
}

// The slot an order takes on the client's sheet: the first three different
// orders met fill A, B and C; later ones have none (-1).
int slotOf(StockTotals& t, const std::string& order) {
  // Slots fill from the left, so the first empty one ends the search. Orders 10, 12, 10 give 0, 1,
  // 0; once three are taken, a fourth order gives -1.
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    std::string& slot = t.memo(std::string("pedido") + kSlots[i]);
    if (slot == order) return static_cast<int>(i);
    if (slot.empty()) {
      slot = order;
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

// The handlers work together through the memos in totals: the sale band gathers a product's texts
// and quantities, the product band prints them, and the legend band prints the orders and resets
// everything for the next client. They hold totals by reference, so it must outlive the printing.
report::Report historicoReport(const StockHeading& heading, const HistoricoRequest& request, StockTotals& totals) {
  report::Report r(stockLayout("historico"));
  fillHeading(r, heading, {});
  clearOnFirstPage(r, totals, clientTitle(request.sellerCode));
  r.element("linhavalor").visible = !request.printPrice;
  r.setHandler("bdgrupoBeforePrint", [&totals](report::PrintEvent& ev) {
    const std::string group = text(ev, "NGPO");
    std::string& previous = totals.memo("grupo");
    // A repeated group folds to height 0. The test for an empty previous name still opens the
    // first group of a sheet when that group itself has no name.
    ev.band.height = group != previous || previous.empty() ? 15 : 0;
    previous = group;
  });
  r.setHandler("bdvendaBeforePrint", [&totals, printPrice = request.printPrice](report::PrintEvent& ev) {
    const std::string fabrica = text(ev, "CODFABRICA");
    // A new product drops the old quantities, or they would print on its line too. The order slots
    // stay, since they hold for the client's whole sheet.
    if (totals.memos.find("fabrica") == totals.memos.end() || totals.memo("fabrica") != fabrica) {
      for (const char* slot : kSlots) totals.memo(std::string("qtde") + slot).clear();
      totals.memo("valor") = printPrice ? formatWithMask(kPrice, number(ev, "UNITARIO")) : std::string();
      totals.memo("produto") = fabrica;
      totals.memo("descricao") = text(ev, "NOME");
      totals.memo("fabrica") = fabrica;
    }
    const std::string order = text(ev, "PEDIDO");
    const int slot = slotOf(totals, order);
    // From the fourth order on, a sale leaves no quantity, though the product's texts above were
    // already taken over.
    if (slot < 0) return;
    totals.memo(std::string("qtde") + kSlots[slot]) = formatWithMask(kQuantity, number(ev, "QTDE"));
    const db::Value& date = ev.value("DATAVENDA");
    totals.memo(std::string("legenda") + kSlots[slot]) = std::string(1, static_cast<char>('A' + slot)) + "-Ped.:" +
                                                          order + " Dta.: " +
                                                          (db::isNull(date) ? "" : toBr(db::toDate(date))) + "    ";
  });
  r.setHandler("bdprodutoBeforePrint", [&totals](report::PrintEvent& ev) {
    bool filled = false;
    for (const char* slot : kSlots) {
      const std::string& q = totals.memo(std::string("qtde") + slot);
      ev[std::string("qtde") + slot].text = q;
      filled = filled || !q.empty();
    }
    // A product sold only in orders without a slot has three empty quantities, so its band takes
    // no room.
    ev.band.height = filled ? 14 : 0;
    ev["lvalor"].text = totals.memo("valor");
    ev["lproduto"].text = totals.memo("produto");
    ev["ldescricao"].text = totals.memo("descricao");
  });
  r.setHandler("bdlegendasBeforePrint", [&totals](report::PrintEvent& ev) {
    for (const char* slot : kSlots) {
      ev[std::string("legenda") + slot].text = totals.memo(std::string("legenda") + slot);
      totals.memo(std::string("legenda") + slot).clear();
      totals.memo(std::string("qtde") + slot).clear();
      totals.memo(std::string("pedido") + slot).clear();
    }
    // The next client's sheet starts with its first group and product.
    totals.memo("grupo").clear();
    // Erased, not emptied: the sale band looks for a missing key, so even a product with an empty
    // code counts as new.
    totals.memos.erase("fabrica");
  });
  return r;
}

report::Report historicolistaReport(const StockHeading& heading, const HistoricoRequest& request) {
  report::Report r(stockLayout("historicolista"));
  fillHeading(r, heading, {});
  r.setHandler("cabecalhoBeforePrint", clientTitle(request.sellerCode));
  // Without a chosen field the value column prints the unit price of the row.
  r.element("valor").field = request.valueField.empty() ? std::string("UNITARIO") : request.valueField;
  return r;
}

}  // namespace lumenar::reports::stock
