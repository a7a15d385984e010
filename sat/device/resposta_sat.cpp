/*
 * Splits a device answer at its bars and hands out the fields by number. The constructor runs
 * Valida before it stores anything, so an existing object has at least three fields, which is what
 * lets Codigo and Mensagem index without a check.
 */
#include "sat/device/resposta_sat.h"

#include <charconv>

#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

// Keeps empty fields, so positions never shift: "1||2|" gives "1", "", "2", "". Empty text gives
// one empty field.
std::vector<std::string> dividir(std::string_view texto) {
  std::vector<std::string> campos;
  for (;;) {
    const std::size_t barra = texto.find('|');
    campos.emplace_back(texto.substr(0, barra));
    if (barra == std::string_view::npos) break;
    texto.remove_prefix(barra + 1);
  }
  return campos;
}

bool digitos(std::string_view texto) {
  for (const char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  return !texto.empty();
}

// Six digits at most always fit an int, so the from_chars result needs no check. Leading zeros
// drop out: "000123" equals session 123.
std::optional<int> sessaoDe(std::string_view texto) {
  int valor = 0;
  if (!digitos(texto) || texto.size() > 6) return std::nullopt;
  std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  return valor;
}

[[noreturn]] void recusar() {
  throw EqelCFeSatRetornaCampoRespostaSATException("Erro tratar resposta de retorno do SAT.");
}

}  // namespace

bool RespostaSat::Valida(std::string_view resposta, int sessaoEnviada, std::optional<int> sessaoConsultada) {
  const std::vector<std::string> campos = dividir(resposta);
  // The count is tested first because campos[1] may not exist. An empty message still passes.
  if (campos.size() < 3 || campos[1].size() != 5 || !digitos(campos[1])) return false;
  const std::optional<int> sessao = sessaoDe(campos[0]);
  return sessao && (*sessao == sessaoEnviada || (sessaoConsultada && *sessao == *sessaoConsultada));
}

RespostaSat::RespostaSat(std::string_view resposta, int sessaoEnviada, std::optional<int> sessaoConsultada) {
  if (!Valida(resposta, sessaoEnviada, sessaoConsultada)) recusar();
  campos_ = dividir(resposta);
  sessao_ = *sessaoDe(campos_[0]);
}

std::string RespostaSat::Campo(int n) const {
  return n >= 1 && n <= QuantidadeCampos() ? campos_[static_cast<std::size_t>(n - 1)] : std::string();
}

// Returns a reference into campos_, valid only while this object lives; Campo returns a copy.
const std::string& RespostaSat::Exigir(int n) const {
  if (n < 1 || n > QuantidadeCampos() || campos_[static_cast<std::size_t>(n - 1)].empty()) recusar();
  return campos_[static_cast<std::size_t>(n - 1)];
}

}  // namespace lumenar::sat
