// The registration pages' handlers: loading the product (achapro), posting
// it, its code, "Novo", the "Editar" buttons, "Salvar", the tax situation
// composed from its two lookups and the uniqueness of the supplier's code.
#include "core/data/conexao.h"
#include "core/layout/whole_number_edit.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/product_search.h"
#include "registrations/record_edit.h"

namespace lumenar::registrations {
namespace {

// What a new product takes from the product it copies: its classification,
// discounts, margins and tax data, never its cost, prices, stock or barcodes
// other than the supplier's code.
constexpr const char* kCopied[] = {"MARCA",
                                   "FORNECEDOR",
                                   "GRUPO",
                                   "SUBGRUPO",
                                   "CONTROLE",
                                   "QTMINIMA",
                                   "QTEMBALA",
                                   "PRECOTABELA",
                                   "DESC1",
                                   "DESC2",
                                   "DESC3",
                                   "DESC4",
                                   "DESC5",
                                   "DESC6",
                                   "DESC7",
                                   "IPI",
                                   "ICMRET",
                                   "FRETE",
                                   "FINANCEIRORS",
                                   "FINANCEIROPE",
                                   "MARGEM1",
                                   "MARGEM2",
                                   "MARGEM3",
                                   "MARGEM4",
                                   "MARGEM5",
                                   "MARGEM6",
                                   "UNIDADE",
                                   "SETOR",
                                   "ICMSNF",
                                   "ICMSCUPOM",
                                   "TRIBUTO",
                                   "FISCAL",
                                   "ENCCOMISSAO",
                                   "CODBARRA2",
                                   "DECIMAIS",
                                   "DECIMAISV1",
                                   "CLASSIFICACAOFISCAL",
                                   "IVASB",
                                   "CODIPI",
                                   "CODGENERO",
                                   "CODTIPO",
                                   "CODICMS",
                                   "CODICMSST",
                                   "CODSTO",
                                   "CODSTT",
                                   "CODCLASSE",
                                   "CODSTPIS",
                                   "CODSTCOFINS",
                                   "CEST",
                                   "ICMSSAT"};

constexpr std::size_t kNameLength = 50;  // PRODUTOS.NOME

}  // namespace

void TFormproduto::achapro(std::int64_t linkedProduct) {
  if (!saleOnScreen()) postProduct(PostFailure::Silent);
  std::int64_t code = linkedProduct > 0 ? linkedProduct : listedCode();
  if (code == 0 && !edpesqcod.text().empty()) code = core::wholeNumber(edpesqcod.text()).value_or(0);
  db::DataSet& p = product();
  p.close();
  p.setSql("select * from produtos where produtos.codigo=:vcod");
  p.paramByName("vcod").setAsInteger(code);
  p.open();
  loadedCode_ = p.isEmpty() ? 0 : p.fieldByName("CODIGO").asInt64();
  applyProductRights();
}

bool TFormproduto::postProduct(PostFailure failure) {
  db::DataSet& p = product();
  if (!p.active() || p.state() == db::DataSetState::Browse) return true;
  codeAcceptable();
  const std::int64_t code = p.isEmpty() ? 0 : p.fieldByName("CODIGO").asInt64();
  try {
    p.post();
  } catch (const db::DbError& e) {
    if (failure == PostFailure::Shown) {
      session.app.dialogs().showException(e);
      return false;
    }
    if (failure == PostFailure::Unsaved) session.app.dialogs().message("Alterações não salvas !!");
    p.cancel();
    return false;
  }
  // A new code is listed in its place.
  if (loadedCode_ != 0 && code != loadedCode_) {
    loadedCode_ = code;
    if (qproduto.active()) qproduto.refresh();
  }
  return true;
}

// Sale, purchase, quote and link lines keep a product's code.
bool TFormproduto::referenced(std::int64_t code) {
  return !db::isNull(db::selectValue(
      dm().IB_TVKTAB,
      "select 1 from rdb$database where exists(select 1 from itenspedido where produto=:vcod) or "
      "exists(select 1 from itenscompra where produto=:vcod) or exists(select 1 from itensorca where produto=:vcod) "
      "or exists(select 1 from vinculo where principal=:vcod or secundario=:vcod)",
      {{"vcod", code}}));
}

// A code typed over the loaded one must be free, and the product must have no
// lines that keep its old code; otherwise the old code comes back.
bool TFormproduto::codeAcceptable() {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty() || loadedCode_ == 0 || p.state() == db::DataSetState::Browse) return true;
  db::Field& field = p.fieldByName("CODIGO");
  const std::int64_t typed = field.asInt64();
  if (typed == loadedCode_) return true;
  const char* refusal = nullptr;
  if (typed <= 0)
    refusal = "Código do produto deve ser maior que zero.";
  else if (referenced(loadedCode_))
    refusal = "Produto com vendas, compras ou vínculos: o código não pode ser alterado.";
  else if (!db::isNull(db::selectValue(dm().IB_TVKTAB, "select 1 from produtos where codigo=:vcod", {{"vcod", typed}})))
    refusal = "Código já usado por outro produto: escolha outro código.";
  if (!refusal) return true;
  session.app.dialogs().message(refusal);
  field.setAsInteger(loadedCode_);
  return false;
}

