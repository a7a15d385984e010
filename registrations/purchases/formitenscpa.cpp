#include "registrations/purchases/formitenscpa.h"

#include <memory>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/window_place.h"
#include "finance/titles/entered_documents.h"
#include "platform/db/dataset.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/costs/atucusto.h"
#include "registrations/costs/formindice.h"
#include "reports/adm/requests.h"
#include "registrations/state.h"
#include "sales/flags/flags.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kNoProduct = "Não existe esse produto ";
// Every recount counts the items bought up to its day: an item dated after
// today would hold stock the recount of its own post takes out again.
constexpr const char* kNoQuantity = "A quantidade do item deve ser maior que zero.";
constexpr const char* kNegativeMoney = "O unitário, o desconto e o total do item não podem ser negativos.";
constexpr const char* kFutureDate = "A data de emissão não pode ser posterior a hoje: informe o dia da compra.";

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::optional<std::int64_t> wholeNumber(const std::string& typed) {
  const std::string t = trimmed(typed);
  if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(t);
}

std::string fieldText(db::Query& q, const char* column) {
  const db::Field* f = q.findField(column);
  return f && !f->isNull() ? f->asString() : std::string();
}

}  // namespace

TFormitenscpa::TFormitenscpa(core::Session& s, RegistrationsState& st)
    : Form(s.app, kFormName),
      session(s),
      state(st),
      itens(s.conexao.IB_TVKTAB, "itens"),
      cc(s.conexao.IB_TVKTAB, "cc"),
      nat(s.conexao.IB_TVKTAB, "nat"),
      apl(s.conexao.IB_TVKTAB, "apl"),
      nempresa(s.conexao.IB_TVKTAB, "nempresa"),
      condpg(s.conexao.IB_TVKTAB, "condpg") {
  cc.setSql("select * from grupocta order by nome");
  nat.setSql("select * from contagpo order by nome");
  apl.setSql("select * from contasub order by nome");
  nempresa.setSql("select * from empresa order by nome");
  condpg.setSql("select * from condpagto order by nome");
  layout();
  OnShow = [this] { prepared_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction& a) { FormClose(a); };
  frameitenscpa.OnChange = [this] { frameitenscpaChange(); };
  const std::pair<forms::Button*, void (TFormitenscpa::*)()> handlers[] = {
      {&btconsultar, &TFormitenscpa::btconsultarClick}, {&btnovo, &TFormitenscpa::btnovoClick},
      {&bteditar, &TFormitenscpa::bteditarClick},       {&btconsulta, &TFormitenscpa::btconsultaClick},
      {&btok, &TFormitenscpa::btokClick},               {&btexcluir, &TFormitenscpa::btexcluirClick},
      {&btcusto, &TFormitenscpa::btcustoClick},         {&btcancelar, &TFormitenscpa::btcancelarClick},
      {&btalterados, &TFormitenscpa::btalteradosClick}, {&btlistagem, &TFormitenscpa::btlistagemClick},
      {&bttrocar, &TFormitenscpa::bttrocarClick},       {&btsair, &TFormitenscpa::btsairClick}};
  for (auto [button, handler] : handlers) button->OnClick = [this, handler] { (this->*handler)(); };
}

void TFormitenscpa::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  setBounds(core::besideMenuLeft(*this), 190, 796, 415);
  frameitenscpa.setActivePage(&tscontroles);
  db::DataSet& item = session.conexao.itenscompra;
  item.close();
  item.setSql("Select * from itenscompra where itenscompra.codigo=:vcod");
  item.paramByName("vcod").setAsInteger(0);
  item.open();
  dtini.setDate(today());
  dtfim.setDate(today());
  for (db::Query* q : {&cc, &nat, &apl, &nempresa, &condpg}) q->reopen();
  // "Excluir" needs the products window's delete right too.
  btexcluir.setEnabled(sales::userFlag(session, "O002") == "S");
  vfiltropreco = PriceFilter::None;
  pesqitenscpa();
}

void TFormitenscpa::FormClose(forms::CloseAction&) { session.conexao.IB_TVKTAB.commitRetaining(); }

std::int64_t TFormitenscpa::listedCode() {
  return itens.active() && !itens.isEmpty() ? itens.fieldByName("CODIGO").asInt64() : 0;
}

