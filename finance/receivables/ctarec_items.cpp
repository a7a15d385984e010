// The sale-lines page of the receivables window: split, swap, pick-up,
// delivery, deletion, cost refresh and the seller box; and page 0's
// "Clientes" and "Promissória", which open on the title's client and sale.
#include <cstdio>

#include "core/data/conexao.h"
#include "finance/receivables/user_steps.h"
#include "core/layout/design_parts.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/sale_line_operations.h"
#include "finance/receivables/session_actor.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/fiscal_hold.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/print_requests.h"

namespace lumenar::finance {
using namespace core::design;

namespace {
// These captions are more than text: BitBtn19Click compares the panel's caption with kSplitCaption
// to know which operation the clerk started.
constexpr const char* kSplitCaption = "Operação dividir quantidade";
constexpr const char* kSwapCaption = "Operação trocar itens";

std::optional<Decimal> quantity(const std::string& text) { return Decimal::parse(text); }
}  // namespace

// Lays out the split/swap panel and the seller panel, both hidden at first, and wires the buttons
// of the page. bt1Click and bt5Click later choose which half of funcitens is seen.
void TFormctarec::installLineHooks() {
  funcitens.setCaption("Operação");
  funcitens.setBounds(200, 60, 360, 130);
  // pnqtde and pnpro share the same place inside funcitens, so only one of them may be visible at
  // a time.
  pnqtde.setBounds(8, 16, 344, 70);
  labelled(lEdit1, Edit1, 4, 4, 120, "Quantidade 1");
  labelled(lEdit2, Edit2, 140, 4, 120, "Quantidade 2");
  pnpro.setBounds(8, 16, 344, 70);
  lnovoitem.setCaption("Novo Item");
  lnovoitem.setBounds(4, 4, 120, kCaption);
  lnovoitem.setHint("Escolher o novo produto");
  Edit3.setBounds(4, 4 + kCaption, 330, kEdit);
  // Edit3 only displays the product; the code that counts is in pickedProduct_, so typing here
  // must not be possible.
  Edit3.setReadOnly(true);
  button(BitBtn19, "Ok", 180, 94, 80);
  button(BitBtn20, "Sair", 266, 94, 80);
  funcitens.setVisible(false);

  vnvend.setCaption("Troca de vendedor");
  vnvend.setBounds(200, 60, 360, 130);
  // The lookup is tied to no field: the chosen seller stays in the control until BitBtn16Click
  // reads its key value.
  lookup(vnvendn, nullptr, "", dm().ds_colabora, "COD", "NOME");
  labelled(lvnvendn, vnvendn, 8, 16, 260, "Novo vendedor");
  lvnvendcli.setBounds(8, 58, 340, kCaption);
  lvnvendped.setBounds(8, 74, 340, kCaption);
  button(BitBtn16, "Alterar", 180, 96, 80);
  button(BitBtn23, "Sair", 266, 96, 80);
  vnvend.setVisible(false);

  labelled(lrecond, recond, 4, 34, 260, "Condição de Pagamento");
  lookup(recond, nullptr, "", dcondpagto, "CODIGO", "NOME");
  recond.setHint("Selecione os pedidos para renegociação");

  // Wraps a handler so that it runs inside the application's guard. The method pointer is captured
  // by copy because the returned function outlives this call.
  const auto guarded = [this](void (TFormctarec::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  bt1.OnClick = guarded(&TFormctarec::bt1Click);
  bt5.OnClick = guarded(&TFormctarec::bt5Click);
  lnovoitem.OnClick = guarded(&TFormctarec::lnovoitemClick);
  BitBtn19.OnClick = guarded(&TFormctarec::BitBtn19Click);
  // The two "Sair" buttons only hide their panel; what was typed or picked stays until the panel
  // is opened again, when it is cleared.
  BitBtn20.OnClick = [this] { funcitens.setVisible(false); };
  bt2.OnClick = guarded(&TFormctarec::bt2Click);
  bt3.OnClick = guarded(&TFormctarec::bt3Click);
  btnexc.OnClick = guarded(&TFormctarec::btnexcClick);
  bt7.OnClick = guarded(&TFormctarec::bt7Click);
  dbitens.OnDblClick = guarded(&TFormctarec::dbitensDblClick);
  BitBtn16.OnClick = guarded(&TFormctarec::BitBtn16Click);
  BitBtn23.OnClick = [this] { vnvend.setVisible(false); };
  BitBtn9.OnClick = guarded(&TFormctarec::BitBtn9Click);
  BitBtn11.OnClick = guarded(&TFormctarec::BitBtn11Click);
  BitBtn14.OnClick = guarded(&TFormctarec::BitBtn14Click);
}

// Code of the sale line under the cursor, or 0 when the grid is closed or empty. Handlers treat 0
// as no line chosen.
std::int64_t TFormctarec::currentLine() {
  if (!qitens.active() || qitens.isEmpty()) return 0;
  return qitens.fieldByName("CODIGO").asInt64();
}

// Runs the work as one unit on the window's transaction. Callers take false as not done and return
// without a message of their own, leaving the grids as they were.
bool TFormctarec::inUnit(const std::function<void()>& work) {
  return commitUnit(dm().IB_TVKTAB, session.app.dialogs(), work);
}

// Reloads the lines after a change and goes back to the given row. Pass 0 when the old row no
// longer exists, as after a deletion; an emptied grid is not positioned at all.
void TFormctarec::reopenLines(int recNo) {
  if (!qitens.active()) return;
  qitens.reopen();
  if (recNo > 0 && !qitens.isEmpty()) qitens.setRecNo(recNo);
}

// Opens the panel in split mode with both quantities blank, so figures typed for an earlier line
// can't be applied to this one.
void TFormctarec::bt1Click() {
  if (currentLine() == 0) return;
  funcitens.setCaption(kSplitCaption);
  Edit1.clear();
  Edit2.clear();
  pnqtde.setVisible(true);
  pnpro.setVisible(false);
  funcitens.setVisible(true);
}

// Opens the panel in swap mode. Resetting pickedProduct_ matters as much as clearing Edit3:
// otherwise a product picked for another line would still be accepted by "Ok".
void TFormctarec::bt5Click() {
  if (currentLine() == 0) return;
  funcitens.setCaption(kSwapCaption);
  Edit3.clear();
  pickedProduct_.reset();
  pnqtde.setVisible(false);
  pnpro.setVisible(true);
  funcitens.setVisible(true);
}

void TFormctarec::lnovoitemClick() {
  if (!session.products.pickProduct) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  // Closing the product window without a choice keeps the earlier pick, both the text and the
  // code.
  const std::optional<core::Session::ProductWindow::Picked> picked = session.products.pickProduct({});
  if (!picked) return;
  char code[32];
  // Pads the code with zeros to seven digits, so 123 shows as 0000123. A longer code is shown
  // whole, and 32 characters hold the longest 64-bit number.
  std::snprintf(code, sizeof code, "%07lld", static_cast<long long>(picked->codigo));
  Edit3.setText(std::string(code) + "-" + picked->nome);
  pickedProduct_ = picked->codigo;
}

// "Ok" of the panel, for both operations. The line is read again from the database, so the checks
// judge its stored state and not what the grid loaded earlier.
void TFormctarec::BitBtn19Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = dm().IB_TVKTAB;
  const std::optional<SaleLine> line = readLine(tr, currentLine());
  if (!line) return;
  // A sale's fiscal document says its lines: neither a split nor a swap
  // changes them while it stands, awaits the state or is in a device's hands.
  if (const std::string held = documentedLinesRefusal(tr, line->pedido); !held.empty()) {
    dialogs.message(held);
    return;
  }
  // Kept before the work because reopenLines needs the position after the grid has been reloaded.
  const int row = qitens.recNo();
  if (funcitens.caption() == kSplitCaption) {
    const std::optional<Decimal> q1 = quantity(Edit1.text()), q2 = quantity(Edit2.text());
    // An unreadable quantity and a split the line doesn't allow share one message, and the panel
    // stays open so the figures can be corrected.
    if (!q1 || !q2 || !canSplit(*line, *q1, *q2)) {
      dialogs.message("Quantidade não corresponde com o item escolhido ou já foi conferido");
      return;
    }
    // Declining the split closes the panel, whereas declining a swap below leaves it open with the
    // picked product.
    if (!dialogs.confirm("Confirma a divisão do item escolhido ?")) {
      funcitens.setVisible(false);
      return;
    }
    if (!inUnit([&] { splitLine(tr, *line, *q1, *q2); })) return;
  } else {
    if (!pickedProduct_) {
      dialogs.message("Escolha o novo item");
      return;
    }
    if (!dialogs.confirm("Confirma a troca do item escolhido ?")) {
      dialogs.message("item não será trocado");
      return;
    }
    const std::int64_t product = *pickedProduct_;
    // The swap also receives today's date and the stock recount of the session, so line and stock
    // are handled within the same unit.
    if (!inUnit([&] { swapProduct(tr, *line, product, today(), stockRecount(session)); })) return;
  }
  reopenLines(row);
  funcitens.setVisible(false);
}

// Marks the line for pick-up. The confirmation check uses a fresh reading, since the delivery may
// have been confirmed after the grid was loaded.
void TFormctarec::bt2Click() {
  const std::optional<SaleLine> line = readLine(dm().IB_TVKTAB, currentLine());
  if (!line) return;
  if (deliveryConfirmed(*line)) {
    session.app.dialogs().message("Item ja foi conferido alteração não permitida");
    return;
  }
  const int row = qitens.recNo();
  if (!inUnit([&] { setPickup(dm().IB_TVKTAB, line->codigo); })) return;
  reopenLines(row);
  session.app.dialogs().message("Item definido como Retira");
}

// The counterpart of bt2Click for delivery, under the same rule that a confirmed line is not
// changed. It also needs a forecast date, with today suggested.
void TFormctarec::bt3Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<SaleLine> line = readLine(dm().IB_TVKTAB, currentLine());
  if (!line) return;
  if (deliveryConfirmed(*line)) {
    dialogs.message("Item já foi conferido alteração não permitida");
    return;
  }
  const std::optional<Date> when = askDate(dialogs, "Data da previsão de entrega", "Data", today());
  // No date means the clerk gave up, and the line keeps its present state.
  if (!when) return;
  const int row = qitens.recNo();
  if (!inUnit([&] { setDelivery(dm().IB_TVKTAB, line->codigo, *when); })) return;
  reopenLines(row);
  dialogs.message("Item definido como Entrega");
}

// Deletes the line under the cursor against the current title. The result comes back in outcome,
// since inUnit itself only says whether the unit went through.
void TFormctarec::btnexcClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t line = currentLine();
  if (line == 0) return;
  if (!dialogs.confirm("Realmente deseja excluir o item " + qitens.fieldByName("NOME").asString())) return;
  if (refusedForFiscalDocument(currentTitle())) return;
  // Starts as Missing, so the outcome never claims a deletion that deleteLine did not report.
  LineDeletion outcome = LineDeletion::Missing;
  if (!inUnit([&] {
        outcome = deleteLine(dm().IB_TVKTAB, line, currentTitle(), actor(), stockRecount(session));
      }))
    return;
  // The three refusals explain themselves and return without a reload. Other outcomes, Missing
  // among them, fall through to it, so a line that is already gone also leaves the grid.
  switch (outcome) {
    case LineDeletion::Invoiced:
      dialogs.message("Foi emitido N.F. desse pedido. A exclusão só será possível após o cancelamento da nota");
      return;
    case LineDeletion::TitleShort:
      dialogs.message(
          "O título atual não cobre o valor do item: escolha um título em aberto do pedido com valor suficiente.");
      return;
    case LineDeletion::ReceivedAtDesk:
      dialogs.message(receivedAtDeskText({currentTitle()},
                                         ": faça o estorno do recebimento antes de excluir o item. Nada foi excluído.",
                                         {}));
      return;
    default:
      break;
  }
  reopenLines(0);
  // The titles are reloaded as well, because the deletion is made against the current title; the
  // cursor returns to the same row there.
  reopenList(qrecebe.active() ? qrecebe.recNo() : 0);
}

