/*
 * Builds and runs the modal window that edits the current row of the shared assistenciatec
 * dataset. Typed values and picked codes go into that dataset's row buffer; leaving a labour or
 * parts box recomputes the total, and a changed total or a visit to the payment condition rewrites
 * the instalments. Saving, closing, printing and finalizing go through post() first, so they act
 * on what the table holds. The dataset must already stand on the wanted order when the window
 * opens.
 */
#include "sales/os/formos.h"

#include "core/data/conexao.h"
#include "core/state.h"
#include "core/window_place.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/captioned.h"
#include "sales/confirm/order_print.h"
#include "sales/os/service_finalize.h"
#include "sales/os/service_plan.h"
#include "sales/print_requests.h"

namespace lumenar::sales {
namespace {

// Places one data-bound box and its label. The constructor names both controls after the column,
// so SERIE gives "lSERIE" and "dbSERIE".
struct Box {
  const char* column;
  const char* caption;
  bool onDates;  // page "Datas", else "Serviços"
  int left, top, width;
};

// The order's typed columns; VALORTOTAL is computed and never typed.
constexpr Box kBoxes[] = {
    {"SERIE", "Série", true, 8, 64, 120},
    {"CADASTRO", "Cadastro", true, 8, 104, 90},
    {"PREVISAOOS", "Orçamento", true, 104, 104, 90},
    {"AUTORIZADO", "Autorizado", true, 200, 104, 90},
    {"PREVISAOENTREGA", "Entrega", true, 296, 104, 90},
    {"RETIRADA", "Retirado", true, 392, 104, 90},
    {"GARANTIA", "Garantia", true, 488, 104, 90},
    {"VALORMO", "Valor MO", false, 8, 150, 100},
    {"VALORPECA", "Valor Peças", false, 114, 150, 100},
    {"VALORTOTAL", "Valor total", false, 220, 150, 100},
    {"D01", "Vencimento 1", false, 8, 236, 100},
    {"D02", "Vencimento 2", false, 114, 236, 100},
    {"D03", "Vencimento 3", false, 220, 236, 100},
    {"V01", "Valor 1", false, 8, 276, 100},
    {"V02", "Valor 2", false, 114, 276, 100},
    {"V03", "Valor 3", false, 220, 276, 100},
};

// What the client is charged (labour, parts, an instalment typed by hand)
// typed negative goes back to what the order held, so no order is saved
// holding it; true when it did.
bool negativeGoesBack(core::Session& session, db::DataSet& os, const std::string& column, const std::string& what) {
  db::Field& f = os.fieldByName(column);
  // Null and zero both pass; only a value below zero is put back.
  if (f.isNull() || !(f.asDecimal() < Decimal())) return false;
  session.app.dialogs().message("O valor " + what + " da OS é negativo: informe um valor de zero ou mais.");
  // The old value comes from the table, so it is the last one posted and not the last one typed.
  // The column name becomes part of the SQL text, so callers pass names fixed in the code.
  f.setValue(db::selectValue(session.conexao.IB_TVKTAB, "select " + column + " from assistencia where codigo=:c",
                             {{"c", os.fieldByName("CODIGO").value()}}));
  return true;
}

constexpr const char* kFinalizedClient = "Cliente não será alterado a OS está finalizada";
constexpr const char* kFinalizedProduct = "Produto não será alterado a OS está finalizada";

}  // namespace

// Sets the SQL of the four queries but opens none of them; FormActivate does that, once the
// order's codes can be used as parameters.
TFormos::TFormos(core::Session& s, const std::string& cliente, const std::string& produto)
    : Form(s.app, "TFormos"),
      session(s),
      tecnico(s.conexao.IB_TVKTAB, "tecnico"),
      pagto(s.conexao.IB_TVKTAB, "pagto"),
      achacli(s.conexao.IB_TVKTAB, "achacli"),
      achapro(s.conexao.IB_TVKTAB, "achapro") {
  setCaption("Ordem de Serviço");
  setBounds(18, 190, 800, 415);
  tecnico.setSql("select * from vendedor order by nome");
  pagto.setSql("select * from condpagto order by nome");
  achacli.setSql("select * from clientes where clientes.codigo=:vcod");
  achapro.setSql("select * from produtos where produtos.codigo=:vcod");
  db::DataSource& os = s.conexao.ds_assitenciatec;

  paginas.setBounds(0, 0, 680, 386);
  tsdatas.setCaption("Datas");
  tsservicos.setCaption("Serviços");
  btcliente.setCaption("Cliente");
  btcliente.setBounds(8, 8, 80, 23);
  nclios.setBounds(94, 9, 400, kBox);
  nclios.setText(cliente);
  btproduto.setCaption("Produto");
  btproduto.setBounds(8, 36, 80, 23);
  nproos.setBounds(94, 37, 400, kBox);
  nproos.setText(produto);
  for (forms::Edit* e : {&nclios, &nproos}) e->setReadOnly(true);
  captioned(ltecnico, "Técnico", dbtecnico, 134, 64, 250);
  dbtecnico.bind(&os, "TECNICO", &dstecnico, "COD", "NOME");
  captioned(lobs, "Descrição dos serviços", dbobs, 8, 4, 660);
  dbobs.setBounds(8, 18, 660, 120);
  dbobs.setDataSource(&os);
  dbobs.setDataField("OBS");
  captioned(lpagto, "Condição de Pagamento", dbpagto, 8, 192, 312);
  dbpagto.bind(&os, "PAGTO", &dspagto, "CODIGO", "NOME");
  for (const Box& b : kBoxes) {
    forms::TabSheet& page = b.onDates ? tsdatas : tsservicos;
    auto& label = page.add<forms::Label>(std::string("l") + b.column);
    auto& box = page.add<forms::DBEdit>(std::string("db") + b.column);
    captioned(label, b.caption, box, b.left, b.top, b.width);
    box.setDataSource(&os);
    box.setDataField(b.column);
    // VALORTOTAL stays out of boxes, because lockWhenFinalized makes everything in that list
    // writable again on an open order.
    if (std::string_view(b.column) == "VALORTOTAL") box.setReadOnly(true);
    else boxes.push_back(&box);
    // These two pointers are used without a null test when the OnExit handlers are attached below,
    // so kBoxes must keep both rows.
    if (std::string_view(b.column) == "VALORMO") valormo = &box;
    if (std::string_view(b.column) == "VALORPECA") valorpeca = &box;
    // Matches V01 to V03 but not VALORMO or VALORPECA. The captured view points at a string
    // literal, so it stays valid after the loop. For V02, substr(2) gives "2" and the message
    // speaks of "da parcela 2".
    if (const std::string_view column = b.column; column.starts_with("V0"))
      box.OnExit = [this, column] {
        if (finalized()) return;
        db::DataSet& os = session.conexao.assistenciatec;
        negativeGoesBack(session, os, std::string(column), "da parcela " + std::string(column.substr(2)));
      };
  }
  final.setBounds(690, 8, 100, 16);
  struct Action {
    forms::Button* button;
    const char* caption;
    int top;
  };
  for (const Action& a : {Action{&btfinalizar, "Finalizar", 40}, Action{&btsalvar, "Salvar", 76},
                          Action{&btimprimir, "Imprimir", 112}, Action{&btpendente, "Pendente", 148},
                          Action{&btsair, "Sair", 340}}) {
    a.button->setCaption(a.caption);
    a.button->setBounds(690, a.top, 100, 30);
  }
  btfinalizar.setHint("Finaliza a OS enviando dados para o contas a receber");

  OnActivate = [this] { FormActivate(); };
  // A refused post keeps the window open, with the error already shown.
  OnCloseQuery = [this](bool& canClose) { canClose = post(); };
  // post() returns early without a commit when nothing is being edited, so the commit on closing
  // is made here as well.
  OnClose = [this](forms::CloseAction&) { session.conexao.IB_TVKTAB.commitRetaining(); };
  btcliente.OnClick = [this] { clienteClick(); };
  btproduto.OnClick = [this] { produtoClick(); };
  dbpagto.OnExit = [this] { pagtoExit(); };
  valormo->OnExit = [this] { valoresExit(); };
  valorpeca->OnExit = [this] { valoresExit(); };
  btfinalizar.OnClick = [this] { finalizarClick(); };
  btsalvar.OnClick = [this] { salvarClick(); };
  btimprimir.OnClick = [this] { imprimirClick(); };
  btsair.OnClick = [this] { close(); };
  btpendente.OnClick = [] {};  // kept for its place on the window; it has never done anything
}

std::int64_t TFormos::code() { return session.conexao.assistenciatec.fieldByName("CODIGO").asInt64(); }

// Reads the flag from the dataset's current row, not from the table, so a change made by
// finalizeServiceOrder shows only after a refresh. A closed or empty dataset counts as not
// finalized.
bool TFormos::finalized() {
  db::DataSet& os = session.conexao.assistenciatec;
  return os.active() && !os.isEmpty() && os.fieldByName("FINALIZADO").asString() == "S";
}

// Sets the controls for either state, so calling it on an open order also undoes the lock left by
// a finalized one. It must run again whenever FINALIZADO may have changed.
void TFormos::lockWhenFinalized() {
  const bool open = !finalized();
  final.setCaption(open ? "Aberto" : "Finalizado");
  for (forms::Control* c : std::initializer_list<forms::Control*>{&btcliente, &btproduto, &dbtecnico, &dbpagto})
    c->setEnabled(open);
  dbobs.setReadOnly(!open);
  dbtecnico.setReadOnly(!open);
  dbpagto.setReadOnly(!open);
  for (forms::DBEdit* b : boxes) b->setReadOnly(!open);
}

void TFormos::FormActivate() {
  paginas.setActivePageIndex(0);
  setBounds(core::besideMenuLeft(*this), 190, 800, 415);
  db::DataSet& os = session.conexao.assistenciatec;
  lockWhenFinalized();
  tecnico.close();
  tecnico.open();
  // Each query is closed before its parameter changes, so that reopening reads the order's present
  // client or product. A null code finds no row, since an SQL comparison with null is never true.
  for (auto [query, column] : {std::pair{&achacli, "CODCLI"}, std::pair{&achapro, "PRODUTO"}}) {
    query->close();
    query->paramByName("vcod").setValue(os.fieldByName(column).value());
    query->open();
  }
  pagto.close();
  pagto.open();
}

// True means the caller may go on: nothing was pending, the pending edit was dropped, or the row
// was posted and committed.
bool TFormos::post() {
  db::DataSet& os = session.conexao.assistenciatec;
  if (!os.active() || os.state() == db::DataSetState::Browse) return true;
  // A finalized order is read only: whatever reached its row buffer is dropped.
  if (finalized() && os.state() == db::DataSetState::Edit) {
    os.cancel();
    return true;
  }
  try {
    os.post();
    session.conexao.IB_TVKTAB.commitRetaining();
    return true;
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    // Nothing is cancelled here, so the typed values are not thrown away by this method and can be
    // corrected.
    return false;
  }
}

void TFormos::clienteClick() {
  if (finalized()) {
    session.app.dialogs().message(kFinalizedClient);
    return;
  }
  // The picker is a hook that may not be installed; it is tested before the call.
  if (!session.clients.pickClient) {
    core::openWindow(session, nullptr);
    return;
  }
  // The picker refuses inactive and negative clients.
  const auto picked = session.clients.pickClient({});
  if (!picked) return;
  db::DataSet& os = session.conexao.assistenciatec;
  nclios.setText(picked->nome);
  // The dataset enters edit state only after a client was picked, so leaving the picker without a
  // choice does not open an edit. A row already being edited or inserted takes the value as it is.
  if (os.state() == db::DataSetState::Browse) os.edit();
  os.fieldByName("CODCLI").setAsInteger(picked->codigo);
}

void TFormos::produtoClick() {
  if (finalized()) {
    session.app.dialogs().message(kFinalizedProduct);
    return;
  }
  if (!session.products.pickProduct) {
    core::openWindow(session, nullptr);
    return;
  }
  const auto picked = session.products.pickProduct({});
  if (!picked) return;
  db::DataSet& os = session.conexao.assistenciatec;
  // As with the client, only a real choice starts an edit.
  if (os.state() == db::DataSetState::Browse) os.edit();
  nproos.setText(picked->nome);
  os.fieldByName("PRODUTO").setAsInteger(picked->codigo);
}

void TFormos::valoresExit() {
  if (finalized()) return;
  db::DataSet& os = session.conexao.assistenciatec;
  if (os.state() == db::DataSetState::Browse) os.edit();
  // Both amounts are put right before the sum below, so a negative value just typed does not enter
  // the total.
  negativeGoesBack(session, os, "VALORMO", "da mão de obra");
  negativeGoesBack(session, os, "VALORPECA", "das peças");
  // The stored total tells whether the plan must be redone. With labour 100.00 and parts 50.00 it
  // holds 150.00; parts changed to 80.00 give 180.00, so the instalments are split again. Leaving
  // the box without a change keeps the total equal, and instalment values typed by hand survive.
  const Decimal before = os.fieldByName("VALORTOTAL").asDecimal();
  const Decimal total = os.fieldByName("VALORMO").asDecimal() + os.fieldByName("VALORPECA").asDecimal();
  os.fieldByName("VALORTOTAL").setAsDecimal(total);
  // The instalments follow a changed total under the chosen condition.
  if (total != before) pagtoExit();
}

// Rewrites the dates and values of all the instalments from the chosen condition, including those
// typed by hand. It runs when the condition box is left and when valoresExit finds a new total.
void TFormos::pagtoExit() {
  if (finalized() || !pagto.active()) return;
  db::DataSet& os = session.conexao.assistenciatec;
  const db::Value chosen = dbpagto.keyValue();
  // With no condition chosen, or a code that condpagto does not hold, the plan stays as it was.
  // The locate also moves pagto to the chosen row, which the reads below depend on.
  if (!std::holds_alternative<std::int64_t>(chosen) || !pagto.locate("CODIGO", chosen)) return;
  ServiceCondition c;
  c.parcelas = pagto.fieldByName("PARCELAS").asInteger();
  c.intervalo = pagto.fieldByName("INTERVALO").asInteger();
  c.dias1 = pagto.fieldByName("DIAS1PAGTO").asInteger();
  c.atSight = pagto.fieldByName("PPV").asString() == "S";
  if (os.state() == db::DataSetState::Browse) os.edit();
  // The total is summed again here because leaving the condition box reaches this point without
  // going through valoresExit.
  const Decimal total = os.fieldByName("VALORMO").asDecimal() + os.fieldByName("VALORPECA").asDecimal();
  os.fieldByName("VALORTOTAL").setAsDecimal(total);
  const std::optional<ServicePlan> plan = servicePlan(c, total, today());
  // The old instalments stay in place on this path, while the new total is already in the row
  // buffer.
  if (!plan) {
    session.app.dialogs().message(kTooManyInstalments);
    return;
  }
  // n counts from 0 and the columns from 1, so n = 0 fills D01 and V01. A date the plan lacks is
  // cleared, so that nothing of a longer earlier plan remains: going from three instalments to two
  // empties D03.
  for (int n = 0; n < kServiceOrderInstalments; ++n) {
    const std::string k = std::to_string(n + 1);
    if (plan->due[n])
      os.fieldByName("D0" + k).setAsDate(*plan->due[n]);
    else
      os.fieldByName("D0" + k).clear();
    os.fieldByName("V0" + k).setAsDecimal(plan->value[n]);
  }
}

void TFormos::finalizarClick() {
  forms::Dialogs& d = session.app.dialogs();
  if (!d.confirm("Finalizar OS e enviar para o contas a receber ?")) return;
  // The order must be in the table before it is finalized, because finalizeServiceOrder reads the
  // row again by its code and never sees this window's row buffer.
  if (!post()) return;
  core::Tconexao& dm = session.conexao;
  // Company 0 is passed when no company row is loaded.
  const std::int64_t empresa =
      dm.empresa.active() && !dm.empresa.isEmpty() ? dm.empresa.fieldByName("CODIGO").asInt64() : 0;
  const FinalizedOrder done = finalizeServiceOrder(session, code(), empresa);
  // Refreshes after a refusal too: if another station finalized the order meanwhile, the window
  // then shows it and locks itself.
  dm.assistenciatec.refresh();
  lockWhenFinalized();
  if (!done.refusal.empty()) {
    d.message(done.refusal);
    return;
  }
  d.message("OS Fechada !! conta lançada");
}

void TFormos::salvarClick() { post(); }

void TFormos::imprimirClick() {
  // An order that cannot be posted is not printed, so the paper does not show values the table
  // refused.
  if (!post()) return;
  db::DataSet& os = session.conexao.assistenciatec;
  ServiceOrderPrint print;
  for (const auto& f : os.fields()) print.os.emplace(f->fieldName(), f->value());
  // The pickers change only the codes in the order, while these queries still hold the rows read
  // at activation. They are reopened so that the print carries the client and product now chosen.
  for (db::Query* q : {&achacli, &achapro}) {
    q->close();
    q->paramByName("vcod").setValue(os.fieldByName(q == &achacli ? "CODCLI" : "PRODUTO").value());
    q->open();
  }
  if (!achacli.isEmpty()) {
    print.cliente = achacli.fieldByName("NOME").asString();
    print.fone = achacli.fieldByName("FONE").asString();
  }
  if (!achapro.isEmpty()) {
    print.produto = achapro.fieldByName("NOME").asString();
    print.codfabrica = achapro.fieldByName("CODFABRICA").asString();
  }
  // Moves the lookup query to the order's technician; with none set or none found, the name is
  // left unset.
  if (!os.fieldByName("TECNICO").isNull() && tecnico.locate("COD", os.fieldByName("TECNICO").value()))
    print.tecnico = tecnico.fieldByName("NOME").asString();
  // The sale number is found through the note that finalizeServiceOrder writes on each title. The
  // text after the code matters: "OS 12 Prod " does not match the titles of order 123. An order
  // without titles leaves print.pedido untouched.
  const db::Value pedido = db::selectValue(session.conexao.IB_TVKTAB,
                                           "select first 1 pedido from contarec where obs starting with :vobs",
                                           {{"vobs", "OS " + std::to_string(code()) + " Prod "}});
  if (std::holds_alternative<std::int64_t>(pedido)) print.pedido = std::get<std::int64_t>(pedido);
  print.logo = session.state.vlogo;
  core::callWindow(session, session.sales.printServiceOrder, print);
}

void installServiceOrder(core::Session& session) {
  // The installed editor holds a reference to the session, so the session must outlive it. Each
  // call builds a new window and returns once that window is closed.
  session.editors.os = [&session](const std::string& cliente, const std::string& produto) {
    auto window = forms::newForm<TFormos>(session, cliente, produto);
    window->showModal();
  };
}

}  // namespace lumenar::sales