void TFormitenscpa::loadListed() {
  db::DataSet& item = session.conexao.itenscompra;
  if (item.state() == db::DataSetState::Edit || item.state() == db::DataSetState::Insert) item.cancel();
  item.close();
  item.paramByName("vcod").setAsInteger(listedCode());
  item.open();
  lregistro.setCaption(listedCode() == 0 ? std::string()
                                         : "Registro " + std::to_string(listedCode()) + "  " + fieldText(itens, "NFOR") +
                                               " / " + fieldText(itens, "NPROD") + "  Cpa/Dev " +
                                               fieldText(itens, "VD") + "  Comprador " + fieldText(itens, "NCOMPRA") +
                                               "  Entregador " + fieldText(itens, "ENTREGADOR"));
}

void TFormitenscpa::frameitenscpaChange() {
  nempresa.reopen();
  if (frameitenscpa.activePage() == &tsitens) loadListed();
}

bool TFormitenscpa::pesqitenscpa() {
  PurchaseItemsSearch s;
  s.text = editpesquisa.text();
  s.anywhere = chdesc.checked();
  for (auto [box, target, what] : {std::tuple{&edpedido, &s.pedido, "Pedido"}, {&edproduto, &s.produto, "Produto"}}) {
    if (trimmed(box->text()).empty()) continue;
    *target = wholeNumber(box->text());
    if (!*target) {
      session.app.dialogs().message(std::string("Informe um número em \"") + what + "\": " + box->text());
      return false;
    }
  }
  if (chper.checked()) s.period = std::pair{dtini.date(), dtfim.date()};
  s.filter = vfiltropreco;
  searched_ = purchaseItemsSql(s);
  itens.close();
  itens.setSql(searched_.sql);
  for (const auto& [name, value] : searched_.params) itens.setParam(name, value);
  itens.open();
  return true;
}

void TFormitenscpa::btconsultarClick() {
  vfiltropreco = PriceFilter::None;
  pesqitenscpa();
}

void TFormitenscpa::btnovoClick() {
  db::DataSet& item = session.conexao.itenscompra;
  item.append();
  item.fieldByName("VD").setAsString("C");
  item.fieldByName("DATACOMPRA").setAsDate(today());
  frameitenscpa.setActivePage(&tsitens);
  editors[6]->setFocus();
}

void TFormitenscpa::bteditarClick() {
  loadListed();
  frameitenscpa.setActivePage(&tsitens);
  editors[6]->setFocus();
}

void TFormitenscpa::btconsultaClick() {
  loadListed();
  frameitenscpa.setActivePage(&tsitens);
  btok.setFocus();
}

void TFormitenscpa::recount(const std::set<std::int64_t>& products) {
  for (std::int64_t p : products)
    if (p > 0) session.frmfuncoes->RecalcProductStock(0, 0, p, today());
}

bool TFormitenscpa::postInHand() {
  db::DataSet& item = session.conexao.itenscompra;
  if (item.state() != db::DataSetState::Edit && item.state() != db::DataSetState::Insert) return true;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const db::Field& produto = item.fieldByName("PRODUTO");
  const std::int64_t product = produto.isNull() ? 0 : produto.asInt64();
  if (db::isNull(db::selectValue(tr, "select codigo from produtos where codigo=:c", {{"c", product}}))) {
    session.app.dialogs().message(kNoProduct + std::to_string(product));
    return false;
  }
  if (const db::Field& bought = item.fieldByName("DATACOMPRA"); !bought.isNull() && bought.asDate() > today()) {
    session.app.dialogs().message(kFutureDate);
    return false;
  }
  // What was bought: a quantity above zero and money not negative, as the
  // purchase's own entry asks.
  if (const db::Field& qtde = item.fieldByName("QTDE"); qtde.isNull() || !(qtde.asDecimal() > Decimal())) {
    session.app.dialogs().message(kNoQuantity);
    return false;
  }
  // The field rounds what is typed: the box still shows the text.
  if (const auto* box = dynamic_cast<const forms::TextControl*>(editors[2]))
    if (const std::optional<Decimal> typed = Decimal::parse(box->text()); typed && core::moreThanThreePlaces(*typed)) {
      session.app.dialogs().message(core::kQuantityTooManyPlaces);
      return false;
    }
  for (const char* column : {"UNITARIO", "DESCONTO", "TOTAL"})
    if (const db::Field& f = item.fieldByName(column); !f.isNull() && f.asDecimal() < Decimal()) {
      session.app.dialogs().message(kNegativeMoney);
      return false;
    }
  const std::int64_t code = item.fieldByName("CODIGO").isNull() ? 0 : item.fieldByName("CODIGO").asInt64();
  const db::Value before = db::selectValue(tr, "select produto from itenscompra where codigo=:c", {{"c", code}});
  const db::Value purchase = db::selectValue(tr, "select pedido from itenscompra where codigo=:c", {{"c", code}});
  db::Savepoint unit(tr);
  item.post();
  recount({product, db::isNull(before) ? 0 : db::toInt64(before)});
  // An item moved to another purchase may have been its old purchase's last row.
  if (!db::isNull(purchase)) finance::forgetEnteredDocuments(tr, db::toInt64(purchase));
  unit.release();
  return true;
}