// The sale and its payment condition come from the title list, while the row to return to belongs
// to the lines grid.
void TFormctarec::bt7Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  if (!dialogs.confirm("Deseja atualizar o custo deste pedido ?")) return;
  const std::int64_t pedido = qrecebe.fieldByName("PEDIDO").asInt64();
  const std::int64_t condition = qrecebe.fieldByName("CONDPAGTO").asInt64();
  CostRefresh outcome = CostRefresh::Done;
  const int row = qitens.recNo();
  if (!inUnit([&] { outcome = refreshCosts(dm().IB_TVKTAB, pedido, condition); })) return;
  // A condition without instalments gives the refresh nothing to work with, so the clerk is told
  // and the grid, being unchanged, is not reloaded.
  if (outcome == CostRefresh::NoInstalments) {
    dialogs.message("A condição de pagamento deste pedido não tem parcelas: o custo não foi atualizado");
    return;
  }
  reopenLines(row);
}

// Opens the seller panel for holders of option O003. The seller is emptied each time, so
// BitBtn16Click can demand a fresh choice.
void TFormctarec::dbitensDblClick() {
  if (currentLine() == 0) return;
  if (userFlag("O003") != "S") {
    session.app.dialogs().message("Acesso não permitido");
    return;
  }
  vnvendn.setKeyValue(db::Value{});
  // The client's name comes from the title list, which may be closed or empty even when lines are
  // shown.
  lvnvendcli.setCaption(qrecebe.active() && !qrecebe.isEmpty() ? qrecebe.fieldByName("NOME").asString() : "");
  lvnvendped.setCaption("Pedido " + std::to_string(qitens.fieldByName("PEDIDO").asInt64()));
  vnvend.setVisible(true);
}

