// The sale behind the receivables window's title: "Somar" (margins),
// "Transfere" with its panel, "Etiqueta", "Pedidos iguais" and the search of
// the cancelled, deleted and renegotiated sales.
#include "core/data/conexao.h"
#include "core/staff/print_requests.h"
#include "core/state.h"
#include "core/layout/design_parts.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/order_operations.h"
#include "finance/receivables/receivables_search.h"
#include "finance/state.h"
#include "finance/titles/terminal_marks.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
using namespace core::design;

namespace {
// Three sections, for positive, negative and zero values. Despite its name the mask also formats
// the money boxes, so a change here alters both.
constexpr const char* kPercentMask = "#,###,##0.00;-#,###,##0.00;0.00";

// A margin that has no value shows as "0,00", the same as a true zero.
std::string percentText(const std::optional<Decimal>& p) { return p ? formatWithMask(kPercentMask, *p) : "0,00"; }
std::string moneyText(const Decimal& v) { return formatWithMask(kPercentMask, v); }
}  // namespace

// Lays out the margins panel, the transfer panel and the page of cancelled sales, then wires their
// buttons. Both panels start hidden and are filled by the handler that shows them.
void TFormctarec::installOrderHooks() {
  gbsomar.setCaption("Margens do pedido");
  gbsomar.setBounds(150, 40, 480, 150);
  const std::tuple<forms::Label*, forms::Edit*, const char*> boxes[] = {
      {&lvdacdesc, &vdacdesc, "% Vda c/Desc"}, {&lvdasdesc, &vdasdesc, "% Vda s/Desc"},
      {&lpcompra, &pcompra, "% Compra"},       {&lpdevolucao, &pdevolucao, "% Devolução"},
      {&lrcustovda, &rcustovda, "R$ Custo Vda"}, {&lrvenda, &rvenda, "R$ Venda"},
      {&lrcompra, &rcompra, "R$ Compra"},      {&lrcustodev, &rcustodev, "R$ Custo Dev."},
      {&lrdevolucao, &rdevolucao, "R$ Devolução"}};
  int i = 0;
  for (const auto& [label, edit, caption] : boxes) {
    // Five boxes to a row, 92 apart and 44 down. The seventh has i = 6, so column 1 and row 1,
    // which puts it at 8 + 92 = 100 and 18 + 44 = 62.
    labelled(*label, *edit, 8 + (i % 5) * 92, 18 + (i / 5) * 44, 86, caption);
    edit->setReadOnly(true);
    ++i;
  }
  button(btsomarsair, "Sair", 390, 112, 80);
  btsomarsair.OnClick = [this] { gbsomar.setVisible(false); };
  gbsomar.setVisible(false);

  // Only the text is set here; bt10Click opens the query each time the panel is shown, so the
  // companies are up to date.
  transempresa.setSql("select * from EMPRESA order by nome");
  pntransfere.setCaption("Transferir para a empresa");
  pntransfere.setBounds(200, 40, 360, 150);
  labelled(ledtransped, edtransped, 8, 18, 100, "Pedido");
  edtransped.setReadOnly(true);
  labelled(ldbtransemp, dbtransemp, 116, 18, 236, "Empresa");
  lookup(dbtransemp, nullptr, "", dtransempresa, "CODIGO", "NOME");
  pbtransfere.setBounds(8, 64, 344, 16);
  button(BitBtn35, "OK", 96, 112, 80);
  button(BitBtn36, "Cancelar", 182, 112, 80);
  button(BitBtn37, "Sair", 268, 112, 80);
  pntransfere.setVisible(false);

  button(BitBtn38, "Etiqueta", 692, kButtonRow, 90);
  button(BitBtn21, "Cheques", 172, 4, 80, "Formulário de cheques recebidos");
  BitBtn21.OnClick = [this] { core::openWindow(session, session.finance.cheques); };
  button(BitBtn47, "Pedidos iguais", 4, 74, 120, "Resolver problema de pedidos iguais");
  dbdeletado.setBounds(2, 2, 780, 318);
  labelled(ledpedcanc, edpedcanc, 4, 322, 100, "Pedido");
  button(BitBtn28, "Pesquisar", 110, 330, 90);
  button(BitBtn34, "Geral", 206, 330, 90);

  // Captures the method pointer by copy, as the returned function is kept by the button long after
  // this method has ended.
  const auto guarded = [this](void (TFormctarec::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  bt11.OnClick = guarded(&TFormctarec::bt11Click);
  bt10.OnClick = guarded(&TFormctarec::bt10Click);
  BitBtn35.OnClick = guarded(&TFormctarec::BitBtn35Click);
  BitBtn36.OnClick = guarded(&TFormctarec::BitBtn36Click);
  BitBtn37.OnClick = [this] { pntransfere.setVisible(false); };
  BitBtn38.OnClick = guarded(&TFormctarec::BitBtn38Click);
  BitBtn47.OnClick = guarded(&TFormctarec::BitBtn47Click);
  BitBtn28.OnClick = guarded(&TFormctarec::BitBtn28Click);
  BitBtn34.OnClick = guarded(&TFormctarec::BitBtn34Click);
}

// Works out the margins of the title's sale and shows them. The boxes are filled only if the unit
// went through, so a failure leaves the panel as it was.
void TFormctarec::bt11Click() {
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  const std::int64_t pedido = qrecebe.fieldByName("PEDIDO").asInt64();
  OrderMargins m;
  if (!inUnit([&] { m = orderMargins(dm().IB_TVKTAB, pedido, currentTitle()); })) return;
  vdacdesc.setText(percentText(m.vendaComDesc));
  vdasdesc.setText(percentText(m.vendaSemDesc));
  pcompra.setText(percentText(m.compraPct));
  pdevolucao.setText(percentText(m.devolucaoPct));
  rcustovda.setText(moneyText(m.custo));
  rvenda.setText(moneyText(m.venda));
  rcompra.setText(moneyText(m.compra));
  rcustodev.setText(moneyText(m.custoDev));
  rdevolucao.setText(moneyText(m.devolucao));
  gbsomar.setVisible(true);
}

// Prepares the transfer panel: the sale number from the list, no company chosen and the progress
// bar at zero. Leaving the company empty forces a deliberate choice before "OK".
void TFormctarec::bt10Click() {
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  edtransped.setText(std::to_string(qrecebe.fieldByName("PEDIDO").asInt64()));
  transempresa.reopen();
  dbtransemp.setKeyValue(db::Value{});
  pbtransfere.setPosition(0);
  pntransfere.setVisible(true);
}

void TFormctarec::BitBtn35Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  // The leading "0" makes an empty box read as 0 instead of throwing, and changes no number:
  // "0123" is still 123, since stoll reads base 10 by default.
  const std::int64_t pedido = std::stoll("0" + edtransped.text());
  if (db::isNull(dbtransemp.keyValue())) {
    dialogs.message("Escolha a empresa");
    return;
  }
  const std::int64_t target = db::toInt64(dbtransemp.keyValue());
  Transfer outcome = Transfer::Done;
  // Receives the progress from transferLines. The call with done at 0 sets the bar's range from
  // the total, so it has to come before the others.
  const auto progress = [this](std::size_t done, std::size_t total) {
    if (done == 0) pbtransfere.setRange(0, static_cast<int>(total));
    pbtransfere.setPosition(static_cast<int>(done));
  };
  // If the unit fails, the bar goes back to zero and the panel stays open, ready for another try.
  if (!inUnit([&] { outcome = transferLines(dm().IB_TVKTAB, pedido, target, progress); })) {
    pbtransfere.setPosition(0);
    return;
  }
  dialogs.message(transferMessage(outcome));
  // The message is shown for success and refusal alike, but only a finished transfer closes the
  // panel; after a refusal the clerk can choose another company.
  if (outcome != Transfer::Done) return;
  dm().IB_TVKTAB.commitRetaining();
  pbtransfere.setPosition(0);
  pntransfere.setVisible(false);
}

// Cancels the transfer of the sale shown in the panel, which stays open. It needs no company, so
// none is checked.
void TFormctarec::BitBtn36Click() {
  const std::int64_t pedido = std::stoll("0" + edtransped.text());
  if (!inUnit([&] { cancelTransfer(dm().IB_TVKTAB, pedido); })) return;
  dm().IB_TVKTAB.commitRetaining();
  session.app.dialogs().message("Transferência cancelada");
}

void TFormctarec::BitBtn38Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  std::string model = "1";
  if (!dialogs.inputQuery("Modelo", "1-Clientes  2-Embalagens", model)) return;
  // Anything other than "2", an empty answer included, means the client labels.
  if (model != "2") {
    if (!session.reports.maladiretactarec) {
      dialogs.message(core::kWindowNotAvailable);
      return;
    }
    // The report gets the query and parameters built from the search fields, not the rows on
    // screen, so it runs the search by itself.
    const ReceivablesSearch search = buildReceivablesSearch(searchInput());
    core::FinanceReportRequest request;
    request.sql = search.sql;
    request.params = search.params;
    session.reports.maladiretactarec(request);
    return;
  }
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  std::string volumes = "1";
  if (!dialogs.inputQuery("Volume", "Quantidade de volumes", volumes)) return;
  const std::optional<Decimal> n = Decimal::parse(volumes);
  // Scale 0 means no decimals, so "2,5" is refused, and the limits keep the count between 1 and
  // 999. That is also why raw() can be cast to int below: at scale 0 it is the number itself.
  if (!n || n->scale() != 0 || *n < Decimal::fromInt(1) || *n > Decimal::fromInt(999)) {
    dialogs.message("A quantidade de volumes deve ser um número de 1 a 999");
    return;
  }
  std::string freight = "1";
  if (!dialogs.inputQuery("Frete",
                          "Pagamento do Frete: 0-Emitente (CIF) - 1-Destinatário (FOB) - 2-Terceiros - 3-Próprio "
                          "Remetente - 4-Próprio Destinatário - 9-S/Cobrança",
                          freight))
    return;
  const int count = static_cast<int>(n->raw());
  core::DeliveryLabelRequest request;
  request.terminal = session.state.vterminal;
  request.cliente = qrecebe.fieldByName("CODCLI").asInt64();
  request.lbctafrete = "FRETE - " + freightText(freight);
  // Only the total part of the volume text is built here: 3 volumes give "/ 3".
  request.voletqent = "/ " + std::to_string(count);
  request.contarec = qrecebe.fieldByName("CODIGO").asInt64();
  // The rows are written for this terminal before the label window opens, since the request
  // carries only the terminal and the total, not the rows.
  if (!inUnit([&] { fillLabelRows(dm().IB_TVKTAB, request.terminal, count); })) return;
  if (!session.reports.etqentrega) {
    dialogs.message(core::kWindowNotAvailable);
    return;
  }
  session.reports.etqentrega(request);
}

