#include "nfe_model/enums.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "nfe_model/exceptions.h"

namespace lumenar::nfe {
namespace {

constexpr std::array<std::string_view, 31> kVersoesEsquema = {
    "pl_005a", "pl_005b", "pl_005c", "pl_005d", "pl_005f",  "pl_006e",  "pl_006f", "pl_006g",
    "pl_006i", "pl_006j", "pl_006m", "pl_006n", "pl_006p",  "pl_006q",  "pl_006r", "pl_006s",
    "pl_006t", "pl_006u", "pl_006v", "pl_008a", "pl_008b",  "pl_008c",  "pl_008d", "pl_008e",
    "pl_008f", "pl_008g", "pl_008h", "pl_008i", "pl_008i1", "pl_008i2", "pl_009"};
constexpr std::array<std::string_view, 6> kVersoesManual = {"2.0.2a", "3.0", "4.0", "5.0", "5.0a", "6.0"};
constexpr std::array<std::string_view, 4> kModos = {"NORMAL", "SVCAN", "SVCRS", "EPEC"};
constexpr std::array<std::string_view, 5> kCertificados = {"MEMORY", "LOCALMACHINE", "FILE", "ACTIVEDIRECTORY",
                                                           "SMARTCARD"};
constexpr std::array<std::string_view, 3> kFrenteVerso = {"DESABILITADO", "VERTICAL", "HORIZONTAL"};

constexpr std::array<CodigoUF, 28> kCodigosUF = {{
    {"AC", "12"}, {"AL", "27"}, {"AP", "16"}, {"AM", "13"}, {"BA", "29"}, {"CE", "23"}, {"DF", "53"},
    {"ES", "32"}, {"GO", "52"}, {"MA", "21"}, {"MT", "51"}, {"MS", "50"}, {"MG", "31"}, {"PA", "15"},
    {"PB", "25"}, {"PR", "41"}, {"PE", "26"}, {"PI", "22"}, {"RJ", "33"}, {"RN", "24"}, {"RS", "43"},
    {"RO", "11"}, {"RR", "14"}, {"SC", "42"}, {"SP", "35"}, {"SE", "28"}, {"TO", "17"}, {"AN", "91"},
}};

// The text of an enumerator by its position; a value outside the table gives an empty text.
template <typename E, std::size_t N>
std::string textOf(const std::array<std::string_view, N>& texts, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? std::string(texts[i]) : std::string();
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The position of text in texts, or N when it is not there.
template <std::size_t N>
std::size_t indexOf(const std::array<std::string_view, N>& texts, std::string_view text) {
  std::size_t i = 0;
  while (i < N && texts[i] != text) ++i;
  return i;
}

}  // namespace

std::string VersaoEsquemaToStr(TVersaoEsquema versao) { return textOf(kVersoesEsquema, versao); }

std::string VersaoManualToStr(TVersaoManual versao) { return textOf(kVersoesManual, versao); }

TVersaoManual StrToVersaoManual(std::string_view text) {
  const std::size_t i = indexOf(kVersoesManual, text);
  if (i == kVersoesManual.size())
    throw EqelNFeVersaoManualException::CreateFmt(
        "Versão do Manual informada: %s não é suportada. \rUtilize: 2.0.2a, 3.0, 4.0, 5.0, 5.0a ou 6.0", "", {text});
  return static_cast<TVersaoManual>(i);
}

TVersaoManual VersaoEsquemaToVersaoManual(TVersaoEsquema versao) {
  using enum TVersaoEsquema;
  if (versao <= pl_005f) return TVersaoManual::vm30;
  if (versao <= pl_006j) return TVersaoManual::vm40;
  if (versao <= pl_006v) return TVersaoManual::vm50;
  if (versao <= pl_008i2) return TVersaoManual::vm50a;
  if (versao == pl_009) return TVersaoManual::vm60;
  throw EqelNFeVersaoManualException(
      "A Versão de Esquema não está referenciada a nenhuma versão de Manual de Integração.");
}

std::string ModoOperacaoToStr(TModoOperacao modo) { return textOf(kModos, modo); }

TModoOperacao StrToModoOperacao(std::string_view text) {
  const std::size_t i = indexOf(kModos, upper(text));
  if (i == kModos.size())
    throw EqelNFeModoOperacaoException::CreateFmt(
        "Modo Operação informado: %s não é suportado. \rUtilize: Normal, EPEC, SVCAN ou SVCRS", "", {text});
  return static_cast<TModoOperacao>(i);
}

std::string AmbienteToStr(TAmbienteKind ambiente) { return ambiente == TAmbienteKind::akHomologacao ? "2" : "1"; }

std::string CertificadoKindToStr(TCertificadoKind kind) { return textOf(kCertificados, kind); }

TCertificadoKind StrToCertificadoKind(std::string_view text) {
  const std::size_t i = indexOf(kCertificados, upper(text));
  return i == kCertificados.size() ? TCertificadoKind::ckFile : static_cast<TCertificadoKind>(i);
}

std::string FrenteVersoToStr(TImprimirFrenteVersoKind kind) { return textOf(kFrenteVerso, kind); }

TImprimirFrenteVersoKind StrToFrenteVerso(std::string_view text) {
  const std::size_t i = indexOf(kFrenteVerso, upper(text));
  return i == kFrenteVerso.size() ? TImprimirFrenteVersoKind::fvDesabilitado : static_cast<TImprimirFrenteVersoKind>(i);
}

std::span<const CodigoUF> CarregarCodigosUF() { return kCodigosUF; }

std::string GetCodigoUF(std::string_view uf) {
  const std::string key = upper(uf);
  for (const CodigoUF& entry : kCodigosUF)
    if (entry.uf == key) return std::string(entry.codigo);
  return {};
}

bool isBrazilianState(std::string_view uf) {
  return uf != "AN" && std::any_of(kCodigosUF.begin(), kCodigosUF.end(), [&](const CodigoUF& e) { return e.uf == uf; });
}

}  // namespace lumenar::nfe
