// The group " Incluir e Consultar Boletos ": the slip text of the listed
// titles, its inclusion at the service, the consultation and the e-mail.
#include "core/data/conexao.h"
#include "finance/receivables/formctarec.h"
#include "finance/slipservice/frmboleto.h"
#include "platform/base/paths.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance::slipservice {

// Builds the slip text and leaves it in the input memo, where the user can look at it before
// btnIncluirBoletoClick sends it. The service isn't called; ready() serves only as the check that
// settings are loaded, which the use of settings_ below relies on.
void TfrmBoleto::btnGerarBoletoClick() {
  if (ready() == nullptr) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  // Cleared before the checks, so after a refusal no older slip text is left for
  // btnIncluirBoletoClick to send.
  mmoTX2.clear();
  const std::vector<std::int64_t> titles = ctarec.listedTitles();
  if (titles.empty()) {
    dialogs.message("Nenhum título listado na tela de contas a receber.");
    return;
  }
  const SlipTextRun run =
      buildSlipText(session.conexao.IB_TVKTAB, titles, *settings_, now().date, programDir() / kLegacyCounterFile);
  if (!run.refusal.empty()) {
    dialogs.message(run.refusal);
    return;
  }
  mmoTX2.lines().assign(run.lines);
}

void TfrmBoleto::btnIncluirBoletoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  mmoResposta.clear();
  // This marker tells slip text from whatever else the memo may hold, such as a return file shown
  // by btnUploadRetornoClick.
  if (mmoTX2.text().find("INCLUIRBOLETO") == std::string::npos) {
    session.app.dialogs().message("Gere o texto dos boletos (1 - Gerar Boleto) antes de incluí-los.");
    return;
  }
  // The changed text goes back to the memo first and is read from there, so the memo shows what is
  // sent. When the call fails the text stays, and another click passes it through the function
  // again.
  mmoTX2.setText(IncrementarNumeroDocumento(mmoTX2.text()));
  const std::string tx2 = mmoTX2.text();
  const std::optional<SlipResult> r = call([&tx2](SlipService& x) { return x.incluirBoleto(tx2); }, *s);
  if (!r) return;
  setAnswer(inclusionAnswer(*r));
  if (!r->items.empty()) {
    // Fills the fields the next steps read: the identifiers for consultation, e-mail, remittance
    // and low, and the last slip alone for single printing.
    edtIdIntegracao.setText(inclusionIds(*r));
    edtIdImpressao.setText(r->items.back().idIntegracao);
  }
  // Only complete pairs are remembered, for saveRemittance to use later. An identifier returned
  // again replaces its earlier number.
  for (const SlipItem& i : r->items)
    if (!i.idIntegracao.empty() && !i.nossoNumero.empty()) includedIds_[i.idIntegracao] = i.nossoNumero;
  // With the memo empty a second click is refused by the marker test, so the same slips aren't
  // included twice.
  mmoTX2.clear();
}

void TfrmBoleto::btnConsultarBoletoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::string ids = edtIdIntegracao.text();
  if (ids.find_first_not_of(" ,") == std::string::npos) {
    session.app.dialogs().message("Informe o IdIntegração dos boletos a consultar.");
    return;
  }
  const std::optional<SlipResult> r = call([&ids](SlipService& x) { return x.consultarTitulo(ids); }, *s);
  if (r) setAnswer(consultationAnswer(*r));
}

// The service e-mails the slips from the company to the current title's
// client; a client without an address gets nothing.
void TfrmBoleto::btnEnviarEmailClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::int64_t title = currentTitle();
  // Without a current title the recipient stays empty and the refusal below covers both cases; the
  // database is read only for a valid title.
  const std::string recipient = title > 0 ? payerEmail(readSlipTitle(session.conexao.IB_TVKTAB, title)) : std::string();
  if (recipient.empty()) {
    dialogs.message("O cliente do título não tem e-mail cadastrado: o boleto não foi enviado.");
    return;
  }
  const std::string request =
      emailRequest(edtIdIntegracao.text(), settings_->companyName, settings_->companyEmail, recipient);
  mmoTX2.setText(IncrementarNumeroDocumento(mmoTX2.text()));
  const std::optional<SlipResult> r = call([&request](SlipService& x) { return x.enviarEmailBoleto(request); }, *s);
  if (r) setAnswer(emailAnswer(*r));
}

}  // namespace lumenar::finance::slipservice
