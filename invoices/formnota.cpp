// The invoice register's life and actions: creation and its hooks, the
// activation once per showing, the search, the page changes, cancel, delete,
// the repairs, the listings and the two accounting files.
#include "invoices/formnota.h"

#include <algorithm>

#include "core/billed_quantity.h"
#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/desk_prints.h"
#include "core/funcoes/funcoes.h"
#include "core/invoice_link.h"
#include "core/invoice_recipient.h"
#include "core/login/login_text.h"
#include "core/state.h"
#include "core/window_place.h"
#include "finance/titles/fiscal_numbers.h"
#include "invoices/accounting_file.h"
#include "invoices/doc_search.h"
#include "invoices/invoice_file.h"
#include "invoices/register_actions.h"
#include "platform/base/datetime.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {
namespace formnota_parts {

constexpr const char* kNoRight = "Opção não permitida";
constexpr const char* kGone = "A nota não existe mais: outro terminal a excluiu.";

// One row per line of the valid invoices, its value the one the invoice
// billed (TOTAL2: the desk may bill part of the order's line); a return to a
// supplier lists without the client of its code.
const std::string& somaStSql() {
  // Built once, at the first call. The plain join on ITENSPEDIDO drops an invoice with no linked
  // line and repeats one with several, so readers of this list must expect the same CODIGO more
  // than once. The explicit null test keeps invoices whose CANCELADA was never filled, since in
  // SQL a comparison with null is not true.
  static const std::string sql =
      "select notas.*,itenspedido.total2 vltrib,clientes.*,vendedor.nome nvende,empresa.nome nempre,condpagto.*,"
      "transportadora.nome ntransp,transportadora.*,itenspedido.tributo trib from notas "
      "join itenspedido on " + core::linkedToInvoice("itenspedido", "notas") + " " + core::clientJoin("notas") +
      " left join vendedor on vendedor.cod=notas.vendedor "
      "left join empresa on empresa.codigo=notas.empresa left join condpagto on condpagto.codigo=notas.nfop "
      "left join transportadora on transportadora.codigo=notas.transporte "
      "where (notas.cancelada is null or (notas.cancelada<>'S' and notas.cancelada<>'X')) "
      "and notas.emissao>=:vdtini and notas.emissao<=:vdtfim and notas.empresa=:vemp "
      "order by notas.nota,itenspedido.tributo";
  return sql;
}

std::string numberText(std::int64_t n) { return std::to_string(n); }

// The environment of the NOTAS row current on the data set (its TPAMB).
std::string rowEnvironment(db::Query& notas) {
  // Only the exact homologation value is passed through; an empty or unexpected TPAMB counts as
  // production, so callers get one of two values.
  const std::string t = notas.fieldByName("TPAMB").asString();
  return t == core::kHomologation ? t : std::string(core::kProduction);
}

}  // namespace formnota_parts
using namespace formnota_parts;

