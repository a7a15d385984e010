#include "sat/window/session_numbers.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "platform/base/file_write.h"
#include "platform/base/integer_text.h"
#include "platform/base/paths.h"

namespace lumenar::sat {
namespace {

std::vector<int> lerHistorico(const std::filesystem::path& arquivo) {
  std::vector<int> lista;
  std::ifstream entrada(arquivo);
  std::string linha;
  while (std::getline(entrada, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const std::optional<std::int64_t> n = readDigits(linha);
    if (n && *n >= SessionNumbers::kMenor && *n <= SessionNumbers::kMaior) lista.push_back(static_cast<int>(*n));
  }
  return lista;
}

}  // namespace

SessionNumbers::SessionNumbers() : SessionNumbers(std::random_device{}()) {}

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
