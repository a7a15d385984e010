// The suppliers window's life: creation, activation with the user's rights,
// the page changes that post and reload the supplier, the Enter routing, the
// picker and the close.
#include "registrations/suppliers/fornece.h"

#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/entry_button.h"
#include "core/layout/record_save.h"
#include "core/window_place.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/listed_codes.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kSupplierByCode = "select * from fornecedor where codigo=:vcod";
constexpr const char* kNoSupplier = "Nenhum fornecedor listado.";

}  // namespace

TFormfornece::TFormfornece(core::Session& s)
    : Form(s.app, "TFormfornece"),
      session(s),
      achafor(s.conexao.IB_TVKTAB, "achafor"),
      pedido(s.conexao.IB_TVKTAB, "pedido"),
      itenspedido(s.conexao.IB_TVKTAB, "itenspedido"),
      itensfornece(s.conexao.IB_TVKTAB, "itensfornece"),
      qclassifica(s.conexao.IB_TVKTAB, "qclassifica"),
      cidades(s.conexao.IB_TVKTAB, "cidades"),
      destado(s.conexao.IB_TVKTAB, "destado"),
      compradores(s.conexao.IB_TVKTAB, "compradores"),
      pendencia(s.conexao.IB_TVKTAB, "pendencia"),
      itenspend(s.conexao.IB_TVKTAB, "itenspend"),
      ocorre(s.conexao.IB_TVKTAB, "ocorre") {
  achafor.setSql(kSupplierByCode);
  // Buyer, condition and supplier joined outer: a payable or an item whose
  // code names no row is still listed.
  pedido.setSql(
      "select contapag.codigo,contapag.emissao,contapag.vencto,contapag.baixa,contapag.valor,contapag.nota,"
      "contapag.boleto,contapag.desconto,contapag.pedido,fornecedor.nome nomefor,vendedor.nome nomevende,"
      "condpagto.nome npagto from contapag left join fornecedor on contapag.codcli=fornecedor.codigo "
      "left join vendedor on contapag.vendedor=vendedor.cod left join condpagto on "
      "contapag.condpagto=condpagto.codigo where contapag.codcli=:vcod order by fornecedor.nome,contapag.emissao desc");
  const std::string items =
      "select itenscompra.*,fornecedor.nome nfornece,vendedor.nome nome1,produtos.nome npro from itenscompra "
      "left join fornecedor on itenscompra.fornecedor=fornecedor.codigo left join vendedor on "
      "itenscompra.vendedor=vendedor.cod left join produtos on itenscompra.produto=produtos.codigo where ";
  itenspedido.setSql(items + "itenscompra.pedido=:vcod order by fornecedor.nome,itenscompra.datacompra desc");
  itensfornece.setSql(items + "itenscompra.fornecedor=:vcod order by fornecedor.nome,itenscompra.datacompra");
  qclassifica.setSql("select * from cancelamotivo where tipo=:vtipo order by nome");
  cidades.setSql("select * from cancelamotivo where tipo='Cid' order by nome");
  destado.setSql("select * from cancelamotivo where tipo=:vsetor order by nome");
  compradores.setSql("select cod,nome from vendedor order by nome");
  pendencia.setSql(
      "select contapag.*,banco.nome nbco,carteira.nome ncar,condpagto.nome npagto,vendedor.nome nvende "
      "from contapag join condpagto on contapag.condpagto=condpagto.codigo left join banco on "
      "contapag.bancocart=banco.codigo left join carteira on contapag.cartbanco=carteira.codigo left join vendedor "
      "on contapag.vendedor=vendedor.cod where condpagto.receita='S' and contapag.codcli=:vcli and "
      "(contapag.baixa is null or contapag.baixa<=:vbx) order by contapag.vencto,contapag.pedido");
  itenspend.setSql(
      "select itenscompra.*,produtos.nome npro,produtos.unidade,marca.nome nmar from itenscompra join produtos on "
      "itenscompra.produto=produtos.codigo left join marca on produtos.marca=marca.codigo where "
      "itenscompra.seleciona=:vtermi order by itenscompra.pedido,produtos.nome");
  ocorre.setSql("select * from ocorrencias where tipo='For' and colaborador=:vfor order by data desc,hora desc");

  setCaption("Fornecedores");
  setBounds(18, 190, 800, 415);
  setKeyPreview(true);
  designSearchPage();
  designRecordPage();
  designOtherPages();
  connectHandlers();
}

