// The events component's base: templates, servers, signing, schema checks,
// logs and the post to the event reception service.
#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_model/message_templates.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/address_policy.h"
#include "nfe_services/event_xml.h"
#include "nfe_services/eventos.h"
#include "nfe_services/issuing_texts.h"
#include "platform/base/ascii.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe {

namespace {

constexpr std::pair<std::string_view, std::string_view> kCodigosUF[] = {
    {"AC", "12"}, {"AL", "27"}, {"AP", "16"}, {"AM", "13"}, {"BA", "29"}, {"CE", "23"}, {"DF", "53"},
    {"ES", "32"}, {"GO", "52"}, {"MA", "21"}, {"MT", "51"}, {"MS", "50"}, {"MG", "31"}, {"PA", "15"},
    {"PB", "25"}, {"PR", "41"}, {"PE", "26"}, {"PI", "22"}, {"RJ", "33"}, {"RN", "24"}, {"RS", "43"},
    {"RO", "11"}, {"RR", "14"}, {"SC", "42"}, {"SP", "35"}, {"SE", "28"}, {"TO", "17"}, {"AN", "91"}};

bool templatesEmbutidosEventos(TVersaoManual v) { return v == TVersaoManual::vm50a || v == TVersaoManual::vm60; }

// Every pair of blanks removed, repeatedly, from the value of the element.
std::string semEspacosDuplos(std::string valor) {
  for (std::size_t at = valor.find("  "); at != std::string::npos; at = valor.find("  ")) valor.erase(at, 2);
  return valor;
}

}  // namespace

TqelEventos::TqelEventos(fiscal::TqelVelqX& servidor, fiscal::TqelVelqUtils& utils)
    : servidor_(servidor), utils_(utils) {}

TqelEventos::~TqelEventos() = default;

std::string TqelEventos::CodigoUF(std::string_view uf) const {
  const std::string sigla = toUpperAscii(uf);
  for (const auto& [nome, codigo] : kCodigosUF) {
    if (nome == sigla) return std::string(codigo);
  }
  return {};
}

std::string TqelEventos::GetDiretorioTemplatesUF() const { return IncluirBarraFinal(DiretorioTemplates + GetUF()); }

void TqelEventos::LerTemplate(std::string_view nome, std::string& texto) {
  if (templatesEmbutidosEventos(VersaoManual)) {
    texto = TqelNFeTemplates::GetTemplate(VersaoManual, GetUF(), nome);
    return;
  }
  // A name that is a file is read where it points (a folder of its own, a
  // drive path); any other name from the state's template folder. Both go
  // through the folder rule: ".." steps and places out of the program's and
  // the data folders are refused, never read.
  std::error_code ec;
  const bool arquivo = std::filesystem::is_regular_file(programFile(CaminhoLocal(nome).string()), ec);
  const std::string caminho = arquivo ? std::string(nome) : GetDiretorioTemplatesUF() + std::string(nome);
  texto = TqelEventosXMLUtils::LerArquivoTemplate(caminho);
}

IniFile& TqelEventos::GetServidores() {
  const std::string nome = Ambiente == TAmbienteKind::akProducao ? ArquivoServidoresProd : ArquivoServidoresHom;
  const std::string caminho = ExpandirCaminho(nome);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(CaminhoLocal(caminho), ec)) {
    throw EqelFileNotFoundException::CreateFmt("O arquivo de servidores informado não existe: %s", DiretorioLogErro,
                                               {caminho});
  }
  if (!servidores_ || servidores_->FileName() != CaminhoLocal(caminho)) {
    servidores_ = std::make_unique<IniFile>(CaminhoLocal(caminho));
  }
  return *servidores_;
}

namespace {
std::string secaoDoModo(TModoOperacao modo, const std::string& ufws) {
  switch (modo) {
    case TModoOperacao::moSVCAN:
      return "SVCAN";
    case TModoOperacao::moSVCRS:
      return "SVCRS";
    default:
      return ufws;
  }
}
}  // namespace

std::string TqelEventos::GetUrlServidor(std::string_view chave) {
  IniFile& ini = GetServidores();
  const std::string url = ini.ReadString(secaoDoModo(ModoOperacao, UFWS), chave);
  if (url.empty()) {
    throw EqelEventosAddressException::CreateFmt("Servidor para %s não definido no arquivo: %s", DiretorioLogErro,
                                                 {chave, ini.FileName().string()});
  }
  ExigirEnderecoPermitido(url, chave, DiretorioLogErro);
  return url;
}

