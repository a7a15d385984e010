// The main road of an NF-e: convert, sign, wrap into enviNFe, check, send,
// follow the receipt. Every message is logged; marker files tie each sent NF-e
// to its batch log and bind its number to its key until the state answers.
#include <algorithm>
#include <filesystem>

#include "nfe_model/converters/converter_front.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/issuing_texts.h"
#include "nfe_services/nfe.h"
#include "platform/base/ascii.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/net/net_error.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe {
namespace fs = std::filesystem;

namespace {

constexpr int kMaxNFeLote = 50;

// Double blanks removed, repeatedly, inside the value of each element named tag.
void limparValor(std::string& texto, std::string_view tag) {
  const std::string abre = "<" + std::string(tag);
  const std::string fecha = "</" + std::string(tag) + ">";
  for (std::size_t at = texto.find(abre); at != std::string::npos; at = texto.find(abre, at + 1)) {
    const std::size_t inicio = texto.find('>', at);
    const std::size_t fim = texto.find(fecha, at);
    if (inicio == std::string::npos || fim == std::string::npos || fim < inicio) return;
    std::string valor = texto.substr(inicio + 1, fim - inicio - 1);
    for (std::size_t d = valor.find("  "); d != std::string::npos; d = valor.find("  ")) valor.erase(d, 2);
    texto.replace(inicio + 1, fim - inicio - 1, valor);
  }
}

}  // namespace

std::string LimparAssinatura(std::string texto) {
  limparValor(texto, "KeyInfo");
  limparValor(texto, "SignatureValue");
  return TqelNFEInterface::RemoverDeclaracao(texto);
}

namespace {

// Rewrites idCSRT and hashCSRT inside infRespTec.
std::string comCsrt(std::string nfe, const std::string& idCsrt, const std::string& hash) {
  const std::size_t abre = nfe.find("<infRespTec>");
  const std::size_t fecha = nfe.find("</infRespTec>");
  if (abre == std::string::npos || fecha == std::string::npos || fecha < abre) return nfe;
  const std::size_t inicio = abre + std::string_view("<infRespTec>").size();
  std::string conteudo = nfe.substr(inicio, fecha - inicio);
  const auto trocar = [&](std::string_view tag, const std::string& valor) {
    const std::string a = "<" + std::string(tag) + ">", f = "</" + std::string(tag) + ">";
    const std::size_t i = conteudo.find(a), j = conteudo.find(f);
    if (i != std::string::npos && j != std::string::npos && j > i) {
      conteudo.replace(i + a.size(), j - i - a.size(), valor);
    } else {
      conteudo += a + valor + f;
    }
  };
  trocar("idCSRT", idCsrt);
  trocar("hashCSRT", hash);
  nfe.replace(inicio, fecha - inicio, conteudo);
  return nfe;
}

}  // namespace

void TqelNFe::ConverterLoteParaXml(std::string_view origem, int layout, std::string& xml, bool exportacao,
                                   std::string_view pacote) {
  CarregarServidores();
  ValidarVersaoEsquema(pacote);
  TVersaoEsquema esquema = TVersaoEsquema::pl_009;
  for (int v = 0; v <= static_cast<int>(TVersaoEsquema::pl_009); ++v) {
    if (VersaoEsquemaToStr(static_cast<TVersaoEsquema>(v)) == toLowerAscii(pacote)) {
      esquema = static_cast<TVersaoEsquema>(v);
    }
  }
  TqelNFeConverter conversor;
  conversor.SetDiretorioTemplates(DiretorioTemplates());
  xml = conversor.Converter(origem, GetVersaoLote(), exportacao, esquema, layout);
}

std::string TqelNFe::GetVersaoLote() {
  std::string modelo;
  GetTemplate("pedido_enviarnota.xml", modelo);
  const std::size_t at = modelo.find("versao=\"");
  if (at == std::string::npos) {
    throw EqelNFeException("Não foi encontrado o atributo \"versao\" no template: pedido_enviarnota.xml",
                           PastaExcecoes());
  }
  const std::size_t inicio = at + 8;
  return modelo.substr(inicio, modelo.find('"', inicio) - inicio);
}