void TFormfornece::connectHandlers() {
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  framefornece.OnChange = [this] { frameforneceChange(); };
  core::runOnEntryOrClick(session.app, btconsultar, [this] { pesqfor(); });
  DBGrid3.OnDblClick = [this] { DBGrid3DblClick(); };
  btnovo.OnClick = [this] { btnovoClick(); };
  bteditar.OnClick = [this] { bteditarClick(); };
  btexcluir.OnClick = [this] { btexcluirClick(); };
  btpendencia.OnClick = [this] { btpendenciaClick(); };
  btfiltro.OnClick = [this] { btfiltroClick(); };
  btetiqueta.OnClick = [this] { btetiquetaClick(); };
  btmala.OnClick = [this] { btmalaClick(); };
  btdefinir.OnClick = [this] { btdefinirClick(); };
  btadm.OnClick = [this] { btadmClick(); };
  btsair.OnClick = [this] { btsairClick(); };
  lcnpj.OnExit = [this] { lcnpjExit(); };
  DBLookupComboBox9.OnExit = [this] { DBLookupComboBox9Exit(); };
  btnovonota.OnClick = [this] { btnovonotaClick(); };
  memoedita.OnExit = [this] { memoeditaExit(); };
  btconcluir.OnClick = [this] { btconcluirClick(); };
  btexcluinota.OnClick = [this] { btexcluinotaClick(); };
}

core::Tconexao& TFormfornece::dm() { return session.conexao; }
db::DataSet& TFormfornece::supplier() { return session.conexao.fornecedor; }

bool TFormfornece::userMay(std::string_view flag) const {
  return session.frmfuncoes && session.frmfuncoes->UserFlag(flag) == "S";
}

std::int64_t TFormfornece::listedCode() {
  return achafor.active() && !achafor.isEmpty() ? achafor.fieldByName("CODIGO").asInt64() : 0;
}

std::vector<std::int64_t> TFormfornece::listedCodes() { return registrations::listedCodes(achafor); }

bool TFormfornece::postSupplier() {
  try {
    core::postPending(supplier());
  } catch (const db::DbError& e) {
    session.app.dialogs().showException(e);
    return false;
  }
  return true;
}

void TFormfornece::reloadSupplier(std::int64_t code) {
  db::DataSet& f = supplier();
  f.close();
  f.setSql(kSupplierByCode);
  f.paramByName("vcod").setAsInteger(code);
  f.open();
}

bool TFormfornece::loadListed() {
  if (!postSupplier()) return false;
  const std::int64_t code = listedCode();
  if (code == 0) {
    session.app.dialogs().message(kNoSupplier);
    return false;
  }
  reloadSupplier(code);
  return !supplier().isEmpty();
}

void TFormfornece::listByCode(std::int64_t code) {
  achafor.close();
  achafor.setSql(kSupplierByCode);
  achafor.paramByName("vcod").setAsInteger(code);
  achafor.open();
}

void TFormfornece::openFor(db::Query& q, std::string_view param, const db::Value& value) {
  const int row = q.active() ? q.recNo() : 0;
  q.close();
  q.paramByName(param).setValue(value);
  q.open();
  if (row > 1) q.setRecNo(row);
}

void TFormfornece::reopenCodeList(db::Query& q, const char* tipo) {
  q.close();
  if (&q == &qclassifica) q.paramByName("vtipo").setAsString(tipo);
  if (&q == &destado) q.paramByName("vsetor").setAsString(tipo);
  q.open();
}

void TFormfornece::FormShow() { prepared_ = false; }

