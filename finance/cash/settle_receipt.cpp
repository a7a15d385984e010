// "Baixar" on "A Receber" and on "Itens": the receipt of the receivables this
// terminal marked. The interest of the overdue titles joins the total, the
// classification dialog splits the money into entries, and once it completed
// the titles are stamped with the chosen bank and portfolio (settled when
// that portfolio settles at once), the service charge is added and the client
// blocked when the shop wants it, all in one unit (settle_common.h). Then the
// receipt is offered, the SAT step, and the terminal's marks are cleared.
// Given up, nothing stays and the marks are kept for another try.
#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_classifier.h"
#include "finance/cash/cash_interest.h"
#include "finance/cash/cash_lists.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "finance/titles/cash_shares.h"
#include "finance/titles/commission_rule.h"
#include "finance/titles/fiscal_hold.h"
#include "finance/titles/title_settlement.h"
#include "finance/titles/title_writer.h"
#include "platform/base/codepage.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance {
namespace {

// Tab index of the page that baixar leaves for tab 0 once the settlement has run to its end.
constexpr int kItemsPage = 4;
constexpr std::size_t kObs = 200;  // CONTAREC.OBS
// Appended to kReceivablesFrom, which must therefore already hold a where clause. The order also
// decides which title comes first, and that row lends its client and classification to the service
// charge; the code at the end breaks ties between equal names and due dates.
constexpr const char* kMarkedReceivables = " and contarec.selecionai=:vtermi order by clientes.nome,contarec.vencto,contarec.codigo";

// The service charge on the marked titles, born settled today, on the first
// title's client, order and classification.
void addServiceCharge(db::Transaction& tr, forms::Dialogs& dialogs, db::Query& first, const Decimal& rate,
                      const Decimal& total) {
  // The query must stand on a row here: receive moves it to the first one before the cash entry is
  // made.
  ReceivableTitle t;
  const auto code = [&](const char* column) { return first.fieldByName(column).asInt64(); };
  t.codcli = code("CODCLI");
  t.grupocta = code("GRUPOCTA");
  t.ctagrupo = code("CTAGRUPO");
  t.subctagpo = code("SUBCTAGPO");
  t.bancocart = code("BANCOCART");
  t.cartbanco = code("CARTBANCO");
  t.empresa = code("EMPRESA");
  t.vendedor = code("VENDEDOR");
  t.entrega = code("ENTREGA");
  t.pedido = code("PEDIDO");
  t.quitacomissao = "P";
  t.confirmaentrega = "N";
  t.tipodesc = "R";
  t.parcela = "01/01";
  // One call to today() feeds all three dates, so they cannot fall on two different days around
  // midnight.
  t.emissao = t.baixa = t.vencto = today();
  // The rate is a percentage of the titles' total without interest: 2.50 on 300.00 gives 2.50 *
  // 300.00 / 100 = 7.50.
  t.valor = rate.mulDiv(total, Decimal::fromInt(100), 2);
  // With several conditions of that name the lowest code is taken.
  const db::Value condition =
      db::selectValue(tr,
                      "select first 1 codigo from condpagto where upper(condpagto.nome) like 'TAXA SERVIÇOS%' "
                      "order by codigo");
  // A shop without the condition is told to create it, but the charge is still inserted, under
  // condition 1, and the settlement goes on.
  if (db::isNull(condition)) {
    dialogs.message("Crie uma cond pagto \"TAXA DE SERVIÇOS\"");
    t.condpagto = 1;
  } else {
    t.condpagto = db::toInt64(condition);
  }
  insertTitle(tr, t);
}

// What the receipt did: settled, or money taken for titles that stay open
// until their portfolio clears (the bank will settle them; no slip is issued
// for them meanwhile).
std::string receiptOutcome(db::Transaction& tr, const Classification& c, std::int64_t titles) {
  if (c.settlesNow) return "Baixa efetuada.";
  // The portfolio's name is read only for the text about titles left open; an immediate settlement
  // has already returned.
  const std::string portfolio =
      db::toText(db::selectValue(tr, "select nome from carteira where codigo=:c", {{"c", c.carteira}}));
  return std::string(titles == 1 ? "Recebimento registrado; o título fica em aberto"
                                 : "Recebimento registrado; os títulos ficam em aberto") +
         " até a compensação da carteira " + portfolio + ".";
}

}  // namespace