void TqelNFe::AssinarNota(std::string_view lote, std::string& assinado) {
  assinado.clear();
  CarregarServidores();
  const int n = ContarNFe(lote);
  if (Trim(lote).empty()) throw EqelSignatureException("XML informado está vazio ou inválido", PastaExcecoes());
  if (n == 0) throw EqelNFeException("Não foi possível encontrar notas fiscais no arquivo", PastaExcecoes());
  if (n > kMaxNFeLote) throw EqelNFeMaxSizeException("O Lote não pode possuir mais de 50 notas.", PastaExcecoes());
  CheckCertificate();
  fiscal::TqelVelqUtils& utils = GetUtils();
  std::string preparado = utils.CleanText(utils.ReplaceAccentChars(lote, CaracteresRemoverAcentos));

  std::vector<std::string> notas;
  for (int i = 0; i < n; ++i) notas.push_back(ExtrairXmlNFePorIndice(static_cast<std::size_t>(i), preparado, false));
  for (std::string& nfe : notas) {
    std::string id;
    if (!utils.XPathValue(nfe, ".//*[local-name()=\"infNFe\"]/@Id", fiscal::kNodeText, "", id)) continue;
    const std::string chave = id.size() >= 4 ? id.substr(3, 44) : std::string();
    if (chave.size() != 44 || !SoDigitos(chave)) {
      throw EqelSignatureException("Chave inválida, a chave deve conter apenas números, e conter 44 caracteres",
                                   PastaExcecoes());
    }
    if (!IdCSRT.empty() && !CSRT.empty() && nfe.find("<infRespTec>") != std::string::npos) {
      nfe = comCsrt(nfe, IdCSRT, GerarHashCSRT(chave, CSRT));
    }
  }

  fiscal::TqelVelqX& servidor = GetServidor();
  for (std::string nfe : notas) {
    if (nfe.empty()) continue;
    GetTemplateAssinatura(nfe);
    ValidarTipoEmissao(nfe);
    servidor.Signature.ElementName = "infNFe";
    const std::string referencia = GetIdNota(nfe);
    std::string texto;
    try {
      texto = servidor.SignXml(nfe, referencia);
    } catch (const EqelException&) {
      throw;
    } catch (const std::exception& e) {
      throw EqelSignatureException(e.what(), PastaExcecoes());
    }
    assinado += LimparAssinatura(texto);
  }
}

void TqelCustomNFe::ValidarTipoEmissao(std::string_view nfe) {
  const std::string tpEmis = GetValorTag("tpEmis", nfe);
  const TVersaoManual versao = VersaoManual();
  if (versao != TVersaoManual::vm202a && versao != TVersaoManual::vm30) {
    const bool justificada = nfe.find("xJust") != std::string_view::npos || nfe.find("dhCon") != std::string_view::npos;
    if (tpEmis == "1") {
      if (justificada) {
        throw EqelNFeException(
            "556 - Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão "
            "normal",
            PastaExcecoes());
      }
    } else if (tpEmis.size() == 1 && tpEmis[0] >= '2' && tpEmis[0] <= '7') {
      if (!justificada) {
        throw EqelNFeException("557 - Rejeição: A Justificativa de entrada em contingência deve ser informada",
                               PastaExcecoes());
      }
      if (ContarCaracteres(GetValorTag("xJust", nfe)) < 15) {
        throw EqelNFeException("A justificativa para entrada em contingência deve ter no mínimo 15 dígitos.",
                               PastaExcecoes());
      }
    } else {
      throw EqelNFeException::CreateFmt("Tipo de Emissão %s é inválido. Utilize (1, 2, 3, 4, 5, 6 ou 7)",
                                        PastaExcecoes(), {tpEmis});
    }
  }
  if (ModoOperacao == TModoOperacao::moSVCAN && tpEmis != "6") {
    throw EqelNFeModoOperacaoException(
        "No Modo Operação SVCAN (SVC-AN), o tipo emissão (tpEmis) deve ser igual a 6.");
  }
  if (ModoOperacao == TModoOperacao::moSVCRS && tpEmis != "7") {
    throw EqelNFeModoOperacaoException(
        "No Modo Operação SVCRS (SVC-RS), o tipo emissão (tpEmis) deve ser igual a 7.");
  }
  if (ModoOperacao == TModoOperacao::moEPEC && tpEmis != "4") {
    throw EqelNFeModoOperacaoException("No Modo Operação EPEC, o tipo emissão (tpEmis) deve ser igual a 4.");
  }
}

