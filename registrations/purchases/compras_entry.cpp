// "Entrada": the purchase checked, then entered into stock and payables as
// one unit (purchase_entry.h). Every refusal is a message and changes nothing.
#include <vector>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/state.h"
#include "finance/titles/entered_documents.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/purchase_entry.h"
#include "registrations/purchases/purchase_import.h"
#include "registrations/state.h"
#include "sales/totals/instalment_split.h"

namespace lumenar::registrations {
namespace {

// The sections are for positive, negative and zero amounts. canceClick compares two amounts after
// this mask, so they need to agree only in the two decimals shown: 100.004 and 100.00 count as
// equal.
constexpr const char* kSumMask = "#,###,###,##0.00;-#,###,###,##0.00;0.00";
constexpr const char* kCompanyQuestion = "Há empresas diferentes defininas nos itens. Deseja rever a entrada ?";
constexpr const char* kStockQuestion = "Cond. Pagto está configurada pra não movimentar estoque. Confirma ? ";
constexpr const char* kRetryQuestion = "Problema com a gravação no contas a pagar, Tentar novamente ? ";
constexpr const char* kNotTotalled = "Falta totalizar o pedido";
constexpr const char* kGone = "Este orçamento já foi confirmado ou excluído em outro terminal. Nada foi gravado.";
constexpr const char* kUndatedValue =
    "Há valor de parcela sem data de vencimento. Informe a data ou zere o valor antes da entrada.";
// Stock enters on the entry date and every recount counts the purchases up
// to its day: a date after today would hold stock that the next recount
// takes out again.
constexpr const char* kFutureEntry =
    "A data de entrada não pode ser posterior a hoje: informe o dia em que a mercadoria entrou.";
constexpr const char* kGap =
    "Os vencimentos das parcelas devem começar na parcela 1 e seguir sem intervalo. Nada foi gravado.";

// A null date and one not later than kNoDate both count as no date, so a slot emptied by
// clearInstalments is undated.
bool dated(const db::Field& f) { return !f.isNull() && f.asDate() > kNoDate; }

// The refusal of the instalment slots, or empty: dated slots from the first
// without a gap, and no value left in an undated slot when any is dated.
std::string instalmentRefusal(db::DataSet& h) {
  // last is the highest dated slot and count the number of dated ones; they are equal only when
  // the dates run from slot 1 without a gap. Slots 1, 2 and 4 give count 3 and last 4, which is
  // refused with kGap.
  int last = 0, count = 0;
  bool undatedValue = false;
  for (int k = 1; k <= kPurchaseSlots; ++k) {
    if (dated(h.fieldByName(sales::instalmentColumn("VC", k)))) {
      last = k;
      ++count;
    } else if (!h.fieldByName(sales::instalmentColumn("VL", k)).asDecimal().isZero()) {
      undatedValue = true;
    }
  }
  // Without any date there is nothing to check, even if values remain. The value check comes
  // before the gap check, so dates in 1 and 3 with an amount in 2 report the undated amount.
  if (count == 0) return {};
  if (undatedValue) return kUndatedValue;
  if (count != last) return kGap;
  return {};
}

}  // namespace

// Posts what is being edited, gathers the facts, picks at most one refusal, then hands the write
// to enterPurchase and turns its outcome into a message. The window closes only after a successful
// entry; the other ways out leave it open.
void TFrmcompras::canceClick() {
  const std::int64_t code = headerCode();
  // Whatever the outcome, both page controls return to their first pages.
  struct FirstPages {
    // Being a destructor, this runs at each return below, and after close() on success. The
    // supplier page is made active before PgclassChange, which then doesn't touch the header; that
    // matters because the header may already be closed by then.
    TFrmcompras& w;
    ~FirstPages() {
      w.pgitens.setActivePage(&w.tsitens);
      w.Pgclass.setActivePage(&w.tsfornecedor);
      w.PgclassChange();
    }
  } firstPages{*this};
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  // The statements below read the tables, so a line or header still being edited must be posted
  // first or the checks would judge old values.
  core::postPending(line());
  core::postPending(header());
  db::DataSet& h = header();

  const std::int64_t empresa = h.fieldByName("EMPRESA").asInt64();
  bool review = false;
  // In SQL a null company is not "different", so lines without one don't raise the question.
  // Answering yes means reviewing the lines, which becomes a refusal further down.
  if (db::toInt64(db::selectValue(tr, "select count(*) from itensorca where orcamento=:vorca and empresa<>:vemp",
                                  {{"vorca", code}, {"vemp", empresa}})) > 0)
    review = dialogs.confirm(kCompanyQuestion);

  Decimal sum;
  for (int k = 1; k <= kPurchaseSlots; ++k) sum += h.fieldByName(sales::instalmentColumn("VL", k)).asDecimal();
  const Decimal net = h.fieldByName("TOTALLIQ").asDecimal();
  // True when the last purchase totalled is this one and its total is not zero. Both totalled and
  // gone need it, so a purchase not totalled here is told to total, not that it has vanished.
  const bool stamped = !h.fieldByName("TOTAL").asDecimal().isZero() && state.purchases.totalledPurchase == code;
  // The fingerprint of the lines now must equal the one kept by the last totalling; a line changed
  // since then calls for "Total" again.
  const bool totalled =
      stamped && purchaseLinesFingerprint(tr, code, session.state.vterminal) == state.purchases.totalledLines;
  // Totalled here, but its header or every bought line is gone since: another
  // terminal entered or deleted it.
  const bool gone =
      stamped && db::toInt64(db::selectValue(
                     tr,
                     "select (select count(*) from orcamento where codigo=:vorca) * (select count(*) from itensorca "
                     "where (orcamento=:vorca or obs=:vobs) and vd='C') from rdb$database",
                     {{"vorca", code}, {"vobs", session.state.vterminal}})) == 0;
  const std::string sumText = formatWithMask(kSumMask, sum), netText = formatWithMask(kSumMask, net);

  const std::int64_t codcli = h.fieldByName("CODCLI").asInt64();
  const db::Value supplier = db::selectValue(tr, "select nome from fornecedor where codigo=:vcod", {{"vcod", codcli}});
  // The left join keeps lines whose product has no row, and the null test selects just those; one
  // is enough to name in the message.
  const db::Value missingProduct = db::selectValue(
      tr,
      "select first 1 itensorca.produto from itensorca left join produtos on produtos.codigo=itensorca.produto "
      "where (itensorca.orcamento=:vorca or itensorca.obs=:vobs) and itensorca.vd='C' and produtos.codigo is null",
      {{"vorca", code}, {"vobs", session.state.vterminal}});

  // A bought quantity of zero or less would take goods out of stock as an entry.
  const std::int64_t withoutQuantity = db::toInt64(db::selectValue(
      tr,
      "select count(*) from itensorca where (itensorca.orcamento=:vorca or itensorca.obs=:vobs) and "
      "itensorca.vd='C' and coalesce(itensorca.qtde, 0)<=0",
      {{"vorca", code}, {"vobs", session.state.vterminal}}));

  // The first condition that holds supplies the message, and an empty text means the entry may go
  // on. gone is tested before totalled, since a vanished purchase would otherwise be reported as
  // not totalled. The test of the NF-e key stays last: its branch may leave the text empty, and a
  // check placed after it would then be skipped.
  std::string refusal;
  if (h.fieldByName("NF").asInt64() == 0)
    refusal = "Falta número de nota fiscal";
  else if (review)
    refusal = "Entrada cancelada. Reveja a empresa dos itens";
  else if (h.fieldByName("EMISSAO").isNull())
    refusal = "Falta data de emissão";
  else if (h.fieldByName("ENTRADA").isNull())
    refusal = "Falta data de entrada";
  else if (h.fieldByName("ENTRADA").asDate() > today())
    refusal = kFutureEntry;
  else if (h.fieldByName("SUBGRUPO").asInt64() == 0)
    refusal = "Falta grupo de contas";
  else if (h.fieldByName("VO").asString() == "P")
    refusal = "Está definido como Orçamento de Compra";
  else if (h.fieldByName("CODPAGTO").asInt64() == 0)
    refusal = "Falta condição de pagamento";
  else if (db::toInt64(db::selectValue(tr, "select count(*) from condpagto where codigo=:c",
                                       {{"c", h.fieldByName("CODPAGTO").asInt64()}})) == 0)
    refusal = "A condição de pagamento " + std::to_string(h.fieldByName("CODPAGTO").asInt64()) +
              " não existe mais (outro terminal a excluiu): escolha outra.";
  else if (withoutQuantity > 0)
    refusal = "Há itens com quantidade zero ou negativa: a quantidade deve ser maior que zero. Corrija-os antes da "
              "entrada.";
  else if (gone)
    refusal = kGone;
  else if (!totalled)
    refusal = kNotTotalled;
  else if (sumText != netText)
    refusal = "Total das parcelas não confere Parcelas R$ " + sumText + " Pedido R$ " + netText + " Diferença R$ " +
              formatWithMask(kSumMask, sum - net);
  else if (std::string slots = instalmentRefusal(h); !slots.empty())
    refusal = slots;
  else if (db::isNull(supplier))
    refusal = "Falta fornecedor";
  else if (empresa == 0)
    refusal = "Falta empresa";
  else if (!db::isNull(missingProduct))
    refusal = "O produto " + std::to_string(db::toInt64(missingProduct)) +
              " de um item não está cadastrado. Exclua o item antes da entrada.";
  else if (const std::string key = h.fieldByName("CHAVENFE").asString(), to = h.fieldByName("DESTNFE").asString();
           !key.empty() && !to.empty())
    refusal = addressedCompanyRefusal(tr, code, session.state.vterminal, empresa, key, to);
  if (!refusal.empty()) {
    dialogs.message(refusal);
    return;
  }

  PurchaseEntryRequest request;
  request.orcamento = code;
  request.terminal = session.state.vterminal;
  request.packages = systemSwitch("O047") == "S";
  // Passes on the fingerprint checked above, so that a change of lines between this check and the
  // write can come back as LinesChanged.
  request.expectedLines = state.purchases.totalledLines;
  request.supplierName = db::toText(supplier);
  const db::Value moves = db::selectValue(tr, "select movestoque from condpagto where codigo=:vcod",
                                          {{"vcod", h.fieldByName("CODPAGTO").asInt64()}});
  // Only an S moves stock; a null or any other value means the condition does not, and then the
  // user must agree before anything is written.
  request.moveStock = !db::isNull(moves) && db::toText(moves) == "S";
  if (!request.moveStock && !dialogs.confirm(kStockQuestion)) return;

  PurchaseEntry entry;
  // A database error and a purchase in use both lead to the retry question, and a no leaves the
  // window open. The request is built once, so each retry sends the same expected fingerprint.
  for (;;) {
    try {
      entry = enterPurchase(tr, request);
    } catch (const db::DbError& e) {
      dialogs.showException(e);
      if (dialogs.confirm(kRetryQuestion)) continue;
      return;
    }
    if (entry.outcome != PurchaseEntry::Outcome::InUse) break;
    if (!dialogs.confirm(kRetryQuestion)) return;
  }
  if (entry.outcome == PurchaseEntry::Outcome::Gone) {
    dialogs.message(kGone);
    return;
  }
  if (entry.outcome == PurchaseEntry::Outcome::LinesChanged) {
    dialogs.message(kNotTotalled);
    return;
  }
  // Here and for DocumentEntered, entry.pedido is used to name the earlier entry that already
  // holds the key or the invoice.
  if (entry.outcome == PurchaseEntry::Outcome::KeyEntered) {
    dialogs.message("Entrada não feita: a NF-e de chave " + h.fieldByName("CHAVENFE").asString() + " já foi lançada (" +
                    finance::entryName({entry.pedido, {}}) + ").");
    return;
  }
  if (entry.outcome == PurchaseEntry::Outcome::DocumentEntered) {
    dialogs.message("Entrada não feita: a nota fiscal " + std::to_string(h.fieldByName("NF").asInt64()) +
                    " do fornecedor " + std::to_string(codcli) + " já foi lançada (" +
                    finance::entryName({entry.pedido, {}}) + ").");
    return;
  }
  // The invoice number is read from the header, so this message has to come before the header is
  // closed below.
  dialogs.message("Entrada da NF/Pedido " + std::to_string(h.fieldByName("NF").asInt64()) + " Lançamento " +
                  std::to_string(entry.pedido));
  // Zero matches no purchase that gets this far, so the stamp is void and another entry needs a
  // fresh "Total".
  state.purchases.totalledPurchase = 0;
  // With the header row gone, its data set is closed and the removal noted before the window
  // itself closes.
  if (entry.headerRemoved) {
    h.close();
    removed_ = true;
  }
  close();
}

}  // namespace lumenar::registrations
