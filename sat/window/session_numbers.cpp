#include "sat/window/session_numbers.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/integer_text.h"
#include "platform/base/paths.h"
#include "platform/base/random_source.h"

namespace lumenar::sat {
namespace {

// A hundred numbers of six digits; room for a file edited by hand.
constexpr std::uintmax_t kMaiorHistorico = 64 * 1024;

// Empty when there is no history yet; anything but a regular file within its
// size at that name is refused naming it (FileReadError) before its first byte.
std::vector<int> lerHistorico(const std::filesystem::path& arquivo) {
  std::vector<int> lista;
  const std::optional<std::string> texto = readBoundedFileIfPresent(arquivo, kMaiorHistorico);
  for (std::size_t inicio = 0; texto && inicio < texto->size();) {
    std::size_t fim = texto->find('\n', inicio);
    if (fim == std::string::npos) fim = texto->size();
    std::string_view linha(texto->data() + inicio, fim - inicio);
    inicio = fim + 1;
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    const std::optional<std::int64_t> n = readDigits(linha);
    if (n && *n >= SessionNumbers::kMenor && *n <= SessionNumbers::kMaior) lista.push_back(static_cast<int>(*n));
  }
  return lista;
}

}  // namespace

SessionNumbers::SessionNumbers() : SessionNumbers(RandomBits{}()) {}

SessionNumbers::SessionNumbers(std::uint32_t semente) : gerador_(semente) {}

std::filesystem::path SessionNumbers::arquivo() { return programDir() / "sessoesSat.txt"; }

int SessionNumbers::proxima() {
  const std::filesystem::path caminho = arquivo();
  std::vector<int> historico = lerHistorico(caminho);
  if (historico.size() > kHistorico) historico.erase(historico.begin(), historico.end() - kHistorico);
  std::uniform_int_distribution<int> faixa(kMenor, kMaior);
  int numero = faixa(gerador_);
  while (std::find(historico.begin(), historico.end(), numero) != historico.end()) numero = faixa(gerador_);
  historico.push_back(numero);
  if (historico.size() > kHistorico) historico.erase(historico.begin());
  std::string texto;
  for (const int n : historico) texto += std::to_string(n) + "\n";
  writeFileAtomically(caminho, texto, 0600);
  return numero;
}

}  // namespace lumenar::sat
