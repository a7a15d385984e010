// The DANFE front of the NF-e component: the parameter lines from the DANFE
// settings, the template choice, an NF-e joined with its cancellation, and the
// print, preview, export and design operations handed to the print component.
#include <filesystem>
#include <regex>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/issuing_texts.h"
#include "nfe_services/nfe.h"
#include "platform/base/ascii.h"
#include "platform/base/paths.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace {

// A blank path, a folder or a path that mapPath rejects as invalid counts as not existing, so
// callers fall back to a standard template. The error_code form of the test turns a file system
// failure into false instead of an exception.
bool arquivoExiste(std::string_view caminho) {
  const std::string c = Trim(caminho);
  if (c.empty()) return false;
  std::error_code ec;
  try {
    // A colon in second place marks a drive path, which goes through mapPath. Other paths just get
    // their separators turned: "Danfe\x.rtm" becomes "Danfe/x.rtm".
    const std::filesystem::path p = c.size() > 1 && c[1] == ':' ? mapPath(c) : std::filesystem::path(replaceAll(c, "\\", "/"));
    return std::filesystem::is_regular_file(p, ec);
  } catch (const std::invalid_argument&) {
    return false;
  }
}

// True is written as "-1", unlike the ImprimirTarjaCancelada line, which TratarCancelamento sets
// to "1". Keep both forms in mind when reading the parameter lines.
const char* booleano(bool b) { return b ? "-1" : "0"; }

// The line "chave=..." replaced (or added).
void definir(std::vector<std::string>& params, std::string_view chave, std::string_view valor) {
  // The "=" is part of the prefix so that a short key does not hit a longer one: "ModeloRetrato="
  // does not match the line "ModeloRetratoCancelamento=...". Case is ignored in the comparison.
  const std::string prefixo = std::string(chave) + "=";
  for (std::string& l : params)
    if (startsWithNoCase(l, prefixo)) {
      l = prefixo + std::string(valor);
      return;
    }
  params.push_back(prefixo + std::string(valor));
}

std::string valor(const std::vector<std::string>& params, std::string_view chave) {
  // A missing key and a key with an empty value both give an empty text. If a key is repeated, the
  // first line wins.
  const std::string prefixo = std::string(chave) + "=";
  for (const std::string& l : params)
    if (startsWithNoCase(l, prefixo)) return l.substr(prefixo.size());
  return {};
}

// The authorised answer of an event: its retEvento with cStat 135 or 155 and a protocol.
bool eventoAutorizado(std::string_view xml, std::string_view chave) {
  std::vector<std::string> rets;
  // Text that cannot be parsed counts as not authorised, so the caller raises its own message
  // rather than an XML error.
  try {
    rets = utils::XPathList(xml, "//*[local-name()=\"retEvento\"]", {});
  } catch (const std::exception&) {
    return false;
  }
  for (const std::string& r : rets) {
    const std::string cStat = GetValorTag("cStat", r);
    const std::string ch = GetValorTag("chNFe", r);
    // Status, protocol and key must fit within the same retEvento. An answer without chNFe is
    // accepted, while one for another key is passed over and the search goes on.
    if ((cStat == "135" || cStat == "155") && !Trim(GetValorTag("nProt", r)).empty() &&
        (ch.empty() || equalsNoCase(ch, chave)))
      return true;
  }
  return false;
}

const std::regex& declaracao() {
  // Compiled on the first call and reused. With regex_replace it removes each declaration in the
  // text, which matters when two documents stand one after the other and are about to be wrapped
  // in a common root.
  static const std::regex r(R"(<\?xml[^?]*\?>)", std::regex::icase);
  return r;
}

}  // namespace

