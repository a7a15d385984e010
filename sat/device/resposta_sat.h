#pragma once
// Reading an answer of the SAT device in the form its manual publishes:
// fields separated by "|", the first the session number the call sent, the
// second a five-digit code, the third a message (a sale: session|code|code of
// warning|message|...|Base64 coupon|time|key|...). The reader reads; whether
// the code means success is the caller's decision.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::sat {

class RespostaSat {
 public:
  // Fails with EqelCFeSatRetornaCampoRespostaSATException "Erro tratar
  // resposta de retorno do SAT." unless the answer has a session, a five-digit
  // code and a message, and its session is the one sent (for a session query,
  // the session sent or the one asked about).
  RespostaSat(std::string_view resposta, int sessaoEnviada, std::optional<int> sessaoConsultada = std::nullopt);

  // True for an answer of that form.
  static bool Valida(std::string_view resposta, int sessaoEnviada, std::optional<int> sessaoConsultada = std::nullopt);

  int Sessao() const { return sessao_; }
  const std::string& Codigo() const { return campos_[1]; }
  const std::string& Mensagem() const { return campos_[2]; }
  // Field n, counted from 1; empty past the last one.
  std::string Campo(int n) const;
  // Field n, or the reader's failure when it is missing or empty (a sale
  // answer without its coupon or key).
  const std::string& Exigir(int n) const;
  int QuantidadeCampos() const { return static_cast<int>(campos_.size()); }

 private:
  std::vector<std::string> campos_;
  int sessao_ = 0;
};

}  // namespace lumenar::sat
