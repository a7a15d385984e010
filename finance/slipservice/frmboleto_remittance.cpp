// The groups " Remessa e Retorno " and " Alteração de Remessa  e Baixa ":
// remittances kept as files and stamped on their receivables, the bank's
// return sent for processing, the movements of a period, alterations and lows.
#include <filesystem>
#include <sstream>

#include "core/data/conexao.h"
#include "finance/receivables/formctarec.h"
#include "finance/slipservice/frmboleto.h"
#include "finance/slipservice/remittance.h"
#include "finance/titles/desk_receipt.h"
#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/forms/dialogs.h"

namespace lumenar::finance::slipservice {
namespace {

// Appends one block of answer lines to another, so a handler can build the whole text before a
// single setAnswer. The two must be different objects, because a vector can't insert a range of
// its own elements.
Lines& operator+=(Lines& a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// Asks the service for the remittance of the typed identifiers, saves the returned files and
// stamps the listed titles. The checks come first, as nothing may be requested once one of them
// refuses. After the call every outcome, saving errors included, becomes a line of the same
// answer.
void TfrmBoleto::btnGerarRemessaClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::string ids = edtIdIntegracao.text();
  // Blanks and commas alone count as empty: " , " is refused, while "A1, " goes on.
  if (ids.find_first_not_of(" ,") == std::string::npos) {
    dialogs.message("Informe o IdIntegração dos boletos da remessa.");
    return;
  }
  // A title a cash desk received since its slip was included goes in no
  // remittance: the bank would collect it a second time.
  const std::vector<std::int64_t> listed = ctarec.listedTitles();
  // An empty refusal means no listed title was received at a desk; any other text stops the whole
  // remittance, not just the title concerned.
  if (const std::string refusal = receivedAtDeskRefusal(receivedAtDesk(session.conexao.IB_TVKTAB, listed));
      !refusal.empty()) {
    dialogs.message(refusal);
    return;
  }
  const std::optional<SlipResult> r = call([&ids](SlipService& x) { return x.gerarRemessa(ids); }, *s);
  if (!r) return;
  Lines answer = answerHead("### GERAR REMESSA ###", *r);
  answer += remittanceItems(*r, false);
  if (!r->items.empty()) {
    // By now the service has already made the remittance. A failure to save is therefore added to
    // the answer instead of ending the handler, so the user still sees what the service returned.
    try {
      // includedIds_ links identifiers to their nosso número, but only for slips included through
      // this window instance; it starts empty each time the window is created.
      const RemittanceOutcome saved =
          saveRemittance(session.conexao.IB_TVKTAB, *r, listed, includedIds_, now());
      for (const std::filesystem::path& f : saved.files) answer.push_back("Arquivo gravado: " + f.string());
      answer.push_back("Títulos marcados com a remessa: " + std::to_string(saved.stamped));
      // These titles were listed but had no slip in this remittance. They are counted so the user
      // notices when the list and the typed identifiers don't match.
      if (!saved.unstamped.empty())
        answer.push_back("Títulos listados sem boleto nesta remessa (não marcados): " +
                         std::to_string(saved.unstamped.size()));
    } catch (const FileWriteError& e) {
      answer.push_back(e.what());
    } catch (const std::filesystem::filesystem_error& e) {
      answer.push_back("Não foi possível gravar a remessa: " + std::string(e.what()));
    }
  }
  setAnswer(answer);
}

void TfrmBoleto::btnUploadRetornoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  // The dialog opens in the program's folder. The extensions are given in both cases for file
  // systems that tell them apart.
  const std::string file = dialogs.openFile("Arquivos de retorno|*.ret;*.RET;*.txt;*.TXT|Todos|*.*", programDir().string());
  if (file.empty()) return;
  std::string text;
  try {
    // The limit is 10 * 1024 * 1024 = 10485760 bytes. A file that can't be read stops here, before
    // any request.
    text = readBoundedFile(file, kMaxReturnFile);
  } catch (const FileReadError& e) {
    dialogs.message(std::string(e.what()) + " Nada foi enviado.");
    return;
  }
  // Only the display is converted; the call below sends the bytes as read. Plain ASCII is valid
  // UTF-8 and is shown as it is, while a Windows-1252 "ç" (byte E7) followed by an ASCII letter is
  // not valid UTF-8, so the text is converted first.
  mmoTX2.setText(isValidUtf8(text) ? text : win1252ToUtf8(text));
  const std::optional<SlipResult> r = call([&text](SlipService& x) { return x.uploadRetorno(text); }, *s);
  if (r) setAnswer(answerHead("### UPLOAD RETORNO ###", *r, {.protocolo = true, .erroClasse = true}));
}

void TfrmBoleto::btnConsultarRetornoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::string protocol = edtProtocoloRetornoProcessamento.text();
  const std::optional<SlipResult> r =
      call([&protocol](SlipService& x) { return x.consultarRetornoProcessamento(protocol); }, *s);
  if (!r) return;
  Lines answer = answerHead("### CONSULTA RETORNO PROCESSAMENTO ###", *r, {.situacao = true, .erroClasse = true});
  answer += returnProcessingItems(*r);
  setAnswer(answer);
}