bool TqelEventos::PossuiUrlServidor(std::string_view chave) {
  return !GetServidores().ReadString(secaoDoModo(ModoOperacao, UFWS), chave).empty();
}

void TqelEventos::CheckCertificate() {
  try {
    servidor_.CheckCertificate();
  } catch (const EqelException&) {
    throw;
  } catch (const std::exception& e) {
    throw EqelCertStoreException(e.what(), DiretorioLogErro);
  }
}

std::string TqelEventos::GetTemplateAssinatura(std::string_view infEvento) {
  std::string texto(infEvento);
  for (std::size_t at = texto.find("º"); at != std::string::npos; at = texto.find("º")) texto.replace(at, 2, "o");
  std::string modelo;
  LerTemplate("assinarEvento.xml", modelo);
  return PreencherModelo(modelo, {texto, ""});
}

std::string TqelEventos::CompactarAssinatura(std::string_view texto) {
  std::string out(texto);
  for (std::string_view tag : {"KeyInfo", "SignatureValue"}) {
    const std::string antigo = TqelEventosXMLUtils::GetTextoEntreTags(tag, out);
    if (antigo.empty()) continue;
    const std::string novo = semEspacosDuplos(antigo);
    if (novo == antigo) continue;
    for (std::size_t at = out.find(antigo); at != std::string::npos; at = out.find(antigo, at + novo.size())) {
      out.replace(at, antigo.size(), novo);
    }
  }
  return out;
}

std::string TqelEventos::LimparAssinatura(std::string_view texto) {
  std::string out = CompactarAssinatura(texto);
  constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\"?>";
  if (const std::size_t at = out.find(kDeclaracao); at != std::string::npos) out.erase(at, kDeclaracao.size());
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) out.erase(at, 2);
  return out;
}

void TqelEventos::AssinarEvento(std::string_view xml, std::string& assinado) {
  CheckCertificate();
  if (Trim(xml).empty()) {
    throw EqelEventoCheckParams("Não foi possível Assinar o evento, o arquivo informado está vazio", DiretorioLogErro);
  }
  if (!utils_.IsValidXml(xml)) {
    throw EqelEventoCheckParams("Não foi possível Assinar o evento, o arquivo ou seu conteúdo está inválido.");
  }
  assinado.clear();
  const int n = TqelEventosXMLUtils::ContarEventos(xml);
  for (int i = 0; i < n; ++i) {
    const std::string infEvento = TqelEventosXMLUtils::GetEvento(i, xml);
    if (infEvento.empty()) continue;
    const std::string evento = GetTemplateAssinatura(utils_.CleanText(infEvento));
    servidor_.Signature.ElementName = "infEvento";
    try {
      assinado += LimparAssinatura(servidor_.SignXml(evento, GetIdNota(evento)));
    } catch (const std::exception& e) {
      throw EqelSignatureException(e.what(), DiretorioLogErro);
    }
  }
}

std::string TqelEventos::ValidarXML(std::string_view comando) {
  const std::string pasta = IncluirBarraFinal(DiretorioEsquemas);
  const std::string mapeamento = programFile(CaminhoLocal(pasta + "Mapping.txt").string()).string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(CaminhoLocal(mapeamento), ec)) {
    throw EqelEventoFileNotFoundException::CreateFmt("Arquivo %s utilizado na validação de esquema, não foi encontrado",
                                                     DiretorioLogErro, {mapeamento});
  }
  const std::string xsd = IniFile(CaminhoLocal(mapeamento)).ReadString("ValidarXML", comando);
  // The schema is a file of the schemas folder, never a path elsewhere.
  if (xsd.empty() || xsd.find_first_of("\\/") != std::string::npos || xsd == "..") {
    throw EqelEventoCheckParams::CreateFmt("Não foi encontrado mapeamento de XSD para o comando %s ", DiretorioLogErro,
                                           {comando});
  }
  return pasta + xsd;
}

void TqelEventos::ValidarEsquema(std::string_view xml, std::string_view comando) {
  const std::string xsd = ValidarXML(comando);
  try {
    utils_.ValidateSchemaFile(xml, GetNamespace(), CaminhoLocal(xsd).string());
  } catch (const EqelException&) {
    throw;
  } catch (const std::exception& e) {
    const std::string erros = utils_.ValidationErrors();
    throw EqelSchemaValidationException(erros.empty() ? e.what() : erros, DiretorioLogErro);
  }
}

