#include "sat/model/cfe_utils.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "nfe_model/xml_utils.h"
#include "platform/base/ascii.h"
#include "platform/base/paths.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "sat/model/clock.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::pair<std::string_view, std::uint8_t>, 27> kEstados{{
    {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17}, {"MA", 21}, {"PI", 22},
    {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27}, {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32},
    {"RJ", 33}, {"SP", 35}, {"PR", 41}, {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53},
}};

constexpr std::array<std::string_view, 3> kVersoes{"ve0006", "ve0007", "ve0008"};

// The value of an attribute of infCFe: whole, or from its fourth character on.
std::string atributoInfCFe(std::string_view xml, std::string_view caminho, bool inteiro) {
  std::string valor;
  try {
    if (!GetVelqUtils().XPathValue(xml, caminho, fiscal::kNodeText, {}, valor)) return {};
  } catch (const std::exception&) {
    return {};
  }
  return inteiro || valor.size() < 3 ? valor : valor.substr(3, 49);
}

// Where "<CFe" starts after each hit: nine characters on, as the engine always counted.
constexpr std::size_t kSaltoCFe = 9;

// A path as this machine names it: a drive path under the data root, other
// backslashes as separators.
fs::path caminhoLocal(std::string_view caminho) {
  if (isWindowsDrivePath(caminho)) return mapPath(caminho);
  std::string local(caminho);
  for (char& c : local) c = c == '\\' ? '/' : c;
  return local;
}

bool existe(const fs::path& caminho) {
  std::error_code ec;
  return fs::exists(caminho, ec);
}

bool pastaExiste(const fs::path& caminho) {
  std::error_code ec;
  return fs::is_directory(caminho, ec);
}

std::string comBarra(std::string caminho) {
  IncluirBarraFinalCFe(caminho);
  return caminho;
}

}  // namespace

std::string_view AparadoCFe(std::string_view texto) {
  while (!texto.empty() && static_cast<unsigned char>(texto.front()) <= ' ') texto.remove_prefix(1);
  while (!texto.empty() && static_cast<unsigned char>(texto.back()) <= ' ') texto.remove_suffix(1);
  return texto;
}

std::string EscaparXmlCFe(std::string_view texto) { return nfe::EscaparXml(texto); }

std::string TextoXmlCFe(std::string_view texto) { return nfe::TextoXml(texto); }

std::string GetValorTagCFe(std::string_view tag, std::string_view texto) {
  const std::string abertura = "<" + std::string(tag) + ">";
  const std::size_t abre = texto.find(abertura);
  const std::size_t fecha = texto.find("</" + std::string(tag) + ">");
  if (abre == std::string_view::npos || fecha == std::string_view::npos) return {};
  const std::size_t inicio = abre + abertura.size();
  return fecha > inicio ? std::string(texto.substr(inicio, fecha - inicio)) : std::string();
}

std::string GetValorTagFilhaCFe(std::string_view externa, std::string_view interna, std::string_view texto) {
  return GetValorTagCFe(interna, GetValorTagCFe(externa, texto));
}

std::string LerTagCFe(std::string_view tag, std::string_view texto, std::string_view envolvente) {
  return envolvente.empty() ? GetValorTagCFe(tag, texto) : GetValorTagFilhaCFe(envolvente, tag, texto);
}

std::string GetIdCFe(std::string_view xml, bool inteiro) { return atributoInfCFe(xml, "//infCFe/@Id", inteiro); }

std::string GetChCancCFe(std::string_view xml, bool inteiro) {
  return atributoInfCFe(xml, "//infCFe/@chCanc", inteiro);
}