// Once per showing: the code-table editor and the message boxes it opens
// must not reset the page or the supplier the user is on when they close.
void TFormfornece::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  const bool maintains = userMay("O052");
  btnovo.setEnabled(maintains);
  bteditar.setEnabled(maintains);
  btexcluir.setEnabled(userMay("O002"));
  const bool control = userMay("O036");
  lst.setVisible(control);
  lobs.setVisible(control);
  reopenCodeList(destado, "Est");
  reopenCodeList(cidades, "Cid");
  reopenCodeList(qclassifica, "Tfo");
  compradores.reopen();
  core::Tconexao& d = dm();
  for (db::Query* q : std::initializer_list<db::Query*>{&d.fornecedor, &d.ocorrencia, &d.colabora, &d.codigos})
    if (!q->active()) q->open();
  core::placeBesideMenu(*this);
  framefornece.setActivePageIndex(kFornecedores);
  editpesquisa.setFocus();
  core::gotoLoginCompany(d, session.state);
}

void TFormfornece::FormKeyDown(forms::KeyCode& key, forms::ShiftState) {
  if (key != forms::VK_RETURN) return;
  forms::Control* focused = activeControl();
  if (focused == &DBGrid3) {
    key = 0;
    if (picking_) chosen_ = listedCode();
    close();
    return;
  }
  if (framefornece.activePageIndex() != kFornecedores || focused == &btconsultar) return;
  key = 0;
  btconsultar.setFocus();
}

// The purchase window takes its supplier through the picker, so a double
// click only picks in a window opened as picker.
void TFormfornece::DBGrid3DblClick() {
  if (!picking_ || listedCode() == 0) return;
  chosen_ = listedCode();
  close();
}

std::optional<core::SupplierWindows::Picked> TFormfornece::pickSupplier(std::int64_t presetCode) {
  if (presetCode > 0) {
    vedcod.setText(std::to_string(presetCode));
    pesqfor();
    vedcod.clear();  // a later search by name is not held to that code
  }
  picking_ = true;
  chosen_ = 0;
  try {
    showModal();
  } catch (...) {
    picking_ = false;
    throw;
  }
  picking_ = false;
  if (chosen_ == 0) return std::nullopt;
  // Left on the pick: windows that read the data module's supplier find it there.
  reloadSupplier(chosen_);
  if (supplier().isEmpty()) return std::nullopt;
  return core::SupplierWindows::Picked{chosen_, supplier().fieldByName("NOME").asString()};
}

// A refused post is shown and keeps the user's edits on the page he was on.
void TFormfornece::frameforneceChange() {
  if (!postSupplier()) {
    framefornece.setActivePageIndex(kRegistro);
    return;
  }
  reloadSupplier(listedCode());
  const std::int64_t code = listedCode();
  const int page = framefornece.activePageIndex();
  if (page == kRegistro) {
    const bool control = userMay("O036");
    lst.setVisible(control);
    lobs.setVisible(control);
  }
  if (page >= kPedidos && page <= kItensFornecedor && !userMay("O048")) {
    framefornece.setActivePageIndex(kFornecedores);
    session.app.dialogs().message("Acesso não permitido");
    return;
  }
  switch (page) {
    case kPedidos:
      openFor(pedido, "vcod", code);
      break;
    case kItensPedido:
      // The purchase is the current payable's: reopened for this supplier first.
      openFor(pedido, "vcod", code);
      openFor(itenspedido, "vcod", !pedido.isEmpty() ? pedido.fieldByName("PEDIDO").value() : db::Value{});
      break;
    case kItensFornecedor:
      openFor(itensfornece, "vcod", code);
      break;
    case kContatos:
      openFor(ocorre, "vfor", code);
      memoedita.setVisible(false);
      memoocorre.setVisible(true);
      break;
    default:
      break;
  }
}

// Work in progress is posted before anything closes; a refused post (the
// server's error is shown) keeps the window open with the supplier in edit.
void TFormfornece::FormCloseQuery(bool& canClose) {
  if (!postSupplier()) canClose = false;
}

void TFormfornece::btsairClick() { close(); }

void TFormfornece::FormClose() {
  dm().IB_TVKTAB.commitRetaining();
  setActiveControl(nullptr);
}

}  // namespace lumenar::registrations