void TqelEventos::ValidarEvento(std::string_view pedido, std::string_view comando) {
  CheckCertificate();
  if (!PossuiAssinatura(pedido)) throw EqelEventoInvalidSigner("A nota não possui assinatura", DiretorioLogErro);
  ValidarEsquema(pedido, comando);
}

bool TqelEventos::ValidarTamanhoLote(std::string_view xml, int limiteKB) {
  if (xml.size() > static_cast<std::size_t>(limiteKB) * 1000) {
    throw EqelEventoMaxSizeException("O Lote do Evento possui " + TamanhoEmKB(xml.size()) +
                                         " KB ultrapassando o limite de " + std::to_string(limiteKB) + " KB.",
                                     DiretorioLogErro);
  }
  return true;
}

std::string TqelEventos::PastaLog() const { return IncluirBarraFinal(CaminhoLocal(DiretorioLog).string()); }

std::string TqelEventos::GravarLog(std::string_view texto, std::string_view sufixo, std::string_view id) {
  const std::string nome = utils_.LogId(sufixo, id);
  utils_.SaveLogsToDisk = SalvarLogsEmDisco;
  if (SalvarLogsEmDisco) createFolders(CaminhoLocal(DiretorioLog));
  return utils_.WriteLog(texto, sufixo, id, nome, PastaLog());
}

void TqelEventos::EnviarEvento(std::string_view idLote, std::string_view nomeTemplate, std::string_view comando,
                               std::string_view eventos, std::string_view sufixoEnvio, std::string_view sufixoRetorno,
                               std::string& retorno, std::string* logEnvio, std::string* logRetorno) {
  if (utils_.StripAccents(idLote) != idLote) {
    throw EqelEventoCheckParams::CreateFmt("Numero do Lote não pode conter acento: %s", DiretorioLogErro, {idLote});
  }
  const std::string sufEnvio = sufixoEnvio.empty() ? "env-lot" : std::string(sufixoEnvio);
  const std::string sufRetorno = sufixoRetorno.empty() ? "rec" : std::string(sufixoRetorno);
  std::string modelo;
  LerTemplate(nomeTemplate, modelo);
  const std::string pedido =
      TqelEventosXMLUtils::GetElementoRaiz(PreencherModelo(modelo, {std::string(idLote), std::string(eventos)}));
  ValidarEvento(pedido, comando);
  const std::string idEnvio = GravarLog(pedido, sufEnvio, idLote);
  GetNomeServicoEvento(utils_.CleanText(pedido), retorno);
  const std::string idRetorno = GravarLog(retorno, sufRetorno, idLote);
  if (logEnvio) *logEnvio = idEnvio;
  if (logRetorno) *logRetorno = idRetorno;
}

void TqelEventos::EnviarCancelamentoEvento(std::string_view idLote, std::string_view chave, std::string_view eventos,
                                           std::string_view sufixoEnvio, std::string_view sufixoRetorno,
                                           std::string& retorno) {
  try {
    const std::string sufEnvio = sufixoEnvio.empty() ? "caneve-env" : std::string(sufixoEnvio);
    const std::string sufRetorno = sufixoRetorno.empty() ? "caneve-ret" : std::string(sufixoRetorno);
    if (utils_.StripAccents(idLote) != idLote) {
      throw EqelEventoCheckParams::CreateFmt("Numero do Lote não pode conter acento: %s", DiretorioLogErro, {idLote});
    }
    std::string modelo;
    LerTemplate("evento_enviocancelar.xml", modelo);
    const std::string pedido =
        TqelEventosXMLUtils::GetElementoRaiz(PreencherModelo(modelo, {std::string(idLote), std::string(eventos)}));
    ValidarEvento(pedido, "ENVIOCANCEVENTO");
    GravarLog(pedido, sufEnvio, chave);
    GetNomeServicoEvento(utils_.CleanText(pedido), retorno);
    retorno = TqelEventosXMLUtils::ExtrairCorpoSoap(retorno);
    GravarLog(retorno, sufRetorno, chave);
  } catch (const std::exception& e) {
    throw EqelNFeException(std::string("Erro ao cancelar NF-e por evento: ") + e.what(), DiretorioLogErro);
  }
}

