#pragma once
// What the documents desk offers to the windows of the invoice steps built
// after it, and what those steps install into the desk. The desk calls each
// step through its hook; an empty one tells the user the function is not
// available yet and changes nothing. Session aggregates them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumenar::core {

struct RentalInvoicePrint;
struct CorrectionLetterPrint;

// What the state said of an invoice's NF-e key: its cStat ("100" authorised,
// "101", "151" or "155" cancelled, "217" not held) and the words to show;
// an empty cStat when no answer came, `text` saying why.
struct StateSituation {
  std::string cStat, text;
};

struct InvoiceWindows {
  // The NF-e window TfrmExemplo, shown modally over the invoice the desk's
  // emission issued: it reads the hand-over in the invoices state (referenced
  // keys, vdescnfe, vpardifal) and the desk's data sets, and leaves there the
  // access key (vchavenfe), the authorisation protocol (vprotocolo) and the
  // FCP-ST total (vtotfcpst), all emptied by the desk before the call.
  // Installed by the NF-e window; empty: the emission of a company without
  // the paper form says the window is not available yet and asks nothing.
  std::function<void()> nfeWindow;
  // The pre-printed paper form nffatura13 over the desk's invoice lines,
  // previewed modally; told how many lines it prints, so its totals show on
  // the last form. Installed by the invoice register; empty: the emission of
  // a company whose NNF2 is 13 says the window is not available yet.
  std::function<void(int printedLines)> printPaperInvoice;
  // The NF-e component's ConverterLoteParaXml: the TX2 file (a local path)
  // converted with conversion layout 1 or 2 into the NF-e lot's XML; throws
  // when the text does not convert. Installed by the NF-e services; empty:
  // "Gerar via Tx2" says the conversion is not available yet and asks nothing.
  std::function<std::string(const std::string& file, int layout)> converterTx2;
  // One copy of the rental invoice nffatura2 (core/desk_prints.h), previewed
  // modally; the desk calls it once per copy. Installed by the invoice
  // register; empty: "Fatura" says the window is not available yet and
  // creates no contract number.
  std::function<void(const RentalInvoicePrint&)> printRentalInvoice;
  // The correction-letter print cartacorrecao of one NF-e event
  // (core/desk_prints.h), previewed modally; for the NF-e window's
  // "Visualizar". Installed by the invoice prints; empty: not available yet.
  std::function<void(const CorrectionLetterPrint&)> printCorrectionLetter;
  // The issued invoices whose NF-e has no known outcome (invoices/nfe_pending.h)
  // that the terminal with this draft mark issued lately, each asked of the
  // state under its company's settings and the answer written; one message
  // per invoice. Run at start and when the desk opens. Installed by the NF-e
  // window; empty: nothing is asked.
  std::function<std::vector<std::string>(const std::string& terminalMark)> consultarPendentes;
  // One invoice (NOTAS.CODIGO) asked of the state the same way: the
  // register's "Consultar". The message to show; empty when the invoice has
  // no NF-e awaiting an answer. Installed by the NF-e window; empty: nothing.
  std::function<std::string(std::int64_t codigo)> consultarNota;
  // What the state holds of an issued invoice's key (NOTAS.CODIGO), asked
  // under its company's settings, nothing written: the register's "Cancelar"
  // of an authorised NF-e. Installed by the NF-e window; empty: no answer.
  std::function<StateSituation(std::int64_t codigo)> situacaoNaSefaz;
};

}  // namespace lumenar::core
