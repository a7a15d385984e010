// The classification dialog at work: activation, the boxes' exits, Ok with
// its check-and-loop, "Sair", and what the settlement reads afterwards.
// Amounts are money in cents; boxes show "1.234,56" and read it back.
#include "core/data/conexao.h"
#include "core/window_place.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/recebecx/frmrecebecx.h"
#include "platform/base/number_format.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

constexpr const char* kPlain = "######0.00;-######0.00;0.00";
constexpr const char* kInterest = "#######0.00;-#######0.00;0.00";


}  // namespace

// The visible box decides the column, so classify must set the visibility of rvlcre before
// amount() is read.
const char* TFrmRecebeCx::amountColumn() const { return rvlcre.visible() ? "CREDITO" : "DEBITO"; }

Decimal TFrmRecebeCx::amount() { return lanc.fieldByName(amountColumn()).asDecimal(); }

// For a receipt the result moves with cash.vjuros, so BitBtn1Click settles that field before
// calling here. A pending entry gives back its own amount, so its first accepted Ok matches the
// total exactly.
Decimal TFrmRecebeCx::totalToSettle() {
  switch (request_.kind) {
    case SettlementKind::Receipt:
      return request_.total + cash.vjuros;
    case SettlementKind::Payment:
      return request_.total;
    case SettlementKind::Document:
      break;
  }
  // A pending entry settles its own amount as it stands.
  return amount();
}

// A blank box is a silent zero. Text that does not parse is reported and then also counts as zero,
// so callers go on with 0,00 and get no sign of the failure.
Decimal TFrmRecebeCx::boxValue(forms::Edit& box) {
  if (box.text().find_first_not_of(' ') == std::string::npos) return {};
  if (const std::optional<Decimal> v = Decimal::parse(box.text())) return v->rescaled(2);
  session.app.dialogs().message("\"" + box.text() + "\" não é um valor válido");
  return {};
}

// The entry is left in edit state, because FormActivate writes CREDITO or DEBITO straight after
// this call.
void TFrmRecebeCx::openEntry(std::int64_t code) {
  lanc.close();
  lanc.setParam("vcod", code);
  lanc.open();
  editEntry();
}

void TFrmRecebeCx::editEntry() {
  if (!lanc.isEmpty() && lanc.state() == db::DataSetState::Browse) lanc.edit();
}

bool TFrmRecebeCx::settlesNow() {
  const std::int64_t portfolio = lanc.active() ? lanc.fieldByName("CARTEIRA").asInt64() : 0;
  return db::toText(db::selectValue(session.conexao.IB_TVKTAB, "select baixar from carteira where codigo=:c",
                                    {{"c", portfolio}})) == "S";
}

void TFrmRecebeCx::showPending() { lbpend.setCaption(settlesNow() ? "Quitar" : "Pendente"); }

// Works in three steps: prepare the boxes from the request, block in showModal while the button
// handlers run, then read the outcome. request_ and the visibility must be set before showModal,
// since the handlers depend on both.
Classification TFrmRecebeCx::classify(const ClassifyRequest& request) {
  request_ = request;
  completed_ = gaveUp_ = false;
  const bool credit =
      request.kind == SettlementKind::Receipt || (request.kind == SettlementKind::Document && cash.voperacao != "deb");
  rvlcre.setVisible(credit);
  rvldeb.setVisible(!credit);
  ecx.setVisible(request.kind == SettlementKind::Document);
  erec.setVisible(request.kind == SettlementKind::Receipt);
  epg.setVisible(request.kind == SettlementKind::Payment);
  statuscomi.setVisible(request.kind == SettlementKind::Receipt);
  // Interest belongs to receipts alone.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&lejur, &ejur, &erecjur}) c->setEnabled(receipt());
  vlpago.setText("0");
  // Disabled, the interest boxes show none rather than a receipt's before.
  const Decimal interest = receipt() ? request.interest : Decimal();
  ejur.setText(formatWithMask(kInterest, interest));
  erecjur.setText(formatWithMask(kInterest, receipt() ? request.total + interest.rescaled(2) : Decimal()));
  if (receipt())
    erec.setText(formatMoney(request.total));
  else if (request.kind == SettlementKind::Payment)
    epg.setText(formatMoney(request.total));
  showModal();

  Classification c;
  c.completed = completed_;
  if (lanc.active() && !lanc.isEmpty()) {
    // Drops changes not yet posted, so the codes read below are the stored ones. They are filled
    // in even when the user gave up.
    if (lanc.state() != db::DataSetState::Browse) lanc.cancel();
    c.lastEntry = lanc.fieldByName("CODIGO").asInt64();
    c.banco = lanc.fieldByName("BANCO").asInt64();
    c.carteira = lanc.fieldByName("CARTEIRA").asInt64();
    c.settlesNow = settlesNow();
    cash.vimpterminal = db::toText(db::selectValue(session.conexao.IB_TVKTAB,
                                                   "select first 1 obs from cancelamotivo where tipo='Ter' and nome=:n",
                                                   {{"n", lanc.fieldByName("PEDINTERNO").asString()}}));
  }
  c.commission = statuscomi.text().empty() ? "P" : statuscomi.text().substr(0, 1);
  c.serviceRate = boxValue(ed10);
  if (c.completed) cash.tender = CashDeskState::Tender{boxValue(recebido), boxValue(troco), c.serviceRate};
  lanc.close();
  return c;
}

