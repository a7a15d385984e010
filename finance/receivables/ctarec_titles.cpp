// Work on one title of the receivables window: a new title, marking for the
// terminal, the change of client, the commission status, and the two prints
// of the reports window (client listing, per-seller summary).
#include "core/data/conexao.h"
#include "core/staff/print_requests.h"
#include "finance/receivables/formctarec.h"
#include "finance/state.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/sale_number.h"
#include "finance/titles/title_writer.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// The key of a dataset's current row; 0 when it has none.
std::int64_t currentCode(db::Query& q, const char* column = "CODIGO") {
  // The dataset must be tested first, because a closed or empty one has no row to read. A null key
  // also ends as 0, so callers get a plain number in each case.
  if (!q.active() || q.isEmpty()) return 0;
  const db::Field& f = q.fieldByName(column);
  return f.isNull() ? 0 : f.asInt64();
}

}  // namespace

// Creates a title with default values and leaves it alone in the list, open on the edit page. The
// defaults come from the current rows of the shared lookup datasets, so a closed or empty lookup
// gives code 0.
void TFormctarec::BitBtn2Click() {
  core::Tconexao& d = dm();
  db::Transaction& tr = d.IB_TVKTAB;
  db::Value client = db::selectValue(tr, "select codigo from clientes where codigo=1");
  // Client 1 is the default. Without it the lowest code is taken, and with no clients at all
  // codcli becomes 0.
  if (db::isNull(client)) client = db::selectValue(tr, "select first 1 codigo from clientes order by codigo");
  // The number is committed at once: another workstation never takes it.
  const std::int64_t pedido = newSaleNumber(tr);
  tr.commitRetaining();

  ReceivableTitle t;
  t.codcli = db::isNull(client) ? 0 : db::toInt64(client);
  t.pedido = pedido;
  t.emissao = today();
  t.grupocta = currentCode(d.grupocta);
  t.ctagrupo = currentCode(d.ctagrupo);
  t.subctagpo = currentCode(d.subctagrupo);
  t.bancocart = currentCode(d.banco);
  t.cartbanco = currentCode(d.carteira);
  t.empresa = loginCompany();
  t.quitacomissao = "P";
  t.confirmaentrega = "N";
  t.vendedor = currentCode(d.colabora, "COD");
  t.tipodesc = "R";
  t.condpagto = currentCode(d.Condpagto);
  t.entrega = currentCode(d.transportadora);
  const std::int64_t codigo = insertTitle(tr, t);

  state.vfiltro.clear();
  qrecebe.close();
  // The joins are inner ones: a title whose client, seller or payment condition has no row would
  // not appear in the list.
  qrecebe.setSql(
      "SELECT * FROM contarec,clientes,vendedor,condpagto WHERE contarec.vendedor=vendedor.cod and "
      "contarec.codcli=clientes.codigo and contarec.codigo=:vcod and contarec.condpagto=condpagto.codigo  ORDER BY "
      "clientes.nome,contarec.vencto");
  qrecebe.paramByName("vcod").setAsInteger(codigo);
  qrecebe.open();
  framereceber.setActivePageIndex(kEditar);
  // Comes after the list is open, because reloadTitle takes the client's name from the current row
  // of qrecebe.
  reloadTitle(codigo);
}

// Toggles this terminal's mark on the current title. Nothing happens while tmotivo is showing,
// since an exclusion is then still waiting for its reason.
void TFormctarec::dbreceberDblClick() {
  if (tmotivo.visible()) return;
  const std::int64_t title = currentTitle();
  if (title == 0) return;
  const std::optional<int> n = terminalForMarks({&title, 1});
  if (!n) return;
  // Remembered before the write, because reopenList finds its place again by row number.
  const int row = qrecebe.recNo();
  try {
    toggleMark(dm().IB_TVKTAB, title, *n, opseparc.checked());
    dm().IB_TVKTAB.commitRetaining();
  } catch (const db::DbError& e) {
    // Only a lock conflict becomes a message here. Other database errors go on to the guarded
    // wrapper around the click.
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário");
    return;
  }
  reopenList(row);
}

// Follows the same steps as dbreceberDblClick, but toggles the title together with its lines and
// does not look at opseparc.
void TFormctarec::BitBtn29Click() {
  const std::int64_t title = currentTitle();
  if (title == 0 || tmotivo.visible()) return;
  const std::optional<int> n = terminalForMarks({&title, 1});
  if (!n) return;
  const int row = qrecebe.recNo();
  try {
    toggleTitleAndLines(dm().IB_TVKTAB, title, *n);
    dm().IB_TVKTAB.commitRetaining();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário");
    return;
  }
  reopenList(row);
}

