/*
 * Runs the sold-items window: it turns the search boxes into a query, lists the lines and lets one
 * of them be edited through the data module's itenspedido. FormActivate prepares that dataset and
 * the lookups, pesquisa fills the list, and a change of tab loads the listed line or posts the
 * edited one. Edits go through postInHand, which checks them against the stored row and then posts
 * and recounts stock inside unit. The list, the lookups and the writes share the transaction
 * IB_TVKTAB. The statement of the last search is kept, and printing and price comparison reuse it.
 */
#include "sales/itensvda/formitensvda.h"

#include <memory>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/window_place.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/flags/flags.h"
#include "sales/itensvda/sold_items.h"
#include "sales/state.h"

namespace lumenar::sales {
namespace {

constexpr const char* kNotAllowed = "Opção não permitida";

}  // namespace

// Only sets the statements; the lookups are opened in FormActivate. The layout comes before the
// handlers are attached, so building the controls does not call into them.
TFormitensvda::TFormitensvda(core::Session& s, SalesState& st)
    : Form(s.app, kFormName),
      session(s),
      state(st),
      itens(s.conexao.IB_TVKTAB, "itens"),
      nempresa(s.conexao.IB_TVKTAB, "nempresa"),
      cc(s.conexao.IB_TVKTAB, "cc"),
      nat(s.conexao.IB_TVKTAB, "nat"),
      apl(s.conexao.IB_TVKTAB, "apl"),
      pag(s.conexao.IB_TVKTAB, "pag"),
      vendedores(s.conexao.IB_TVKTAB, "vendedores") {
  nempresa.setSql("select * from empresa order by nome");
  cc.setSql("select * from grupocta order by nome");
  nat.setSql("select * from contagpo order by nome");
  apl.setSql("select * from contasub order by nome");
  pag.setSql("select * from condpagto order by nome");
  vendedores.setSql("select cod, nome from vendedor order by nome");
  layout();
  // Each showing prepares the window once. Later activations, such as coming back from another
  // window, find prepared_ set and leave the list and the line in hand alone.
  OnShow = [this] { prepared_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction& a) { FormClose(a); };
  frameitensvda.OnChange = [this] { frameitensvdaChange(); };
  const std::pair<forms::Control*, void (TFormitensvda::*)()> handlers[] = {
      {&btnpesquisar, &TFormitensvda::btnpesquisarClick}, {&BitBtn11, &TFormitensvda::BitBtn11Click},
      {&btndel, &TFormitensvda::btndelClick},             {&BitBtn8, &TFormitensvda::BitBtn8Click},
      {&BitBtn9, &TFormitensvda::BitBtn9Click},           {&btcusto, &TFormitensvda::btcustoClick},
      {&BitBtn10, &TFormitensvda::BitBtn10Click},         {&BitBtn5, &TFormitensvda::BitBtn5Click},
      {&BitBtn13, &TFormitensvda::BitBtn13Click},         {&btntrocaitem, &TFormitensvda::btntrocaitemClick},
      {&Label44, &TFormitensvda::Label44Click},           {&BitBtn7, &TFormitensvda::BitBtn7Click},
      {&Novo, &TFormitensvda::NovoClick},                 {&BitBtn1, &TFormitensvda::BitBtn1Click},
      {&BitBtn3, &TFormitensvda::BitBtn3Click},           {&BitBtn4, &TFormitensvda::BitBtn4Click},
      {&BitBtn12, &TFormitensvda::BitBtn12Click}};
  // The lambdas copy the handler pointer, because the table and the loop variable are gone by the
  // time of a click.
  for (auto [control, handler] : handlers)
    control->OnClick = [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
}

std::string TFormitensvda::flag(const char* name) { return userFlag(session, name); }

bool TFormitensvda::allowed(const char* name) {
  if (flag(name) == "S") return true;
  session.app.dialogs().message(kNotAllowed);
  return false;
}

void TFormitensvda::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  setBounds(core::besideMenuLeft(*this), 190, 800, 415);
  frameitensvda.setActivePage(&tsconsulta);
  perini.setDate(today());
  perfim.setDate(today());
  // The first list is today's lines, not every line ever sold.
  chper.setChecked(true);
  btndel.setEnabled(flag("O002") == "S");
  btntrocaitem.setEnabled(flag("O029") == "S");
  btcusto.setEnabled(flag("O036") == "S");
  // Sets the statement loadListed depends on: that method only changes vcod and opens again.
  db::DataSet& line = session.conexao.itenspedido;
  line.close();
  line.setSql("select * from itenspedido where codigo=:vcod");
  line.paramByName("vcod").setAsInteger(0);
  line.open();
  for (db::Query* q : {&nempresa, &cc, &nat, &apl, &pag, &vendedores}) q->reopen();
  pesquisa();
}

void TFormitensvda::FormClose(forms::CloseAction&) { session.conexao.IB_TVKTAB.commitRetaining(); }

// 0 stands for no listed line, and loadListed then shows an empty caption.
std::int64_t TFormitensvda::listedCode() { return itens.active() && !itens.isEmpty() ? listedInt("CODIGO") : 0; }

// A column the current list lacks reads as 0, just like a null one, so callers need no test of
// their own.
std::int64_t TFormitensvda::listedInt(const char* column) {
  const db::Field* f = itens.findField(column);
  return f && !f->isNull() ? f->asInt64() : 0;
}

Decimal TFormitensvda::listedDecimal(const char* column) {
  const db::Field* f = itens.findField(column);
  return f && !f->isNull() ? f->asDecimal() : Decimal();
}

std::string TFormitensvda::listedText(const char* column) {
  const db::Field* f = itens.findField(column);
  return f && !f->isNull() ? f->asString() : std::string();
}

// Checks the number boxes before touching the list, so a refused search leaves the previous list
// open and lastSearch_ unchanged.
bool TFormitensvda::pesquisa() {
  forms::Dialogs& dialogs = session.app.dialogs();
  TypedNumber numbers[3];
  const forms::Edit* boxes[3] = {&ednf, &Edit1, &edprod};
  for (int i = 0; i < 3; ++i) {
    numbers[i] = typedWholeNumber(boxes[i]->text());
    if (!numbers[i].error.empty()) {
      dialogs.message(numbers[i].error);
      return false;
    }
  }
  // An invoice number is turned into an order number through its receivable with the lowest
  // codigo. The result replaces whatever order was typed in Edit1, and the search then goes by
  // order.
  if (numbers[0].value) {
    // The order that received the invoice.
    const db::Value pedido =
        db::selectValue(session.conexao.IB_TVKTAB,
                        "select first 1 pedido from contarec where contarec.nota=:vnf order by codigo", {{"vnf", *numbers[0].value}});
    if (db::isNull(pedido)) {
      dialogs.message("Nenhum título com a nota " + std::to_string(*numbers[0].value));
      return false;
    }
    Edit1.setText(db::toText(pedido));
    numbers[1].value = db::toInt64(pedido);
  }
  // An order is looked for whatever its date. The box stays unchecked, so the next search has no
  // period either until the user checks it again.
  if (numbers[1].value) chper.setChecked(false);
  SoldItemsSearch s;
  // With nothing chosen the kind falls back to 7, the one the layout selects at the start.
  s.kind = tiporeg.itemIndex() < 0 ? 7 : tiporeg.itemIndex();
  s.text = editpesquisa.text();
  s.anywhere = chdesc.checked();
  if (!db::isNull(lvende.keyValue())) s.vendedor = db::toInt64(lvende.keyValue());
  if (chper.checked()) s.period = std::pair{perini.date(), perfim.date()};
  s.produto = numbers[2].value;
  s.pedido = numbers[1].value;
  // Kept so that printing and comparing work on the lines listed, even if the boxes were changed
  // after the search.
  lastSearch_ = soldItemsSql(s);
  itens.close();
  itens.setSql(lastSearch_.sql);
  for (const auto& [name, value] : lastSearch_.params) itens.setParam(name, value);
  itens.open();
  return true;
}

void TFormitensvda::btnpesquisarClick() { pesquisa(); }

// A null key stands for all sellers. The list itself changes only at the next search.
void TFormitensvda::BitBtn11Click() { lvende.setKeyValue(db::Value{}); }

// Goes back to the row number, not to the line's code: if the new list has other rows, another
// line may be the current one.
void TFormitensvda::reopenOnRow() {
  const int row = itens.active() ? itens.recNo() : 0;
  pesquisa();
  if (row > 0 && itens.active() && !itens.isEmpty()) itens.setRecNo(row);
}

// On a DbError the savepoint is destroyed unreleased before the handler runs, so the message
// appears after the work is undone. Other exceptions are not caught here and pass to the caller.
bool TFormitensvda::unit(const std::function<void()>& work) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  try {
    db::Savepoint u(tr);
    work();
    u.release();
    tr.commitRetaining();
  } catch (const db::DbError& e) {
    session.app.dialogs().message(db::unitFailureText(e));
    return false;
  }
  return true;
}

