// The group " Impressão Individual  e Impressão em Lote": one slip or a lot,
// printed on the chosen printer or saved as PDF. The service sends the PDF;
// this window prints or saves it, and only a PDF.
#include "finance/slipservice/frmboleto.h"
#include "platform/base/file_write.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance::slipservice {
namespace {

// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that never scans the rest of a large file. Empty text, or any byte before the mark, gives false.
bool isPdf(const std::string& bytes) { return bytes.rfind("%PDF-", 0) == 0; }

constexpr const char* kLotHeading = ".:: CONSULTAR PROTOCOLO LOTE IMPRESSÃO ::.";

}  // namespace

// The callers take an empty name as a cancelled dialog and stop before calling the service.
std::string TfrmBoleto::askPdfFile() { return session.app.dialogs().saveFile("Arquivos PDF|*.pdf", {}, {}, "pdf"); }

// An answer without a PDF ends quietly, since the callers have already shown the service's own
// answer. Content that is not a PDF is reported and never reaches the printer.
void TfrmBoleto::printPdf(const SlipResult& r) {
  if (r.pdf.empty()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!isPdf(r.pdf)) {
    dialogs.showError("O serviço de boletos não enviou um PDF: nada foi impresso.");
    return;
  }
  // Whatever standard exception the print job throws ends in an error box, so it doesn't escape
  // the click handler.
  try {
    printing.printPdf(cbbImpressora.text(), r.pdf);
  } catch (const std::exception& e) {
    dialogs.showError(e.what());
  }
}

// Follows the same rules as printPdf: no PDF does nothing, other content is reported and the
// chosen file is left untouched. Only a FileWriteError is turned into a message here; other
// exceptions pass on to the caller.
void TfrmBoleto::savePdf(const SlipResult& r, const std::string& file) {
  if (r.pdf.empty()) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!isPdf(r.pdf)) {
    dialogs.showError("O serviço de boletos não enviou um PDF: nada foi gravado.");
    return;
  }
  try {
    writeFileAtomically(file, r.pdf);
  } catch (const FileWriteError& e) {
    dialogs.showError(e.what());
  }
}

void TfrmBoleto::btnImprimirBoletoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  // The name is taken once, so the printer shown to the user is also the one named in the request.
  const std::string printer = cbbImpressora.text();
  if (printer.empty()) {
    session.app.dialogs().message("Nenhuma impressora instalada nesta estação.");
    return;
  }
  session.app.dialogs().message(printer);
  const std::string id = edtIdImpressao.text();
  const std::optional<SlipResult> r = call([&](SlipService& x) { return x.imprimirBoleto(id, printer); }, *s);
  if (!r) return;
  // The answer is shown before printing, so it stays readable in the memo even when the PDF is
  // missing or the printer fails.
  setAnswer(answerHead("### IMPRIMIR BOLETO ###", *r));
  printPdf(*r);
}

void TfrmBoleto::btnSalvarPdfClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  // The file is asked for before the call, so a cancelled dialog costs no request and leaves the
  // previous answer in place.
  const std::string file = askPdfFile();
  if (file.empty()) return;
  const std::string id = edtIdImpressao.text();
  const std::optional<SlipResult> r = call([&](SlipService& x) { return x.salvarPdf(id); }, *s);
  if (!r) return;
  setAnswer(answerHead("### SALVANDO PDF ###", *r));
  savePdf(*r, file);
}

void TfrmBoleto::btnSolicitarLoteClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::string ids = edtIdIntegracao.text(), type = printTypeCode(cbbTipoImpressao.text());
  const std::optional<SlipResult> r = call([&](SlipService& x) { return x.solicitarImpressaoLote(ids, type); }, *s);
  if (!r) return;
  // The protocol is what steps 4 and 5 read to fetch the lot. An answer without one leaves the
  // field alone, so the protocol of an earlier lot isn't lost.
  if (!r->protocolo.empty()) edtProtocoloRetornoImpressaoLote.setText(r->protocolo);
  setAnswer(answerHead("### IMPRESSÃO EM LOTE ###", *r, {.protocolo = true, .erroClasse = true}));
}

void TfrmBoleto::btnImprimirLoteClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::string protocol = edtProtocoloRetornoImpressaoLote.text(), printer = cbbImpressora.text();
  const std::optional<SlipResult> r = call([&](SlipService& x) { return x.imprimirLote(protocol, printer); }, *s);
  if (!r) return;
  setAnswer(answerHead(kLotHeading, *r, {.erroClasse = true}));
  printPdf(*r);
}

void TfrmBoleto::btnSalvarPdfLoteClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  // Cleared before the dialog, so after a cancelled dialog or a failed call the memo doesn't show
  // the answer of another operation.
  mmoResposta.clear();
  const std::string file = askPdfFile();
  if (file.empty()) return;
  const std::string protocol = edtProtocoloRetornoImpressaoLote.text();
  const std::optional<SlipResult> r = call([&](SlipService& x) { return x.salvarPdfLote(protocol); }, *s);
  if (!r) return;
  setAnswer(answerHead(kLotHeading, *r, {.erroClasse = true}));
  savePdf(*r, file);
}

}  // namespace lumenar::finance::slipservice