std::string TqelNFe::GerarHashCSRT(std::string_view chave, std::string_view csrt) {
  if (csrt.empty() || ContarCaracteres(csrt) != 36) {
    throw EqelNFeCheckParams("aCSRT inválida para gerar a HashCSRT.", PastaExcecoes());
  }
  return GetUtils().CsrtHash(std::string(csrt) + std::string(chave));
}

void TqelNFe::ValidarLoteParaEnvio(std::string_view numeroLote, std::string_view notas, std::string& envelope) {
  std::string modelo;
  GetTemplate("pedido_enviarnota.xml", modelo);
  std::string semQuebras(notas);
  std::erase_if(semQuebras, [](char c) { return c == '\n' || c == '\r'; });
  // The number is checked before it becomes XML.
  if (GetUtils().StripAccents(numeroLote) != numeroLote) {
    throw EqelNFeCheckParams::CreateFmt("Numero do Lote não pode conter acento: %s", PastaExcecoes(), {numeroLote});
  }
  if (numeroLote.empty() || numeroLote.size() > 15 || !SoDigitos(numeroLote)) {
    throw EqelNFeCheckParams("Número do lote inválido: informe de 1 a 15 dígitos.", PastaExcecoes());
  }
  envelope = PreencherModelo(modelo, {std::string(numeroLote), semQuebras});
  CheckCertificate();
  ValidarTamanhoArquivoEnvio(notas);
  if (!PossuiAssinatura(notas)) throw EqelSignatureException("A nota não possui assinatura", PastaExcecoes());
  if (ValidarEsquemaAntesEnvio) ValidarXML(envelope, "ENVIO");
}

void TqelNFe::ValidarTamanhoArquivoEnvio(std::string_view notas) {
  if (notas.empty()) throw EqelNFeMaxSizeException("O Lote de NFes informado está vazio");
  const std::size_t caracteres = ContarCaracteres(notas);
  if (caracteres > static_cast<std::size_t>(std::max(MaxSizeLoteEnvio, 0)) * 1000) {
    throw EqelNFeMaxSizeException::CreateFmt("O Lote de NFes possui %s KB ultrapassando o limite de %s KB.",
                                             PastaExcecoes(),
                                             {TamanhoEmKB(caracteres), std::to_string(MaxSizeLoteEnvio)});
  }
}

void TqelNFe::EnviarNF(std::string_view numeroLote, std::string_view notas, std::string& retorno, bool compactar) {
  if (Trim(notas).empty()) throw EqelNFeCheckParams("Favor preencher o parâmetro aLoteNotas", PastaExcecoes());
  CarregarServidores();
  UpdateIniServidores();
  std::string envelope;
  ValidarLoteParaEnvio(numeroLote, notas, envelope);
  VerificarNumeracao(envelope);
  const std::string idLog = GetUtils().LogId("env-lot", numeroLote);
  GravarLog(envelope, "env-lot", idLog, numeroLote);
  GravarMarcadoresNFe(idLog, envelope);
  retorno = EnviarEnvelope("Erro ao enviar NF-e: ", envelope,
                           [&] { return GetInterface().EnviarLote(numeroLote, envelope, compactar); });
  GravarLog(retorno, "rec", "", numeroLote);
  if (SalvarLogsEmDisco()) MarcarRecibo(retorno, idLog);
  LiberarRejeitadas(envelope, retorno);
}

