// The MF-e integrator's folders: a request file goes into one folder, and the
// answer file whose identifier is the session comes back in the other. A
// request appears whole (written under a ".tmp" name, then renamed) and
// private to its owner, and goes again when no answer came; an answer
// still being written is read again on the next scan, and an accepted answer
// moves into the log folder with its secrets masked. Answers of other sessions
// are left where they are, for their own callers.
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/base/ascii.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "sat/device/arquivos_troca.h"
#include "sat/device/pastas.h"
#include "sat/device/pedidos_mfe.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/clock.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

constexpr std::string_view kVazio = "Retorno vazio do integrador.";
constexpr std::string_view kNumeroInvalido = "Número de retorno do integrador inválido.";
constexpr std::string_view kSessaoDiferente = "Número da sessão diferente do valor Retorno.";
constexpr std::string_view kXmlIlegivel = "could not load xml";
constexpr auto kPausaReleitura = std::chrono::seconds(5);

bool aguardar(std::string_view resultado) {
  return resultado.empty() || containsNoCase(resultado, kVazio) || containsNoCase(resultado, kNumeroInvalido) ||
         containsNoCase(resultado, kSessaoDiferente) || containsNoCase(resultado, kXmlIlegivel);
}

std::string semBrancos(std::string_view texto) { return std::string(AparadoCFe(texto)); }

// "YYYY-MM-DD-HH-NN-SS-Z_session.xml".
std::string nomeRequisicao(std::string_view sessao) {
  const Instant agora = now();
  char carimbo[64];
  std::snprintf(carimbo, sizeof carimbo, "%04d-%02u-%02u-%02d-%02d-%02d-%d", static_cast<int>(agora.date.year()),
                static_cast<unsigned>(agora.date.month()), static_cast<unsigned>(agora.date.day()), agora.hour,
                agora.minute, agora.second, agora.millisecond);
  return std::string(carimbo) + "_" + std::string(sessao) + ".xml";
}

// How long an exchange waits: seconds, or milliseconds for a stored value of
// 1000 or more (settings written when the value counted milliseconds).
Relogio::duration espera(int timeOut) {
  if (timeOut <= 0) return Relogio::duration::zero();
  if (timeOut >= 1000) return std::chrono::milliseconds(timeOut);
  return std::chrono::seconds(timeOut);
}

}  // namespace

std::string TqelCFeSat::diretorioTemplatesUF() {
  bool estado = false;
  for (const std::string& sigla : CarregarSiglasUF()) estado = estado || sigla == uf_;
  if (!estado) {
    throw EqelCFeSatUFInvalidaException("A UF: " + uf_ + " configurada é inválida. Utilizar sigla da UF. Ex: SP");
  }
  return LerPastaCFe("DiretorioTemplates", DiretorioTemplates() + uf_ + "/");
}

std::string TqelCFeSat::CarregarTemplate(std::string_view nome) {
  const std::string caminho = programFile(diretorioTemplatesUF() + std::string(nome)).string();
  std::error_code ec;
  if (nome.find('/') != std::string_view::npos || nome.find('\\') != std::string_view::npos ||
      !fs::is_regular_file(caminho, ec)) {
    throw EqelCFeSatTemplateNotFoundException("Arquivo de template não encontrado: " + caminho);
  }
  fiscal::TqelVelqUtils utils;
  return utils.ReadFile(caminho);
}

void TqelCFeSat::verificarDiretoriosMFe() {
  if (UtilizarMFe && (diretorioArquivoMFe_.empty() || diretorioArquivoRetornoMFe_.empty())) {
    throw EqelCFeSatParamsException(
        "As propriedades \"DiretorioArquivoMFe\" ou \"DiretorioArquivoRetornoMFe\" não podem ser vazias se a "
        "propriedade \"UtilizarMFe\" estiver setada. DiretorioArquivoMFe: " +
        diretorioArquivoMFe_ + " DiretorioArquivoRetornoMFe: " + diretorioArquivoRetornoMFe_);
  }
  std::error_code ec;
  if (!fs::is_directory(MapearPastaCFe("DiretorioArquivoMFe", diretorioArquivoMFe_), ec)) {
    throw EqelCFeSatParamsException("O diretório Input não existe: " + diretorioArquivoMFe_);
  }
  if (!fs::is_directory(MapearPastaCFe("DiretorioArquivoRetornoMFe", diretorioArquivoRetornoMFe_), ec)) {
    throw EqelCFeSatParamsException("O diretório Output não existe: " + diretorioArquivoRetornoMFe_);
  }
}

