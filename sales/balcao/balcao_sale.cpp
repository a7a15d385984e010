// A counter sale's life: the preparation when the window shows or a sale
// opens, the next sale (F2), cancel (Shift+F7) and leaving (F9).
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/balcao/formbalcao.h"
#include "sales/document/quote_document.h"
#include "sales/flags/flags.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "sales/venda/item_order.h"

namespace lumenar::sales {
namespace {

constexpr const char* kClientRow = "select * from clientes where codigo=:vcod";

}  // namespace

db::DataSet& TFormbalcao::header() { return session.conexao.orcamento; }

std::int64_t TFormbalcao::headerCode() {
  db::DataSet& h = header();
  return h.active() && !h.isEmpty() ? h.fieldByName("CODIGO").asInt64() : 0;
}

void TFormbalcao::editHeader() {
  db::DataSet& h = header();
  if (h.state() != db::DataSetState::Edit && h.state() != db::DataSetState::Insert) h.edit();
}

bool TFormbalcao::saleOpen() const { return norca.visible(); }

bool TFormbalcao::needSale() {
  if (saleOpen() && headerCode() != 0) return true;
  session.app.dialogs().message("Inicialize uma venda");
  return false;
}

void TFormbalcao::FormShow() {
  prepared_ = false;
  sales.balcao.showing = true;
  sales.balcao.operacao = 0;
  sales.balcao.tipoimp = cbtipoimp.itemIndex();
}

void TFormbalcao::FormHide() { sales.balcao.showing = false; }

// Once per showing: the windows this one opens closing over it must not
// undo the sale's operation or boxes.
void TFormbalcao::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  prepareWindow();
  prepareSale();
}

// What a sale does not change (the price tables the user may use, the
// conditions, sellers and companies the lists offer, the logo) is read once
// per showing, not again for each sale.
void TFormbalcao::prepareWindow() {
  core::Tconexao& dm = session.conexao;
  venda.addtab();
  listatabela.items().assign(venda.listatabela.items().lines());

  // Centred on the menu, at the top: its frame, title bar included, is kept
  // on the screen by the renderer.
  const forms::Form* menu = session.app.findForm("Tmenu1");
  setBounds(menu ? menu->left() + menu->width() / 2 - 800 / 2 : 0, 0, 800, 565);

  venda.achacta.close();
  venda.achacta.open();
  for (db::DataSet* d : {&dm.produtos, &dm.itensorcamento, &dm.itenspedido, &dm.orcamento}) d->open();
  dm.contarec.close();
  dm.contarec.setSql("select * from contarec where contarec.codigo=1");
  dm.contarec.open();
  dm.caixa.open();
  for (db::Query* q : {&venda.qvendedor, &venda.nempresa}) {
    q->close();
    q->open();
  }

  Image1.clear();
  try {
    if (!session.state.vlogo.empty()) Image1.loadFromFile(mapPath(session.state.vlogo).string());
  } catch (const std::exception&) {
    Image1.clear();  // a missing logo leaves the corner empty
  }
  dm.Condpagto.open();
}

// Each sale opened: the sales window takes the document, and the boxes show
// its operation, table and client.
void TFormbalcao::prepareSale() {
  core::Tconexao& dm = session.conexao;
  venda.FormShow();  // the sales window takes the document as at a showing of its own
  session.state.vorigempendente = std::string(tipo::kBalcao);
  venda.vdtavda.setDate(today());
  for (db::DataSet* d : {&dm.itensorcamento, &dm.orcamento}) d->open();
  venda.openItems(kNewestFirst);
  if (headerCode() != 0) {
    editHeader();
    header().fieldByName("VO").setAsString(systemSwitch(session, "O019") == "S" ? vo::kOrcamento : vo::kVenda);
    const std::string table = header().fieldByName("TABELA").asString();
    listatabela.setText(table);
    venda.listatabela.setText(table);
    // The header's own client, whatever the client query stood on (a new
    // sale's hub has just read it: not read again).
    const std::int64_t client = header().fieldByName("CODCLI").asInt64();
    db::Query& row = dm.vdacliente;
    const bool standsOnIt = row.active() && row.sql().text() == kClientRow && !row.isEmpty() &&
                            row.fieldByName("CODIGO").asInt64() == client;
    if (!standsOnIt) {
      row.close();
      row.setSql(kClientRow);
      row.paramByName("vcod").setAsInteger(client);
      row.open();
    }
    nomecli.setText(row.isEmpty() ? std::string() : row.fieldByName("NOME").asString());
    reopenStotal();
    // A document opened from the hub comes with its net value cleared; the
    // counter holds it as always, the sale's total with its discount, so the
    // box and the change stand on it.
    header().fieldByName("TOTALLIQ").setAsDecimal(netOf(saleTotal()));
  } else {
    nomecli.clear();
  }
  sales.balcao.nomecli = nomecli.text();
  sales.balcao.operacao = tpoper.itemIndex();
  sales.vmultqtde = Decimal();
  codbar.clear();
  hideCorrection();
  codbar.setFocus();
}