void TFrmRecebeCx::FormActivate() {
  core::Tconexao& d = session.conexao;
  caixa.qnterminal.close();
  caixa.qnterminal.open();
  core::placeBesideMenu(*this);
  // vrealizado adds up over the entries of one settlement, so it has to start from zero here or an
  // earlier settlement's amounts would count towards this one.
  cash.vvalorlanc = cash.vdiferenca = cash.vrealizado = Decimal();
  ed10.setText(db::toText(db::selectValue(d.IB_TVKTAB, "select first 1 o081 from configura")) == "S" ? "10" : "0");
  for (forms::Edit* e : {&difere, &vlpago, &edger, &recebido, &troco}) e->setText("0,00");
  for (db::Query* q : {&d.banco, &d.carteira, &d.grupocta, &d.ctagrupo, &d.subctagrupo})
    if (!q->active()) q->open();
  if (request_.kind == SettlementKind::Document) {
    caixa.btntotcxClick();
    db::Field& balance = caixa.qsomacx.fieldByName("VALORTOTAL");
    ecx.setText(balance.isNull() ? std::string() : formatMoney(balance.asDecimal()));
  }
  dtabx.setDate(cash.dtabx);
  openEntry(request_.entry);
  if (receipt())
    lanc.fieldByName("CREDITO").setValue(boxValue(ejur) + request_.total);
  else if (request_.kind == SettlementKind::Payment)
    lanc.fieldByName("DEBITO").setValue(request_.total);
  showPending();
  if (rvlcre.visible())
    rvlcre.setFocus();
  else
    rvldeb.setFocus();
}

// Proposes what is still to classify once the interest changes: with 100,00 requested, 5,00
// interest and 40,00 already classified, CREDITO becomes 65,00.
void TFrmRecebeCx::ejurExit() {
  if (!receipt() || !lanc.active()) return;
  cash.vjuros = boxValue(ejur);
  const Decimal total = request_.total + cash.vjuros;
  erecjur.setText(formatMoney(total));
  editEntry();
  lanc.fieldByName("CREDITO").setValue(total - cash.vrealizado);
}

void TFrmRecebeCx::ed10Exit() {
  if (!lanc.active()) return;
  // The rate is divided at four decimals so that 12,50 % keeps its full 0,1250. With 10 % and an
  // amount of 50,00 the box shows 55,00.
  edger.setText(formatMoney((Decimal::fromInt(1) + boxValue(ed10).divide(Decimal::fromInt(100), 4)) * amount()));
}

void TFrmRecebeCx::edgerExit() { recebido.setText(edger.text()); }

void TFrmRecebeCx::recebidoExit() { troco.setText(formatMoney(boxValue(edger) - boxValue(recebido))); }

void TFrmRecebeCx::vcarClick() { showPending(); }

