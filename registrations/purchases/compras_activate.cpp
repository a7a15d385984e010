// A showing of the purchase window: the activation that reads the supplier,
// the direct-billing client and the lines of the header in hand; "Salvar";
// "Sair", which may delete a purchase left without buyer or supplier; and
// closing, which stores the header and has the hub search again.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/state.h"
#include "core/window_place.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/purchase_entry.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kLinesSelect =
    "SELECT itensorca.*,produtos.*,produtos.codigo codpro,marca.nome nmarca, produtos.obs2 descricao from itensorca "
    "left join produtos on itensorca.produto=produtos.codigo left join marca on produtos.marca=marca.codigo where  "
    "(itensorca.orcamento=:vporca or itensorca.obs=:vobs) ORDER BY ";
constexpr const char* kByEntry = "itensorca.codigo";
constexpr const char* kDeleteQuestion = "Não foi definido Comprador/Fornecedor. Excluir compra ?";

}  // namespace

void TFrmcompras::FormShow() {
  prepared_ = false;
  removed_ = false;
}

// Once per showing: the supplier, client, products and staff windows closing
// over this one must not undo what the buyer did.
void TFrmcompras::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  core::Tconexao& dm = session.conexao;
  setBounds(core::besideMenuLeft(*this), 190, 791, 415);
  pgitens.setActivePage(&tsitens);
  pgvencto.setActivePage(&tsvencto1);
  Pgclass.setActivePage(&tsfornecedor);
  PgclassChange();
  vecalcula.setChecked(false);

  for (db::Query* q : std::initializer_list<db::Query*>{&condpagto, &nempresa, &qcomprador, &dm.itensorcamento,
                                                        &dm.grupocta, &dm.ctagrupo, &dm.subctagrupo, &dm.banco,
                                                        &dm.carteira, &dm.empresa})
    q->open();
  // Another workstation may have deleted or added a condition since the list was read.
  condpagto.reopen();
  loadDirectBilling();
  loadSupplier();
  openItems(kByEntry);
  // A new purchase carries the company's counter client, not a supplier.
  supplierPicked_ = !newDocument_ && !session.conexao.fornecedor.isEmpty();
  if (newDocument_) {
    nomefor.clear();
    lffone.setCaption("");
  }
  labeltotal.clear();
  const bool open = headerCode() != 0;
  openedLines_ = open ? purchaseLinesFingerprint(dm.IB_TVKTAB, headerCode(), session.state.vterminal) : 0;
  writtenNet_ = open ? header().fieldByName("TOTALLIQ").asDecimal() : Decimal();
  shownCompany_ = open ? header().fieldByName("EMPRESA").asInt64() : 0;
  pesqpro.clear();
  pesqpro.setFocus();
}

void TFrmcompras::loadDirectBilling() {
  const std::int64_t fat = headerCode() != 0 ? header().fieldByName("FATDIR").asInt64() : 0;
  achacli.close();
  achacli.paramByName("vcod").setAsInteger(fat);
  achacli.open();
  fatdir.setText(fat > 0 && !achacli.isEmpty() ? achacli.fieldByName("NOME").asString() : std::string());
}

void TFrmcompras::loadSupplier() {
  db::DataSet& f = session.conexao.fornecedor;
  f.close();
  f.setSql("select * from fornecedor where codigo=:vcod");
  f.paramByName("vcod").setAsInteger(headerCode() != 0 ? header().fieldByName("CODCLI").asInt64() : 0);
  f.open();
  const bool found = !f.isEmpty();
  nomefor.setText(found ? f.fieldByName("NOME").asString() : std::string());
  lffone.setCaption(found ? f.fieldByName("FONE").asString() + " " + f.fieldByName("FONEREPRESENTA").asString()
                          : std::string());
}

void TFrmcompras::openItems(const std::string& orderBy) {
  qitensorca.close();
  qitensorca.setSql(std::string(kLinesSelect) + orderBy);
  qitensorca.paramByName("vporca").setAsInteger(headerCode());
  qitensorca.paramByName("vobs").setAsString(session.state.vterminal);
  qitensorca.open();
}