std::string TqelCFeSat::TrocarArquivosMFe(std::string_view requisicao, std::string_view sessao) {
  verificarDiretoriosMFe();
  const fs::path entrada = MapearPastaCFe("DiretorioArquivoMFe", diretorioArquivoMFe_);
  const fs::path saida = MapearPastaCFe("DiretorioArquivoRetornoMFe", diretorioArquivoRetornoMFe_);
  const fs::path arquivo = entrada / nomeRequisicao(sessao);
  const fs::path temporario = fs::path(arquivo.string() + ".tmp");
  // The request carries the activation code: only its owner (and the
  // integrator running as the same user) may read it.
  retirarPedidosMFeAbandonados(entrada);
  const PedidoMFeAnotado anotado(arquivo);
  writeFileAtomically(temporario, requisicao, 0600);
  fs::rename(temporario, arquivo);
  // A wait that ends without the session's answer takes the request back, so
  // the code does not lie in the folder for whoever comes later.
  struct Retirar {
    const fs::path& arquivo;
    bool respondido = false;
    ~Retirar() {
      std::error_code ec;
      if (!respondido) fs::remove(arquivo, ec);
    }
  } retirar{arquivo};

  const Relogio::time_point limite = Relogio::now() + espera(TimeOutMFe);
  std::string resultado;
  for (;;) {
    std::error_code ec;
    std::vector<fs::path> entradas;
    for (const fs::directory_entry& e : fs::directory_iterator(saida, ec)) {
      // A file the integrator is still publishing under a temporary name is not yet an answer.
      if (e.is_regular_file(ec) && e.path().extension() != ".tmp") entradas.push_back(e.path());
    }
    for (const fs::path& resposta : entradas) {
      try {
        resultado = LerRetornoMFe(resposta, sessao);
      } catch (const std::exception&) {
        // Taken meanwhile by the caller of its session (another terminal): not ours.
        if (!fs::exists(resposta, ec)) continue;
        std::this_thread::sleep_for(kPausaReleitura);
        resultado = LerRetornoMFe(resposta, sessao);
      }
      if (!aguardar(resultado)) break;
    }
    if (!aguardar(resultado) || !AguardarRetornoMFe || !AguardarRetornoMFe(limite)) break;
  }
  retirar.respondido = !aguardar(resultado);
  return TratarRetornoMFe(resultado, sessao);
}

std::string TqelCFeSat::LerRetornoMFe(const fs::path& arquivo, std::string_view sessao) {
  fiscal::TqelVelqUtils utils;
  const std::string texto = utils.ReadFile(arquivo.string());
  try {
    if (!utils.IsValidXml(texto)) return std::string(kXmlIlegivel);
    std::string resposta, identificador;
    utils.XPathValue(texto, "//*[local-name()=\"Integrador\"]//*[local-name()=\"Resposta\"]//*[local-name()=\"retorno\"]",
                     fiscal::kNodeText, {}, resposta);
    utils.XPathValue(texto,
                     "//*[local-name()=\"Integrador\"]//*[local-name()=\"Identificador\"]//*[local-name()=\"Valor\"]",
                     fiscal::kNodeText, {}, identificador);
    resposta = semBrancos(resposta);
    identificador = semBrancos(identificador);
    if (resposta.empty() && identificador.empty()) return std::string(kVazio);
    const std::string inicio = identificador.substr(0, 6);
    bool numero = !inicio.empty();
    for (std::size_t i = 0; i < inicio.size(); ++i) {
      numero = numero && ((inicio[i] >= '0' && inicio[i] <= '9') || (i == 0 && inicio[i] == '-'));
    }
    if (!numero) return std::string(kNumeroInvalido);
    if (!equalsNoCase(identificador, sessao)) return std::string(kSessaoDiferente);
    std::string resultado = !resposta.empty() && resposta.substr(0, 6) == sessao.substr(0, 6) ? resposta : texto;
    try {
      moverParaLog(arquivo);
    } catch (const std::exception& e) {
      // The answer is the caller's all the same; the file stays where the integrator left it.
      progresso("O arquivo de retorno " + arquivo.string() + " não foi movido para o log: " + e.what());
    }
    return resultado;
  } catch (const std::exception& e) {
    return containsNoCase(e.what(), kXmlIlegivel) ? std::string(e.what()) : std::string();
  }
}

void TqelCFeSat::moverParaLog(const fs::path& arquivo) {
  const fs::path pasta = MapearPastaCFe("DiretorioLog", DiretorioLog());
  std::error_code ec;
  createFolders(pasta, ec);
  const fs::path destino = pasta / arquivo.filename();
  fiscal::TqelVelqUtils utils;
  const std::string texto = utils.ReadFile(arquivo.string());
  const std::string seguro = MascararSegredos(texto, segredos());
  // A folder linked out of the data root: the write below refuses it.
  if (seguro == texto && !leavesDataRoot(destino)) {
    fs::rename(arquivo, destino, ec);
    if (!ec) return;
  }
  // Another file system, or a code to mask: a whole copy, synced, then the original goes.
  writeFileAtomically(destino, seguro);
  fs::remove(arquivo);
}

std::string TqelCFeSat::TratarRetornoMFe(std::string_view resultado, std::string_view sessao) {
  if (resultado.empty() || containsNoCase(resultado, kSessaoDiferente)) {
    throw EqelCFeSatArquivoDeSaidaNaoEncontradoException("Arquivo de saída do Integrador com o número sessão: " +
                                                         std::string(sessao) + " não encontrado.");
  }
  if (containsNoCase(resultado, kVazio)) throw EqelCFeSatRetornoVazioException(std::string(kVazio));
  if (containsNoCase(resultado, kNumeroInvalido)) {
    throw EqelCFeSatRetornoNumeroInvalidoException(std::string(kNumeroInvalido));
  }
  if (containsNoCase(resultado, kXmlIlegivel)) throw EqelCFeSatRetornoInvalidoException("Retorno inválido do integrador");
  return std::string(resultado);
}

}  // namespace lumenar::sat
