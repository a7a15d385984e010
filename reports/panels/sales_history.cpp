/*
 * Gathers a client, a seller and a row order from the panel and sends the resulting statement to
 * one of two report windows. Opening the page starts with neither filter set, picking a client
 * stores its code in client_, and printing builds the statement and passes it on in a
 * HistoricoRequest. The statement is not executed here; it travels as data in the request.
 */
#include "reports/panels/sales_history.h"

#include <string>

#include "core/layout/design_parts.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"
#include "reports/panels/picks.h"
#include "reports/panels/stock_filters.h"

namespace lumenar::reports {

SalesHistoryPanel::SalesHistoryPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageHistorico)) {
  design();
  w.addOpener("Histricodevendasporcliente1Click", [this] { Histricodevendasporcliente1Click(); });
  lclihis.OnClick = [this] { lclihisClick(); };
  BitBtn67.OnClick = [this] { BitBtn67Click(); };
  BitBtn68.OnClick = [this] { w.hidePanel(kPageHistorico); };
}

void SalesHistoryPanel::design() {
  namespace d = core::design;
  lookupGrid({{lvende, hisvende, "Vendedor/Representante", w.qvende, "COD"}}, 8, 16, 1, 240);
  lclihis.setCaption("Cliente");
  lclihis.setBounds(8, 54, 60, 14);
  nclihis.setBounds(8, 68, 366, 21);
  nclihis.setReadOnly(true);
  forpla.setCaption("Formato planilha");
  forpla.setBounds(8, 96, 160, 17);
  forpla.setChecked(true);
  impprecohis.setCaption("Imprimir último preço de venda");
  impprecohis.setBounds(8, 116, 220, 17);
  d::button(BitBtn67, "Imprimir", 8, 142);
  d::button(BitBtn68, "Sair", 92, 142);
}

void SalesHistoryPanel::Histricodevendasporcliente1Click() {
  w.showPanel(kPageHistorico);
  w.vende.reopen();
  // The code and the shown text are cleared together: emptying the edit alone would leave the
  // former client filtering the next print unseen.
  client_.reset();
  nclihis.setText("");
  resetLookup(hisvende);
}

void SalesHistoryPanel::lclihisClick() {
  // A picker that returns nothing leaves the earlier client and its text in place.
  if (const auto chosen = pickAnyClient(w.session)) {
    client_ = chosen->code;
    nclihis.setText(pickText(chosen->code, chosen->name));
  }
}

void SalesHistoryPanel::BitBtn67Click() {
  core::Session& s = w.session;
  const std::optional<std::int64_t> seller = filterKey(hisvende);
  const std::optional<StockQuery> rows = buildSalesHistoryQuery({client_, seller, forpla.checked()});
  // With both keys empty the builder returns nothing, and leaving here keeps stockTotals as it
  // was.
  if (!rows) {
    s.app.dialogs().message("Escolha o vendedor ou cliente");
    return;
  }
  HistoricoRequest request;
  request.rows = *rows;
  request.sellerCode = seller ? std::to_string(*seller) : std::string();
  request.printPrice = impprecohis.checked();
  w.state.stockTotals.clear();
  // The check box that chose the row order also picks the window, so the two must keep reading the
  // same control.
  core::callWindow(s, forpla.checked() ? s.reports.historico : s.reports.historicolista, request);
}

}  // namespace lumenar::reports