// The set holds a product once even when old and new are the same, and 0, used for no product, is
// skipped.
void TFormitensvda::recount(const std::set<std::int64_t>& products) {
  for (std::int64_t p : products)
    if (p > 0) session.frmfuncoes->RecalcProductStock(0, 0, p, today());
}

// The edited line is posted first, because closing the dataset would lose it. If the post is
// refused, the old line stays in hand.
void TFormitensvda::loadListed() {
  db::DataSet& line = session.conexao.itenspedido;
  if (!postInHand()) return;
  line.close();
  line.paramByName("vcod").setAsInteger(listedCode());
  line.open();
  codprod->setReadOnly(flag("O010") != "S");
  // The line goes straight into edit, so postInHand treats it as pending even if nothing was
  // typed.
  if (!line.isEmpty()) line.edit();
  lregistro.setCaption(listedCode() == 0 ? std::string()
                                         : "Registro " + std::to_string(listedCode()) + "  " + listedText("NPROD") +
                                               " / " + listedText("NCLI") + "  Vendedor " + listedText("NVEND"));
}

// True when the line was stored or there was nothing to store. False means the user was told why
// and the line is still in hand, so callers must stop there.
bool TFormitensvda::postInHand() {
  db::DataSet& line = session.conexao.itenspedido;
  if (!line.active() || (line.state() != db::DataSetState::Edit && line.state() != db::DataSetState::Insert))
    return true;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::int64_t code = line.fieldByName("CODIGO").asInt64();
  const db::Field& produto = line.fieldByName("PRODUTO");
  const std::int64_t product = produto.isNull() ? 0 : produto.asInt64();
  // A null product is looked up as 0, so an emptied box is refused like an unknown code.
  if (db::isNull(db::selectValue(tr, "select codigo from produtos where codigo=:c", {{"c", product}}))) {
    session.app.dialogs().message("Não existe esse produto " + std::to_string(product));
    return false;
  }
  // Stored before the edit: a change of any column the stock counts
  // recounts the products on both sides.
  db::Query before(tr, "antes");
  before.setSql(
      "select produto, qtde, vd, datavenda, empresa, pedido, unitario, total, nota, cupom from itenspedido where "
      "codigo=:c");
  before.setParam("c", code);
  before.open();
  // Compared as text, so one test serves codes, quantities and dates alike.
  const auto differs = [&](const char* c) { return before.fieldByName(c).asString() != line.fieldByName(c).asString(); };
  const auto number = [&](const char* c) {
    return before.fieldByName(c).isNull() ? std::int64_t{0} : before.fieldByName(c).asInt64();
  };
  // No stored row counts as a move, and oldProduct then stays 0, which recount skips.
  bool moved = before.isEmpty();
  std::int64_t oldProduct = 0;
  std::string refused;
  if (!before.isEmpty()) {
    oldProduct = number("PRODUTO");
    // Two lists with different ends: a new DATAVENDA recounts stock but is not a change of goods,
    // while a new UNITARIO is checked against fiscal documents but recounts nothing.
    for (const char* c : {"PRODUTO", "QTDE", "VD", "DATAVENDA", "EMPRESA"})
      if (differs(c)) moved = true;
    // A line's goods as sold stay while a fiscal document stands for them,
    // and a quantity typed over is one its product is sold in.
    bool goods = false;
    for (const char* c : {"PRODUTO", "QTDE", "VD", "UNITARIO", "TOTAL", "PEDIDO"})
      if (differs(c)) goods = true;
    // Uses the order, invoice and coupon as stored, so typing over those numbers in the same edit
    // does not get round the refusal.
    if (goods) refused = soldGoodsRefusal(tr, number("PEDIDO"), number("NOTA"), number("CUPOM"));
    const db::Field& qtde = line.fieldByName("QTDE");
    if (refused.empty() && differs("QTDE"))
      refused = soldQuantityRefusal(tr, product, qtde.isNull() ? std::nullopt : std::optional(qtde.asDecimal()));
  }
  before.close();
  if (!refused.empty()) {
    session.app.dialogs().message(refused);
    return false;
  }
  // Posting and recounting succeed or fail together. When product 10 becomes 12 both are
  // recounted, as the quantity leaves one and enters the other.
  return unit([&] {
    line.post();
    if (moved) recount({product, oldProduct});
  });
}