void TFormctarec::BitBtn16Click() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t line = currentLine();
  if (db::isNull(vnvendn.keyValue())) {
    dialogs.message("Escolha o novo vendedor");
    vnvend.setVisible(false);
    return;
  }
  if (line == 0) return;
  const std::int64_t seller = db::toInt64(vnvendn.keyValue());
  const std::int64_t pedido = qitens.fieldByName("PEDIDO").asInt64();
  // Both answers carry on with the change: yes covers the whole sale, no only the current line.
  const bool whole = dialogs.confirm("Deseja alterar todo o pedido ?");
  const int row = qitens.recNo();
  // Hidden before the work starts, so the panel is closed even if the change is then refused.
  vnvend.setVisible(false);
  SellerChange outcome = SellerChange::Done;
  if (!inUnit([&] { outcome = changeSeller(dm().IB_TVKTAB, pedido, line, seller, whole); })) return;
  // A commission already paid to the seller blocks the change; the wording follows whether the
  // sale or the single line was asked for.
  if (outcome == SellerChange::CommissionPaid) {
    dialogs.message(std::string(whole ? "A comissão de itens deste pedido" : "A comissão deste item") +
                    " já foi quitada ao vendedor: o vendedor não é alterado.");
    return;
  }
  reopenLines(row);
  dialogs.message("Vendedor alterado com sucesso");
}

// The client window on the title's client; what it picks is not taken.
void TFormctarec::BitBtn9Click() {
  if (!session.clients.pickClient) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  core::Session::ClientWindow::Pick pick;
  pick.name = qrecebe.fieldByName("NOME").asString();
  pick.anyClient = true;
  session.clients.pickClient(pick);
}

// The promissory notes and the payment booklet of every title of the sale.
void TFormctarec::BitBtn11Click() {
  if (!session.sales.printPaymentDocuments) {
    session.app.dialogs().message(core::kWindowNotAvailable);
    return;
  }
  if (!qrecebe.active() || qrecebe.isEmpty()) return;
  sales::PaymentDocumentsRequest request;
  request.pedido = qrecebe.fieldByName("PEDIDO").asInt64();
  // Titles that are no longer open are printed too, so the set covers the sale in full.
  request.openOnly = false;
  session.sales.printPaymentDocuments(request);
}

}  // namespace lumenar::finance
