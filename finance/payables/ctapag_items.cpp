// The pages "Itens do pedido" (the current payable's purchase items, its
// totals and delivery dates) and "Entrada pendente" (purchase items whose
// stock entry waits, and their activation).
#include <charconv>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/login_text.h"
#include "finance/payables/formctapag.h"
#include "finance/receivables/session_actor.h"
#include "platform/base/number_format.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// The three parts serve positive, negative and zero amounts, so an exact zero is written 0.00.
constexpr const char* kTotalsMask = "#,###,##0.00;-#,###,##0.00;0.00";

// Gives 0 for a closed list, an empty list or a null PEDIDO, so callers need no null test of their
// own: openItems binds the 0, btntotalClick stops on it.
std::int64_t purchaseOf(db::Query& list) {
  if (!list.active() || list.isEmpty() || list.fieldByName("PEDIDO").isNull()) return 0;
  return list.fieldByName("PEDIDO").asInt64();
}

}  // namespace

void TFormctapag::openItems() {
  // Closed first so that the open below runs with the new purchase number instead of keeping the
  // rows of the previous one.
  qitens.close();
  qitens.paramByName("vped").setAsInteger(purchaseOf(qpagar));
  qitens.open();
}

void TFormctapag::openPending() { qpendente.reopen(); }

void TFormctapag::btntotalClick() {
  const std::int64_t pedido = purchaseOf(qpagar);
  if (pedido == 0) return;
  const PurchaseTotals t = purchaseTotals(dm().IB_TVKTAB, pedido);
  titens.setText(formatWithMask(kTotalsMask, t.items));
  tped.setText(formatWithMask(kTotalsMask, t.payables));
  tdesc.setText(formatWithMask(kTotalsMask, t.difference));
}

void TFormctapag::btnentregaClick() {
  if (!qitens.active() || qitens.isEmpty()) return;
  // Row, date, choice and key are all read before the update, because the reopen at the end
  // replaces the rows they come from.
  const int row = qitens.recNo();
  const Date when = vdtaentped.date();
  const bool whole = todos.checked();
  // The same flag picks the key and the statement: a PEDIDO value goes with the update by pedido,
  // a CODIGO value with the one by codigo. Changing one side alone would date other rows.
  const std::int64_t key = qitens.fieldByName(whole ? "PEDIDO" : "CODIGO").asInt64();
  if (!committed([&] {
        db::execute(dm().IB_TVKTAB,
                    whole ? "update itenscompra set itenscompra.dtentrega=:vdta where itenscompra.pedido=:vkey"
                          : "update itenscompra set itenscompra.dtentrega=:vdta where itenscompra.codigo=:vkey",
                    {{"vdta", when}, {"vkey", key}});
      }))
    return;
  qitens.reopen();
  if (row > 0 && !qitens.isEmpty()) qitens.setRecNo(row);
}

void TFormctapag::btnativarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string typed = core::login::trimmed(nped.text());
  // At most one of the two is set: a typed number wins over the selected row, and with neither the
  // click does nothing.
  std::optional<std::int64_t> pedido, item;
  if (!typed.empty()) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), n);
    // The whole text must be consumed: "12a" stops at the "a" and is refused, as is a number too
    // large for 64 bits.
    if (ec != std::errc() || end != typed.data() + typed.size()) {
      dialogs.message("'" + nped.text() + "' não é um valor inteiro válido");
      return;
    }
    pedido = n;
  } else if (qpendente.active() && !qpendente.isEmpty()) {
    item = qpendente.fieldByName("CODIGO").asInt64();
  } else {
    return;
  }
  const Timestamp when{vdtent.date(), timeNow()};
  std::int64_t activated = 0;
  if (!committed([&] { activated = activatePendingItems(dm().IB_TVKTAB, pedido, item, when, stockRecount(session)); }))
    return;
  openPending();
  // A purchase typed with nothing waiting (entered already, or no such
  // purchase) is told so, not reported as released.
  dialogs.message(activated > 0 ? "Pedido Liberado" : "Nenhum item com entrada pendente neste pedido: nada foi liberado.");
}

}  // namespace lumenar::finance
