// "Baixar" on "Caixa": the settlement of the current pending ledger entry.
// The classification dialog opens on the entry itself, whose own amount is
// the total to settle: no titles, no service charge, no further entries.
// Once it completed, the entry is settled on the dialog's date with the
// user's stamp in its OBS and committed, and then the authentication slip is
// offered. Given up, the entry stays as it was.
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/autentica.h"
#include "finance/cash/cash_classifier.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "finance/titles/cash_entry.h"
#include "platform/db/dataset.h"
#include "platform/forms/dialogs.h"
#include "platform/report/data.h"
#include "platform/report/render/render.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

bool isSettled(db::Field& baixa) { return !isEmptyDate(baixa.value()); }

}  // namespace

void TFormcaixa::baixarCaixa() {
  core::Tconexao& d = session.conexao;
  db::DataSet& ledger = d.caixa;
  if (!postLedger() || !listHasRow(ledger)) return;
  db::Transaction& tr = d.IB_TVKTAB;
  const std::int64_t entry = ledger.fieldByName("CODIGO").asInt64();
  if (isSettled(ledger.fieldByName("BAIXA"))) {
    dialogs().message("Documento já foi autenticado");
    return;
  }
  // The entry's own amount is all the classification settles: with none,
  // no entry typed there could ever close it.
  if (ledger.fieldByName("DEBITO").asDecimal().isZero() && ledger.fieldByName("CREDITO").asDecimal().isZero()) {
    dialogs().message("O lançamento " + std::to_string(entry) +
                      " não tem valor: informe o crédito ou o débito antes de baixá-lo.");
    return;
  }
  cash.voperacao = ledger.fieldByName("DEBITO").asDecimal().isZero() ? "rec" : "deb";
  if (!dialogs().confirm("Documento " + std::to_string(entry) + " Será baixado !") || !classifierReady()) return;
  cash.vconfirma = "s";
  const auto reread = [&] {
    ledger.refresh();
    ledger.locate("CODIGO", db::Value{entry});
  };
  const bool settled = settle::runUnit(tr, dialogs(), reread, [&] {
    const Classification c = classifier->classify(
        ClassifyRequest{.kind = SettlementKind::Document, .entry = entry, .total = Decimal(), .interest = Decimal()});
    if (!c.completed) return false;
    const Timestamp now{today(), timeNow()};
    settleCashEntry(tr, entry, cash.dtabx,
                    " " + toBr(now.date) + " " + toIso(now.time) + " Usuário " +
                        std::to_string(session.state.authenticatedUserCode));
    tr.commitRetaining();
    return true;
  });
  if (settled && dialogs().confirm("Deseja autenticar o documento ?")) autenticar(entry);
}

void TFormcaixa::autenticar(std::int64_t entry) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Query one(tr, "dcaixa");
  one.setSql("select codigo, credito, debito from caixa where codigo=:c");
  one.setParam("c", entry);
  one.open();
  const settle::Settler who = settle::settler(tr, session.state.authenticatedUserCode);
  report::Report slip = autenticaReport(std::to_string(who.code) + " - " + who.name);
  report::DbData data(one);
  slip.setData("dcaixa", data);
  try {
    printAutentica(slip);
  } catch (const report::render::RenderError& e) {
    dialogs().message(std::string("A autenticação não foi impressa: ") + e.what());
  }
}

}  // namespace lumenar::finance