// All the data sets share the session's transaction IB_TVKTAB, so a commitRetaining on it covers
// what each of them has posted. The constructor only assigns SQL: FormActivate opens the lookups,
// and the page and button handlers open the rest once their parameters are set.
TFormnota::TFormnota(core::Session& s)
    : Form(s.app, kFormName),
      session(s),
      qnotas(s.conexao.IB_TVKTAB, "qnotas"),
      nota(s.conexao.IB_TVKTAB, "nota", "NOTAS", "CODIGO", "GEN_NOTA_ID"),
      qitens(s.conexao.IB_TVKTAB, "qitens"),
      qsomaitens(s.conexao.IB_TVKTAB, "qsomaitens"),
      itemdet(s.conexao.IB_TVKTAB, "itemdet", "ITENSPEDIDO", "CODIGO", "GEN_ITENSPEDIDO_ID"),
      proddet(s.conexao.IB_TVKTAB, "proddet", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID"),
      nfproblema(s.conexao.IB_TVKTAB, "nfproblema", "NOTAS", "CODIGO", "GEN_NOTA_ID"),
      empresa(s.conexao.IB_TVKTAB, "empresa"),
      qvende(s.conexao.IB_TVKTAB, "qvende"),
      pagto(s.conexao.IB_TVKTAB, "pagto"),
      natureza(s.conexao.IB_TVKTAB, "natureza"),
      transportadora(s.conexao.IB_TVKTAB, "transportadora"),
      csosn(s.conexao.IB_TVKTAB, "csosn") {
  nota.setSql("select * from notas where codigo=:vcod");
  // An issued NF-e's number, company, key and protocol are the state's.
  finance::guardInvoiceNumbers(nota);
  // Plain joins: an item whose product lacks a brand or group still lists,
  // with the quantity it bills.
  qitens.setSql("select itenspedido.*," + core::billedQuantityColumn("itenspedido") +
                ",produtos.nome nprod,produtos.codfabrica from itenspedido left join produtos on "
                "produtos.codigo=itenspedido.produto where " + core::linkedTo("itenspedido") +
                " order by produtos.nome,itenspedido.codigo");
  // The total of the lines as the invoice billed them, as the grid shows them.
  qsomaitens.setSql(
      "select sum(itenspedido.total2) vltot from itenspedido where " + core::linkedTo("itenspedido"));
  // "Qtde" edits the stored copy, which the detail fills first where the
  // line has none; a base by quantity shows what the line bills.
  itemdet.setSql("select itenspedido.*," + core::billedQuantityColumn("itenspedido") +
                 ",produtos.nome nprod from itenspedido left join produtos on "
                 "produtos.codigo=itenspedido.produto where itenspedido.codigo=:vcod");
  proddet.setSql("select codigo,classificacaofiscal,codbarra1,codipi,ipireal from produtos where codigo=:vcod");
  // Its parameter vnota is set in BitBtn15Click, when a search by number finds nothing in the
  // list.
  nfproblema.setSql(kFiscalRecordSql);
  finance::guardInvoiceNumbers(nfproblema);
  // A row typed on the fiscal-record grid is its own short unit.
  nfproblema.afterPost = [this](db::DataSet&) { session.conexao.IB_TVKTAB.commitRetaining(); };
  empresa.setSql("select codigo,nome from empresa order by empresa.nome");
  qvende.setSql("select cod,nome from vendedor order by vendedor.nome");
  pagto.setSql("select codigo,nome,natureza from condpagto order by nome");
  natureza.setSql("select codigo,nome,natureza from condpagto order by natureza");
  transportadora.setSql("select codigo,nome,frota from transportadora order by nome");
  // An item keeps its CSOSN as the code alone, the first three characters of
  // a "Cso" row's name.
  csosn.setSql(
      "select cast(substring(nome from 1 for 3) as varchar(3)) codigo,nome from cancelamotivo where tipo='Cso' "
      "order by nome");
  design();
  connectHandlers();
  session.menuWindows.arqnotas = [this] { showModal(); };
}

// The menu's entry holds a closure over this window; clearing it keeps the menu from calling a
// destroyed object.
TFormnota::~TFormnota() { session.menuWindows.arqnotas = nullptr; }

void TFormnota::connectHandlers() {
  // Activation also comes when the user returns from another window, so only a new showing clears
  // the flag that FormActivate tests.
  OnShow = [this] { activated_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction&) { application().guarded([this] { FormClose(); }); };
  framenota.OnChange = [this] { application().guarded([this] { framenotaChange(); }); };
  // Turns a member function into a click handler that runs under application().guarded, so that
  // the buttons below differ only in the method they name.
  const auto guarded = [this](void (TFormnota::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  BitBtn15.OnClick = guarded(&TFormnota::BitBtn15Click);
  BitBtn1.OnClick = guarded(&TFormnota::BitBtn1Click);
  BitBtn2.OnClick = guarded(&TFormnota::BitBtn2Click);
  // BitBtn13 and BitBtn2 share one handler, as do BitBtn14 and BitBtn10: the invoice acted on
  // comes from actedInvoice, not from the button pressed.
  BitBtn13.OnClick = guarded(&TFormnota::BitBtn2Click);
  BitBtn10.OnClick = guarded(&TFormnota::BitBtn10Click);
  BitBtn14.OnClick = guarded(&TFormnota::BitBtn10Click);
  BitBtn3.OnClick = guarded(&TFormnota::BitBtn3Click);
  BitBtn9.OnClick = guarded(&TFormnota::BitBtn9Click);
  BitBtn6.OnClick = guarded(&TFormnota::BitBtn6Click);
  BitBtn8.OnClick = guarded(&TFormnota::BitBtn8Click);
  BitBtn7.OnClick = guarded(&TFormnota::BitBtn7Click);
  BitBtn11.OnClick = guarded(&TFormnota::BitBtn11Click);
  BitBtn16.OnClick = guarded(&TFormnota::BitBtn16Click);
  BitBtn17.OnClick = guarded(&TFormnota::BitBtn17Click);
  // The two choices are stored together, so picking a seller also writes the current nature again.
  // An empty lookup is stored as 0, the same value filter() gives the search for "no choice".
  const auto filtersPicked = [this] {
    application().guarded([this] {
      const auto code = [](const db::Value& v) { return db::isNull(v) ? std::int64_t{0} : db::toInt64(v); };
      saveFilters(code(cbvendedor.keyValue()), code(cbnatureza.keyValue()));
    });
  };
  cbvendedor.OnClick = filtersPicked;
  cbnatureza.OnClick = filtersPicked;
  cbempresa.OnClick = guarded(&TFormnota::saveCompany);
  if (dbtransporte) dbtransporte->OnClick = guarded(&TFormnota::showFleet);
  Btnnumero.OnClick = guarded(&TFormnota::BtnnumeroClick);
  gridItens.OnDblClick = guarded(&TFormnota::gridItensDblClick);
  BitBtn12.OnClick = [this] { close(); };
}

forms::Dialogs& TFormnota::dialogs() { return session.app.dialogs(); }

// Refuses when the functions window does not exist or the flag is anything but "S", and shows the
// message itself. Callers just return on false; a silent test needs headerRight.
bool TFormnota::allowed(std::string_view flag) {
  if (session.frmfuncoes && session.frmfuncoes->UserFlag(flag) == "S") return true;
  dialogs().message(kNoRight);
  return false;
}

// The O087 test without the message, because applyEditRights asks it at every page change.
bool TFormnota::headerRight() { return session.frmfuncoes && session.frmfuncoes->UserFlag("O087") == "S"; }

// Applied at the first activation of a showing and at every page change, which also closes again
// the header group that BitBtn9Click opens for a new invoice.
void TFormnota::applyEditRights() {
  const bool o087 = headerRight();
  gpcabecalho.setEnabled(o087);
  gpdetalhe.setEnabled(o087);
  gridRegistro.setCellEditing(o087);
}

namespace formnota_parts {

bool editing(const db::Query& q) {
  return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

}  // namespace formnota_parts

// Fills QTDE2 from QTDE only where the line has no billed quantity yet, so opening the detail
// repeatedly does not overwrite a quantity already stored. It commits at once, as a unit of its
// own, before the user starts editing.
void TFormnota::storeBilledQuantity(std::int64_t line) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Savepoint unit(tr);
  db::execute(tr, "update itenspedido set qtde2=qtde where codigo=:c and " + core::billedQuantityMissing("itenspedido"),
              {{"c", line}});
  tr.commitRetaining();
  unit.endedByCommit();
}

// Points each base box at the column that fits the item's tax code. A PISCOD starting with "03"
// makes dbpisb show the billed quantity, read-only; with "01" it shows PISB and can be typed in.
// It reads itemdet's current row, so it must run after that query is opened; with no row the boxes
// fall back to the ordinary columns.
void TFormnota::showContributionBases() {
  const struct {
    forms::DBEdit* box;
    const char *code, *base;
  } bases[] = {{dbpisb, "PISCOD", "PISB"}, {dbcofinsb, "COFINSCOD", "COFINSB"}};
  for (const auto& b : bases) {
    const bool byQuantity =
        itemdet.active() && !itemdet.isEmpty() && itemdet.fieldByName(b.code).asString().substr(0, 2) == "03";
    // The billed quantity is a column added by itemdet's select rather than one to be typed here,
    // hence the read-only switch along with the change of field.
    b.box->setDataField(byQuantity ? core::kBilledQuantity : b.base);
    b.box->setReadOnly(byQuantity);
  }
}

// Posts the item and its product in the same unit. True means nothing is left to save, including
// when nothing was being edited; false comes after the message, and the detail page then checks
// the edit state before loading another line.
bool TFormnota::saveItemDetail() {
  if (!editing(itemdet) && !editing(proddet)) return true;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // runCommittedUnit hands back the failure as text, empty on success. The other actions of this
  // window use it the same way.
  const std::string failed = db::runCommittedUnit(tr, [&] {
    if (editing(itemdet)) itemdet.post();
    if (editing(proddet)) proddet.post();
  });
  if (failed.empty()) return true;
  dialogs().message(failed);
  return false;
}

// The guarded call gives no result, so success is read from the state: a row that posted has left
// editing. Callers stop on false, so an action does not run on a stored row that differs from what
// is typed on the grid.
bool TFormnota::postFiscalRecord() {
  if (!editing(nfproblema)) return true;
  application().guarded([this] { nfproblema.post(); });
  return !editing(nfproblema);
}

// Stored under the authenticated user, with 0 standing for no choice. FormActivate calls it with
// two zeros, so each showing starts with the stored filters cleared along with the boxes.
void TFormnota::saveFilters(std::int64_t seller, std::int64_t nature) {
  const std::int64_t user = session.state.authenticatedUserCode;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::string failed = db::runCommittedUnit(tr, [&] { saveRegisterFilters(tr, user, seller, nature); });
  if (!failed.empty()) dialogs().message(failed);
}

// With no company chosen it leaves the stored one as it is.
void TFormnota::saveCompany() {
  const std::optional<std::int64_t> company = chosenCompany();
  if (!company) return;
  const std::int64_t user = session.state.authenticatedUserCode;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::string failed = db::runCommittedUnit(tr, [&] { saveRegisterCompany(tr, user, *company); });
  if (!failed.empty()) dialogs().message(failed);
}

// The text starts empty, so a header without a carrier, or with one missing from the lookup,
// clears the fleet of the invoice shown before.
void TFormnota::showFleet() {
  std::string fleet;
  if (nota.active() && !nota.isEmpty() && !nota.fieldByName("TRANSPORTE").isNull() &&
      transportadora.locate("CODIGO", nota.fieldByName("TRANSPORTE").value()))
    fleet = transportadora.fieldByName("FROTA").asString();
  if (edfrota) edfrota->setText(fleet);
}

bool TFormnota::listHasRow() { return qnotas.active() && !qnotas.isEmpty() && qnotas.recNo() > 0; }

// Runs the same SQL and parameters again and goes back by row number, not by key. If row 8 of 8
// was removed, min(8, 7) lands on the new last row; a recNo of 0 leaves the cursor where open put
// it. Code that needs the same invoice afterwards must keep its CODIGO from before the call.
void TFormnota::reopenList(int recNo) {
  if (!qnotas.active()) return;
  qnotas.close();
  qnotas.open();
  if (recNo > 0 && !qnotas.isEmpty()) qnotas.setRecNo(std::min(recNo, qnotas.recordCount()));
}

std::optional<std::int64_t> TFormnota::chosenCompany() const {
  const db::Value& v = cbempresa.keyValue();
  if (db::isNull(v)) return std::nullopt;
  return db::toInt64(v);
}

// Runs once per showing: coming back from a window the register opened
// keeps the user's list, page and filters.
void TFormnota::FormActivate() {
  if (activated_) return;
  // Set before the work below, so that an activation arriving while it runs returns at once.
  activated_ = true;
  for (db::Query* q : {&qvende, &pagto, &natureza, &empresa, &transportadora, &csosn}) q->reopen();
  // actedInvoice prefers this record to the list, so one left open from an earlier showing would
  // be the target of cancel and delete.
  nfproblema.close();
  cbvendedor.setKeyValue(db::Value{});
  cbnatureza.setKeyValue(db::Value{});
  saveFilters(0, 0);
  const bool keyEditable = session.frmfuncoes && session.frmfuncoes->UserFlag("O036") == "S";
  if (dbchave) dbchave->setReadOnly(!keyEditable);
  applyEditRights();
  // 17 to the right of the menu's button panel (besideMenuLeft gives 18).
  setBounds(core::besideMenuLeft(*this) - 1, 190, 828, 456);
  framenota.setActivePageIndex(kNotas);
  // A company already chosen survives between showings. Otherwise the login company is taken if
  // the lookup has it, else the first one by name.
  if (db::isNull(cbempresa.keyValue())) {
    const std::int64_t login = session.state.loginCompanyCode;
    if (login > 0 && empresa.locate("CODIGO", db::Value{login}))
      cbempresa.setKeyValue(login);
    else if (!empresa.isEmpty())
      cbempresa.setKeyValue(empresa.fieldByName("CODIGO").value());
  }
  const Date day = today();
  dtini.setDate(day);
  dtfim.setDate(day);
}

// A header still being edited is thrown away, since only BitBtn16Click saves it; item detail and
// fiscal record are posted, as on a page change. A failed post does not hold the window open.
void TFormnota::FormClose() {
  if (nota.state() == db::DataSetState::Edit || nota.state() == db::DataSetState::Insert) nota.cancel();
  saveItemDetail();
  postFiscalRecord();
  session.conexao.IB_TVKTAB.commitRetaining();
}

// Collects the search boxes without checking them; buildRegisterSearch reports bad input. For
// status and kind, any index other than 0 and 1 takes the last choice, so a combo with nothing
// selected means Validas and Geral.
RegisterFilter TFormnota::filter() const {
  RegisterFilter f;
  f.number = ednota.text();
  f.name = ednome.text();
  f.company = chosenCompany();
  f.from = dtini.date();
  f.to = dtfim.date();
  f.order = ordem.text();
  f.status = situacao.itemIndex() == 0   ? RegisterStatus::Geral
             : situacao.itemIndex() == 1 ? RegisterStatus::Canceladas
                                         : RegisterStatus::Validas;
  f.kind = tipo.itemIndex() == 0 ? RegisterKind::ComFatura
           : tipo.itemIndex() == 1 ? RegisterKind::SemFatura
                                   : RegisterKind::Geral;
  f.value = edvalor.text();
  f.cfop = edcfop.text();
  f.classes = {classe1.text(), classe2.text(), classe3.text()};
  f.seller = db::isNull(cbvendedor.keyValue()) ? 0 : db::toInt64(cbvendedor.keyValue());
  f.nature = db::isNull(cbnatureza.keyValue()) ? 0 : db::toInt64(cbnatureza.keyValue());
  return f;
}

// The search is built in full before qnotas is touched, so an input error leaves the current list
// on screen.
void TFormnota::BitBtn15Click() {
  const RegisterSearch search = buildRegisterSearch(filter());
  if (!search.error.empty()) {
    dialogs().message(search.error);
    return;
  }
  qnotas.close();
  qnotas.setSql(search.sql);
  for (const auto& [name, value] : search.params) qnotas.setParam(name, value);
  qnotas.open();
  // A search by number that lists nothing, perhaps because another filter excludes the invoice,
  // falls back to the fiscal record of that number. Cancel and delete then act on the row current
  // there.
  if (qnotas.isEmpty() && search.number) {
    dialogs().message("Não localizado verifique na tabela de registros");
    nfproblema.close();
    nfproblema.setParam("vnota", *search.number);
    nfproblema.open();
    framenota.setActivePageIndex(kRegistro);
  }
}

// Loads one invoice by key into the editable header, dropping any edit under way. Callers pass -1
// to have the data set open but empty.
void TFormnota::openHeader(std::int64_t codigo) {
  if (nota.state() == db::DataSetState::Edit || nota.state() == db::DataSetState::Insert) nota.cancel();
  nota.close();
  nota.setParam("vcod", codigo);
  nota.open();
  // Keeps the company as stored, because the field itself changes while the user edits.
  // BitBtn16Click compares the two to learn whether the lines must move; 0 means there is no
  // company to move them from.
  headerCompany_ = nota.isEmpty() || nota.fieldByName("EMPRESA").isNull() ? 0 : nota.fieldByName("EMPRESA").asInt64();
  showFleet();
}

void TFormnota::openItems() {
  const bool row = listHasRow();
  const std::int64_t n = row && !qnotas.fieldByName("NOTA").isNull() ? qnotas.fieldByName("NOTA").asInt64() : -1;
  const std::int64_t e = row && !qnotas.fieldByName("EMPRESA").isNull() ? qnotas.fieldByName("EMPRESA").asInt64() : -1;
  // A draft shares its number with nothing it owns: its items are not listed.
  const bool draft = row && qnotas.fieldByName("CANCELADA").asString() == "X";
  const std::string environment = row ? rowEnvironment(qnotas) : std::string(core::kProduction);
  // The grid and its total take the same number, company and environment, so the sum matches the
  // lines listed. Without a current row both run with -1, which empties them instead of leaving
  // the previous invoice's items.
  for (db::Query* q : {&qitens, &qsomaitens}) {
    q->close();
    q->setParam("vnota", draft ? std::int64_t{-1} : n);
    q->setParam("vemp", e);
    q->setParam("vamb", environment);
    q->open();
  }
}

void TFormnota::framenotaChange() {
  // What was typed on the page left is kept, as a grid keeps a row it leaves.
  saveItemDetail();
  // The results of these two saves are not tested here: the page changes even when a post fails,
  // and the detail page below checks for itself.
  postFiscalRecord();
  applyEditRights();
  switch (framenota.activePageIndex()) {
    case kEditar:
      openHeader(listHasRow() ? qnotas.fieldByName("CODIGO").asInt64() : -1);
      break;
    case kItens:
      openItems();
      break;
    case kDetalhe:
      pgitem.setActivePageIndex(0);
      pgtributos.setActivePageIndex(0);
      if (editing(itemdet) || editing(proddet)) break;  // a save that failed keeps what was typed
    {
      // The line is the one current on the items page, so qitens has to be filled first; without
      // it the detail opens empty.
      const std::int64_t line =
          qitens.active() && !qitens.isEmpty() ? qitens.fieldByName("CODIGO").asInt64() : std::int64_t{-1};
      itemdet.close();
      // Has to come between the close and the open: itemdet then reads the QTDE2 just stored and
      // the user edits a filled field.
      storeBilledQuantity(line);
      itemdet.setParam("vcod", line);
      itemdet.open();
      proddet.close();
      // The product code comes from the item just opened, so itemdet must be open before proddet.
      // An item without a product opens proddet with -1, and its boxes stay empty.
      proddet.setParam("vcod", itemdet.isEmpty() || itemdet.fieldByName("PRODUTO").isNull()
                                   ? std::int64_t{-1}
                                   : itemdet.fieldByName("PRODUTO").asInt64());
      proddet.open();
      showContributionBases();
      reopenList(qnotas.active() ? qnotas.recNo() : 0);
      break;
    }
    case kVerificar:
      checkReceivables();
      break;
    default:
      reopenList(qnotas.active() ? qnotas.recNo() : 0);
      break;
  }
}

// Copies the listed invoices into memory first, restores the list's row, then hands the copy to
// the check. Missing numbers and companies go in as 0.
void TFormnota::checkReceivables() {
  corrigir.items().clear();
  std::vector<CheckedInvoice> rows;
  if (qnotas.active()) {
    const int at = qnotas.recNo();
    for (qnotas.first(); !qnotas.eof(); qnotas.next())
      rows.push_back({qnotas.fieldByName("CODIGO").asInt64(),
                      qnotas.fieldByName("NOTA").isNull() ? 0 : qnotas.fieldByName("NOTA").asInt64(),
                      qnotas.fieldByName("EMPRESA").isNull() ? 0 : qnotas.fieldByName("EMPRESA").asInt64(),
                      qnotas.fieldByName("NOME").asString(), rowEnvironment(qnotas)});
    if (at > 0) qnotas.setRecNo(at);
  }
  progverifica.setRange(0, static_cast<int>(rows.size()));
  progverifica.setPosition(0);
  // The qualifier is needed: the member of the same name hides the namespace's function. The check
  // is a single call, so the bar goes straight from empty to full.
  const ConsistencyResult result = invoices::checkReceivables(session.conexao.IB_TVKTAB, rows);
  for (std::int64_t codigo : result.withoutNumber) dialogs().message("Registro " + numberText(codigo) + " com proglema");
  corrigir.items().assign(result.lines);
  progverifica.setPosition(static_cast<int>(rows.size()));
}

// The code is taken before the list is reopened, because reopenList returns to a row number that
// may by then hold another invoice. The header is opened after the question, so it shows what the
// state's answer wrote.
void TFormnota::BitBtn1Click() {
  if (listHasRow()) {
    const std::int64_t codigo = qnotas.fieldByName("CODIGO").asInt64();
    // An NF-e without the state's answer is asked about first, under the
    // settings of the invoice's own company, and the answer written to it.
    const auto& ask = session.invoiceWindows.consultarNota;
    if (const std::string said = ask ? ask(codigo) : std::string(); !said.empty()) {
      dialogs().message(said);
      reopenList(qnotas.recNo());
    }
    openHeader(codigo);
  }
  framenota.setActivePageIndex(kEditar);
}

// Any user registers an invoice by hand: the header group takes the new row
// whatever O087 says, the right that guards correcting an existing one.
void TFormnota::BitBtn9Click() {
  // Drops any edit under way and leaves nota open without a row, ready for append. It also sets
  // headerCompany_ to 0, so saving the new invoice moves no lines.
  openHeader(-1);
  nota.append();
  gpcabecalho.setEnabled(true);
  framenota.setActivePageIndex(kEditar);
}

// Saves the header, and does nothing unless it is being edited. For example, if invoice 120 was
// opened under company 1 and is now set to 2, the post is followed by moving the lines of 120 from
// 1 to 2. Both belong to one unit, so the header is not committed under a company its lines have
// not reached.
void TFormnota::BitBtn16Click() {
  if (!nota.active() || (nota.state() != db::DataSetState::Edit && nota.state() != db::DataSetState::Insert)) return;
  const bool inserting = nota.state() == db::DataSetState::Insert;
  if (!inserting && !allowed("O087")) return;
  const std::int64_t number = nota.fieldByName("NOTA").isNull() ? 0 : nota.fieldByName("NOTA").asInt64();
  const std::int64_t company = nota.fieldByName("EMPRESA").isNull() ? 0 : nota.fieldByName("EMPRESA").asInt64();
  const bool draft = nota.fieldByName("CANCELADA").asString() == "X";
  const std::int64_t from = headerCompany_;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Savepoint unit(tr);
  nota.post();
  // The invoice's own lines follow it to its new company; a draft owns none.
  if (!inserting && !draft && from != 0 && company != 0 && company != from)
    moveInvoiceLines(tr, number, from, company, rowEnvironment(nota));
  tr.commitRetaining();
  unit.endedByCommit();
  // From here the new company is the stored one; without this a second save would try to move the
  // lines again from the old one.
  headerCompany_ = company;
  reopenList(qnotas.active() ? qnotas.recNo() : 0);
}

void TFormnota::BitBtn17Click() {
  if (allowed("O087")) saveItemDetail();
}

// The fiscal record goes before the list whenever it is open on a row, whichever page is showing.
// Nothing is returned when neither has a row.
std::optional<std::int64_t> TFormnota::actedInvoice() {
  if (nfproblema.active() && !nfproblema.isEmpty() && nfproblema.recNo() > 0)
    return nfproblema.fieldByName("CODIGO").asInt64();
  if (listHasRow()) return qnotas.fieldByName("CODIGO").asInt64();
  return std::nullopt;
}

// The common start of cancel and delete. The right is asked first, then a row typed on the fiscal
// grid is posted, and only then is the invoice read again from the database, since the list may be
// older than another terminal's change. Nothing chosen returns silently; a refused right or a
// vanished invoice shows a message.
std::optional<RegisterInvoice> TFormnota::actedInvoiceRow(std::string_view right) {
  if (!allowed(right) || !postFiscalRecord()) return std::nullopt;
  const std::optional<std::int64_t> codigo = actedInvoice();
  if (!codigo) return std::nullopt;
  std::optional<RegisterInvoice> inv = readRegisterInvoice(session.conexao.IB_TVKTAB, *codigo);
  if (!inv) dialogs().message(kGone);
  return inv;
}

// Refreshes both places an action may have taken its invoice from. The fiscal record is reopened
// only if it was open, and its row is clamped as in reopenList, because a deletion may have
// shortened it.
void TFormnota::afterAction() {
  reopenList(qnotas.active() ? qnotas.recNo() : 0);
  if (nfproblema.active()) {
    const int at = nfproblema.recNo();
    nfproblema.close();
    nfproblema.open();
    if (at > 0 && !nfproblema.isEmpty()) nfproblema.setRecNo(std::min(at, nfproblema.recordCount()));
  }
}

bool TFormnota::stateLetsGo(const RegisterInvoice& inv) {
  // An authorised NF-e is the sale's document until the state cancels it:
  // the invoice is cancelled here only once the state no longer holds it
  // authorised, else its sale could be billed again beside it.
  const auto& ask = session.invoiceWindows.situacaoNaSefaz;
  // A missing NF-e window is turned into an empty cStat with its own text, so it follows the same
  // path as a query that failed: the cancellation is refused and the reason shown.
  const core::StateSituation s =
      ask ? ask(inv.codigo) : core::StateSituation{{}, "a tela da NF-e não está disponível"};
  const std::string nfe = "A NF-e da nota " + numberText(inv.nota) + " (chave " + inv.chave + ")";
  // Only these answers let the invoice be cancelled here, as ones for an NF-e the state cancelled
  // or does not have. Any other code refuses, and so does no answer at all.
  if (s.cStat == "101" || s.cStat == "151" || s.cStat == "155" || s.cStat == "217") return true;
  if (s.cStat.empty())
    dialogs().message(nfe + " não pôde ser consultada na SEFAZ: " + s.text +
                      ". Só se cancela aqui uma NF-e que a SEFAZ cancelou ou não tem. Nada foi alterado.");
  else
    dialogs().message(nfe + " está autorizada na SEFAZ (" + s.text +
                      "): registre o evento de cancelamento (NFe > Eventos NFe > Cancelar NF-e), que cancela "
                      "também a nota aqui. Nada foi alterado.");
  return false;
}

// The checks run from cheap to costly: stored status, the user's confirmation, then the state,
// asked only for an authorised NF-e. Time passes during the question and the query, so
// cancelInvoice reports its own outcome, and a cancellation made meanwhile by another terminal
// gets its proper message.
void TFormnota::BitBtn2Click() {
  const std::optional<RegisterInvoice> inv = actedInvoiceRow("O087");
  if (!inv) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::int64_t codigo = inv->codigo;
  if (inv->cancelada == "S") {
    dialogs().message("Nota fiscal já cancelada");
    return;
  }
  if (inv->draft()) {
    dialogs().message("Esta nota é um rascunho de um terminal: exclua-a.");
    return;
  }
  if (!dialogs().confirm("Deseja realmente cancelar a NF " + numberText(inv->nota) + " ?")) return;
  if (inv->authorisedNfe() && !stateLetsGo(*inv)) return;
  // Starts as Gone so that the value is defined before the unit sets it through the captured
  // reference.
  RegisterOutcome outcome = RegisterOutcome::Gone;
  const std::string failed = db::runCommittedUnit(tr, [&] { outcome = cancelInvoice(tr, codigo); });
  if (!failed.empty()) {
    dialogs().message(failed);
    return;
  }
  switch (outcome) {
    case RegisterOutcome::Done:
      dialogs().message("Nota fiscal cancelada !!");
      break;
    case RegisterOutcome::AlreadyCancelled:
      dialogs().message("Nota fiscal já cancelada");
      break;
    default:
      dialogs().message(kGone);
      break;
  }
  afterAction();
}

// Needs the right O002, not the O087 of cancelling. The status is not tested before the question:
// deleteInvoice decides inside the unit and answers NotCancelled, in which case nothing changed
// and the lists are not refreshed.
void TFormnota::BitBtn10Click() {
  const std::optional<RegisterInvoice> inv = actedInvoiceRow("O002");
  if (!inv) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::int64_t codigo = inv->codigo;
  if (!dialogs().confirm("Deseja realmente EXCLUIR a NF " + numberText(inv->nota) + " ?")) {
    dialogs().message("Nota Fiscal não será excluída");
    return;
  }
  RegisterOutcome outcome = RegisterOutcome::Gone;
  const std::string failed = db::runCommittedUnit(tr, [&] { outcome = deleteInvoice(tr, codigo); });
  if (!failed.empty()) {
    dialogs().message(failed);
    return;
  }
  if (outcome == RegisterOutcome::NotCancelled) {
    dialogs().message("Nota Fiscal não foi cancelada !!");
    return;
  }
  afterAction();
  dialogs().message(outcome == RegisterOutcome::Done ? "Nota Fiscal excluída !!" : kGone);
}

void TFormnota::BitBtn3Click() {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // The repair receives only the transaction, so it depends neither on the list nor on the chosen
  // invoice.
  const std::string failed = db::runCommittedUnit(tr, [&] { repairQuantities(tr); });
  dialogs().message(failed.empty() ? "Alteração realizada" : failed);
}

// Repairs the working copies of the current invoice's lines, found by company, number and
// environment. A draft is skipped because lines found under its number would not be its own. The
// items are read again even after a failure, so the grid shows what is stored.
void TFormnota::gridItensDblClick() {
  if (!listHasRow()) return;
  if (qnotas.fieldByName("CANCELADA").asString() == "X") return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::int64_t n = qnotas.fieldByName("NOTA").asInt64(), e = qnotas.fieldByName("EMPRESA").asInt64();
  const std::string environment = rowEnvironment(qnotas);
  const std::string failed = db::runCommittedUnit(tr, [&] { repairWorkingCopies(tr, e, n, environment); });
  if (!failed.empty()) dialogs().message(failed);
  openItems();
}

// The first message is only a notice; nothing here checks the other terminals. With "120" typed
// and company 2 chosen, the repair gets 2 and 120; with the number box blank or no company chosen
// it gets neither, and the typed text is not even parsed.
void TFormnota::BtnnumeroClick() {
  if (!allowed("O087") || !postFiscalRecord()) return;
  dialogs().message("Nenhum terminal pode estar emitindo Notas");
  if (!dialogs().confirm("Deseja realmente acertar a numeração ?")) return;
  const std::optional<std::int64_t> company = chosenCompany();
  std::optional<std::int64_t> number;
  if (!core::login::trimmed(ednota.text()).empty() && company) {
    number = typedInteger(ednota.text());
    if (!number) {
      dialogs().message(notAnInteger(ednota.text()));
      return;
    }
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // A number already issued for this company stops the repair before anything is written.
  if (number && numberIssued(tr, *company, *number)) {
    dialogs().message("A nota " + numberText(*number) + " está emitida: cancele-a antes de acertar a numeração.");
    return;
  }
  // A header still being edited is posted first, so that the repair sees its values and the edit
  // is not left open on a row the repair may change.
  if (nota.state() == db::DataSetState::Edit || nota.state() == db::DataSetState::Insert) nota.post();
  const std::string failed =
      db::runCommittedUnit(tr, [&] { repairNumbering(tr, number ? company : std::nullopt, number); });
  if (!failed.empty()) dialogs().message(failed);
  afterAction();
}

// The report gets a pointer to the live list, so it prints the rows of the last search, while the
// title takes its dates from the boxes as they stand now.
void TFormnota::BitBtn6Click() {
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.relnotas))) return;
  core::InvoiceListingRequest r;
  r.dueDates = dialogs().confirm("Deseja imprimir os vencimentos das notas ?");
  r.title = "Relação de Notas Fiscais no período de " + toBr(dtini.date()) + " a " + toBr(dtfim.date());
  r.rows = &qnotas;
  session.reports.relnotas(r);
}

void TFormnota::BitBtn8Click() {
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.somast))) return;
  const std::optional<std::int64_t> company = chosenCompany();
  if (!company) {
    dialogs().message("Informe a empresa");
    return;
  }
  // The list itself is given the report's query and keeps it afterwards: until the next search the
  // grid, and each reopenList, shows one row per line instead of one per invoice.
  qnotas.close();
  qnotas.setSql(somaStSql());
  qnotas.setParam("vemp", *company);
  qnotas.setParam("vdtini", dtini.date());
  qnotas.setParam("vdtfim", dtfim.date());
  qnotas.open();
  core::InvoiceListingRequest r;
  r.title = cbempresa.text() + " - Notas fiscais por ST " + toBr(dtini.date()) + " a " + toBr(dtfim.date());
  r.rows = &qnotas;
  session.reports.somast(r);
}