void TFormitenscpa::btokClick() {
  if (!postInHand()) return;
  frameitenscpa.setActivePage(&tscontroles);
  const int row = itens.active() ? itens.recNo() : 0;
  pesqitenscpa();
  if (row > 0) itens.setRecNo(row);
}

void TFormitenscpa::btexcluirClick() {
  const std::int64_t code = listedCode();
  if (code == 0 || !session.app.dialogs().confirm("Deseja realmente excluir esse item ?")) return;
  const std::int64_t product = itens.fieldByName("PRODUTO").isNull() ? 0 : itens.fieldByName("PRODUTO").asInt64();
  db::DataSet& item = session.conexao.itenscompra;
  const bool inHand = item.active() && !item.isEmpty() && item.fieldByName("CODIGO").asInt64() == code;
  if (inHand && (item.state() == db::DataSetState::Edit)) item.cancel();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const db::Value purchase = db::selectValue(tr, "select pedido from itenscompra where codigo=:c", {{"c", code}});
  {
    db::Savepoint unit(tr);
    db::execute(tr, "delete from itenscompra where itenscompra.codigo=:vcod", {{"vcod", code}});
    recount({product});
    // The supplier's document entered as this purchase goes with its last row.
    if (!db::isNull(purchase)) finance::forgetEnteredDocuments(tr, db::toInt64(purchase));
    unit.release();
  }
  pesqitenscpa();
  postInHand();
}

void TFormitenscpa::btcustoClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  std::string answer = "T";
  if (!dialogs.inputQuery("Custo ou Tabela", "C/T", answer)) return;
  answer = trimmed(answer);
  if (answer == "t" || answer == "c") answer[0] = static_cast<char>(answer[0] - 'a' + 'A');
  if (answer != "T" && answer != "C") {
    dialogs.message("Responda C (custo) ou T (tabela de preço). Nenhum preço foi alterado.");
    return;
  }
  const bool table = answer == "T";
  vfiltropreco = table ? PriceFilter::TablePrice : PriceFilter::Cost;
  if (!pesqitenscpa()) return;
  std::vector<ListedItem> listed;
  for (itens.first(); !itens.eof(); itens.next()) {
    ListedItem i;
    i.codigo = itens.fieldByName("CODIGO").asInt64();
    i.produto = itens.fieldByName("PRODUTO").isNull() ? 0 : itens.fieldByName("PRODUTO").asInt64();
    i.pedido = itens.fieldByName("PEDIDO").isNull() ? 0 : itens.fieldByName("PEDIDO").asInt64();
    if (!itens.fieldByName("DATACOMPRA").isNull()) i.datacompra = itens.fieldByName("DATACOMPRA").asDate();
    i.unitario = itens.fieldByName("UNITARIO").isNull() ? Decimal() : itens.fieldByName("UNITARIO").asDecimal();
    i.nprod = fieldText(itens, "NPROD");
    i.nmarca = fieldText(itens, "NMARCA");
    if (i.produto > 0) listed.push_back(i);
  }
  itens.first();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const auto current = [&](std::int64_t produto) {
    const db::Value v = db::selectValue(
        tr, table ? "select precotabela from produtos where codigo=:c" : "select custo from produtos where codigo=:c",
        {{"c", produto}});
    return db::isNull(v) ? Decimal() : db::toDecimal(v, 4);
  };
  state.vsairindice = "n";
  auto dialog = forms::newForm<TFormindice>(session, state);
  for (const ListedItem& item : itemsToReprice(listed, table, current)) {
    if (state.vsairindice != "n") break;
    dialog->lnprod.setCaption(std::to_string(item.produto) + " " + item.nprod + " " + item.nmarca);
    const PurchasePrice purchase{item.unitario, *dialog};
    atucusto(session, item.produto, "s", {}, &purchase);
  }
  dialog.reset();
  dialogs.message("Todos os preços alterados");
  pesqitenscpa();
}