void TfrmBoleto::btnConsultarMovimentacaoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::optional<Date> from = parseBr(medtDataInicial.text()), to = parseBr(medtDataFinal.text());
  // Both dates are parsed before either is judged, so the focus goes to the right box: to the
  // final date only when the initial one is good, otherwise to the initial one, also when both are
  // bad.
  if (!from || !to) {
    session.app.dialogs().message(kBadDate);
    (from ? medtDataFinal : medtDataInicial).setFocus();
    return;
  }
  const std::optional<SlipResult> r = call([&](SlipService& x) { return x.consultarMovimentacao(*from, *to); }, *s);
  if (!r) return;
  Lines answer = answerHead("### CONSULTAR MOVIMENTAÇÃO ###", *r);
  answer += movementItems(*r);
  setAnswer(answer);
}

void TfrmBoleto::btnGerarAlteracaoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  // The request is whatever stands in the input memo, including text the user typed or changed
  // there.
  const std::string tx2 = mmoTX2.text();
  const std::optional<SlipResult> r =
      call([&tx2](SlipService& x) { return x.gerarRemessaAlteracao("0", tx2); }, *s, false);
  if (!r) return;
  // Kept for btnConsultarAlteracaoClick, which reads the field again. An empty protocol doesn't
  // overwrite an earlier one.
  if (!r->protocolo.empty()) edtProtocoloRetornoRemessaAlteracao.setText(r->protocolo);
  setAnswer(answerHead("### GERAR ALTERAÇÃO ###", *r, {.protocolo = true, .erroClasse = true}));
}

void TfrmBoleto::btnConsultarAlteracaoClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::string protocol = edtProtocoloRetornoRemessaAlteracao.text();
  const std::optional<SlipResult> r =
      call([&protocol](SlipService& x) { return x.consultarRemessaAlteracao(protocol); }, *s, false);
  if (!r) return;
  Lines answer = answerHead("### CONSULTA ALTERACAO ###", *r, {.situacao = true, .erroClasse = true});
  answer += remittanceItems(*r, true);
  setAnswer(answer);
}

void TfrmBoleto::btnGerarBaixaClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::string ids = edtIdIntegracao.text();
  // The same test as for a remittance: a field with only blanks and commas asks for no low.
  if (ids.find_first_not_of(" ,") == std::string::npos) {
    session.app.dialogs().message("Informe o IdIntegração dos boletos a baixar.");
    return;
  }
  const std::optional<SlipResult> r = call([&ids](SlipService& x) { return x.gerarBaixa(ids); }, *s);
  if (!r) return;
  // btnConsultarBaixaClick takes its protocol from this field, so the low can be consulted without
  // retyping it.
  if (!r->protocolo.empty()) edtProcotoloRemessaBaixada.setText(r->protocolo);
  setAnswer(answerHead("### GERAR BAIXA ###", *r, {.protocolo = true, .erroClasse = true}));
}

void TfrmBoleto::btnConsultarBaixaClick() {
  SlipService* s = ready();
  if (s == nullptr) return;
  const std::string protocol = edtProcotoloRemessaBaixada.text();
  const std::optional<SlipResult> r =
      call([&protocol](SlipService& x) { return x.consultarRemessaBaixada(protocol); }, *s);
  if (!r) return;
  Lines answer = answerHead("### CONSULTA BAIXA ###", *r, {.situacao = true, .erroClasse = true});
  answer += remittanceItems(*r, true);
  try {
    // The files are all saved before the first name is added. If saving throws a FileWriteError,
    // the answer gets only the error line, even when some files were already written.
    for (const std::filesystem::path& f : saveLowRemittances(*r)) answer.push_back("Arquivo gravado: " + f.string());
  } catch (const FileWriteError& e) {
    answer.push_back(e.what());
  }
  setAnswer(answer);
}

}  // namespace lumenar::finance::slipservice