namespace formnota_parts {

// Returns the codes in list order and puts the cursor back. Rows 7, 7, 9 give 7 and 9. The whole
// result is searched, not just the last key, because the rows of two invoices sharing a number can
// alternate under the order by number and tax.
std::vector<std::int64_t> listedKeys(db::Query& q) {
  std::vector<std::int64_t> keys;
  if (!q.active()) return keys;
  const int at = q.recNo();
  for (q.first(); !q.eof(); q.next()) {
    const std::int64_t k = q.fieldByName("CODIGO").asInt64();
    // "Somar ST" lists an invoice once per line: each invoice goes once.
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  }
  if (at > 0) q.setRecNo(at);
  return keys;
}

}  // namespace formnota_parts
using namespace formnota_parts;

// Resets the bar and returns the callback that the file writers call with the invoice they have
// reached. The callback holds this window, so it must not outlive it; OnFileProgress is optional.
std::function<void(int)> TFormnota::fileProgress(int invoices) {
  prog1.setRange(0, invoices);
  prog1.setStep(1);
  prog1.setPosition(0);
  return [this](int invoice) {
    prog1.setPosition(invoice);
    if (OnFileProgress) OnFileProgress(invoice);
  };
}

// Writes the file for the invoices now listed, whatever search produced them; the dates and the
// company travel beside them in the request. No company chosen is passed as 0, and the writer's
// message is shown for any result it returns.
void TFormnota::BitBtn7Click() {
  const std::optional<std::int64_t> company = chosenCompany();
  InvoiceFileRequest rq;
  rq.empresa = static_cast<int>(company.value_or(0));
  rq.from = dtini.date();
  rq.to = dtfim.date();
  rq.invoices = listedKeys(qnotas);
  rq.progress = fileProgress(static_cast<int>(rq.invoices.size()));
  const InvoiceFileResult result = writeInvoiceFile(session.conexao.IB_TVKTAB, rq);
  prog1.setPosition(0);
  dialogs().message(result.message);
}

void TFormnota::BitBtn11Click() {
  const std::optional<std::int64_t> company = chosenCompany();
  AccountingFileRequest rq;
  rq.empresa = static_cast<int>(company.value_or(0));
  rq.invoices = listedKeys(qnotas);
  rq.progress = fileProgress(static_cast<int>(rq.invoices.size()));
  // A field too long for the layout is caught here so that the bar is reset and the exception's
  // own text shown; other exceptions pass on to the guarded wrapper of the click.
  try {
    const AccountingFileContent result = writeAccountingFile(session.conexao.IB_TVKTAB, rq);
    prog1.setPosition(0);
    dialogs().message(result.message);
  } catch (const AccountingFieldTooLong& e) {
    prog1.setPosition(0);
    dialogs().message(e.what());
  }
}

}  // namespace lumenar::invoices
