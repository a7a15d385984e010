// The SAT window's page "Impressão": the extract of a coupon, printed,
// exported, previewed or opened for its layout, from the stored copy of the
// last authorised coupon or from a chosen file; the same for a cancelled
// coupon from its two files; and the outside validation page.
#include <filesystem>
#include <stdexcept>

#include "core/state.h"
#include "platform/base/settings.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"
#include "sat/device/arquivos_troca.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/window_text.h"

namespace lumenar::sat {
namespace {

constexpr const char* kFiltroXml = "Arquivos XML (*.xml)|*.xml|Todos (*.*)|*.*";
constexpr const char* kValidacao = "sat_validation_url";

}  // namespace

std::string Tfrmprincipal::carregaXmlCFe(std::string_view id) {
  const std::string texto = aparado(id);
  const std::string chave = texto.size() > 3 ? texto.substr(3) : std::string();
  if (!texto.starts_with("CFe") || !ChaveCFeValida(chave))
    throw std::runtime_error("O último ID autorizado não é uma chave de CF-e válida");
  const std::filesystem::path arquivo =
      std::filesystem::path(satComponente->DiretorioCopiaSeguranca()) / ("AD" + chave + ".xml");
  std::error_code ec;
  if (!std::filesystem::exists(arquivo, ec))
    throw std::runtime_error("Nao foi possivel encontrar o arquivo XML " + arquivo.string() +
                             " .Verifique se NFe esta autorizada.");
  return xml::readXmlFile(arquivo);
}

std::optional<std::string> Tfrmprincipal::xmlParaImpressao(bool& doUltimoID) {
  doUltimoID = !aparado(edtUltimoID.text()).empty();
  if (doUltimoID) return carregaXmlCFe(edtUltimoID.text());
  return arquivoEscolhido(kFiltroXml);
}

std::optional<std::pair<std::string, std::string>> Tfrmprincipal::xmlsCancelados() {
  std::optional<std::string> venda = arquivoEscolhido(kFiltroXml);
  std::optional<std::string> cancelamento = arquivoEscolhido(kFiltroXml);
  if (!venda || !cancelamento) return std::nullopt;
  return std::make_pair(std::move(*venda), std::move(*cancelamento));
}

std::optional<int> Tfrmprincipal::formatoExportacao() {
  std::string formato = "1";
  if (!dialogs().inputQuery("Exportar CFe", "Informe o número 1 - PDF ou 2 - HTML", formato)) return std::nullopt;
  formato = aparado(formato);
  if (formato != "1" && formato != "2") {
    dialogs().message("O formato para exportação deve ser 1 ou 2");
    return std::nullopt;
  }
  return formato[0] - '0';
}

void Tfrmprincipal::btnImprimirCFeClick() {
  bool doUltimoID = false;
  const std::optional<std::string> xml = xmlParaImpressao(doUltimoID);
  if (!xml) return;
  TConfigImpressaoCFe& config = satComponente->ConfigImpressaoCFe();
  config.ExibirDetalhamento = true;
  config.LogotipoEmitente = session.state.vlogo;
  satComponente->ImprimirCFeSAT(*xml);
}

void Tfrmprincipal::btnExportarClick() {
  bool doUltimoID = false;
  const std::optional<std::string> xml = xmlParaImpressao(doUltimoID);
  if (!xml) return;
  const std::optional<int> formato = doUltimoID ? std::optional<int>(1) : formatoExportacao();
  if (!formato) return;
  satComponente->ExportarCFeSAT(*xml, {}, *formato, {});
}

void Tfrmprincipal::btnVisualizarClick() {
  bool doUltimoID = false;
  if (const std::optional<std::string> xml = xmlParaImpressao(doUltimoID)) satComponente->VisualizarCFeSAT(*xml);
}

void Tfrmprincipal::btnEditarClick() {
  bool doUltimoID = false;
  if (const std::optional<std::string> xml = xmlParaImpressao(doUltimoID)) satComponente->EditarCFeSAT(*xml);
}

void Tfrmprincipal::btnImprimirCanceladaClick() {
  if (const auto xmls = xmlsCancelados()) satComponente->ImprimirCFeSATCancelada(xmls->first, xmls->second);
}

void Tfrmprincipal::btnVizualizarCanceladaClick() {
  if (const auto xmls = xmlsCancelados()) satComponente->VisualizarCFeSATCancelada(xmls->first, xmls->second);
}

void Tfrmprincipal::btnExportarCanceladaClick() {
  const auto xmls = xmlsCancelados();
  if (!xmls) return;
  if (const std::optional<int> formato = formatoExportacao())
    satComponente->ExportarCFeSATCancelada(xmls->first, xmls->second, {}, *formato, {});
}

void Tfrmprincipal::editarCanceladaClick() {
  if (const auto xmls = xmlsCancelados()) satComponente->EditarCFeSATCancelada(xmls->first, xmls->second);
}

void Tfrmprincipal::btnValidaXMLClick() {
  const std::string endereco = aparado(Settings::instance().get(kValidacao));
  if (endereco.empty()) {
    dialogs().message("Nenhum endereço de validação configurado (sat_validation_url).");
    return;
  }
  // Only a web page: the setting must not start a program or open a file.
  if (!endereco.starts_with("https://") && !endereco.starts_with("http://")) {
    dialogs().message("O endereço de validação " + endereco + " não é um endereço http ou https (sat_validation_url).");
    return;
  }
  if (!dialogs().openDocument(endereco))
    dialogs().message("Não há navegador nesta estação para abrir " + endereco + ".");
}

}  // namespace lumenar::sat