void TFormitenscpa::btcancelarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!dialogs.confirm("Deseja realmente cancelar a lista de preços alterados ?")) {
    dialogs.message("Listagem mantida");
    return;
  }
  db::execute(session.conexao.IB_TVKTAB, "update produtos set etiqueta=0 where etiqueta=9999");
  dialogs.message("Nova listagem preparada com sucesso");
}

// "Preços remarcados": the list searched again with the filters as they
// stand and the extra condition, one line per product.
void TFormitenscpa::printRemarked(PriceFilter filter) {
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.precosalterados))) return;
  vfiltropreco = filter;
  if (!pesqitenscpa()) return;
  reports::PrecosalteradosRequest request;
  request.rows = {searched_.sql, searched_.params};
  request.itemLines = false;
  session.reports.precosalterados(request);
}

// "Alterados": the products marked for new labels; "Listagem": every item.
void TFormitenscpa::btalteradosClick() { printRemarked(PriceFilter::Remarked); }
void TFormitenscpa::btlistagemClick() { printRemarked(PriceFilter::None); }

void TFormitenscpa::bttrocarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t code = listedCode();
  if (code == 0) return;
  std::string typed = "0";
  if (!dialogs.inputQuery("Novo item", "Código", typed)) return;
  const std::string t = trimmed(typed);
  if (t.empty() || t == "0") return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::optional<std::int64_t> target = wholeNumber(t);
  const db::Value name =
      target ? db::selectValue(tr, "select nome from produtos where codigo=:c", {{"c", *target}}) : db::Value{};
  if (!target || db::isNull(db::selectValue(tr, "select codigo from produtos where codigo=:c", {{"c", *target}}))) {
    dialogs.message(kNoProduct + t);
    return;
  }
  if (!dialogs.confirm("Realmente deseja trocar o item " + fieldText(itens, "NPROD") + " para " + db::toText(name)))
    return;
  const std::int64_t product = itens.fieldByName("PRODUTO").isNull() ? 0 : itens.fieldByName("PRODUTO").asInt64();
  std::vector<std::int64_t> same;
  const int row = itens.recNo();
  for (itens.first(); !itens.eof(); itens.next())
    if (!itens.fieldByName("PRODUTO").isNull() && itens.fieldByName("PRODUTO").asInt64() == product)
      same.push_back(itens.fieldByName("CODIGO").asInt64());
  itens.setRecNo(row);
  const bool all = dialogs.confirm("Alterar todos os itens ? (" + std::to_string(same.size()) +
                                   " itens deste produto na lista)");
  const std::vector<std::int64_t> chosen = all ? same : std::vector<std::int64_t>{code};
  {
    db::Savepoint unit(tr);
    for (std::int64_t c : chosen)
      db::execute(tr, "update itenscompra set produto=:p where itenscompra.codigo=:c", {{"p", *target}, {"c", c}});
    recount({product, *target});
    unit.release();
  }
  pesqitenscpa();
  dialogs.message("Itens alterados");
}

void TFormitenscpa::btsairClick() {
  if (!postInHand()) return;
  close();
}

void installPurchaseItemsBrowser(core::Session& session, RegistrationsState& state) {
  session.tableEntries["menuitenscpaClick"] = [&session, &state] {
    auto window = forms::newForm<TFormitenscpa>(session, state);
    window->showModal();
  };
}

}  // namespace lumenar::registrations