// Both settlements, of payables and of receivables, ask this first, because pay and receive use
// the classifier pointer without testing it again.
bool TFormcaixa::classifierReady() {
  if (classifier) return true;
  dialogs().message(core::kWindowNotAvailable);
  return false;
}

// Narrows the list to the marked titles, works out interest and shares, then either refuses or
// hands over to receive. Both refusals run on into the closing steps, which clear the marks; only
// a receipt that was not completed returns early and keeps them.
void TFormcaixa::baixar() {
  if (!canMarkByNumber() || !canSignEntries() || !classifierReady()) return;
  core::Tconexao& d = session.conexao;
  db::Transaction& tr = d.IB_TVKTAB;
  cash.vconfirma = "s";
  cash.voperacao = "rec";
  const std::int64_t n = terminalNo();
  // The position must be taken before the list is reopened with only the marked rows; it is where
  // the full list is put back at the end.
  const int row = qreceber.recNo();
  refreshSelectedTotal();
  openList(qreceber, std::string(kReceivablesFrom) + kMarkedReceivables, {{"vtermi", n}});
  // This reading is the reference for the whole receipt: receive compares it with a locked reading
  // after the dialog closes.
  const settle::MarkedRows start = settle::markedRows(tr, settle::Marked::Receivables, n);

  // When the login company cannot be reached the rate stays zero, and the receipt goes on.
  Decimal rate;
  if (core::gotoLoginCompany(d, session.state)) rate = d.empresa.fieldByName("JUROS").asDecimal();
  Decimal interest;
  std::vector<TitleShare> shares;
  const Date day = today();
  for (qreceber.first(); !qreceber.eof(); qreceber.next()) {
    const Decimal valor = qreceber.fieldByName("VALOR").asDecimal();
    db::Field& vencto = qreceber.fieldByName("VENCTO");
    // The share is added at face value before the test below, so a negative title or one without a
    // due date still has its share and only goes without interest.
    TitleShare& share = shares.emplace_back(TitleShare{qreceber.fieldByName("CODIGO").asInt64(), valor});
    if (valor < Decimal() || vencto.isNull()) continue;
    const Decimal owed = overdueInterest(valor, rate, vencto.asDate(), day);
    // Interest goes into the sum and into its own title's share, so both views agree. If 100.00
    // owes 3.00 and 50.00 owes nothing, the interest is 3.00 and the shares are 103.00 and 50.00.
    interest += owed;
    share.amount += owed;
  }
  qreceber.first();

  // A zero total is refused even when rows are marked, and one settled title among them refuses
  // the whole selection.
  if (start.count == 0 || start.total.isZero() || start.settled > 0) {
    dialogs().message(settle::kAlreadySettled);
  } else if (start.received > 0) {
    dialogs().message(settle::alreadyPaidRefusal(tr, settle::Marked::Receivables, n));
  } else {
    // Given up or refused at completion: nothing is asked and the marks stay.
    const std::optional<Classification> done = receive(start, interest, shares);
    if (!done) return;
    if (dialogs().confirm(receiptOutcome(tr, *done, start.count) + " Deseja imprimir recibo ?")) {
      const bool thermal = userFlag("O055") == "S", laser = userFlag("O058") == "S", items = userFlag("O059") == "S";
      // The items are queried again before any window needs them: for the thermal receipt, or for
      // the account closing that imprimeRecibo adds under O059. The thermal receipt wins when both
      // kinds are switched on.
      if (thermal || (laser && items)) reopenItens();
      if (thermal)
        core::openWindow(session, session.finance.implibera);
      else if (laser)
        imprimeRecibo();
    }
  }
  cash.tender.reset();
  if (settle::configSwitch(tr, "O056") == "S" && dialogs().confirm("Imprimir Cupom/SAT ?"))
    core::openWindow(session, session.menuWindows.sat);
  // Marks are cleared after printing, in a commit of their own, because reopenItens finds its rows
  // by the terminal's mark.
  releaseTerminalMarks(tr, static_cast<int>(n));
  tr.commitRetaining();
  reopenAt(qreceber, row);
  refreshSelectedTotal();
  if (PageCaixa.activePageIndex() == kItemsPage) PageCaixa.setActivePageIndex(0);
  pesqcod.setFocus();
}