// Every listed title, each by its own mark as the list read it.
void TFormctarec::BitBtn1Click() {
  if (!qrecebe.active() || qrecebe.isEmpty() || tmotivo.visible()) return;
  // Asked before the confirmation, so a terminal without a number is refused at once. The number
  // itself is read again by terminalForMarks.
  if (!terminalOrRefuse()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const int row = qrecebe.recNo();
  if (!dialogs.confirm("Deseja realmente selecionar todos os documentos listados ?")) {
    dialogs.message("Não serão selecionados");
    reopenList(row);
    return;
  }
  // The codes are gathered first because the fiscal check must pass for the whole set before the
  // first mark changes.
  std::vector<std::int64_t> titles;
  for (qrecebe.first(); !qrecebe.eof(); qrecebe.next()) titles.push_back(qrecebe.fieldByName("CODIGO").asInt64());
  const std::optional<int> n = terminalForMarks(titles);
  if (!n) {
    reopenList(row);
    return;
  }
  // The listed titles change together or not at all: if the third of five is locked, the rollback
  // also undoes the first two. The savepoint is released before the commit.
  db::Savepoint unit(dm().IB_TVKTAB);
  try {
    toggleTitlesAndLines(dm().IB_TVKTAB, titles, *n);
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    unit.rollback();
    dialogs.message("Registro em uso por outro usuário");
    reopenList(row);
    return;
  }
  unit.release();
  dm().IB_TVKTAB.commitRetaining();
  reopenList(row);
}

void TFormctarec::BitBtn30Click() {
  // No title is named, but the terminal's number and the fiscal hold are still checked before the
  // marks are cleared.
  const std::optional<int> n = terminalForMarks({});
  if (!n) return;
  clearTerminalMarks(dm().IB_TVKTAB, *n);
  dm().IB_TVKTAB.commitRetaining();
  // Cleared before the mark is set, so criteria from an earlier search do not narrow the new list.
  state.vfiltro.clear();
  state.vfiltro.terminalMark = *n;
  pesqcta();
}

void TFormctarec::Label33Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  // Only an exact "S" opens this. An empty flag, as userFlag gives without its window, is refused
  // too.
  if (userFlag("O033") != "S") {
    dialogs.message("Acesso não permitido para o usuário ! Acesso 33");
    return;
  }
  db::DataSet& t = dm().contarec;
  if (!t.active() || t.isEmpty()) return;
  const std::int64_t title = t.fieldByName("CODIGO").asInt64();
  std::optional<core::Session::ClientWindow::Picked> picked;
  // The picker is wrapped only when the session has one; otherwise openWindow gets an empty
  // function. The choice comes back through the captured variable.
  if (!core::openWindow(session, session.clients.pickClient ? std::function<void()>([&] {
                                   picked = session.clients.pickClient({});
                                 })
                                                            : std::function<void()>()))
    return;
  if (!picked || picked->codigo <= 0) {
    dialogs.message("Não será alterado o código do cliente");
    return;
  }
  // Going through saveTitle puts edits still pending on the title and the change of client in one
  // unit. If it returns false, the list and the title stay as they are.
  if (!saveTitle([&] { changeClient(dm().IB_TVKTAB, title, picked->codigo); })) return;
  const int row = qrecebe.active() ? qrecebe.recNo() : 0;
  reopenList(row);
  reloadTitle(title);
  // Must come last. The list can be sorted by client name, so the same row number may now hold
  // another title, and reloadTitle has just filled the box from that row.
  DBEdit2.setText(picked->nome);
}

void TFormctarec::DBLookupComboBox4Click() {
  session.app.dialogs().message(
      "ATENÇÃO !! Para efetivar a alteração do vendedor use a opção \"Vendedor\" na tela Controles e verifique o "
      "nome do vendedor nos itens");
}

