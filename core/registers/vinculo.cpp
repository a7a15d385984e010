// The product links window's behaviour: the link and product searches, the
// main product, new links with their quantity, and deleting links.
#include "core/registers/vinculo.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/layout/whole_number_edit.h"
#include "core/window_place.h"
#include "platform/base/decimal.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/storable_text.h"

namespace lumenar::core {
namespace {

constexpr std::size_t kNameLength = 50;
constexpr int kQuantityScale = 3;  // VINCULO.QTDE

const db::OrderBy& productOrder() {
  static const db::OrderBy order{{"Nome", "produtos.nome"},
                                 {"Codigo", "produtos.codigo,produtos.nome"},
                                 {"CodBarra1", "produtos.codbarra1,produtos.nome"},
                                 {"CodBarra2", "produtos.codbarra2,produtos.nome"},
                                 {"CodBarra3", "produtos.codbarra3,produtos.nome"},
                                 {"CodFabrica", "produtos.codfabrica,produtos.nome"}};
  return order;
}

const db::OrderBy& linkOrder() {
  static const db::OrderBy order{{"Principal", "p1.nome"}, {"Secundario", "p2.nome"}, {"Código", "p1.codbarra2"}};
  return order;
}

constexpr const char* kLinks =
    "select vinculo.*,p1.nome nprincipal,p1.codbarra2,p2.nome nsecundario from vinculo join produtos p1 on "
    "vinculo.principal=p1.codigo join produtos p2 on vinculo.secundario=p2.codigo ";
// A product whose brand row is missing is listed with an empty brand.
constexpr const char* kProducts =
    "select produtos.*,marca.nome nmarca from produtos left join marca on produtos.marca=marca.codigo where ";

bool reopenOn(forms::Dialogs& dialogs, db::Query& q, const std::string& sql, const db::NamedValues& params) {
  try {
    q.close();
    q.setSql(sql);
    for (const auto& [name, value] : params) q.paramByName(name).setValue(value);
    q.open();
  } catch (const db::DbError& e) {
    dialogs.showException(e);
    return false;
  }
  return true;
}

}  // namespace

TFormvinculo::TFormvinculo(Session& s) : Form(s.app, "TFormvinculo"), session(s) {
  design();
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  btconsultar.OnClick = [this] { pesquisaVinculos(); };
  for (forms::Button* b : {&btnovo, &bteditar, &btconsulta}) b->OnClick = [this] { showProducts(); };
  btexcluir.OnClick = [this] { btexcluirClick(); };
  gridvinculo.OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) {
    if (key != forms::VK_DELETE) return;
    key = 0;
    btexcluirClick();
  };
  btfiltro.OnClick = [this] { btfiltroClick(); };
  btprodutos.OnClick = [this] { btprodutosClick(); };
  btsair.OnClick = [this] { btsairClick(); };
  btconsultar2.OnClick = [this] { pesquisaProdutos(); };
  btprincipal.OnClick = [this] { btprincipalClick(); };
  btsecundario.OnClick = [this] { btsecundarioClick(); };
  gridprodutos.OnCellClick = [this](const forms::GridColumn&) { showLinksOfCurrent(); };
  gridprodutos.OnDblClick = [this] { showLinksOfCurrent(); };
  gridprodutos.OnExit = [this] { showLinksOfCurrent(); };
  gridsecundario.OnDblClick = [this] { gridsecundarioDblClick(); };
  gridsecundario.OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) {
    if (key != forms::VK_DELETE) return;
    key = 0;
    gridsecundarioDblClick();
  };
  btsair2.OnClick = [this] { btsair2Click(); };
}

bool TFormvinculo::userMay(std::string_view flag) const {
  return session.frmfuncoes && session.frmfuncoes->UserFlag(flag) == "S";
}

void TFormvinculo::FormShow() { prepared_ = false; }

void TFormvinculo::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  Tconexao& dm = session.conexao;
  if (!dm.vinculo.active()) dm.vinculo.open();
  placeBesideMenu(*this);
  paginas.setActivePage(&tscontroles);
  btexcluir.setEnabled(userMay("O002"));
  for (db::Query* q : {&dm.qsecundario, &dm.qvinculo}) q->reopen();
  reopenOn(session.app.dialogs(), dm.principal, std::string(kProducts) + "1=1 order by produtos.nome", {});
  editpesquisa.setFocus();
}

bool TFormvinculo::pesquisaVinculos() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string typed = editpesquisa.text();
  if (!forms::searchTextAccepted(dialogs, session.conexao.TVKTAB, typed)) return false;
  return reopenOn(dialogs, session.conexao.qvinculo,
                  std::string(kLinks) +
                      "where (upper(p1.nome) like cast(:vnome as varchar(60)) escape '\\' or p1.codbarra2 like "
                      "cast(:vcod as varchar(60)) escape '\\')" +
                      linkOrder().clause(listaordem.text()),
                  {{"vnome", db::likeParameter(typed, true, kNameLength)},
                   {"vcod", db::likeParameter(typed, true, kNameLength, false)}});
}