// Runs the receipt as one unit and returns the classification only if it was committed. It expects
// the classifier to be present, qreceber to hold the marked titles, and the shares to have been
// built from those same titles.
std::optional<Classification> TFormcaixa::receive(const settle::MarkedRows& start, const Decimal& interest,
                                                  std::span<const TitleShare> shares) {
  core::Tconexao& d = session.conexao;
  db::Transaction& tr = d.IB_TVKTAB;
  const std::int64_t n = terminalNo();
  const auto reread = [&] {
    reopenAt(qreceber, 1);
    refreshSelectedTotal();
    if (d.caixa.active()) d.caixa.refresh();
  };
  std::optional<Classification> done;
  const bool completed = settle::runUnit(tr, dialogs(), reread, [&] {
    // lancacaixa is passed only the kind of entry, so the amount, interest included, is put in the
    // shared cash state first.
    cash.vvalorlanc = (start.total + interest).rescaled(2);
    qreceber.first();
    const std::optional<std::int64_t> entry = lancacaixa("rec");
    if (!entry) return false;
    // The dialog gets titles and interest apart, although the cash entry carries their sum.
    const Classification c = classifier->classify(
        ClassifyRequest{.kind = SettlementKind::Receipt, .entry = *entry, .total = start.total, .interest = interest});
    if (!c.completed) return false;
    // Marks or values may have changed while the dialog was open. The rows are locked and compared
    // with the first reading, since the interest and shares were computed from it.
    if (settle::lockMarkedRows(tr, settle::Marked::Receivables, n) != start) {
      dialogs().message(settle::kSelectionChanged);
      return false;
    }
    const settle::Settler who = settle::settler(tr, session.state.authenticatedUserCode);
    // Without a settlement date the titles are stamped with bank and portfolio but stay open.
    const DeskStamp stamp{.user = who.code,
                          .settlesOn = c.settlesNow ? std::optional<Date>(cash.dtabx) : std::nullopt,
                          .banco = c.banco,
                          .carteira = c.carteira};
    // An empty text means the desk accepted the titles; any other text is shown and ends the unit
    // without a commit.
    if (const std::string refused =
            settleAtDesk(tr, TitleSide::Receivable, settle::unitEntries(tr, *entry, c.lastEntry), shares, stamp);
        !refused.empty()) {
      dialogs().message(refused);
      return false;
    }
    if (c.serviceRate > Decimal()) addServiceCharge(tr, dialogs(), qreceber, c.serviceRate, start.total);
    // The note and the commission state are written only for titles settled now. The notes are
    // read here, under the lock, so the stamp is added to the current OBS.
    if (c.settlesNow) {
      const std::string note = settle::settlementStamp(who, Timestamp{today(), timeNow()});
      for (const settle::MarkedNote& t : settle::markedNotes(tr, settle::Marked::Receivables, n))
        db::execute(tr, "update contarec set obs=:vobs, " + commission::keepPaid("quitacomissao", ":vqui") +
                            " where codigo=:vcod",
                    {{"vobs", utf8Substr(t.obs + note, 0, kObs)}, {"vqui", c.commission}, {"vcod", t.codigo}});
    }
    if (settle::configSwitch(tr, "O080") == "S")
      db::execute(tr, "update clientes set clientes.bloqueio='I' where clientes.codigo=:c",
                  {{"c", qreceber.fieldByName("CODCLI").asInt64()}});
    // The marks are still in place at this commit; baixar needs them for printing and clears them
    // afterwards.
    tr.commitRetaining();
    done = c;
    return true;
  });
  return completed ? done : std::nullopt;
}

// The aliases keep the seller's name apart from the product's and the item's code apart from the
// product's. The left join keeps items that have no seller.
void TFormcaixa::reopenItens() {
  itens.close();
  itens.setSql(
      "select produtos.codigo,produtos.nome,itenspedido.qtde,itenspedido.unitario,itenspedido.total,vendedor.nome "
      "nvende,itenspedido.vd,itenspedido.datavenda,itenspedido.pedido,itenspedido.codigo positens,produtos.custo "
      "cuspro from itenspedido join produtos on itenspedido.produto=produtos.codigo left join vendedor on "
      "itenspedido.vendedor=vendedor.cod where itenspedido.selecionai=:vtermi order by "
      "itenspedido.datavenda,produtos.nome,vendedor.nome");
  itens.setParam("vtermi", std::int64_t{terminalNo()});
  itens.open();
}

}  // namespace lumenar::finance
