#pragma once
// The one worker thread through which the SAT component calls the device
// library, so a device that never answers cannot hang the program: the caller
// waits a bounded time, and the call goes on alone. Until it returns, every
// further call is refused; when it returns late, the work the caller would have
// done with the answer (its log, a coupon's copy) runs on the worker, and the
// next caller learns of it.
//
// States: free -> calling (caller waiting) -> free, or
//         calling -> abandoned (caller gave up) -> free (the late work done).
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumenar::sat {

class ChamadaSat {
 public:
  // The wait when none is set (0 or less).
  static constexpr int kEsperaPadrao = 60;

  ChamadaSat();
  // A call still running is left to finish alone: the thread is detached and
  // keeps what the call needs alive.
  ~ChamadaSat();
  ChamadaSat(const ChamadaSat&) = delete;
  ChamadaSat& operator=(const ChamadaSat&) = delete;

  // EqelCFeSatTempoEsgotadoException-style refusal while an abandoned call runs:
  // "O SAT ainda não respondeu à chamada da sessão %d; aguarde e tente de novo."
  void ExigirLivre() const;

  // Runs chamada on the worker and returns its answer. When it takes longer
  // than segundos (0 or less: kEsperaPadrao): arranges for tarde(answer) to run on the worker when the
  // answer comes, and throws EqelCFeSatTempoEsgotadoException "O SAT não
  // respondeu em %d segundos (sessão %d). Consulte esta sessão antes de repetir
  // a operação.". tarde must not need the caller's objects.
  std::string Executar(int sessao, int segundos, std::function<std::string()> chamada,
                       std::function<void(const std::string&)> tarde);

  // What the late work reported since the last ask (a line for the progress), once.
  std::optional<std::string> AvisoAtrasado();

 private:
  struct Estado;
  static void Trabalhar(const std::shared_ptr<Estado>& estado);
  std::shared_ptr<Estado> estado_;
};

}  // namespace lumenar::sat
