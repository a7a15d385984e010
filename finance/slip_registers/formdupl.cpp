#include "finance/slip_registers/formdupl.h"

#include <array>
#include <utility>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "core/staff/print_requests.h"
#include "core/window_place.h"
#include "finance/slip_registers/register_common.h"
#include "finance/titles/title_settlement.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

constexpr const char* kDuplSelect =
    "select dupl.*,clientes.nome ncli,clientes.codigo codcli,vendedor.nome nvende,empresa.nome nempre,banco.nome "
    "nbco,carteira.nome ncar from dupl,clientes,vendedor,empresa,banco,carteira where dupl.banco=banco.codigo and "
    "dupl.carteira=carteira.codigo and dupl.empresa=empresa.codigo and dupl.cliente=clientes.codigo and "
    "dupl.vendedor=vendedor.cod";
constexpr const char* kDuplDefaultOrder = "Clientes.nome,dupl.emissao,dupl.vencimento,dupl.baixa";

// The focused column's field to its fixed order; the client column (and any other) gives the default.
constexpr std::array<std::pair<const char*, const char*>, 7> kDuplColumnOrders = {{
    {"CODIGO", "dupl.CODIGO,clientes.nome,dupl.codigo"},
    {"NFORMULARIO", "dupl.NFORMULARIO,clientes.nome,dupl.codigo"},
    {"VALOR", "dupl.VALOR,clientes.nome,dupl.codigo"},
    {"VENCIMENTO", "dupl.VENCIMENTO,clientes.nome,dupl.codigo"},
    {"BAIXA", "dupl.BAIXA,clientes.nome,dupl.codigo"},
    {"EMISSAO", "dupl.EMISSAO,clientes.nome,dupl.codigo"},
    {"NOTA", "dupl.NOTA,clientes.nome,dupl.codigo"},
}};

}  // namespace

TFrmdupl::TFrmdupl(core::Session& s)
    : Form(s.app, "TFrmdupl"),
      session(s),
      qdupl(s.conexao.IB_TVKTAB, "dupl"),
      search(tscontrole, s.conexao.IB_TVKTAB, "carteira"),
      order_(kDuplDefaultOrder) {
  qdupl.setSql(std::string(kDuplSelect) + " order by emissao");
  design();
  connectHandlers();
}

core::Tconexao& TFrmdupl::dm() { return session.conexao; }

void TFrmdupl::design() {
  using namespace core::design;
  setCaption("Duplicatas");
  setBounds(18, 190, 800, 415);
  setKeyPreview(true);
  PageControl1.setBounds(0, 0, 792, 388);
  tscontrole.setCaption("Controle");
  tseditar.setCaption("Editar Duplicata");
  DBGrid1.setBounds(2, 2, 560, 330);
  DBGrid1.setDataSource(&dqdupl);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"CODIGO", "Cód.Lanç.", 60},   {"NFORMULARIO", "Num Seq.", 60}, {"NCLI", "Cliente", 150},
      {"VALOR", "Valor", 70},        {"VENCIMENTO", "Vencimento", 70}, {"BAIXA", "Baixa", 70},
      {"EMISSAO", "Emissão", 70},    {"NOTA", "Nota", 60}};
  for (const auto& [field, title, width] : columns) DBGrid1.addColumn(field, title, width);
  search.design("Código Duplicata/Nota", dm().ds_codigos);
  BitBtn15.setCaption("Pesquisar");
  BitBtn15.setBounds(692, 72, 90, kButton);
  const std::tuple<forms::BitBtn*, const char*, int> buttons[] = {
      {&BitBtn9, "Baixa", 2},     {&BitBtn10, "Estorno", 84}, {&BitBtn2, "Cancelar", 166},
      {&BitBtn6, "Imprimir", 248}, {&BitBtn8, "Filtro", 330}};
  for (const auto& [b, caption, x] : buttons) button(*b, caption, x, 334, 80);
  // In the tabs' row, clear of the tabs: one "Sair" for both pages.
  button(BitBtn12, "Sair", 704, 1, 80);
  BitBtn12.setHeight(22);
  gpeditar.setBounds(8, 8, 500, 140);
  labelled(lcliente, cliente, 8, 16, 300, "Cliente");
  cliente.setEnabled(false);
  labelled(lvencimento, dbvencimento, 8, 58, 100, "Vencimento");
  dbvencimento.setDataSource(&dm().qdupl);
  dbvencimento.setDataField("VENCIMENTO");
  labelled(lnformulario, dbnformulario, 120, 58, 100, "Sequencia");
  dbnformulario.setDataSource(&dm().qdupl);
  dbnformulario.setDataField("NFORMULARIO");
  labelled(lbaixa, dbbaixa, 232, 58, 100, "Baixa");
  dbbaixa.setDataSource(&dm().qdupl);
  dbbaixa.setDataField("BAIXA");
}