void TqelNFe::EnviarNFSincrono(std::string_view numeroLote, std::string_view nota, std::string& retorno,
                               bool compactar) {
  if (VersaoManual() < TVersaoManual::vm50a) {
    throw EqelNFeException("Só é possível fazer o envio síncrono de NF-e com versão manual 5.0a ou superior.");
  }
  if (Trim(nota).empty()) throw EqelNFeCheckParams("Favor preencher o parâmetro aLoteNota", PastaExcecoes());
  if (ContarNFe(nota) > 1) {
    throw EqelNFeCheckParams("O lote de notas para envio síncrono deve conter somente uma NF-e", PastaExcecoes());
  }
  CarregarServidores();
  UpdateIniServidores();
  std::string envelope;
  ValidarLoteParaEnvio(numeroLote, nota, envelope);
  TrocarIndSinc(envelope);
  VerificarNumeracao(envelope);
  const std::string chave = ExtrairChaveNFe(nota);
  const std::string idLog = GetUtils().LogId("env-sinc-lot", chave);
  GravarLog(envelope, "env-sinc-lot", idLog, chave);
  GravarMarcadoresNFe(idLog, envelope);
  retorno = EnviarEnvelope("Erro ao enviar NF-e (síncrono): ", envelope,
                           [&] { return GetInterface().EnviarLoteSincrono(numeroLote, envelope, compactar); });
  const std::string cStat = GetUtils().TagValue("cStat", retorno, "infProt");
  const std::string idRetorno = GetUtils().LogId("env-sinc-ret", chave);
  GravarLog(retorno, "rec-sinc", idRetorno, chave);
  if (SalvarLogsEmDisco()) MarcarRecibo(retorno, idLog);
  LiberarRejeitadas(envelope, retorno);
  if (SalvarLogsEmDisco() && AutorizadaOuDenegada(cStat)) GerarXmlDestinatarioConsulta(chave, idRetorno);
}

std::string TqelNFe::EnviarEnvelope(const std::string& prefixo, std::string_view envelope,
                                    const std::function<std::string()>& enviar) {
  std::string retorno;
  std::string motivo;
  try {
    retorno = enviar();
    if (!GetValorTag("cStat", retorno).empty()) return retorno;
    GravarLog(retorno, "rec", "", "");
    motivo = "resposta sem cStat";
  } catch (const net::NetError& e) {
    if (!e.requestSent()) throw EqelNFeException(prefixo + e.what(), PastaExcecoes());
    motivo = e.what();
  } catch (const fiscal::FiscalError& e) {
    motivo = e.what();  // a SOAP fault: the state read the request
  } catch (const std::exception& e) {
    throw EqelNFeException(prefixo + e.what(), PastaExcecoes());
  }
  // Never posted again: its outcome is learnt by consulting each key. The
  // reason is a sentence of its own before the advice.
  if (!motivo.empty() && motivo.back() != '.') motivo += '.';
  throw EqelNFeException(prefixo + motivo +
                             " A NF-e pode ter sido recebida pela SEFAZ: consulte-a pela chave antes de gerar ou "
                             "enviar outra." +
                             RecuperarPorConsulta(envelope),
                         PastaExcecoes());
}

void TqelNFe::ConsultarRecibo(std::string_view recibo, std::string& retorno) {
  CarregarServidores();
  UpdateIniServidores();
  CheckCertificate();
  if (ContarCaracteres(recibo) != 15) {
    throw EqelNFeCheckParams::CreateFmt("Número do Recibo deve ter exatamente 15 dígitos: %s", PastaExcecoes(),
                                        {recibo});
  }
  if (GetUtils().StripAccents(recibo) != recibo) {
    throw EqelNFeCheckParams::CreateFmt("Número do Recibo não pode conter acentos: %s", PastaExcecoes(), {recibo});
  }
  if (!SoDigitos(recibo)) {
    throw EqelNFeCheckParams::CreateFmt("Número do Recibo deve ter exatamente 15 dígitos: %s", PastaExcecoes(),
                                        {recibo});
  }
  TqelNFEInterface& ws = GetInterface();
  const std::string pedido = ws.MontarPedidoRecibo(recibo);
  ValidarXML(pedido, "CONSULTARECIBO");
  GravarLog(pedido, "ped-rec", "", recibo);
  try {
    retorno = ws.ConsultarRecibo(recibo);
  } catch (const std::exception& e) {
    throw EqelNFeException("Erro ao consultar recibo: " + std::string(e.what()), PastaExcecoes());
  }
  const std::string idRetorno = GetUtils().LogId("pro-rec", recibo);
  GravarLog(retorno, "pro-rec", idRetorno, recibo);
  const std::string cStat = GetValorTag("cStat", retorno);
  if (cStat == "104") LiberarRejeitadas("", retorno);
  if (SalvarLogsEmDisco() && (cStat == "104" || cStat == "110" || cStat == "301" || cStat == "302")) {
    GerarXmlDestinatarioRecibo(recibo, idRetorno);
  }
}

}  // namespace lumenar::nfe
