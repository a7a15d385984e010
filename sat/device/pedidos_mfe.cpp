#include "sat/device/pedidos_mfe.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaiorNota = 4096;

fs::path pastaNotas() { return programDir() / "PedidosMFe"; }

// "<pid>-<n>.pedido": the process that wrote the request.
std::optional<pid_t> processoDa(const std::string& nome) {
  pid_t pid = 0;
  std::size_t i = 0;
  for (; i < nome.size() && nome[i] >= '0' && nome[i] <= '9'; ++i) pid = pid * 10 + (nome[i] - '0');
  if (i == 0 || i == nome.size() || nome[i] != '-') return std::nullopt;
  return pid;
}

bool terminou(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

PedidoMFeAnotado::PedidoMFeAnotado(const fs::path& pedido) {
  static std::atomic<unsigned> contador{0};
  std::error_code ec;
  fs::create_directories(pastaNotas(), ec);
  const fs::path nota =
      pastaNotas() / (std::to_string(::getpid()) + "-" + std::to_string(contador++) + ".pedido");
  writeFileAtomically(nota, fs::absolute(pedido, ec).string(), 0600);
  nota_ = nota;
}

PedidoMFeAnotado::~PedidoMFeAnotado() {
  std::error_code ec;
  fs::remove(nota_, ec);
}

int retirarPedidosMFeAbandonados() {
  int retirados = 0;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(pastaNotas(), ec)) {
    const std::optional<pid_t> pid = processoDa(e.path().filename().string());
    if (!pid || !terminou(*pid)) continue;
    try {
      const fs::path pedido = readBoundedFile(e.path(), kMaiorNota);
      // A note names one of the integrator's requests; the folder's link check guards the removal.
      if (!pedido.empty() && !leavesDataRoot(pedido) && fs::remove(pedido, ec)) ++retirados;
    } catch (const FileReadError&) {
      // An unreadable note names nothing this program can take back.
    }
    fs::remove(e.path(), ec);
  }
  return retirados;
}

}  // namespace lumenar::sat
