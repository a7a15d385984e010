#pragma once
// What the SAT window's working memo shows for a device answer: one line that
// reads the answer (its code and message, for an answer of the session sent)
// above the answer as the device gave it. An answer that is not one of the
// session sent says so and never passes for a success.
#include <optional>
#include <string>
#include <string_view>

namespace lumenar::sat {

// "Resposta do SAT à sessão ‹n›: ‹código› - ‹mensagem›", or "Resposta do SAT
// inválida: não é uma resposta da sessão ‹n›.".
std::string leituraResposta(std::string_view resposta, int sessao, std::optional<int> sessaoConsultada = std::nullopt);
// The reading line, a line break, then the answer.
std::string textoResposta(std::string_view resposta, int sessao, std::optional<int> sessaoConsultada = std::nullopt);
// The success code of each operation the window checks: "18000" for a change
// of the activation code.
bool respostaComCodigo(std::string_view resposta, int sessao, std::string_view codigo);

}  // namespace lumenar::sat
