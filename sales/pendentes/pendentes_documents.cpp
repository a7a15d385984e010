// New and opened documents: the defaults of a new header, what opening one
// changes, and which editor receives it.
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/document/quote_document.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/pendentes/hub_texts.h"
#include "sales/pendentes/quote_search.h"
#include "sales/state.h"

namespace lumenar::sales {

namespace {

constexpr std::size_t kObsLength = 200;  // ORCAMENTO.OBS

// The company's code, or its default company when that code is 0.
std::int64_t companyOfDocument(db::Query& empresa) {
  const std::int64_t code = empresa.fieldByName("CODIGO").asInt64();
  return code == 0 ? empresa.fieldByName("EMPRESAPADRAO").asInt64() : code;
}

}  // namespace

// The order of the tests decides: purchases win whatever radio is checked, then service order,
// then counter sale. vpedido is not tested, so a form with it or no radio checked gets Venda.
TFrmpendentes::Editor TFrmpendentes::editor() const {
  if (purchases()) return Editor::Compras;
  if (voservico.checked()) return Editor::Os;
  if (vbalcao.checked()) return Editor::Balcao;
  return Editor::Venda;
}

// Tells the user through notYet() when the launcher is empty. showEditor calls the launchers
// without testing them, so this has to come first, and before a document is created or loaded for
// an editor that could not open.
bool TFrmpendentes::editorInstalled(Editor e) {
  const core::Session::DocumentEditors& editors = session.editors;
  const bool installed = e == Editor::Venda    ? editors.venda != nullptr
                         : e == Editor::Balcao ? editors.balcao != nullptr
                         : e == Editor::Os     ? editors.os != nullptr
                                               : editors.compras != nullptr;
  if (!installed) notYet();
  return installed;
}

// newDocument reaches only the Venda and Compras launchers. The other two learn whether the
// document is new from the state of the datasets and from sales.vnovoorcamento, if they need it.
void TFrmpendentes::showEditor(Editor e, bool newDocument) {
  core::Session::DocumentEditors& editors = session.editors;
  switch (e) {
    case Editor::Venda:
      editors.venda(newDocument);
      break;
    case Editor::Balcao:
      editors.balcao();
      break;
    case Editor::Compras:
      editors.compras(newDocument);
      break;
    case Editor::Os: {
      // The service order editor is given the two names of the current orcaos row; with that list
      // closed or empty it gets two empty strings.
      const bool row = orcaos.active() && !orcaos.isEmpty();
      editors.os(row ? orcaos.fieldByName("NOME").asString() : std::string(),
                 row ? orcaos.fieldByName("NOME1").asString() : std::string());
      break;
    }
  }
  // What the editor changed (totals, client, condition) shows in the list
  // at once, on the same row.
  if (e != Editor::Os && qorcamento.active()) qorcamento.refresh();
}

// In sales the checked radio sets vorigempendente, which newDocument writes as TIPO; with no radio
// checked the former value stays. The "C" of purchases is never overwritten here.
void TFrmpendentes::npedvda() {
  core::CoreState& state = session.state;
  if (state.vorigempendente != "C") {
    if (vpedido.checked())
      state.vorigempendente = std::string(tipo::kPedido);
    else if (vbalcao.checked())
      state.vorigempendente = std::string(tipo::kBalcao);
    else if (voservico.checked())
      state.vorigempendente = std::string(tipo::kOrdemServico);
  }
  // The sales window works on the shared conexao.orcamento, the same dataset newDocument inserts
  // into, so nothing is created while that window shows a document.
  if (salesWindowHoldsDocument()) return;
  const Editor e = editor();
  if (e == Editor::Balcao)
    if (forms::Form* balcao = session.app.findForm("TFormbalcao"); balcao && balcao->visible()) {
      session.app.activateForm(*balcao);  // one counter sale at a time
      return;
    }
  // Checked before anything is created: newDocument posts its row, so an editor found absent later
  // would leave an empty document behind.
  if (!editorInstalled(e)) return;
  if (e == Editor::Os) {
    newServiceOrder();
  } else {
    newDocument();
    showList(singleDocument(session.conexao.orcamento.fieldByName("CODIGO").asInt64(), ownSeller()));
  }
  // A service order arrives here still unposted in assistenciatec, while the other kinds are
  // already posted and listed.
  showEditor(e, true);
}

// editor() tests voservico before vbalcao, so the service radio is cleared here as well. The
// document is created and listed, but no editor is opened.
void TFrmpendentes::newCounterDocument() {
  voservico.setChecked(false);
  vbalcao.setChecked(true);
  if (session.state.vorigempendente != "C") session.state.vorigempendente = std::string(tipo::kBalcao);
  newDocument();
  showList(singleDocument(session.conexao.orcamento.fieldByName("CODIGO").asInt64(), ownSeller()));
}

// Leaves assistenciatec in insert state with only CADASTRO filled, unlike newDocument, which
// posts. The editor shown next works on this pending row.
void TFrmpendentes::newServiceOrder() {
  db::DataSet& os = session.conexao.assistenciatec;
  os.open();
  os.insert();
  os.fieldByName("CADASTRO").setAsDate(today());
}

// Each step feeds the next: the company gives the default client, the client gives the seller and
// the price table, and the header is filled from all of them and posted. On return
// conexao.orcamento stands on the new row, where the callers read CODIGO.
void TFrmpendentes::newDocument() {
  core::Tconexao& dm = session.conexao;
  core::CoreState& state = session.state;
  sales.vnovoorcamento = "s";
  // The company's defaults as they stand now, also when changed at another terminal.
  dm.empresa.close();
  dm.empresa.open();
  // vregempresa is a row number, not a company code, and reopening the table loses the position,
  // so it is set again before any field is read.
  dm.empresa.setRecNo(state.vregempresa);
  // Despite its name, CONCLUIDO supplies the code of the default client: it selects the clientes
  // row and goes into CODCLI.
  const std::int64_t cliente = dm.empresa.fieldByName("CONCLUIDO").asInt64();
  dm.vdacliente.close();
  dm.vdacliente.setSql("select * from clientes where codigo=:vcod");
  dm.vdacliente.paramByName("vcod").setAsInteger(cliente);
  dm.vdacliente.open();

  // The seller: by CONFIGURA.O027, "2" the new document's client's own seller
  // (when it has one), "3" none (the sales window asks for it), else the user.
  const std::string rule = systemSwitch("O027");
  const std::int64_t clientSeller = dm.vdacliente.isEmpty() ? 0 : dm.vdacliente.fieldByName("VENDEDOR").asInt64();
  // With O027 "2" and a client whose seller is 7 the document gets 7; if that client has seller 0
  // or does not exist, it gets the user's code. With "3" it gets 0, and with any other value the
  // user's code.
  const std::int64_t vendedor = rule == "2" && clientSeller > 0 ? clientSeller : rule == "3" ? 0 : userCode();
  const std::int64_t tabela = dm.vdacliente.isEmpty() ? 0 : dm.vdacliente.fieldByName("TABELA").asInt64();

  db::DataSet& doc = dm.orcamento;
  doc.open();
  doc.insert();  // draws the number from GEN_ORCAMENTO_ID at once
  // A failure while filling or posting cancels the insert, so the shared dataset is not left on a
  // half-filled row, and the exception goes on, so the callers neither list the document nor open
  // an editor. The number already drawn is not given back, as generators stand outside
  // transactions, which leaves a gap in the numbering.
  try {
    const Date hoje = today();
    doc.fieldByName("EMPRESA").setAsInteger(companyOfDocument(dm.empresa));
    doc.fieldByName("TIPO").setAsString(state.vorigempendente);
    doc.fieldByName("DTORCA").setAsDate(hoje);
    doc.fieldByName("SITUACAO").setAsString("P");
    doc.fieldByName("TIPOPR").setAsString("P");
    doc.fieldByName("VENDEDOR").setAsInteger(vendedor);
    doc.fieldByName("CODCLI").setAsInteger(cliente);
    for (const char* f : {"ENTRADA", "EMISSAO", "ENTREGA", "VC01"}) doc.fieldByName(f).setAsDate(hoje);
    // INICIADO of the company supplies the payment condition, whatever its name suggests.
    doc.fieldByName("CODPAGTO").setAsInteger(dm.empresa.fieldByName("INICIADO").asInt64());
    for (const char* f : {"VC02", "VC03", "VC04", "VC05"}) doc.fieldByName(f).clear();
    // Purchases are always reserved and take neither the company's fixed text nor the O019 switch,
    // which decides VO and RCP for sales only.
    if (purchases()) {
      doc.fieldByName("VO").setAsString(vo::kCompra);
      doc.fieldByName("RCP").setAsString(rcp::kReservado);
    } else {
      doc.fieldByName("OBS").setAsString(utf8Substr(dm.empresa.fieldByName("OBSFIXA2").asString(), 0, kObsLength));
      const bool reservedQuote = systemSwitch("O019") == "S";
      doc.fieldByName("VO").setAsString(reservedQuote ? vo::kOrcamento : vo::kVenda);
      doc.fieldByName("RCP").setAsString(reservedQuote ? rcp::kReservado : rcp::kProposta);
    }
    // A client with table 0, or no client row at all, falls back to price table 1.
    doc.fieldByName("TABELA").setAsInteger(tabela > 0 ? tabela : 1);
    doc.post();
  } catch (...) {
    doc.cancel();
    throw;
  }
}

// Finds the list that holds the selection and checks that it has a usable row before abrevda loads
// it. In purchases that is qorcamento even if the service order mode is on.
void TFrmpendentes::editavda() {
  sales.vnovoorcamento = "n";
  if (salesWindowHoldsDocument()) return;
  db::Query& list = serviceOrderMode() && !purchases() ? orcaos : qorcamento;
  if (!list.active() || list.isEmpty() || list.fieldByName("CODIGO").asInt64() == 0) {
    session.app.dialogs().message(kChooseDocument);
    return;
  }
  // showEditor refreshes the list after the editor call, so the row number is kept here and set
  // again afterwards.
  const int row = list.recNo();
  abrevda("S");
  list.setRecNo(row);
}

// Loads the selected document into its shared dataset and leaves it in edit state; none of the
// changes made here is posted by this method. The editor opens when show is "S"; any other value
// only loads, except in purchases, which always open theirs.
void TFrmpendentes::abrevda(std::string_view show) {
  const Editor e = editor();
  const bool shows = e == Editor::Compras || show == "S";
  // Tested before the datasets are closed, so with no editor to show, the document loaded earlier
  // stays as it was.
  if (shows && !editorInstalled(e)) return;
  core::Tconexao& dm = session.conexao;

  if (e == Editor::Os) {
    db::DataSet& os = dm.assistenciatec;
    os.close();
    os.setSql("Select * from assistencia where codigo=:vcod");
    os.paramByName("vcod").setValue(orcaos.fieldByName("CODIGO").value());
    os.open();
    if (os.isEmpty()) {
      session.app.dialogs().message(kChooseDocument);
      return;
    }
    os.edit();
  } else {
    db::DataSet& doc = dm.orcamento;
    doc.close();
    doc.setSql("select * from orcamento where codigo=:vcod");
    doc.paramByName("vcod").setAsInteger(qorcamentoCODIGO());
    doc.open();
    // Deleted by another terminal since the list was read.
    if (doc.isEmpty()) {
      session.app.dialogs().message(kChooseDocument);
      return;
    }
    dm.empresa.open();
    dm.empresa.setRecNo(session.state.vregempresa);
    doc.edit();
    // The next totals pass works the net value out afresh instead of taking
    // the stored one for typed; the stored total, which every pass replaces,
    // stays shown and stored until then.
    doc.fieldByName("TOTALLIQ").setAsInteger(0);
    // Opening a document moves its ENTRADA to today, whatever date it held.
    doc.fieldByName("ENTRADA").setAsDate(today());
    if (doc.fieldByName("EMPRESA").asInt64() == 0)
      doc.fieldByName("EMPRESA").setAsInteger(dm.empresa.fieldByName("EMPRESAPADRAO").asInt64());
  }
  if (shows) showEditor(e, false);
}

void TFrmpendentes::BitBtn3Click() {
  if (pgorcamentos.activePage() == &tsgeral) {
    geralInclui();
    return;
  }
  // Kept in the shared sales state rather than in a local variable, so other code can read or
  // change it while npedvda runs.
  sales.vregorcamento = qorcamento.recNo();
  npedvda();
  qorcamento.setRecNo(sales.vregorcamento);
}

void TFrmpendentes::BitBtn4Click() { editavda(); }

}  // namespace lumenar::sales