std::vector<std::string> TqelNFe::CarregarParamsDanfe() {
  const TDanfeSettings& d = DanfeSettings();
  const std::string pasta = IncluirBarraFinal(DiretorioTemplates());
  // A configured template is kept if its file exists; otherwise the standard one under the
  // template folder is named, without checking that it is there. ModeloRTMCCe below does not go
  // through this choice and is passed as configured.
  auto modelo = [&](const std::string& configurado, const char* padrao) {
    return arquivoExiste(configurado) ? configurado : pasta + padrao;
  };
  const std::string versao = VersaoManualToStr(VersaoManual());
  return {"QtdeCopias=" + std::to_string(d.QtdeCopias),
          "Versao=" + versao,
          "ModeloRetrato=" + modelo(d.ModeloRetrato, "Danfe\\retrato.rtm"),
          "ModeloPaisagem=" + modelo(d.ModeloPaisagem, "Danfe\\paisagem.rtm"),
          "LogotipoEmitente=" + d.LogotipoEmitente,
          "FraseContingencia=" + d.FraseContingencia,
          "FraseHomologacao=" + d.FraseHomologacao,
          "VersaoManual=" + versao,
          "LineDelimiter=" + d.LineDelimiter,
          "InfCplMaxCol=" + std::to_string(d.InfCplMaxCol()),
          "InfCplMaxRow=" + std::to_string(d.InfCplMaxRow()),
          std::string("ImprimirVolume=") + booleano(d.ImprimirVolume),
          std::string("ImprimirDuplicata=") + booleano(d.ImprimirDuplicata),
          std::string("MensagemPartilhaAutomatica=") + booleano(d.MensagemPartilhaAutomatica),
          std::string("MensagemFCP=") + booleano(d.MensagemFCP),
          std::string("ImprimirUnidadeTributada=") + booleano(d.ImprimirUnidadeTributada),
          "ModeloRTMCCe=" + d.ModeloRTMCCe,
          std::string("ImprimirObsCont=") + booleano(d.ImprimirObsCont),
          "ImprimirFrenteVerso=" + FrenteVersoToStr(d.ImprimirFrenteVerso),
          std::string("ImprimirLocalRetiradaEntrega=") + booleano(d.ImprimirLocalRetiradaEntrega),
          "ModeloRetratoCancelamento=" + modelo(d.ModeloRetratoCancelamento, "Danfe\\RetratoCanc.rtm")};
}

void TqelNFe::ConfigurarModeloDanfe(std::vector<std::string>& params, std::string_view modelo, std::string_view xml) {
  // A template given by the caller replaces both orientations. The emission type is tested even
  // then, so a simplified DANFE with an explicit template is still refused unless tpEmis is 1 or
  // 3; a text without tpEmis is refused too.
  const std::string tpEmis = GetValorTag("tpEmis", xml);
  if (!modelo.empty()) {
    definir(params, "ModeloRetrato", modelo);
    definir(params, "ModeloPaisagem", modelo);
  }
  if (DanfeSimplificado) {
    if (tpEmis != "1" && tpEmis != "3")
      throw EqelNFeException("Uso do Modelo RTM Danfe Simplificado apenas para NFe em modo Normal ou Scan.",
                             PastaExcecoes());
    if (modelo.empty()) {
      const std::string simplificado = arquivoExiste(DanfeSettings().ModeloDanfeSimplificado)
                                           ? DanfeSettings().ModeloDanfeSimplificado
                                           : IncluirBarraFinal(DiretorioTemplates()) + "Danfe\\simplificado.rtm";
      definir(params, "ModeloRetrato", simplificado);
      definir(params, "ModeloPaisagem", simplificado);
    }
  }
}

bool TqelNFe::IsNotaCancelada(std::string_view xml) {
  // The note and its cancellation may come as two documents side by side, which is not well-formed
  // XML. Dropping the declarations and adding one root makes them a single document. Both a
  // cancellation event (110111) and a street name (xLgr) must be found, the latter showing that a
  // note is there as well as the event.
  const std::string raiz = "<root>" + std::regex_replace(std::string(xml), declaracao(), "") + "</root>";
  return GetValorTag("tpEvento", raiz) == "110111" && !GetValorTag("xLgr", raiz).empty();
}