std::string TqelEventos::MontarEnvelopeEnvio(std::string_view lote) {
  std::string modelo;
  LerTemplate("envio.soap", modelo);
  if (VersaoManual == TVersaoManual::vm60) return PreencherModelo(modelo, {std::string(lote)});
  return PreencherModelo(modelo, {CodigoUF(GetUF()), std::string(lote)});
}

void TqelEventos::TransmitirSoap(std::string_view lote, std::string_view chaveServico, std::string& retorno) {
  const std::string envelope = MontarEnvelopeEnvio(lote);
  const std::string base = GetNamespace() + "/wsdl/";
  std::string wsdl, acao, chave;
  if (VersaoManual == TVersaoManual::vm60) {
    wsdl = GetServidores().ReadString(UFWS, "TargetNamespaceCCe", base + "NFeRecepcaoEvento4");
    chave = "nfeRecepcaoEvento4";
    // The published action of the 4.00 event reception.
    acao = base + "NFeRecepcaoEvento4/nfeRecepcaoEvento";
  } else {
    wsdl = GetServidores().ReadString(UFWS, "TargetNamespaceCCe", base + "RecepcaoEvento");
    chave = PossuiUrlServidor("nfeRecepcaoEvento3") ? "nfeRecepcaoEvento3" : std::string(chaveServico);
    acao = base + "RecepcaoEvento/nfeRecepcaoEvento";
  }
  const std::string url = GetUrlServidor(chave);
  for (int tentativa = 0;; ++tentativa) {
    postagens_.push_back(url);
    try {
      retorno = servidor_.PostSoap(url, envelope, acao, "nfeRecepcaoEventoResult", wsdl);
      return;
    } catch (const std::exception& e) {
      if (tentativa == 0 && std::string_view(e.what()).find("Not Found (404)") != std::string_view::npos) continue;
      throw;
    }
  }
}

void TqelEventos::GetNomeServicoEvento(std::string_view lote, std::string& retorno) {
  TransmitirSoap(lote, "nfeRecepcaoEvento", retorno);
}

std::string TqelEventos::GerarIdEvento(std::string_view chave, int sequencia) {
  std::string seq = std::to_string(sequencia);
  if (seq.size() < 2) seq.insert(0, 2 - seq.size(), '0');
  return "ID" + GetTipoEvento() + std::string(chave) + seq;
}

std::string TqelEventos::GetIdEvento(std::string_view xml) {
  const std::size_t inf = xml.find("<infEvento");
  const std::size_t at = inf == std::string_view::npos ? inf : xml.find("Id=\"", inf);
  if (at == std::string_view::npos || at + 4 + 54 > xml.size()) {
    throw EqelEventosException("Campo \"Id\" não encontrado para nota fiscal", DiretorioLogErro);
  }
  return "#" + std::string(xml.substr(at + 4, 54));
}

std::string TqelEventos::GerarXmlDestinatarioEvento(std::string_view idEvento, std::string_view logEnvio,
                                                    std::string_view logRetorno, std::string_view arquivoDestino,
                                                    std::string_view nomeTemplate) {
  if (Trim(logRetorno).empty()) throw EqelEventoCheckParams("Log de consulta não informado", DiretorioLogErro);
  if (Trim(logEnvio).empty()) throw EqelEventoCheckParams("Log de envio do evento não informado", DiretorioLogErro);
  TqelEventosXmlDestinatario builder;
  LerTemplate(nomeTemplate.empty() ? "envioxml_dest.xml" : nomeTemplate, builder.Template);
  builder.IdEvento = idEvento;
  builder.DiretorioXmlDestinatario = IncluirBarraFinal(DiretorioXmlDestinatario);
  builder.DiretorioLog = PastaLog();
  const std::string envio = TqelEventosXMLLogs::LerLog(logEnvio, builder.DiretorioLog);
  const std::string resposta = TqelEventosXMLLogs::LerLog(logRetorno, builder.DiretorioLog);
  if (!utils_.IsValidXml(envio)) {
    throw EqelEventoRetException("O log de envio do evento está inválido ou não foi possível encontrá-lo");
  }
  builder.LogEnvio = envio;
  builder.LogConsulta = resposta;
  builder.ArquivoDestino = arquivoDestino;
  return builder.Gerar();
}

}  // namespace lumenar::nfe