// Gives a sale number shared by different clients a new one. Without a terminal number nothing is
// done, as renumberSharedSale works from it.
void TFormctarec::BitBtn47Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<int> n = terminalOrRefuse();
  if (!n) return;
  // The list's present order is passed on, with client name and due date as the default when none
  // has been set.
  const std::string order = state.vordem.empty() ? "clientes.nome,contarec.vencto" : state.vordem;
  std::optional<Renumbered> r;
  if (!inUnit([&] { r = renumberSharedSale(dm().IB_TVKTAB, *n, order); })) return;
  // There are two ways to be refused: no result at all means no sale was selected, while a result
  // with text in refused carries its own explanation.
  if (!r) {
    dialogs.message("Selecione o pedido");
    return;
  }
  if (!r->refused.empty()) {
    dialogs.message(r->refused);
    return;
  }
  dm().IB_TVKTAB.commitRetaining();
  // The old filter is dropped and the new number put in the search box before pesqcta runs, so the
  // list shows the renumbered sale.
  state.vfiltro.clear();
  edpedido.setText(std::to_string(r->newPedido));
  pesqcta();
  dialogs.message("Novo pedido " + std::to_string(r->newPedido) + " para o cliente " + std::to_string(r->codcli));
}

// Searches the cancelled sales by number. Decimals, zero and negative numbers are refused before
// the patterns are made from the number.
void TFormctarec::BitBtn28Click() {
  const std::optional<Decimal> typed = Decimal::parse(edpedcanc.text());
  if (!typed || typed->scale() != 0 || typed->raw() <= 0) {
    session.app.dialogs().message("Informe o número do pedido");
    return;
  }
  const CancelledPatterns p = cancelledPatterns(typed->raw());
  // The query is shared with BitBtn34Click, so it is closed and given its own text each time; the
  // four parameters belong to that text and are set after it.
  deletado.close();
  deletado.setSql(kCancelledSearch);
  deletado.paramByName("vped").setAsString(p.vped);
  deletado.paramByName("vpe2").setAsString(p.vpe2);
  deletado.paramByName("vpe3").setAsString(p.vpe3);
  deletado.paramByName("vpe4").setAsString(p.vpe4);
  deletado.open();
}

// Lists them without a number, so edpedcanc is not read and no parameters are set.
void TFormctarec::BitBtn34Click() {
  deletado.close();
  deletado.setSql(kCancelledAll);
  deletado.open();
}

}  // namespace lumenar::finance