bool TqelNFe::IsEventoCancelamento(std::string_view xml) {
  return GetValorTag("tpEvento", GetValorTag("evento", xml).empty() ? xml : std::string_view(xml)) == "110111";
}

std::string TqelNFe::MontarXmlCancelado(std::string_view xml) {
  const std::string texto = Trim(std::regex_replace(std::string(xml), declaracao(), ""));
  // The default namespace on the added root reaches elements that declare none of their own. The
  // queries below compare local names, so they match with or without a prefix.
  const std::string raiz = "<root xmlns=\"" + GetNamespace() + "\">" + texto + "</root>";
  std::string proc, chaveEvento;
  const bool temProc = utils::XPathValue(raiz, ".//*[local-name()=\"nfeProc\"]", 0, {}, proc);
  utils::XPathValue(raiz, "//*[local-name()=\"evento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"chNFe\"]", -1,
                    {}, chaveEvento);
  // The event's key must occur somewhere in the nfeProc text, which ties the two documents
  // together. A missing note, a missing key and a key of another note end in the same message.
  if (!temProc || chaveEvento.empty() || !containsNoCase(proc, chaveEvento))
    throw EqelNFeReportException("Os XMLs de envio e cancelamento informados não pertencem a mesma NF-e");
  if (!eventoAutorizado(raiz, chaveEvento))
    throw EqelNFeReportException("O evento de cancelamento não está autorizado pela SEFAZ.");
  // Just the note is returned. The cancellation survives as the ImprimirTarjaCancelada line that
  // TratarCancelamento has already set.
  return proc;
}

std::string TqelNFe::TratarCancelamento(std::vector<std::string>& params, std::string_view xml,
                                         std::string_view modelo, bool visualizacao) {
  // This test has to come first: a note joined with its cancellation also satisfies
  // IsEventoCancelamento, and would then be printed with the layout of a lone event.
  if (IsNotaCancelada(xml)) {
    definir(params, "ImprimirTarjaCancelada", "1");
    return MontarXmlCancelado(xml);
  }
  if (IsEventoCancelamento(xml)) {
    if (!eventoAutorizado(xml, GetValorTag("chNFe", xml)))
      throw EqelNFeReportException("O evento de cancelamento não está autorizado pela SEFAZ.");
    // For a lone cancellation event the caller's template is honoured except in the preview, which
    // takes the cancellation layout. Only ModeloRetrato is changed here; ModeloPaisagem keeps what
    // ConfigurarModeloDanfe left.
    if (!visualizacao && !modelo.empty()) {
      definir(params, "ModeloRetrato", modelo);
    } else {
      const std::string canc = valor(params, "ModeloRetratoCancelamento");
      definir(params, "ModeloRetrato",
              !canc.empty() ? canc : IncluirBarraFinal(DiretorioTemplates()) + "Danfe\\RetratoCanc.rtm");
    }
  }
  return std::string(xml);
}

void TqelNFe::EntregarDanfe(const TqelNFeDanfe::Operacao TqelNFeDanfe::*operacao,
                            const std::vector<std::string>& params, const std::string& xml) {
  // The operation is a member pointer to one of the component's callbacks, so a single check
  // covers print, preview, export and design. An operation nobody installed ends in an exception
  // instead of a call through an empty function.
  if (!(DanfeComponente.*operacao)) throw EqelNFeException(kImpressaoIndisponivel, PastaExcecoes());
  std::string texto;
  for (const std::string& l : params) texto += l + "\r\n";
  (DanfeComponente.*operacao)(xml, texto);
}

void TqelNFe::ImprimirDanfe(std::string_view, std::string_view xml, std::string_view modelo,
                            std::string_view impressora) {
  std::vector<std::string> params = CarregarParamsDanfe();
  // The template choice must run before TratarCancelamento, which may overwrite ModeloRetrato with
  // the cancellation layout. In the reverse order the caller's template would replace it.
  ConfigurarModeloDanfe(params, modelo, xml);
  const std::string pronto = TratarCancelamento(params, PrepararXml(xml), modelo, false);
  params.push_back("Impressora=" + std::string(impressora));
  EntregarDanfe(&TqelNFeDanfe::Imprimir, params, pronto);
}

