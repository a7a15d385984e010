#include "sat/device/pedidos_mfe.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <regex>

#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "sat/device/pastas.h"
#include "sat/device/tqel_cfe_sat.h"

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

// A plain file of the folder (no link, no folder, no pipe), removed.
bool removerArquivoComum(const fs::path& arquivo) {
  std::error_code ec;
  if (fs::symlink_status(arquivo, ec).type() != fs::file_type::regular || leavesDataRoot(arquivo)) return false;
  return fs::remove(arquivo, ec);
}

// The request a note names, when it is one of ours in the Input folder: the
// note's text only picks a name among the folder's own request files.
std::optional<fs::path> pedidoDaNota(const fs::path& nota, const fs::path& entrada) {
  fs::path nomeado;
  try {
    nomeado = readBoundedFile(nota, kMaiorNota);
  } catch (const FileReadError&) {
    return std::nullopt;  // an unreadable note names nothing this program can take back
  }
  if (!nomeado.has_filename() || !nomeDePedidoMFe(nomeado.filename().string())) return std::nullopt;
  std::error_code ec;
  const fs::path pedido = fs::absolute(entrada / nomeado.filename(), ec).lexically_normal();
  if (ec || pedido != nomeado.lexically_normal()) return std::nullopt;
  return pedido;
}

}  // namespace

PedidoMFeAnotado::PedidoMFeAnotado(const fs::path& pedido) {
  static std::atomic<unsigned> contador{0};
  std::error_code ec;
  createFolders(pastaNotas(), ec);
  const fs::path nota =
      pastaNotas() / (std::to_string(::getpid()) + "-" + std::to_string(contador++) + ".pedido");
  writeFileAtomically(nota, fs::absolute(pedido, ec).string(), 0600);
  nota_ = nota;
}

PedidoMFeAnotado::~PedidoMFeAnotado() {
  std::error_code ec;
  fs::remove(nota_, ec);
}

bool nomeDePedidoMFe(std::string_view nome) {
  static const std::regex kNome("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{2}-[0-9]{1,3}_[0-9]+\\.xml");
  return std::regex_match(nome.begin(), nome.end(), kNome);
}

int retirarPedidosMFeAbandonados(const fs::path& entrada) {
  int retirados = 0;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(pastaNotas(), ec)) {
    const std::optional<pid_t> pid = processoDa(e.path().filename().string());
    if (!pid || !terminou(*pid)) continue;
    if (const std::optional<fs::path> pedido = pedidoDaNota(e.path(), entrada)) {
      if (removerArquivoComum(*pedido)) ++retirados;
      removerArquivoComum(pedido->string() + ".tmp");
    }
    fs::remove(e.path(), ec);
  }
  return retirados;
}

int retirarPedidosMFeAbandonados() {
  try {
    const IniFile ini(programDir() / std::string(TqelCFeSat::kArquivoConfig));
    const std::string entrada = ini.ReadString("CFESAT", "DiretorioArquivoMFe");
    if (entrada.empty()) return 0;
    return retirarPedidosMFeAbandonados(MapearPastaCFe("DiretorioArquivoMFe", entrada));
  } catch (const std::exception&) {
    return 0;  // no Input folder this program may touch: the notes wait for the next exchange
  }
}

}  // namespace lumenar::sat