void TFormctarec::statuscomiExit() {
  const std::string letter = commissionLetter(statuscomi.text());
  db::DataSet& t = dm().contarec;
  // An empty letter means there is no status to write, so leaving the box then changes nothing.
  if (letter.empty() || !t.active() || t.isEmpty()) return;
  const std::int64_t title = t.fieldByName("CODIGO").asInt64();
  const std::int64_t pedido = t.fieldByName("PEDIDO").isNull() ? 0 : t.fieldByName("PEDIDO").asInt64();
  db::Transaction& tr = dm().IB_TVKTAB;
  if (!saveTitle([&] {
        db::execute(tr, "update contarec set contarec.quitacomissao=:vquita where contarec.codigo=:vcod",
                    {{"vquita", letter}, {"vcod", title}});
        // The sale's lines get the same letter in the same unit as the title, so the two cannot
        // differ after a failure. A null PEDIDO arrives here as 0.
        if (isRealSale(pedido))
          db::execute(tr, "update itenspedido set itenspedido.comissaostatus=:vquita where itenspedido.pedido=:vped",
                      {{"vquita", letter}, {"vped", pedido}});
      }))
    return;
  // The status was written by a statement and not through the dataset, which would otherwise go on
  // showing the old letter.
  t.refresh();
}

void TFormctarec::lineFieldExit(LineField field, const char* column) {
  db::DataSet& t = dm().contarec;
  if (!t.active() || t.isEmpty()) return;
  const std::int64_t pedido = t.fieldByName("PEDIDO").isNull() ? 0 : t.fieldByName("PEDIDO").asInt64();
  // Taken from the dataset before saving, so a value just typed and not yet posted is the one that
  // goes to the lines. If saveTitle refuses, propagateToLines does not run.
  const db::Value value = t.fieldByName(column).value();
  saveTitle([&] { propagateToLines(dm().IB_TVKTAB, pedido, field, value); });
}

void TFormctarec::BitBtn5Click() {
  core::FinanceReportRequest request;
  request.title = "Faturamento por cliente " + toBr(PeriodoI.date()) + " a " + toBr(PeriodoF.date());
  const int order = listaordem.itemIndex();
  // With no order chosen (-1) or the first one (0) the report groups by client. The city order
  // groups by city, and the others by company.
  request.groupField = order == kOrderCidade ? "Cidade" : order <= 0 ? "codcli" : "Empresa";
  // The search must go through before the report is built from the same inputs; otherwise nothing
  // is printed.
  if (!pesqcta()) return;
  const ReceivablesSearch search = buildReceivablesSearch(searchInput());
  request.sql = search.sql;
  request.params = search.params;
  const auto& print = session.reports.relctarec;
  core::openWindow(session, print ? std::function<void()>([&] { print(request); }) : std::function<void()>());
}

void TFormctarec::btnresumoClick() {
  // These totals live in the shared state, so they start from zero before each summary.
  state.vtotcomissao1 = Decimal();
  state.vtotcomissao2 = Decimal();
  core::FinanceReportRequest request;
  std::string supervisor;
  request.title = "Vendas por representante";
  if (!dbgerente.text().empty()) {
    // The condition and its parameter are added together; one without the other would leave a
    // statement that does not match its parameters.
    supervisor = " and vendedor.gerente=:vgerente ";
    request.params.emplace_back("vgerente", db::toInt64(dbgerente.keyValue()));
    request.title += " Supervisor " + dbgerente.text();
  }
  // The period is taken by issue date with both ends included, and only payment conditions with
  // receita='S' count.
  request.sql =
      "SELECT contarec.*,vendedor.nome,condpagto.* FROM contarec,vendedor,condpagto WHERE "
      "contarec.vendedor=vendedor.cod " +
      supervisor +
      "and contarec.condpagto=condpagto.codigo and condpagto.receita='S'  and contarec.emissao>=:peri and "
      "contarec.emissao<=:perf " +
      (userFlag("O050") == "S" ? std::string() : std::string("and contarec.empresa=:vempresa ")) +
      "ORDER BY contarec.vendedor,contarec.baixa";
  request.params.emplace_back("peri", PeriodoI.date());
  request.params.emplace_back("perf", PeriodoF.date());
  // Repeats the test used in the statement above, because vempresa may be bound only when the text
  // contains it. Both must change together.
  if (userFlag("O050") != "S") request.params.emplace_back("vempresa", loginCompany());
  state.vperiodoini = PeriodoI.date();
  state.vperiodofim = PeriodoF.date();
  const auto& print = session.reports.fechacomissao;
  core::openWindow(session, print ? std::function<void()>([&] { print(request); }) : std::function<void()>());
}

}  // namespace lumenar::finance
