/*
 * Runs the recount window around two exit events. Leaving the product field looks the product up
 * and shows its balance and minimum; leaving the minimum field checks the typed texts, hands a
 * RecountRequest to applyRecount and returns to the product field. Both go through request(),
 * which reads product, company and kind of balance afresh from the controls, and showBalance(),
 * which loads achapro for the data-bound boxes. installRecount hooks the window into the session.
 */
#include "sales/reconta/frmreconta.h"

#include <optional>
#include <string>

#include "core/data/conexao.h"
#include "core/window_place.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/captioned.h"
#include "sales/reconta/stock_recount.h"

namespace lumenar::sales {
namespace {

constexpr const char* kQuantityMask = "#########0.###;-########0.###;0.###";
constexpr const char* kNoCondition = "Não existe uma condição de pagamento \"Acerto de Estoque\"";

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A typed quantity, not negative (no shelf holds less than nothing, nor is a
// minimum below it), with at most three decimals; nothing for a text that is
// not one.
std::optional<Decimal> quantity(const std::string& text) {
  const std::optional<Decimal> value = Decimal::parse(text);
  if (!value || value->scale() > 3 || *value < Decimal()) return std::nullopt;
  return value->rescaled(3);
}

}  // namespace

TFrmreconta::TFrmreconta(core::Session& s)
    : Form(s.app, "TFrmreconta"), session(s), achapro(s.conexao.IB_TVKTAB, "achapro"), empresas(s.conexao.IB_TVKTAB, "empresas") {
  setCaption("Recontagem de estoque");
  setBounds(18, 200, 502, 230);
  // A product without a brand is still found (its brand name empty).
  achapro.setSql(
      "select produtos.*,marca.nome nmarca from produtos left join marca on produtos.marca=marca.codigo "
      "where produtos.codigo=:vcod");
  empresas.setSql("select * from empresa order by nome");
  cheumaemp.setCaption("Ajustar estoque da empresa definida");
  cheumaemp.setBounds(8, 8, 224, 17);
  // The chosen company lives in the BANCO field of the codigos record, which is why FormActivate
  // puts that record into edit.
  nempresa.bind(&s.conexao.ds_codigos, "BANCO", &dsempresas, "CODIGO", "NOME");
  nempresa.setBounds(236, 6, 258, kBox);
  captioned(ldescricao, "Descrição", DBEdit1, 8, 32, 330);
  captioned(lmarca, "Marca", DBEdit2, 344, 32, 142);
  DBEdit1.setDataSource(&dsachapro);
  DBEdit1.setDataField("NOME");
  DBEdit2.setDataSource(&dsachapro);
  DBEdit2.setDataField("NMARCA");
  captioned(lproduto, "Produto", Edit4, 8, 72, 90);
  acatual.setCaption("Atual");
  acatual.setBounds(104, 88, 60, 17);
  acatual.setChecked(true);
  acentrega.setCaption("Entrega");
  acentrega.setBounds(166, 88, 70, 17);
  edestoqueat.setBounds(240, 86, 90, kBox);
  edestoqueat.setReadOnly(true);
  captioned(lrecontagem, "Recontagem", Edit5, 8, 112, 90);
  captioned(lestmin, "Est.Min.", DBEdit4, 104, 112, 90);
  DBEdit4.setDataSource(&dsachapro);
  DBEdit4.setDataField("QTMINIMA");
  DBEdit4.setReadOnly(true);
  captioned(lqtmin, "Qtd.Mínima", Edit1, 200, 112, 90);
  for (forms::DBEdit* e : {&DBEdit1, &DBEdit2}) e->setReadOnly(true);

  OnActivate = [this] { FormActivate(); };
  Edit4.OnExit = [this] { Edit4Exit(); };
  Edit1.OnExit = [this] { ajustaest(); };
}

// Once achapro is open, a new activation leaves the typed figures alone instead of looking the
// product up again. The default company, though, is set on each activation where both records
// exist, replacing another choice.
void TFrmreconta::FormActivate() {
  core::Tconexao& dm = session.conexao;
  if (dm.codigos.active() && !dm.codigos.isEmpty()) {
    if (dm.codigos.state() == db::DataSetState::Browse) dm.codigos.edit();
    if (dm.empresa.active() && !dm.empresa.isEmpty())
      dm.codigos.fieldByName("BANCO").setValue(dm.empresa.fieldByName("EMPRESAPADRAO").value());
  }
  setBounds(core::besideMenuLeft(*this), 200, 502, 230);
  empresas.close();
  empresas.open();
  // Opened with a product: its balance shows at once.
  if (!achapro.active() && !trimmed(Edit4.text()).empty()) Edit4Exit();
}

void TFrmreconta::start(std::int64_t produto, const Decimal& qtminima) {
  Edit4.setText(std::to_string(produto));
  Edit1.setText(formatWithMask(kQuantityMask, qtminima));
}

bool TFrmreconta::request(RecountRequest& r) {
  forms::Dialogs& d = session.app.dialogs();
  const std::string code = trimmed(Edit4.text());
  const std::optional<Decimal> parsed = Decimal::parse(code);
  // raw() is the plain number only at scale 0: 12.5 is raw 125 at scale 1 and would otherwise pass
  // as product 125.
  if (!parsed || parsed->scale() != 0 || parsed->raw() <= 0) {
    d.message("Código de produto inválido: " + code);
    return false;
  }
  r.produto = parsed->raw();
  const db::Value company = nempresa.keyValue();
  // 0 stands for no company chosen; ajustaest refuses it, while a balance can still be shown,
  // counting all companies.
  r.empresa = std::holds_alternative<std::int64_t>(company) ? std::get<std::int64_t>(company) : 0;
  r.onlyThisCompany = cheumaemp.checked();
  r.by = acentrega.checked() ? BalanceBy::DeliveryDate : BalanceBy::SaleDate;
  return true;
}

void TFrmreconta::showBalance(const RecountRequest& r) {
  achapro.close();
  achapro.paramByName("vcod").setAsInteger(r.produto);
  achapro.open();
  if (achapro.isEmpty()) {
    // Otherwise the previous product's balance would stay on screen.
    edestoqueat.clear();
    session.app.dialogs().message("Produto não cadastrado: " + std::to_string(r.produto));
    return;
  }
  edestoqueat.setText(formatWithMask(kQuantityMask, recountBalance(session, r)));
}

void TFrmreconta::Edit4Exit() {
  RecountRequest r;
  // A blank code is passed over silently; request() would report it as invalid.
  if (trimmed(Edit4.text()).empty() || !request(r)) return;
  showBalance(r);
  // The stored minimum replaces the one start() typed in.
  if (!achapro.isEmpty()) Edit1.setText(formatWithMask(kQuantityMask, achapro.fieldByName("QTMINIMA").asDecimal()));
}

void TFrmreconta::ajustaest() {
  // Its own move of the focus back to "Produto" leaves "Qtd.Mínima" again.
  if (adjusting_) return;
  adjusting_ = true;
  // Resets the flag on every way out, early returns and exceptions included; left true, the window
  // would never adjust again.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{adjusting_};
  forms::Dialogs& d = session.app.dialogs();
  // Clears the count so that it can't be applied to the next product. The checks on the typed
  // figures return without calling this, so the clerk can correct them in place.
  const auto finish = [this] {
    Edit5.clear();
    Edit4.setFocus();
  };
  RecountRequest r;
  if (!request(r)) return;
  const std::string counted = trimmed(Edit5.text());
  const std::string minimum = trimmed(Edit1.text());
  // A blank text leaves the optional empty, meaning no count, while "0" is a real count of zero.
  if (!counted.empty() && !(r.counted = quantity(counted))) {
    d.message("Recontagem inválida: digite a quantidade contada, não negativa, com até 3 decimais.");
    return;
  }
  if (!minimum.empty() && !(r.minimum = quantity(minimum))) {
    d.message("Quantidade mínima inválida: digite um número não negativo com até 3 decimais.");
    return;
  }
  // Required before any write, even when only the minimum changes.
  const std::optional<std::int64_t> condition = adjustmentCondition(session);
  if (!condition) {
    d.message(kNoCondition);
    return finish();
  }
  r.codpagto = *condition;
  if (r.empresa == 0) {
    d.message("Defina a empresa");
    return finish();
  }
  // Read again so that the minimum is compared with what the table holds now, not with what was
  // there at look-up.
  achapro.close();
  achapro.paramByName("vcod").setAsInteger(r.produto);
  achapro.open();
  if (achapro.isEmpty()) {
    d.message("Produto não cadastrado: " + std::to_string(r.produto));
    return finish();
  }
  // An unchanged minimum is dropped, so with no count either, nothing is written. A null one is
  // not treated as 0: typing 0 still stores it.
  if (r.minimum && !achapro.fieldByName("QTMINIMA").isNull() && achapro.fieldByName("QTMINIMA").asDecimal() == *r.minimum)
    r.minimum.reset();
  // The question comes before anything is written: No still saves a changed minimum.
  if (r.counted && counted == "0" && !recountBalance(session, r).isZero() && !d.confirm("Deseja zerar o estoque ?"))
    r.counted.reset();
  // The products window opens this window only for users with the stock
  // adjustment right (its "Acerto", O034): the count needs no other.
  if (r.counted || r.minimum) {
    // The difference is taken again under the product's lock: a count another
    // terminal already brought in is not adjusted twice.
    RecountResult result;
    const std::string failure = applyRecount(session, r, result);
    if (!failure.empty()) {
      d.message(failure);
      return;
    }
  }
  // Reloads the product and its balance, so the boxes show the result of the write.
  showBalance(r);
  finish();
}

// start() must come before showModal(), because the first activation reads the code it puts in the
// product field.
void installRecount(core::Session& session) {
  session.sales.reconta = [&session](std::int64_t produto, const Decimal& qtminima) {
    auto window = forms::newForm<TFrmreconta>(session);
    window->start(produto, qtminima);
    window->showModal();
  };
}

}  // namespace lumenar::sales
