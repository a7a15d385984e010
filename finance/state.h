#pragma once
// Values of the finance subsystem that its windows hand to each other, kept in
// one place beside core::CoreState: the receivables window's extra search
// condition and order, the sums of the titles a terminal marked, and the
// running total and period of the receipts and summaries the cash window and
// the receivables window both print.
#include <cstdint>
#include <optional>
#include <string>

#include "finance/cash/cash_state.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance {

// The receivables search's extra condition (vfiltro) in typed form: each
// member set narrows the list to it and the filter page is ignored. Callers
// (the receivables window, the cash desk, cheques, bank slips) never hand SQL.
struct ReceivablesFilter {
  std::optional<int> terminalMark;     // contarec.selecionai = the terminal number
  std::string commissionLetter;        // contarec.quitacomissao = the letter
  std::optional<std::int64_t> pedido;  // contarec.pedido = the sale (the cheques window's one sale)
  bool empty() const { return !terminalMark && commissionLetter.empty() && !pedido; }
  void clear() { *this = {}; }
};

// The sums of the titles a terminal marked (qsomar: VALORTOTAL, TOTDESC).
struct MarkedSums {
  Decimal valortotal;
  Decimal totdesc;
};

struct FinanceState {
  ReceivablesFilter vfiltro;
  // The payables window's "Selecionados" view (vfiltropag): while set, its
  // search lists only this terminal's marked payables. It lives for the run,
  // so it survives closing and reopening the window; a click on "Pesquisar"
  // clears it.
  bool vfiltropag = false;
  // The ORDER BY list the last receivables search used ("clientes.nome,..."),
  // one of the search's fixed orders.
  std::string vordem;
  // Sums of the last qsomar opened for a receipt.
  MarkedSums qsomar;
  // The running total of the account-closing receipt recfecha; its caller
  // zeroes it before each print.
  Decimal vtotalconta;
  // The period of the cash closing and of the per-seller summary
  // (fechacomissao), set by the cash desk's "Fechar" and by the receivables
  // window's summary before they print.
  Date vperiodoini, vperiodofim;
  // The per-seller summary's running totals: the whole report's settled and
  // pending amounts, and those of the seller being printed. The layout zeroes
  // all four as each print starts.
  Decimal vtotcomissao1, vtotcomissao2;
  Decimal vtotvendedor1, vtotvendedor2;
  // The cash closing's balance carried over from before the period ("Saldo
  // ant."), 0 when the cashier did not ask for it.
  Decimal vsaldoanterior;
  // "s"/"n": the bank-slip routines e-mail the slip; the receivables window
  // resets it to "n" each time it opens.
  std::string vemailboleto = "n";
  // The bank and portfolio "Banco" of the receivables window last gave the
  // listed titles: the slips the documents desk issues next take them.
  std::optional<std::int64_t> slipBank, slipPortfolio;
  // "Retorno": the return file last chosen (kept between runs), the settlement
  // date typed for the run ("99/99/9999": each line's own date), and the paid
  // amount minus the title's value of the line being settled (0 when the
  // layout gives no amount).
  std::string varqretorno;
  std::string vdtbaixaret = "99/99/9999";
  Decimal vdifpago;
  // The cash desk's settlement values (its classification dialog reads them).
  CashDeskState caixa;
};

}  // namespace lumenar::finance
