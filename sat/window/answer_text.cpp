/*
 * Turns a device answer into the memo's text and tests it for a code. Both paths ask
 * RespostaSat::Valida with the same arguments before building the object, so code and message are
 * read only from an answer that passed.
 */
#include "sat/window/answer_text.h"

#include "sat/device/resposta_sat.h"

namespace lumenar::sat {

std::string leituraResposta(std::string_view resposta, int sessao, std::optional<int> sessaoConsultada) {
  if (!RespostaSat::Valida(resposta, sessao, sessaoConsultada))
    return "Resposta do SAT inválida: não é uma resposta da sessão " + std::to_string(sessao) + ".";
  const RespostaSat lida(resposta, sessao, sessaoConsultada);
  return "Resposta do SAT à sessão " + std::to_string(lida.Sessao()) + ": " + lida.Codigo() + " - " + lida.Mensagem();
}

std::string textoResposta(std::string_view resposta, int sessao, std::optional<int> sessaoConsultada) {
  return leituraResposta(resposta, sessao, sessaoConsultada) + "\n" + std::string(resposta);
}

bool respostaComCodigo(std::string_view resposta, int sessao, std::string_view codigo) {
  // The && keeps RespostaSat from being built on an answer that failed the check.
  return RespostaSat::Valida(resposta, sessao) && RespostaSat(resposta, sessao).Codigo() == codigo;
}

}  // namespace lumenar::sat