void TqelNFe::VisualizarDanfe(std::string_view, std::string_view xml, std::string_view modelo) {
  std::vector<std::string> params = CarregarParamsDanfe();
  ConfigurarModeloDanfe(params, modelo, xml);
  const std::string pronto = TratarCancelamento(params, PrepararXml(xml), modelo, true);
  EntregarDanfe(&TqelNFeDanfe::Visualizar, params, pronto);
}

void TqelNFe::EditarModeloDanfe(std::string_view, std::string_view xml, std::string_view modelo) {
  std::vector<std::string> params = CarregarParamsDanfe();
  ConfigurarModeloDanfe(params, modelo, xml);
  const std::string pronto = TratarCancelamento(params, PrepararXml(xml), modelo, false);
  EntregarDanfe(&TqelNFeDanfe::EditarModelo, params, pronto);
}

void TqelNFe::ExportarDANFE(std::string_view, std::string_view xml, std::string_view modelo, int formato,
                            std::string_view arquivo) {
  std::vector<std::string> params = CarregarParamsDanfe();
  ConfigurarModeloDanfe(params, modelo, xml);
  params.push_back("FormatoExportacao=" + std::to_string(formato));
  std::string destino(arquivo);
  // Without a file name the SalvarComo callback is asked for one. No callback, a refusal or a name
  // left empty ends the export quietly, before the cancellation checks can raise anything.
  if (destino.empty() && !(DanfeComponente.SalvarComo && DanfeComponente.SalvarComo(destino))) return;
  if (destino.empty()) return;
  const std::string pronto = TratarCancelamento(params, PrepararXml(xml), modelo, false);
  params.push_back("SalvarComo=" + destino);
  EntregarDanfe(&TqelNFeDanfe::Exportar, params, pronto);
}

void TqelNFe::PreverDANFE(std::string_view xml, std::string_view modelo) {
  std::vector<std::string> params = CarregarParamsDanfe();
  // The forecast does not go through TratarCancelamento, so a cancellation event is shown with its
  // layout without asking whether it was authorised.
  params.push_back("ValidarRegrasNegocio=0");
  ConfigurarModeloDanfe(params, modelo, xml);
  if (IsEventoCancelamento(GetUtils().NormalizeXml(xml)))
    definir(params, "ModeloRetrato", IncluirBarraFinal(DiretorioTemplates()) + "Danfe\\RetratoCanc.rtm");
  const std::string semAcentos = GetUtils().ReplaceAccentChars(xml, CaracteresRemoverAcentos);
  // The text is wrapped in a root with the declarations removed, so that PrepararXml gets one
  // document even when several stand in a row.
  const std::string raiz = "<root xmlns=\"" + GetNamespace() + "\">" +
                           std::regex_replace(semAcentos, declaracao(), "") + "</root>";
  EntregarDanfe(&TqelNFeDanfe::Visualizar, params, PrepararXml(raiz));
}

}  // namespace lumenar::nfe

namespace lumenar::nfe {

namespace {
std::function<void(TqelNFeDanfe&)>& danfePadrao() {
  // A function-local static exists from the first call on, so an installer may be registered
  // during the start-up of another unit without depending on initialisation order.
  static std::function<void(TqelNFeDanfe&)> instalar;
  return instalar;
}
}  // namespace

void DefinirDanfePadrao(std::function<void(TqelNFeDanfe&)> instalar) { danfePadrao() = std::move(instalar); }

void InstalarDanfePadrao(TqelNFeDanfe& entrega) {
  // With no installer registered the component is left as it is, and EntregarDanfe then reports
  // any operation still empty.
  if (danfePadrao()) danfePadrao()(entrega);
}

}  // namespace lumenar::nfe