void TFrmdupl::connectHandlers() {
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  PageControl1.OnChanging = [this](bool& allow) { application().guarded([&] { allow = postEdits(); }); };
  PageControl1.OnChange = [this] { application().guarded([this] { PageControl1Change(); }); };
  const auto on = [this](void (TFrmdupl::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  BitBtn15.OnClick = on(&TFrmdupl::BitBtn15Click);
  DBGrid1.OnTitleClick = [this](const forms::GridColumn&) { application().guarded([this] { DBGrid1TitleClick(); }); };
  BitBtn9.OnClick = on(&TFrmdupl::BitBtn9Click);
  BitBtn10.OnClick = on(&TFrmdupl::BitBtn10Click);
  BitBtn2.OnClick = on(&TFrmdupl::BitBtn2Click);
  BitBtn6.OnClick = on(&TFrmdupl::BitBtn6Click);
  BitBtn8.OnClick = on(&TFrmdupl::BitBtn8Click);
  BitBtn12.OnClick = on(&TFrmdupl::BitBtn12Click);
}

void TFrmdupl::FormActivate() {
  core::placeBesideMenu(*this);
  gpeditar.setEnabled(session.frmfuncoes == nullptr || session.frmfuncoes->UserFlag("O003") != "N");
  PageControl1.setActivePageIndex(kControle);
  search.dtbx.setDate(today());
  search.PeriodoI.setDate(today());
  search.PeriodoF.setDate(today());
  search.reopenLists();
  if (!dm().codigos.active()) dm().codigos.open();
  qdupl.reopen();
}

std::int64_t TFrmdupl::currentDupl() {
  if (!qdupl.active() || qdupl.isEmpty()) return 0;
  return qdupl.fieldByName("CODIGO").asInt64();
}

void TFrmdupl::BitBtn15Click() {
  order_ = kDuplDefaultOrder;
  pesqdupl();
}

void TFrmdupl::DBGrid1TitleClick() {
  const int col = DBGrid1.selectedIndex();
  const auto& columns = DBGrid1.columns();
  order_ = kDuplDefaultOrder;
  if (col >= 0 && col < static_cast<int>(columns.size()))
    for (const auto& [field, clause] : kDuplColumnOrders)
      if (columns[static_cast<std::size_t>(col)].fieldName == field) order_ = clause;
  pesqdupl();
}

void TFrmdupl::pesqdupl() {
  std::optional<std::int64_t> n;
  if (!search.typedNumber(session, qdupl, n)) return;
  if (n) {
    searchSql_ = std::string(kDuplSelect) + " and (dupl.nformulario=:vnnum or dupl.nota=:vnota) order by dupl.emissao";
    searchParams_ = {{"vnnum", *n}, {"vnota", *n}};
  } else {
    const RegisterSql s = registerClauses("dupl", search.filter(session));
    searchSql_ = std::string(kDuplSelect) + s.where + " order by " + order_;
    searchParams_ = s.params;
  }
  openWith(qdupl, searchSql_, searchParams_);
}

void TFrmdupl::reopenList() {
  const std::int64_t at = currentDupl();
  if (searchSql_.empty())
    qdupl.reopen();
  else
    openWith(qdupl, searchSql_, searchParams_);
  if (at != 0) qdupl.locate("CODIGO", db::Value{at});
}

bool TFrmdupl::postEdits() {
  db::DataSet& d = dm().dupl;
  if (!d.active() || d.state() == db::DataSetState::Browse) return true;
  try {
    d.post();
    dm().IB_TVKTAB.commitRetaining();
    return true;
  } catch (const std::exception& e) {
    session.app.dialogs().message(std::string("Não foi possível gravar a duplicata: ") + e.what());
    return false;
  }
}

void TFrmdupl::PageControl1Change() {
  db::DataSet& d = dm().dupl;
  const std::int64_t code = currentDupl();
  d.close();
  d.setSql("select * from dupl where codigo=:vcod");
  d.paramByName("vcod").setAsInteger(code);
  d.open();
  cliente.setText(code ? qdupl.fieldByName("NCLI").asString() : "");
}

namespace {

std::vector<std::int64_t> carriedTitles(db::Transaction& tr, std::int64_t dupl) {
  std::vector<std::int64_t> titles;
  db::Query q(tr, "carregados");
  q.setSql("select codigo from contarec where dupl=:vdupl order by codigo");
  q.setParam("vdupl", dupl);
  for (q.open(); !q.eof(); q.next()) titles.push_back(q.fieldByName("CODIGO").asInt64());
  return titles;
}

}  // namespace

// Settling a duplicata settles the receivables it carries, and its reversal
// opens them again: the receivables access, as the edit group's own
// settlement date. Cancelling leaves the receivables as they stand.
bool TFrmdupl::allowed() { return currentDupl() != 0 && receivablesAccess(session); }

void TFrmdupl::BitBtn9Click() {
  if (!allowed()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t dupl = currentDupl();
  if (!dialogs.confirm("Deseja quitar este documento " + qdupl.fieldByName("NFORMULARIO").asString())) return;
  const Date day = search.dtbx.date();
  if (!registerUnit(session, [&](db::Transaction& tr) {
        settleTitles(tr, TitleSide::Receivable, carriedTitles(tr, dupl), SettlingRoad::Compensation, SettleStamp{day});
        db::execute(tr, "update dupl set baixa=:vbai where dupl.codigo=:vdupl", {{"vbai", day}, {"vdupl", dupl}});
      }))
    return;
  reopenList();
  dialogs.message("Documento quitado !");
}

void TFrmdupl::BitBtn10Click() {
  if (!allowed()) return;
  const std::int64_t dupl = currentDupl();
  const db::Field& settled = qdupl.fieldByName("BAIXA");
  if (settled.isNull()) return;
  const Date day = settled.asDate();
  std::string refused;
  registerUnit(session, [&](db::Transaction& tr) {
    // Only what this settlement wrote: a receivable paid on another date
    // stays paid, and one settled with its money is reopened by its own
    // "Estorno" alone.
    refused = undoSettlement(tr, TitleSide::Receivable, carriedTitles(tr, dupl), day).refusal;
    if (refused.empty()) db::execute(tr, "update dupl set baixa=null where codigo=:vdupl", {{"vdupl", dupl}});
  });
  reopenList();
  if (!refused.empty()) session.app.dialogs().message(refused);
}

void TFrmdupl::BitBtn2Click() {
  if (currentDupl() == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qdupl.fieldByName("BAIXA").isNull()) {
    dialogs.message(kSettledFirst);
    return;
  }
  const std::int64_t dupl = currentDupl();
  if (!dialogs.confirm("Deseja excluir o documento " + qdupl.fieldByName("NFORMULARIO").asString())) return;
  if (!registerUnit(session, [&](db::Transaction& tr) {
        db::execute(tr, "update contarec set dupl=0 where dupl=:vdupl", {{"vdupl", dupl}});
        db::execute(tr, "delete from dupl where codigo=:vcod", {{"vcod", dupl}});
      }))
    return;
  reopenList();
  dialogs.message("Documento cancelado !");
}

void TFrmdupl::BitBtn6Click() {
  if (!session.reports.duplicatas) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::FinanceReportRequest request;
  request.sql = searchSql_.empty() ? std::string(kDuplSelect) + " order by emissao" : searchSql_;
  request.params = searchParams_;
  request.title = "Duplicatas";
  session.reports.duplicatas(request);
}

void TFrmdupl::BitBtn8Click() { clearChosenCodes(session); }

void TFrmdupl::BitBtn12Click() {
  if (!postEdits()) return;
  close();
}

}  // namespace lumenar::finance