// Returning to the list posts the line and refreshes the list; if the post is refused, the list is
// left as it was. The other tabs load the listed line unless it is already being edited.
void TFormitensvda::frameitensvdaChange() {
  nempresa.reopen();
  pag.reopen();
  if (frameitensvda.activePage() == &tsconsulta) {
    if (postInHand()) reopenOnRow();
    return;
  }
  db::DataSet& line = session.conexao.itenspedido;
  if (line.active() && !line.isEmpty() && line.fieldByName("CODIGO").asInt64() == listedCode() &&
      line.state() == db::DataSetState::Edit)
    return;  // moving between "Registro" and "Impostos" keeps the typing
  loadListed();
}

// Removing the deliverer is stored at once, along with anything else typed in the line. The line
// then returns to edit for further typing.
void TFormitensvda::BitBtn7Click() {
  db::DataSet& line = session.conexao.itenspedido;
  if (!line.active() || line.isEmpty()) return;
  if (line.state() == db::DataSetState::Browse) line.edit();
  line.fieldByName("ENTREGADOR").setAsInteger(0);
  if (postInHand()) line.edit();
}

// A refused line keeps the window open, so the typing is not lost.
void TFormitensvda::BitBtn12Click() {
  if (!postInHand()) return;
  close();
}

std::string TFormitensvda::sellerName() {
  if (db::isNull(lvende.keyValue())) return {};
  return db::toText(db::selectValue(session.conexao.IB_TVKTAB, "select nome from vendedor where cod=:c",
                                    {{"c", lvende.keyValue()}}));
}

