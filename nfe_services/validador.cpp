/*
 * Validates an XML against the official schema that matches its root element and returns the
 * errors as JSON or as joined text. Validar finds the root's name, looks up a schema file for it
 * and collects the schema errors, leaving their count in TotalRejeicao. ExibirResposta hands a
 * finished answer to a window function that the program installs for the whole process. That
 * window has to be installed before a validator is created, because the constructor takes it from
 * there.
 */
#include "nfe_services/validador.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace {

// Creating the control, once per validator, is serialised across the process.
std::mutex& travaControles() {
  static std::mutex trava;
  return trava;
}

// Finds the first real element, stepping over the XML declaration and other "<?" or "<!" openings,
// and drops a namespace prefix: "<ns:NFe xmlns=" gives "NFe". Text without an element gives an
// empty name.
std::string nomeDaRaiz(std::string_view xml) {
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    if (at + 1 < xml.size() && (xml[at + 1] == '?' || xml[at + 1] == '!')) {
      ++at;
      continue;
    }
    const std::size_t fim = xml.find_first_of(" \t\r\n/>", at + 1);
    std::string nome(xml.substr(at + 1, fim == std::string_view::npos ? std::string_view::npos : fim - at - 1));
    if (const std::size_t dois = nome.find(':'); dois != std::string::npos) nome.erase(0, dois + 1);
    return nome;
  }
  return {};
}

// Held inside a function so that it exists on first use, even when that happens during the
// start-up of another source file.
TExibirRespostaValidador& janelaPadrao() {
  static TExibirRespostaValidador janela;
  return janela;
}

}  // namespace

TqelValidadorClientX::TqelValidadorClientX() : Exibir(janelaPadrao()) {}

void TqelValidadorClientX::DefinirJanelaPadrao(TExibirRespostaValidador janela) {
  janelaPadrao() = std::move(janela);
}

const std::string& TqelValidadorClientX::Servidor() {
  // The default applies only while nothing is set; an address already in place is kept.
  if (servidor_.empty()) servidor_ = "http://127.0.0.1/validadorgui/validar";
  return servidor_;
}

void TqelValidadorClientX::GetControle() {
  std::lock_guard<std::mutex> lock(travaControles());
  controleCriado_ = true;
}

std::string TqelValidadorClientX::EsquemaDaRaiz(std::string_view pasta, std::string_view raiz) {
  // The root's name comes from the document and becomes a file name, so one with a slash,
  // backslash or dot is refused; otherwise it could lead out of the schema folder.
  if (raiz.empty() || raiz.find_first_of("\\/.") != std::string_view::npos) return {};
  const std::string base = IncluirBarraFinal(pasta);
  std::vector<std::string> nomes;
  // The first existing file wins, so order matters. For NFe the search goes nfe_v4.00.xsd,
  // NFe_v4.00.xsd, NFe_v1.00.xsd; for other roots version 4.00 likewise comes before 1.00.
  if (raiz == "NFe") nomes.push_back("nfe_v4.00.xsd");
  if (raiz == "nfeProc") nomes.push_back("procNFe_v4.00.xsd");
  nomes.push_back(std::string(raiz) + "_v4.00.xsd");
  nomes.push_back(std::string(raiz) + "_v1.00.xsd");
  std::error_code ec;
  for (const std::string& n : nomes) {
    if (std::filesystem::is_regular_file(CaminhoLocal(base + n), ec)) return CaminhoLocal(base + n).string();
  }
  return {};
}

std::string TqelValidadorClientX::Validar(std::string_view xml, std::string_view separador) {
  GetControle();
  const std::string pasta =
      IncluirBarraFinal(ExpandirCaminho(DiretorioEsquemas.empty() ? "nfe\\Esquemas\\vm60\\" : DiretorioEsquemas));
  std::vector<std::string> erros;
  fiscal::TqelVelqUtils utils;
  if (!utils.IsValidXml(xml)) {
    erros.push_back("O XML informado está vazio ou não é um XML válido.");
  } else {
    const std::string raiz = nomeDaRaiz(xml);
    const std::string xsd = EsquemaDaRaiz(pasta, raiz);
    if (xsd.empty()) {
      erros.push_back("Não há esquema oficial para o elemento " + raiz + ".");
    } else {
      try {
        utils.ValidateSchemaFile(xml, "http://www.portalfiscal.inf.br/nfe", xsd);
      } catch (const std::exception& e) {
        // The validator's own list has one error per line and is preferred; the exception's text
        // serves when that list is empty, as when the failure came before any validation.
        for (const std::string& linha :
             utils.SplitText(utils.ValidationErrors().empty() ? e.what() : utils.ValidationErrors(), "\n")) {
          if (!linha.empty()) erros.push_back(linha);
        }
      }
    }
  }
  // Set before the format is chosen, so the count is the same for both kinds of answer. A missing
  // schema or malformed XML counts as one rejection.
  TotalRejeicao = std::to_string(erros.size());
  if (TipoResposta == TResposta::trJSON) {
    // The separator plays no part here; one error gives {"erros":["..."],"valido":false}.
    return nlohmann::json{{"valido", erros.empty()}, {"erros", erros}}.dump();
  }
  std::string texto;
  // The separator goes only between errors: "a" and "b" with "; " give "a; b". An XML without
  // errors gives empty text.
  for (const std::string& e : erros) texto += (texto.empty() ? "" : std::string(separador)) + e;
  return texto;
}

void TqelValidadorClientX::ExibirResposta(std::string_view resposta) {
  GetControle();
  if (!Exibir) {
    throw EqelNFeException("A janela de erros do validador ainda não está disponível nesta versão.", DiretorioLogErro);
  }
  Exibir(std::string(resposta), WidthHtml, HeigthHtml);
}

}  // namespace lumenar::nfe