void TFormbalcao::btnovoClick() {
  if (!session.pendentes.newCounterDocument) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::Tconexao& dm = session.conexao;
  // What the previous sale left typed is kept before the next one starts.
  if (headerCode() != 0) {
    db::DataSet& h = header();
    if (h.state() == db::DataSetState::Edit || h.state() == db::DataSetState::Insert) h.post();
  }
  dm.orcamento.open();
  session.pendentes.newCounterDocument();
  ownDocument_ = headerCode();
  norca.setVisible(ownDocument_ != 0);
  Edit2.clear();
  Edit6.clear();
  prepareSale();
}

void TFormbalcao::btcancelaClick() {
  const std::int64_t codigo = headerCode();
  if (!saleOpen() || codigo == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Deseja realmente cancelar esta venda ?")) return;
  hideCorrection();
  db::DataSet& h = header();
  if (h.state() == db::DataSetState::Edit || h.state() == db::DataSetState::Insert) h.cancel();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (codigo == ownDocument_) {
    db::execute(tr, "delete from itensorca where itensorca.orcamento=:vorca", {{"vorca", codigo}});
    db::execute(tr, "delete from orcamento where orcamento.codigo=:vorca", {{"vorca", codigo}});
    tr.commitRetaining();
  } else if (!session.pendentes.cancelDocument) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  } else if (!session.pendentes.cancelDocument(codigo)) {
    editHeader();
    return;
  }
  h.close();
  ownDocument_ = 0;
  venda.openItems(kNewestFirst);
  endSale();
  codbar.setFocus();
}

// No sale stands open any more: the boxes of the last one are cleared.
void TFormbalcao::endSale() {
  Edit2.clear();
  Edit6.clear();
  stotal.close();
  norca.setVisible(false);
}

void TFormbalcao::F9Execute() {
  norca.setVisible(false);
  close();
}

// Whatever way the window closes, what was typed is stored and committed.
void TFormbalcao::FormClose(forms::CloseAction&) {
  db::DataSet& h = header();
  try {
    if (h.active() && (h.state() == db::DataSetState::Edit || h.state() == db::DataSetState::Insert)) h.post();
  } catch (const std::exception& e) {
    h.cancel();
    session.app.dialogs().showException(e);
  }
  dropOwnEmptyDocument();
  session.conexao.IB_TVKTAB.commitRetaining();
  hideCorrection();
  norca.setVisible(false);
}

// The finish always opens the next sale: leaving before a line was scanned
// must not leave that empty document waiting in the pending-quotes hub. Only
// a document this window created goes; one the hub handed over stays.
void TFormbalcao::dropOwnEmptyDocument() {
  const std::int64_t codigo = headerCode();
  if (ownDocument_ == 0 || codigo != ownDocument_) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (db::toInt64(db::selectValue(tr, "select count(*) from itensorca where orcamento=:vorca", {{"vorca", codigo}})) >
      0)
    return;
  header().close();
  db::execute(tr, "delete from orcamento where orcamento.codigo=:vorca", {{"vorca", codigo}});
  ownDocument_ = 0;
}

void TFormbalcao::FormKeyDown(forms::KeyCode& key, forms::ShiftState shift) {
  // Esc leaves the correction panel without correcting; with the panel
  // hidden it closes the window.
  if (key == forms::VK_ESCAPE && shift == forms::kNoShift && tcoritem.visible()) {
    key = 0;
    hideCorrection();
    codbar.setFocus();
    return;
  }
  if (key != forms::VK_RETURN || shift != forms::kNoShift) return;
  forms::Control* at = activeControl();
  if (at == &btok || at == &BitBtn10) return;  // Enter on the button clicks it
  key = 0;
  // In the correction panel Enter walks quantity, price, kind and "SF3-Ok",
  // whose focus applies the correction; anywhere else it runs code entry.
  if (!tcoritem.visible())
    btok.setFocus();
  else if (at == &edqtdepdv)
    edvalorpdv.setFocus();
  else if (at == &edvalorpdv)
    Tpvda.setFocus();
  else if (at == &Tpvda)
    BitBtn10.setFocus();
  else
    btok.setFocus();
}

}  // namespace lumenar::sales