int ContarInfCFe(std::string_view xml) {
  std::vector<std::string> nos;
  try {
    if (!GetVelqUtils().XPathList(xml, "//infCFe", fiscal::kNodeXml, {}, nos)) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  return static_cast<int>(nos.size());
}

std::string GetNoXPathPorIndice(int indice, std::string_view xml, std::string_view nome) {
  std::vector<std::string> nos;
  try {
    if (!GetVelqUtils().XPathList(xml, ".//" + std::string(nome), fiscal::kNodeXml, {}, nos)) return {};
  } catch (const std::exception&) {
    return {};
  }
  return indice >= 0 && static_cast<std::size_t>(indice) < nos.size() ? nos[static_cast<std::size_t>(indice)]
                                                                       : std::string();
}

int ContarCFe(std::string_view texto) {
  int total = 0;
  for (std::size_t em = texto.find("<CFe"); em != std::string_view::npos; em = texto.find("<CFe", em + kSaltoCFe)) {
    ++total;
  }
  return total;
}

std::string GetXmlCFePorIndice(int indice, std::string_view texto) {
  if (indice < 0) return {};
  std::size_t em = texto.find("<CFe");
  for (int i = 0; i < indice && em != std::string_view::npos; ++i) em = texto.find("<CFe", em + kSaltoCFe);
  if (em == std::string_view::npos) return {};
  constexpr std::string_view kFim = "</CFe>";
  const std::size_t fim = texto.find(kFim, em);
  if (fim == std::string_view::npos) return {};
  return std::string(texto.substr(em, fim + kFim.size() - em));
}

const std::vector<std::string>& CarregarSiglasUF() {
  static const std::vector<std::string> siglas = [] {
    std::vector<std::string> lista;
    for (const auto& [sigla, codigo] : kEstados) lista.emplace_back(sigla);
    return lista;
  }();
  return siglas;
}

std::uint8_t GetCodigoUFCFe(std::string_view sigla) {
  for (const auto& [uf, codigo] : kEstados) {
    if (equalsNoCase(uf, sigla)) return codigo;
  }
  throw EqelCFeSatGetCodigoUFException("Problema ao selecionar código da uf: " + std::string(sigla));
}

std::string VersaoEsquemaCFeToStr(TVersaoEsquema versao) {
  return std::string(kVersoes[static_cast<std::size_t>(versao)]);
}

TVersaoEsquema StrToVersaoEsquemaCFe(std::string_view texto) {
  for (std::size_t i = 0; i < kVersoes.size(); ++i) {
    if (texto == kVersoes[i]) return static_cast<TVersaoEsquema>(i);
  }
  throw EqelCFeSatStrToVersaoEsquemaException::CreateFmt(
      "Versão de Esquema informado: %s não é suportada. \rUtilize: ve0006, ve0007, ve0008", {texto});
}

std::string GetCampoRespostaSAT(std::string_view resposta, int campo) {
  try {
    TqelStringParse parse;
    parse.SetSeparador("|");
    parse.SetTexto(resposta);
    return parse.GetCampo(campo);
  } catch (const std::exception&) {
    throw EqelCFeSatRetornaCampoRespostaSATException("Erro tratar resposta de retorno do SAT.");
  }
}

std::string PCharToStr(const char* texto, bool) { return texto == nullptr ? std::string() : std::string(texto); }

void TqelStringParse::SetTexto(std::string_view texto) {
  texto_ = texto;
  if (texto_.empty() || separador_.empty() || separador_.size() > 1 || texto_.back() != separador_.front()) {
    texto_ += separador_;
  }
}

int TqelStringParse::ContarSeparadores() const {
  if (separador_.empty()) return 0;
  int total = 0;
  for (std::size_t em = texto_.find(separador_); em != std::string::npos; em = texto_.find(separador_, em + 1)) {
    ++total;
  }
  return total;
}

std::string TqelStringParse::GetCampoTexto(std::string_view separador, std::string_view texto, int n) const {
  std::string resto(texto);
  if (separador.empty()) return n == 1 ? resto : std::string();
  if (resto.empty() || separador.size() > 1 || resto.back() != separador.front()) resto += separador;
  std::string campo;
  for (int i = 0; i < n; ++i) {
    const std::size_t em = resto.find(separador);
    if (em == std::string::npos) {
      campo = resto;
      resto.clear();
    } else {
      campo = resto.substr(0, em);
      resto.erase(0, em + separador.size());
    }
  }
  return campo;
}

bool DiretorioExiste(std::string_view caminho) {
  if (caminho.empty()) return false;
  try {
    return pastaExiste(caminhoLocal(caminho));
  } catch (const std::invalid_argument&) {
    return false;
  }
}

void IncluirBarraFinalCFe(std::string& caminho) {
  if (caminho.empty() || (caminho.back() != '/' && caminho.back() != '\\')) caminho += '/';
}

std::string GetDiretorioAtualCFe() {
  const std::string pasta = comBarra(programDir().string());
  if (!pastaExiste(pasta)) throw EqelCFeSatDirNotFoundException("Não foi possível encontrar o Diretório Atual: " + pasta);
  return pasta;
}

std::string ExpandirCaminhoCFe(std::string_view caminho) {
  if (caminho.empty()) return comBarra(programDir().string());
  try {
    const fs::path local = caminhoLocal(caminho);
    return ResolverCaminhoCFe((local.is_relative() ? mapProgramPath(caminho) : local).string());
  } catch (const std::invalid_argument&) {
    // A path that climbs out of its folder is left as it was: nothing is found there.
    return std::string(caminho);
  }
}

std::string ResolverCaminhoCFe(std::string_view caminho) {
  std::string resultado(caminho);
  try {
    const fs::path achado = programFile(caminhoLocal(caminho).string());
    if (existe(achado)) resultado = achado.string();
  } catch (const std::invalid_argument&) {
    // A path that climbs out of the program folder is never taken from it.
  }
  if (pastaExiste(caminhoLocal(resultado))) IncluirBarraFinalCFe(resultado);
  return resultado;
}

std::string GerarNomeArquivoLog(std::string_view sufixo, std::string_view numeroChamada, std::string_view extensao) {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const Instant agora = now();
  char carimbo[64];
  std::snprintf(carimbo, sizeof carimbo, "%04d-%02u-%02u-%02d-%02d-%02d-%d", static_cast<int>(agora.date.year()),
                static_cast<unsigned>(agora.date.month()), static_cast<unsigned>(agora.date.day()), agora.hour,
                agora.minute, agora.second, agora.millisecond);
  std::string nome = carimbo;
  if (!numeroChamada.empty()) nome += "-" + std::string(numeroChamada);
  return nome + "-" + std::string(sufixo) + "." + std::string(extensao);
}

fiscal::TqelVelqUtils& GetVelqUtils() {
  static fiscal::TqelVelqUtils utils;
  return utils;
}

}  // namespace lumenar::sat