// Stores the entry, checks it, then adds it to vrealizado. The dialog closes only when the
// classified sum equals the total; a refusal or a remainder returns with it still open.
void TFrmRecebeCx::BitBtn1Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!lanc.active() || lanc.isEmpty()) return;
  editEntry();
  // Text typed in a box that has not lost focus may not be in the record yet; without this push
  // amount() could read the old value.
  for (forms::DBEdit* box : {&rvlcre, &rvldeb})
    if (box->visible() && box->modified()) box->updateRecord();
  const Decimal value = amount();

  const Decimal geral = ((Decimal::fromInt(1) + boxValue(ed10).divide(Decimal::fromInt(100), 4)) * value).rescaled(2);
  edger.setText(formatWithMask(kPlain, geral));
  // Nothing entered as received is taken as the exact amount, so the change below comes to zero.
  if (boxValue(recebido).isZero()) recebido.setText(edger.text());
  troco.setText(formatMoney(geral - boxValue(recebido)));

  cash.vconfirma = "s";
  // Cleared first so that interest counts only if lejur is ticked, whatever ejurExit left here.
  cash.vjuros = Decimal();
  showPending();
  cash.dtabx = dtabx.date();
  lanc.fieldByName("BAIXA").setValue(cash.dtabx);
  // Posting comes before the checks and puts the entry back in Browse, so each refusal below calls
  // editEntry to let the user correct it.
  lanc.post();
  if (receipt() && lejur.checked()) cash.vjuros = boxValue(ejur);

  if (value.isZero()) {
    editEntry();
    dialogs.message("Informe o valor da operação");
    return;
  }
  for (const char* column : {"BANCO", "CARTEIRA", "GRUPO", "CONTA", "SUBCONTA"})
    if (lanc.fieldByName(column).asInt64() == 0) {
      editEntry();
      dialogs.message("Informe a classificação da operação");
      return;
    }
  const Decimal total = totalToSettle();
  // Each entry takes the sign of what is left to classify (money handed
  // back for returns is negative) and never passes it: an entry of the other
  // sign would be laid over the titles as money that never moved.
  const Decimal left = total - cash.vrealizado;
  if (!left.isZero() && (value < Decimal()) != (left < Decimal())) {
    editEntry();
    dialogs.message(std::string("O valor da operação deve ser ") + (left < Decimal() ? "negativo" : "positivo") +
                    ", como o que falta classificar (" + formatMoney(left) + ").");
    return;
  }
  cash.vrealizado += value;
  vlpago.setText(formatMoney(cash.vrealizado));
  cash.vdiferenca = cash.vrealizado - total;
  // Too much is judged on the side of the total's sign. With a total of 100,00, 60,00 classified
  // and a new 50,00, the sum reaches 110,00; the 50,00 is taken back and vvalorlanc becomes 40,00.
  if (total < Decimal() ? cash.vdiferenca < Decimal() : cash.vdiferenca > Decimal()) {
    cash.vrealizado -= value;
    vlpago.setText(formatWithMask(kPlain, cash.vrealizado));
    cash.vvalorlanc = total - cash.vrealizado;
    editEntry();
    dialogs.message("Valor da operação está maior que o total selecionado");
    return;
  }
  if (cash.vdiferenca.isZero()) {
    completed_ = true;
    setModalResult(forms::ModalResult::Ok);
    return;
  }
  // Classifying 60,00 of 100,00 leaves 40,00 here. The next entry, if lancacaixa gives one,
  // replaces the posted one in lanc and goes through the same Ok.
  cash.vvalorlanc = total - cash.vrealizado;
  difere.setText(formatMoney(cash.vvalorlanc));
  const std::optional<std::int64_t> next = caixa.lancacaixa(cash.voperacao);
  if (next) openEntry(*next);
  dialogs.message("Valor a menor classifique a diferença");
}

// Cancels only the entry being edited. Those posted in earlier rounds are not undone here, hence
// the message, and completed_ stays false for classify.
void TFrmRecebeCx::BitBtn2Click() {
  cash.vconfirma = "n";
  gaveUp_ = true;
  if (lanc.active() && lanc.state() != db::DataSetState::Browse) lanc.cancel();
  session.app.dialogs().message("Verifique os lançamentos já efetuados !");
  setModalResult(forms::ModalResult::Cancel);
}

}  // namespace lumenar::finance
