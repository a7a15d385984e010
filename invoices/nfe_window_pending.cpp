// "Pendentes" of the NF-e window: the numbers held by invoices issued for an
// NF-e whose outcome the state has not told, of every company. Each is asked
// of the state under its own company's settings and settled; a number the
// state does not hold, whose key can no longer arrive, is invalidated and its
// invoice cancelled, freeing the order.
#include "core/data/conexao.h"
#include "core/state.h"
#include "invoices/draft_invoice.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_consulta.h"
#include "invoices/register_actions.h"
#include "platform/db/lock_retry.h"
#include "platform/forms/dialogs.h"

namespace lumenar::invoices {
namespace {

std::string line(const PendingNfe& p, const std::string& situacao) {
  return "Empresa " + std::to_string(p.empresa) + " - Nota " + std::to_string(p.nota) + " - " +
         (p.emissao ? toBr(*p.emissao) : std::string()) + " - chave " + p.chave + " - " +
         (situacao.empty() ? std::string("sem resposta da SEFAZ") : situacao);
}

}  // namespace

void TfrmExemplo::listarPendentes() {
  pendentes_ = pendingNfes(session.conexao.IB_TVKTAB);
  std::vector<std::string> lines;
  for (const PendingNfe& p : pendentes_) lines.push_back(line(p, situacaoPendente_[p.codigo]));
  lbPendentes.items().assign(std::move(lines));
}

void TfrmExemplo::btnConsultarPendenteClick() {
  const int chosen = lbPendentes.itemIndex();
  std::vector<PendingNfe> asked = pendentes_;
  if (chosen >= 0 && chosen < static_cast<int>(pendentes_.size())) asked = {pendentes_[static_cast<std::size_t>(chosen)]};
  if (asked.empty()) {
    dialogs().message("Nenhuma nota aguarda a resposta da SEFAZ.");
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::vector<std::string> said;
  for (const PendingNfe& p : asked) {
    const Settled done = settlePending(tr, p, consultKey(p.empresa, p.chave, p.tpAmb), draftMark(session.state.vterminal));
    situacaoPendente_[p.codigo] = done.message;
    said.push_back(done.message);
  }
  tellSettled(dialogs(), said);
  listarPendentes();
}

void TfrmExemplo::btnInutilizarPendenteClick() {
  const int chosen = lbPendentes.itemIndex();
  if (chosen < 0 || chosen >= static_cast<int>(pendentes_.size())) {
    dialogs().message("Escolha na lista a nota cujo número será inutilizado.");
    return;
  }
  const PendingNfe p = pendentes_[static_cast<std::size_t>(chosen)];
  // Only a number the state does not hold, under a key that can no longer reach it.
  const StateAnswer a = consultKey(p.empresa, p.chave, p.tpAmb);
  const std::string cStat = firstElement(a.reply, "cStat");
  if (a.reply.empty() || cStat != "217" || a.sent == StateAnswer::Sent::Lately) {
    const std::string why =
        a.reply.empty() ? "sem resposta da SEFAZ: " + a.failure
        : cStat != "217" ? "a SEFAZ respondeu " + cStat + " - " + firstElement(a.reply, "xMotivo")
                         : "a NF-e foi enviada há pouco e ainda pode chegar à SEFAZ";
    dialogs().message("O número " + std::to_string(p.nota) + " não pode ser inutilizado: " + why + ".");
    return;
  }
  if (p.empresa != company_) standOn(p.empresa);
  // The invoice lets go of its number only once the state homologated the
  // invalidation and its protocol is recorded.
  if (!inutilizar(p.chave.substr(2, 2), std::to_string(p.nota), std::to_string(p.nota), p.codigo)) return;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  RegisterOutcome done = RegisterOutcome::Gone;
  const std::string failed = db::runCommittedUnit(tr, [&] { done = cancelInvoice(tr, p.codigo); });
  dialogs().message(failed.empty() && done == RegisterOutcome::Done
                        ? "Número " + std::to_string(p.nota) +
                              " inutilizado; a nota foi cancelada e o pedido pode ser faturado de novo."
                        : "Número inutilizado, mas a nota não foi cancelada: " + failed);
  situacaoPendente_.erase(p.codigo);
  listarPendentes();
}

}  // namespace lumenar::invoices
