/*
 * Hands a blocking call to one long-lived thread and bounds how long the caller waits for it.
 * Executar places the call in a shared Estado and sleeps on its condition variable; Trabalhar
 * takes the call out, runs it with the mutex released, and on relocking looks whether the caller
 * still waits. Both sides settle that under the same mutex, so an answer goes either back to the
 * caller or down the late path, not both. The flag ocupado stays set from the hand-over until one
 * side closes the call, which keeps calls from overlapping.
 */
#include "sat/device/chamada_sat.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "nfe_model/format.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {

// Apart from trabalhador, the fields are used under mutex. The worker's lambda holds its own
// shared_ptr to this struct, so it outlives ChamadaSat when the thread is detached.
struct ChamadaSat::Estado {
  std::mutex mutex;
  std::condition_variable sinal;
  std::thread trabalhador;
  // The pending call, when one waits for the worker.
  std::function<std::string()> chamada;
  std::function<void(const std::string&)> tarde;
  bool ocupado = false;    // a call runs or waits to run
  bool abandonada = false; // its caller gave up waiting
  bool pronta = false;     // its answer is in resposta (or erro)
  bool parar = false;
  int sessao = 0;
  std::string resposta;
  std::exception_ptr erro;
  std::optional<std::string> aviso;
};

void ChamadaSat::Trabalhar(const std::shared_ptr<Estado>& e) {
  std::unique_lock trava(e->mutex);
  for (;;) {
    e->sinal.wait(trava, [&] { return e->parar || e->chamada; });
    // A call already placed still runs when parar is set; the thread ends once none is left.
    if (!e->chamada) return;
    std::function<std::string()> chamada = std::move(e->chamada);
    // A moved-from std::function may still test as non-empty, and the wait above would then fire
    // again for a call already taken.
    e->chamada = nullptr;
    trava.unlock();
    std::string resposta;
    std::exception_ptr erro;
    try {
      resposta = chamada();
    } catch (...) {
      erro = std::current_exception();
    }
    trava.lock();
    if (!e->abandonada) {
      e->resposta = std::move(resposta);
      e->erro = erro;
      e->pronta = true;
      e->sinal.notify_all();
      continue;
    }
    // The caller is gone: do its work here, then free the component.
    std::function<void(const std::string&)> tarde = std::move(e->tarde);
    const int sessao = e->sessao;
    trava.unlock();
    std::string aviso;
    if (erro) {
      aviso = nfe::FormatFmt("A chamada atrasada da sessão %d ao SAT terminou com erro.", {sessao});
    } else {
      try {
        if (tarde) tarde(resposta);
        aviso = nfe::FormatFmt("O SAT respondeu à chamada da sessão %d depois do tempo; a resposta foi gravada no log.",
                               {sessao});
      } catch (const std::exception& falha) {
        aviso = nfe::FormatFmt("O SAT respondeu à chamada da sessão %d depois do tempo, mas a resposta não foi gravada: %s",
                               {sessao, std::string(falha.what())});
      }
    }
    trava.lock();
    e->aviso = aviso;
    e->abandonada = false;
    // Cleared after tarde has run, so a new call cannot start beside the late work.
    e->ocupado = false;
    e->sinal.notify_all();
  }
}

ChamadaSat::ChamadaSat() : estado_(std::make_shared<Estado>()) {
  estado_->trabalhador = std::thread([e = estado_] { Trabalhar(e); });
}

ChamadaSat::~ChamadaSat() {
  std::unique_lock trava(estado_->mutex);
  estado_->parar = true;
  estado_->sinal.notify_all();
  const bool livre = !estado_->ocupado;
  trava.unlock();
  // An idle worker ends at once and can be joined; with a call running, join would block for as
  // long as the device does.
  if (livre) {
    estado_->trabalhador.join();
  } else {
    estado_->trabalhador.detach();
  }
}

void ChamadaSat::ExigirLivre() const {
  std::lock_guard trava(estado_->mutex);
  if (estado_->ocupado) {
    throw EqelCFeSatTempoEsgotadoException(nfe::FormatFmt(
        "O SAT ainda não respondeu à chamada da sessão %d; aguarde e tente de novo.", {estado_->sessao}));
  }
}

std::string ChamadaSat::Executar(int sessao, int segundos, std::function<std::string()> chamada,
                                 std::function<void(const std::string&)> tarde) {
  std::unique_lock trava(estado_->mutex);
  if (estado_->ocupado) {
    throw EqelCFeSatTempoEsgotadoException(nfe::FormatFmt(
        "O SAT ainda não respondeu à chamada da sessão %d; aguarde e tente de novo.", {estado_->sessao}));
  }
  estado_->ocupado = true;
  estado_->pronta = false;
  estado_->sessao = sessao;
  estado_->chamada = std::move(chamada);
  estado_->sinal.notify_all();
  if (segundos <= 0) segundos = kEsperaPadrao;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  // The predicate is tested again at the deadline with the mutex held, so an answer stored just in
  // time still counts as one.
  if (!estado_->sinal.wait_until(trava, limite, [&] { return estado_->pronta; })) {
    estado_->abandonada = true;
    estado_->tarde = std::move(tarde);
    throw EqelCFeSatTempoEsgotadoException(nfe::FormatFmt(
        "O SAT não respondeu em %d segundos (sessão %d). Consulte esta sessão antes de repetir a operação.",
        {segundos, sessao}));
  }
  estado_->ocupado = false;
  estado_->pronta = false;
  std::string resposta = std::move(estado_->resposta);
  // The exchange empties erro, so the next call does not rethrow this failure.
  if (std::exception_ptr erro = std::exchange(estado_->erro, nullptr)) std::rethrow_exception(erro);
  return resposta;
}

std::optional<std::string> ChamadaSat::AvisoAtrasado() {
  std::lock_guard trava(estado_->mutex);
  return std::exchange(estado_->aviso, std::nullopt);
}

}  // namespace lumenar::sat