void TFrmcompras::reopenItems() {
  const int row = qitensorca.active() ? qitensorca.recNo() : 0;
  openItems(orderBy_.empty() ? kByEntry : orderBy_);
  if (row > 0) qitensorca.setRecNo(row);
}

void TFrmcompras::FormKeyDown(forms::KeyCode& key, forms::ShiftState shift) {
  if (key != forms::VK_RETURN || shift != forms::kNoShift) return;
  key = 0;
  if (activeControl() == &pesqcod)
    pesqcodEnter();
  else
    pesqcod.setFocus();
}

void TFrmcompras::btsalvarClick() {
  core::Tconexao& dm = session.conexao;
  try {
    core::postPending(dm.itensorcamento);
    core::postPending(header());
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    session.app.dialogs().message("Registro em uso por outro usuário. Tente novamente.");
    return;
  }
  dm.IB_TVKTAB.commitRetaining();
}

// A purchase without buyer or supplier may go: only its own lines and header,
// never another terminal's document being filled.
void TFrmcompras::btsairClick() {
  core::Tconexao& dm = session.conexao;
  core::postOrDrop(session.app, dm.itensorcamento);
  settleHeader();
  const std::int64_t code = headerCode();
  const bool noBuyer = code != 0 && header().fieldByName("VENDEDOR").asInt64() == 0;
  if (code != 0 && (noBuyer || !supplierPicked_)) {
    if (!session.app.dialogs().confirm(kDeleteQuestion)) return;
    db::execute(dm.IB_TVKTAB, "delete from itensorca where orcamento=:vorca", {{"vorca", code}});
    db::execute(dm.IB_TVKTAB, "delete from orcamento where codigo=:vorca", {{"vorca", code}});
    dm.IB_TVKTAB.commitRetaining();
    header().close();
    removed_ = true;
  }
  close();
}

void TFrmcompras::settleHeader() {
  if (onlyLookedAt())
    header().cancel();
  else
    core::postPending(header());
}

bool TFrmcompras::onlyLookedAt() {
  db::DataSet& h = header();
  if (newDocument_ || h.state() != db::DataSetState::Edit) return false;
  core::Tconexao& dm = session.conexao;
  if (purchaseLinesFingerprint(dm.IB_TVKTAB, headerCode(), session.state.vterminal) != openedLines_) return false;
  db::Query stored(dm.IB_TVKTAB, "compraguardada");
  stored.setSql("select * from orcamento where codigo=:vorca");
  stored.paramByName("vorca").setAsInteger(headerCode());
  stored.open();
  if (stored.isEmpty()) return false;
  for (const std::unique_ptr<db::Field>& f : h.fields()) {
    const db::Value& now = f->value();
    if (db::valuesEqual(now, stored.fieldByName(f->fieldName()).value())) continue;
    const std::string& column = f->fieldName();
    const bool cleared = (column == "TOTAL" || column == "TOTALLIQ" || column == "DESCONTO") && f->asDecimal().isZero();
    const bool stampedToday = column == "ENTRADA" && !f->isNull() && f->asDate() == today();
    if (!cleared && !stampedToday) return false;
  }
  return true;
}

// The header is stored and the work committed; nothing is written for a
// purchase "Sair" deleted or one only looked at. The hub then lists what changed.
void TFrmcompras::FormClose(forms::CloseAction&) {
  core::Tconexao& dm = session.conexao;
  if (!removed_ && headerCode() != 0) {
    // A line's text its field cannot take was refused when its box was left;
    // leaving the window drops it, so the next purchase does not meet it.
    core::postOrDrop(session.app, dm.itensorcamento);
    if (onlyLookedAt()) header().cancel();
    core::saveOnClose(session.app, header());
  } else {
    dm.IB_TVKTAB.commitRetaining();
  }
  if (session.pendentes.search) session.pendentes.search();
}

}  // namespace lumenar::registrations