void TFormproduto::dbcodigoExit() { codeAcceptable(); }

// The new row is written and committed at once, so it has its code while the
// user fills it in; the list then shows it alone.
void TFormproduto::btnovoproClick() {
  if (listedCode() == 0) {
    session.app.dialogs().message("Pesquisa um item antes de inserir!!");
    return;
  }
  postProduct(PostFailure::Unsaved);
  db::DataSet& p = product();
  if (!p.active()) {
    p.setSql("select * from produtos where produtos.codigo=:vcod");
    p.paramByName("vcod").setAsInteger(0);
    p.open();
  }
  p.insert();
  for (const char* column : kCopied) p.fieldByName(column).setValue(qproduto.fieldByName(column).value());
  p.fieldByName("NOME").setAsString(utf8Substr("Cópia" + qproduto.fieldByName("NOME").asString(), 0, kNameLength));
  p.fieldByName("EMPRESA").setAsInteger(companyCode());
  for (const char* column : {"CTR1", "CTR2"}) p.fieldByName(column).setAsString("S");
  for (const char* column : {"CTR3", "CTR4", "CTR6", "CTR7"}) p.fieldByName(column).setAsString("N");
  p.fieldByName("CTR5").setAsString("");
  p.fieldByName("ATUALIZA1").setAsDate(today());
  p.fieldByName("DTCADASTRO").setAsDate(today());
  p.post();
  dm().IB_TVKTAB.commitRetaining();

  loadedCode_ = p.fieldByName("CODIGO").asInt64();
  edpesqcod.setText(std::to_string(loadedCode_));
  runSearch(productByCode(loadedCode_));
  if (listedCode() == 0) session.app.dialogs().message("Problemas com o cadastro");
  applyProductRights();
  setPanelsEnabled(true);
  frameproduto.setActivePageIndex(kDescricao);
}

void TFormproduto::btnedproClick() {
  achapro();
  frameproduto.setActivePageIndex(kDescricao);
}

void TFormproduto::btnedpro1Click() { Panel1.setEnabled(true); }
void TFormproduto::btnedpro3Click() { Panel3.setEnabled(true); }

void TFormproduto::btnedpro2Click() {
  Panel2.setEnabled(true);
  if (mayEditPrices()) return;
  session.app.dialogs().message("Não tem permissão para alterar preços, veja opção 43 do perfil");
  Panel2.setEnabled(false);
}

void TFormproduto::BitBtn11Click() {
  if (listedCode() != 0) achapro();
  frameproduto.setActivePageIndex(kSetorEstoque);
}

void TFormproduto::BitBtn22Click() {
  if (postProduct(PostFailure::Shown)) dm().IB_TVKTAB.commitRetaining();
}

// "Cancelar" of the prices page: what was typed and not saved is dropped,
// the panels close and the list comes back.
void TFormproduto::BitBtn26Click() {
  db::DataSet& p = product();
  if (p.active() && p.state() != db::DataSetState::Browse) p.cancel();
  setPanelsEnabled(false);
  const int row = qproduto.active() ? qproduto.recNo() : 0;
  frameproduto.setActivePageIndex(kControle);
  if (qproduto.active()) {
    qproduto.reopen();
    if (row > 0) qproduto.setRecNo(row);
  }
  dm().IB_TVKTAB.commitRetaining();
}

// The tax situation is the origin digit and the two taxation digits; the
// code-table names begin with their code.
void TFormproduto::dbstoExit() {
  db::DataSet& p = product();
  if (dbsto.text().empty() || !p.active() || p.isEmpty()) return;
  editing(p);
  const std::string tributo = utf8Substr(p.fieldByName("TRIBUTO").asString() + "   ", 0, 3);
  p.fieldByName("TRIBUTO").setAsString(utf8Substr(dbsto.text(), 0, 1) + utf8Substr(tributo, 1, 2));
}

void TFormproduto::dbsttExit() {
  db::DataSet& p = product();
  if (dbstt.text().empty() || !p.active() || p.isEmpty()) return;
  editing(p);
  const std::string tributo = utf8Substr(p.fieldByName("TRIBUTO").asString() + "   ", 0, 3);
  p.fieldByName("TRIBUTO").setAsString(utf8Substr(tributo, 0, 1) + utf8Substr(dbstt.text(), 0, 2));
}

// The supplier's code names one product only.
void TFormproduto::DBEdit66Exit() {
  db::DataSet& p = product();
  if (!p.active() || p.isEmpty() || !postProduct(PostFailure::Shown)) return;
  p.edit();
  const std::string code = p.fieldByName("CODBARRA2").asString();
  if (code.empty()) return;
  const std::int64_t users = db::toInt64(
      db::selectValue(dm().IB_TVKTAB, "select count(*) from produtos where codbarra2=:vbar2", {{"vbar2", code}}));
  if (users <= 1) return;
  session.app.dialogs().message("Código de Barras 2 já existe");
  p.fieldByName("CODBARRA2").setAsString("");
}

}  // namespace lumenar::registrations
