// Picking a client: the Enter and double-click routing, escolhecli writing
// the chosen client into the open quote of the sales windows, and the picker
// other windows call through the session.
//
// Block status ('A' active, 'R' restricted, 'N' negative, 'I' inactive): a
// negative or inactive client never goes into a document; a restricted one
// goes in after the restriction's reason is shown.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/clients/client_block.h"
#include "registrations/clients/formcliente.h"
#include "registrations/state.h"

namespace lumenar::registrations {
namespace {

bool on(const std::function<bool()>& visible) { return visible && visible(); }

}  // namespace

void TFormcliente::FormKeyDown(forms::KeyCode& key, forms::ShiftState) {
  if (key != forms::VK_RETURN) return;
  const core::Session::SalesWindows& sales = session.sales;
  forms::Control* focused = activeControl();
  if (focused && focused->kind() == forms::Kind::DBGrid) {
    if (on(sales.vendaVisible) || on(sales.balcaoVisible)) {
      key = 0;
      escolhecli();
      return;
    }
    if (picking_ && focused == &dbcliente) {
      key = 0;
      chooseForPicker();
      return;
    }
  }
  // On "Controle" the focus moves to "Consultar", whose entry runs the search
  // (on the button itself, Enter clicks it).
  if (framecliente.activePageIndex() != kControle || focused == &btnpesquisar) return;
  key = 0;
  btnpesquisar.setFocus();
}

void TFormcliente::dbclienteDblClick() {
  if (on(session.sales.vendaVisible) || on(session.sales.balcaoVisible))
    escolhecli();
  else if (picking_)
    chooseForPicker();
}

bool TFormcliente::refusedBlocked(std::int64_t code) {
  const std::string block =
      db::toText(db::selectValue(dm().IB_TVKTAB, "select bloqueio from clientes where codigo=:vcod", {{"vcod", code}}));
  const char* refusal = blockRefusal(block);
  if (refusal) session.app.dialogs().message(refusal);
  return refusal != nullptr;
}

void TFormcliente::chooseForPicker() {
  const std::int64_t code = listedCode();
  if (code == 0 || (!anyClient_ && refusedBlocked(code))) return;
  chosen_ = code;
  close();
}

void TFormcliente::escolhecli() {
  const std::int64_t code = listedCode();
  if (code == 0) return;
  postClient();
  reloadClient(code);
  db::DataSet& c = client();
  const core::Session::SalesWindows& sales = session.sales;
  if (on(sales.comprasVisible)) {
    chosen_ = code;
    close();
    return;
  }
  const std::string block = c.fieldByName("BLOQUEIO").asString();
  if (const char* refusal = blockRefusal(block)) {
    session.app.dialogs().message(refusal);
    return;
  }
  const bool counter = on(sales.balcaoVisible);
  db::DataSet& quote = dm().orcamento;
  if ((!on(sales.vendaVisible) && !counter) || !quote.active() || quote.isEmpty()) return;
  if (block == "R") session.app.dialogs().message(kClientRestricted + c.fieldByName("OBS2").asString());

  quote.edit();
  if (sales.vclientepontos && sales.vclientepontos() != "n") {
    // The sales window goes on with the quote still in edit.
    quote.fieldByName("PONTOS").setAsInteger(code);
    state.clientWritten = true;
    chosen_ = code;
    close();
    return;
  }
  quote.fieldByName("CODCLI").setAsInteger(code);
  const std::int64_t condition = c.fieldByName("CONDPAGTO").asInt64();
  if (condition > 0) quote.fieldByName("CODPAGTO").setAsInteger(condition);
  const int table = c.fieldByName("TABELA").asInteger();
  if (table > 0 && table != quote.fieldByName("TABELA").asInteger()) {
    if (sales.listatabela) sales.listatabela(table);
    quote.fieldByName("TABELA").setAsInteger(table);
    if (sales.alttabitem) sales.alttabitem();
  }
  const std::int64_t seller = c.fieldByName("VENDEDOR").asInt64();
  const bool clientSellerRules = configSwitch("O027") == "2";
  auto sellerLookup = [&](bool enabled) {
    if (sales.nvendedorEnabled) sales.nvendedorEnabled(enabled);
  };
  if (seller > 0 && clientSellerRules) {
    quote.fieldByName("VENDEDOR").setAsInteger(seller);
    sellerLookup(false);
  } else if (seller != 0) {
    sellerLookup(true);
  } else if (clientSellerRules) {
    if (session.frmfuncoes && session.frmfuncoes->fusuario.active())
      quote.fieldByName("VENDEDOR").setAsInteger(session.frmfuncoes->fusuario["COD"].asInt64());
  } else {
    sellerLookup(true);
  }
  if (quote.fieldByName("BANCO").asInt64() <= 0) quote.fieldByName("BANCO").setAsInteger(1);
  quote.fieldByName("TABELA").setAsInteger(table);
  if (sales.listatabela) sales.listatabela(table);
  quote.post();
  if (counter && sales.nomecli) sales.nomecli(c.fieldByName("NOME").asString());
  state.clientWritten = true;
  chosen_ = code;
  close();
}

std::optional<core::Session::ClientWindow::Picked> TFormcliente::pickClient(
    const core::Session::ClientWindow::Pick& pick) {
  if (pick.code > 0 && dbtipocli.text().empty()) {
    Edit1.setText(std::to_string(pick.code));
    pesqclie();
    Edit1.clear();
  } else if (!pick.name.empty()) {
    editpesquisa.setText(pick.name);
    listaordem.setText("clientes.nome");
    pesqclie();
  }
  picking_ = true;
  anyClient_ = pick.anyClient;
  chosen_ = 0;
  try {
    showModal();
  } catch (...) {
    picking_ = false;
    throw;
  }
  picking_ = false;
  if (chosen_ == 0) return std::nullopt;
  // Read fresh: the list may be older than the client's block status. The
  // purchases take their pick without escolhecli's check, so it is made here.
  db::Query row(dm().IB_TVKTAB, "escolhido");
  row.setSql("select codigo,nome,tipocobra,codant from clientes where codigo=:vcod");
  row.paramByName("vcod").setAsInteger(chosen_);
  row.open();
  if (row.isEmpty() || (!pick.anyClient && refusedBlocked(chosen_))) return std::nullopt;
  return core::Session::ClientWindow::Picked{row["CODIGO"].asInt64(), row["NOME"].asString(),
                                             row["TIPOCOBRA"].asString(), row["CODANT"].asInt64()};
}

}  // namespace lumenar::registrations