void TFormitensvda::BitBtn10Click() {
  if (!session.reports.relitens) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  session.reports.relitens({lastSearch_.sql, lastSearch_.params});
}

void TFormitensvda::BitBtn5Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!session.reports.acerto) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  }
  std::string typed = "4";
  if (!dialogs.inputQuery("Tabela a comparar", "Tabela", typed)) return;
  // Blank or invalid text gives no value and ends in the same message as a number outside 1 to 6.
  const std::optional<std::int64_t> table = typedWholeNumber(typed).value;
  if (!table || *table < 1 || *table > 6) {
    dialogs.message("Tabela inválida");
    return;
  }
  state.vtabconferencia = static_cast<int>(*table);
  state.vdifconferencia = Decimal();
  core::PriceConferencePrint p;
  p.list = {lastSearch_.sql, lastSearch_.params};
  p.table = state.vtabconferencia;
  p.tableLabel = "Tabela " + std::to_string(*table);
  p.title = "Conferência de preços " + sellerName() + " " + toBr(perini.date()) + " - " + toBr(perfim.date());
  // The report gets a pointer to the difference in state, set to zero above so nothing is left
  // from an earlier comparison.
  p.difference = &state.vdifconferencia;
  session.reports.acerto(p);
}

void TFormitensvda::NovoClick() {
  if (!session.clients.pickClient) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  core::Session::ClientWindow::Pick pick;
  pick.anyClient = true;
  session.clients.pickClient(pick);
}

void TFormitensvda::BitBtn1Click() {
  if (!session.suppliers.pickSupplier) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  session.suppliers.pickSupplier(0);
}

void TFormitensvda::BitBtn3Click() { core::openWindow(session, session.windows.colabora); }

void TFormitensvda::BitBtn4Click() {
  if (!session.products.pickProduct) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  session.products.pickProduct({});
}

// The stored entry refers to session and state, so both must outlive it. Each click makes a new
// window, with its own search and queries.
void installSoldItemsBrowser(core::Session& session, SalesState& state) {
  session.tableEntries["menuitensvdaClick"] = [&session, &state] {
    auto window = forms::newForm<TFormitensvda>(session, state);
    window->showModal();
  };
}

}  // namespace lumenar::sales
