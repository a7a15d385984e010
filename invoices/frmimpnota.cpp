#include "invoices/frmimpnota.h"

#include "core/data/conexao.h"
#include "core/desk_prints.h"
#include "invoices/formdoc.h"
#include "invoices/paper_prints.h"
#include "platform/report/preview/preview.h"

namespace lumenar::invoices {

TFrmimpnota::TFrmimpnota(core::Session& s, TFormdoc& d) : Form(s.app, kFormName), session(s), desk(d) {
  setCaption("Impressão de notas");
  core::InvoiceWindows& w = session.invoiceWindows;
  w.printPaperInvoice = [this](int lines) { printPaperInvoice(lines); };
  w.printRentalInvoice = [this](const core::RentalInvoicePrint& p) { printRentalInvoice(p); };
  w.printCorrectionLetter = [this](const core::CorrectionLetterPrint& p) { printCorrectionLetter(p); };
}

TFrmimpnota::~TFrmimpnota() {
  core::InvoiceWindows& w = session.invoiceWindows;
  w.printPaperInvoice = nullptr;
  w.printRentalInvoice = nullptr;
  w.printCorrectionLetter = nullptr;
}

// The form's totals go on the form the engine lays out last, so the count of
// lines the desk printed only tells there is something to print.
void TFrmimpnota::printPaperInvoice(int) {
  db::DataSet& nota = session.conexao.nota;
  if (!nota.active() || nota.isEmpty()) return;
  PaperInvoiceData data =
      readPaperInvoice(session.conexao.IB_TVKTAB, nota.fieldByName("CODIGO").asInt64(), desk.qitensnf);
  report::Report r = nffatura13Report(data);
  report::preview::preview(session.app, r, true, "Nota fiscal " + nota.fieldByName("NOTA").asString());
}

void TFrmimpnota::printRentalInvoice(const core::RentalInvoicePrint& print) {
  RentalInvoiceData data = readRentalInvoice(print);
  report::Report r = nffatura2Report(print, data);
  report::preview::preview(session.app, r, true, "Fatura de Locação - " + print.nvias2);
}

void TFrmimpnota::printCorrectionLetter(const core::CorrectionLetterPrint& print) {
  CorrectionLetterData data = readCorrectionLetter(session.conexao.IB_TVKTAB, print);
  report::Report r = cartacorrecaoReport(print, data);
  report::preview::preview(session.app, r, true, "Carta de Correção " + print.nnota);
}

}  // namespace lumenar::invoices
