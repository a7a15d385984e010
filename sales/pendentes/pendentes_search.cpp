// The hub's lists: the search, the type filter, the service orders, the
// invoicing date, the direct-billing purchases and the row colours.
#include <algorithm>
#include <cctype>

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"
#include "sales/document/quote_document.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"
#include "sales/pendentes/quote_search.h"
#include "sales/state.h"

namespace lumenar::sales {

namespace {

// A box that shows only blanks and the mask's literals ("  /  /    ").
bool blank(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A typed date, none when the box is blank; throws db::ConversionError otherwise.
std::optional<Date> typedDate(std::string_view text) {
  if (blank(text)) return std::nullopt;
  return db::toDate(db::Value{std::string(text)});
}

// A search for characters the database cannot hold would find nothing.
bool typedTextAccepted(core::Session& session, std::string_view text) {
  return forms::searchTextAccepted(session.app.dialogs(), session.conexao.TVKTAB, text);
}

std::optional<std::int64_t> typedNumber(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
  return db::toInt64(db::Value{std::string(text)});
}

}  // namespace

QuoteSearch TFrmpendentes::searchFields() {
  QuoteSearch s;
  s.purchases = purchases();
  s.text = Edit1.text();
  s.from = typedDate(ldti.text());
  s.to = typedDate(ldtf.text());
  s.number = typedNumber(cpopesos.text());
  if (dbvendedor.itemIndex() >= 0) s.seller = db::toInt64(dbvendedor.keyValue());
  s.reservation = std::max(comboTipoOrca.itemIndex(), 0);
  s.order = cbordem.itemIndex();
  s.ownSeller = ownSeller();
  s.directBilling = sales.vfiltrofatdir;
  return s;
}

void TFrmpendentes::showList(const BuiltQuery& built) { openQuery(qorcamento, built); }

void TFrmpendentes::buscaorca() {
  if (!typedTextAccepted(session, Edit1.text())) return;
  qorcamento.close();
  QuoteSearch s;
  try {
    s = searchFields();
  } catch (const db::ConversionError& e) {
    session.app.dialogs().showException(e);
    return;
  }
  showList(quoteSearch(s));
}

void TFrmpendentes::filtraorca(std::string_view tipoValue) {
  showList(typeFilter(purchases(), tipoValue, sales.vfiltroreserva, cbordem.itemIndex(), ownSeller()));
}

void TFrmpendentes::buscaos() {
  if (!typedTextAccepted(session, Edit1.text())) return;
  orcaos.close();
  ServiceOrderSearch s;
  try {
    s.text = Edit1.text();
    s.from = typedDate(ldti.text());
    s.to = typedDate(ldtf.text());
    s.number = typedNumber(cpopesos.text());
  } catch (const db::ConversionError& e) {
    session.app.dialogs().showException(e);
    return;
  }
  openQuery(orcaos, serviceOrderSearch(s));
}

void TFrmpendentes::pesquisa() {
  sales.vfiltrofatdir = false;
  if (serviceOrderMode())
    buscaos();
  else
    buscaorca();
}

void TFrmpendentes::btnpesquisaClick() { pesquisa(); }

void TFrmpendentes::FormKeyDown(forms::KeyCode& key, forms::ShiftState) {
  // Esc leaves the release or deletion panel first, as its "Sair" does; with
  // no panel shown it closes the hub.
  if (key == forms::VK_ESCAPE && panelShown()) {
    key = 0;
    hidePanel();
    return;
  }
  if (key != forms::VK_RETURN || panelShown()) return;
  key = 0;
  btnpesquisa.setFocus();
  pesquisa();
}

void TFrmpendentes::lbvendClick() { dbvendedor.setKeyValue(db::Value{}); }

void TFrmpendentes::btnreservaClick() {
  sales.vfiltroreserva = !sales.vfiltroreserva;
  filtraorca(session.state.vmodopendente);
}

void TFrmpendentes::gridTitleClick() {
  sales.vfiltroreserva = false;
  if (purchases())
    filtraorca(tipo::kCompra);
  else if (vbalcao.checked())
    filtraorca(tipo::kBalcao);
  else if (voservico.checked())
    filtraorca(tipo::kOrdemServico);
  else
    filtraorca(tipo::kPedido);
}

void TFrmpendentes::btnclientesClick() {
  session.state.vtipoorca = std::string(tipo::kCompra);
  sales.vfiltrofatdir = true;
  buscaorca();
}

void TFrmpendentes::btndtfaturaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t codigo = qorcamentoCODIGO();
  if (codigo == 0) {
    dialogs.message(kChooseDocument);
    return;
  }
  std::string typed = toBr(today());
  if (!dialogs.inputQuery("Data para faturamento", "Data", typed)) return;
  const Date date = db::toDate(db::Value{typed});
  const int row = qorcamento.recNo();
  db::execute(session.conexao.IB_TVKTAB, "update orcamento set dtorca=:vvdt where orcamento.codigo=:vcod",
              {{"vvdt", date}, {"vcod", codigo}});
  sales.vfiltroreserva = false;
  filtraorca(session.state.vmodopendente);
  qorcamento.setRecNo(row);
}

void TFrmpendentes::rowColour(const forms::GridRow& row, forms::CellStyle& style) {
  if (row.text("LIBERADO") == liberado::kBloqueado) {
    style.text = forms::clRed;
    return;
  }
  if (!deliveryControl_ || row.text("RCP") != rcp::kReservado) return;
  const db::Value& entrega = row.value("ENTREGA");
  if (!db::isNull(entrega) && db::toDate(entrega) < today()) style.text = forms::clRed;
}

void TFrmpendentes::serviceOrderGrid(bool on) {
  orcpend.setVisible(!on);
  DBGrid3.setVisible(on);
  if (on) {
    DBGrid3.setBounds(2, 8, 656, 267);
    openQuery(orcaos, serviceOrderSearch({}));
  }
  // Deletion and selection would act on the hidden quote list.
  for (forms::Button* b : {&btnreserva, &btnlistorc, &BitBtn8, &btndtfatura, &btnexcluir, &btnseleciona, &cliigual2})
    b->setEnabled(!on);
  // A purchase document's partner is a supplier: there is no client to release.
  btnlibera.setEnabled(!on && !purchases());
}

void TFrmpendentes::voservicoClick() {
  if (voservico.checked()) serviceOrderGrid(true);
}

void TFrmpendentes::vpedidoClick() {
  if (DBGrid3.visible()) serviceOrderGrid(false);
}

}  // namespace lumenar::sales