bool TFormvinculo::pesquisaProdutos() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Query& products = session.conexao.principal;
  const std::string order = productOrder().clause(vordem.text());
  if (!edpesqcodigo.text().empty()) {
    const std::optional<std::int64_t> code = wholeNumber(edpesqcodigo.text());
    if (!code) {
      dialogs.message("Código do produto inválido: digite somente números.");
      return false;
    }
    return reopenOn(dialogs, products, std::string(kProducts) + "produtos.codigo=:vcod" + order, {{"vcod", *code}});
  }
  const std::string typed = editpesquisa2.text();
  if (!forms::searchTextAccepted(dialogs, session.conexao.TVKTAB, typed)) return false;
  const std::string barcode = "cast(:vbar as varchar(60)) escape '\\'";
  return reopenOn(dialogs, products,
                  std::string(kProducts) + "(upper(produtos.nome) like cast(:vnome as varchar(60)) escape '\\' or " +
                      "produtos.codbarra2 like " + barcode + " or produtos.codbarra1 like " + barcode +
                      " or produtos.codbarra3 like " + barcode + ")" + order,
                  {{"vnome", db::likeParameter(typed, true, kNameLength)},
                   {"vbar", db::likeParameter(typed, false, kNameLength, false)}});
}

void TFormvinculo::showProducts() {
  paginas.setActivePage(&tsprodutos);
  editpesquisa2.setFocus();
}

void TFormvinculo::btfiltroClick() { listaordem.setItemIndex(-1); }

void TFormvinculo::btprodutosClick() {
  if (openWindow(session, session.menuWindows.produtos)) session.conexao.principal.reopen();
}

void TFormvinculo::btsairClick() { close(); }

void TFormvinculo::FormClose() { saveOnClose(session.app, session.conexao.vinculo); }

void TFormvinculo::btprincipalClick() {
  db::Query& products = session.conexao.principal;
  if (!products.active() || products.isEmpty()) return;
  Edit1.setText(products.fieldByName("NOME").asString());
  Edit2.setText(std::to_string(products.fieldByName("CODIGO").asInt64()));
  db::Query& links = session.conexao.qsecundario;
  links.close();
  links.paramByName("vpri").setAsInteger(products.fieldByName("CODIGO").asInt64());
  links.open();
}

// No link exists before a valid quantity: the row is inserted whole.
void TFormvinculo::btsecundarioClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  Tconexao& dm = session.conexao;
  if (Edit1.text().empty() || Edit2.text().empty()) {
    dialogs.message("Não foi escolhido o produto principal");
    return;
  }
  db::Query& products = dm.principal;
  if (!products.active() || products.isEmpty()) return;
  const std::int64_t secondary = products.fieldByName("CODIGO").asInt64();
  const std::optional<std::int64_t> main = wholeNumber(Edit2.text());
  if (main && secondary == *main) {
    dialogs.message("Produto secundário não pode ser igual ao principal");
    return;
  }
  std::string typed = "1";
  if (!dialogs.inputQuery("Produto secundário", "Qtde", typed)) return;
  const std::optional<Decimal> quantity = Decimal::parse(typed);
  if (!quantity || *quantity <= Decimal::fromInt(0) || !main) {
    dialogs.message("Quantidade inválida: informe um número maior que zero. O vínculo não foi incluído.");
    return;
  }
  db::DataSet& link = dm.vinculo;
  if (!link.active()) link.open();
  link.insert();
  link.fieldByName("SECUNDARIO").setAsInteger(secondary);
  link.fieldByName("PRINCIPAL").setAsInteger(*main);
  link.fieldByName("QTDE").setAsDecimal(quantity->rescaled(kQuantityScale));
  link.post();
  db::Query& links = dm.qsecundario;
  links.close();
  links.paramByName("vpri").setAsInteger(*main);
  links.open();
}

void TFormvinculo::showLinksOfCurrent() {
  db::Query& products = session.conexao.principal;
  if (!products.active() || products.isEmpty()) return;
  db::Query& links = session.conexao.qsecundario;
  links.close();
  links.paramByName("vpri").setAsInteger(products.fieldByName("CODIGO").asInt64());
  links.open();
}

void TFormvinculo::btexcluirClick() { deleteLink(session.conexao.qvinculo); }

void TFormvinculo::gridsecundarioDblClick() { deleteLink(session.conexao.qsecundario); }

void TFormvinculo::deleteLink(db::Query& list) {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!userMay("O002")) {
    dialogs.message("Opção não permitida");
    return;
  }
  if (!list.active() || list.isEmpty()) return;
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  const int row = list.recNo();
  db::execute(session.conexao.IB_TVKTAB, "delete from vinculo where codigo=:vcod",
              {{"vcod", list.fieldByName("CODIGO").asInt64()}});
  list.reopen();
  list.setRecNo(row);
}

void TFormvinculo::btsair2Click() {
  postPending(session.conexao.vinculo);
  paginas.setActivePage(&tscontroles);
}

}  // namespace lumenar::core
