// The NF-e component's fronts of the events: each copies the component's
// settings into the events component, prepares the free texts and calls it.
// The national environment ("AN") serves the EPEC and a manifest addressed to
// "91" for that call only.
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/velq_utils.h"
#include "nfe_services/event_xml.h"
#include "nfe_services/eventos.h"
#include "nfe_services/issuing_texts.h"
#include "nfe_services/nfe.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace {

// The events component's state for the national environment, undone when the
// call ends, whatever the way out.
class NoAmbienteNacional {
 public:
  // The base state is passed in as uf instead of being read back from the component. Both SetUF
  // and UFWS have to change, because ConfigurarEventos sets both.
  NoAmbienteNacional(TqelNFeEventos& eventos, std::string uf) : eventos_(eventos), uf_(std::move(uf)) {
    eventos_.SetUF("AN");
    eventos_.UFWS = "AN";
  }
  // Runs on a normal return and while an exception unwinds, so the next call does not inherit
  // "AN". The operation mode is put back too, in case it changed during the call.
  ~NoAmbienteNacional() {
    eventos_.SetUF(uf_);
    eventos_.UFWS = uf_;
    eventos_.ModoOperacao = modo_;
  }
  // A copy would restore the state a second time, possibly in the middle of another call.
  NoAmbienteNacional(const NoAmbienteNacional&) = delete;
  NoAmbienteNacional& operator=(const NoAmbienteNacional&) = delete;

 private:
  // Held by reference: the events component must outlive this object.
  TqelNFeEventos& eventos_;
  std::string uf_;
  // Initialised from eventos_, so it must stay declared after it. Members are initialised in
  // declaration order, before the constructor body, which means the mode is saved before SetUF
  // runs.
  TModoOperacao modo_ = eventos_.ModoOperacao;
};

// A justification in one line, accents replaced, cleaned; the events
// component escapes it for XML.
std::string PrepararJustificativa(fiscal::TqelVelqUtils& u, std::string_view texto, std::string_view acentos) {
  // Line breaks become blanks first, so that words on separate lines are still apart when
  // CleanText gets the text.
  return u.CleanText(u.ReplaceAccentChars(TqelEventosXMLUtils::UmaLinha(texto), acentos));
}

}  // namespace

// Defined here, where eventos.h makes TqelNFeEventos a complete type, as the unique_ptr eventos_
// needs in order to delete it.
TqelNFe::~TqelNFe() = default;

TqelNFeEventos& TqelNFe::GetEventos() {
  // Created on first use and then kept, so references handed out stay valid for as long as
  // eventos_ is not replaced. The log switch is refreshed at each call, while the other settings
  // wait for ConfigurarEventos.
  if (!eventos_) eventos_ = std::make_unique<TqelNFeEventos>(GetServidor(), GetUtils());
  eventos_->SalvarLogsEmDisco = SalvarLogsEmDisco();
  return *eventos_;
}

void TqelNFe::ConfigurarEventos() {
  TqelNFeEventos& e = GetEventos();
  GetServidor();  // the certificate and connection settings pushed
  // The settings are copied, not shared. Each front therefore calls this method before its
  // operation, or a change made since the last call would not reach the events component. It also
  // sets the state again, so a NoAmbienteNacional must be created after it.
  e.SetUF(UF());
  e.UFWS = UF();
  e.DiretorioXmlDestinatario = DiretorioXmlDestinatario();
  e.VersaoManual = VersaoManual();
  e.CNPJ = CNPJ;
  e.DiretorioTemplates = DiretorioTemplates();
  e.DiretorioEsquemas = DiretorioEsquemas();
  e.DiretorioLog = DiretorioLog();
  e.ValidarEsquemaAntesEnvio = ValidarEsquemaAntesEnvio;
  e.Ambiente = Ambiente;
  e.ArquivoServidoresProd = ArquivoServidoresProd();
  e.ArquivoServidoresHom = ArquivoServidoresHom();
  e.DiretorioLogErro = PastaExcecoes();
  e.ModoOperacao = ModoOperacao;
  e.DiretorioTemporario = DiretorioTemporario();
  e.AnexarDanfePDF = AnexarDanfePDF;
  // A pointer to this object's own member, not a copy: callbacks installed later in
  // DanfeComponente are seen by the events component without another configuration.
  e.Danfe = &DanfeComponente;
  e.OnXmlCanDestinatario = OnXmlCanDestinatario;
  e.OnDownloadNFe = OnDownloadNFe;
  const TDanfeSettings& d = DanfeSettings();
  e.ImpressaoCCeSettings.QtdeCopias = d.QtdeCopias;
  e.ImpressaoCCeSettings.LogotipoEmitente = d.LogotipoEmitente;
  e.ImpressaoCCeSettings.ModeloRTM = d.ModeloRTMCCe;
  e.ImpressaoCCeSettings.LineDelimiter = d.LineDelimiter;
}

void TqelNFe::EnviarCCe(std::string_view chave, std::string_view texto, std::string& retorno, std::string_view fuso,
                        int sequencia, std::string_view idLote, std::string_view cOrgao, std::string_view dataHora) {
  // Stands outside the try block, so a configuration error reaches the caller with its own type.
  // Failures of the sending itself are rewrapped as EqelNFeException with a prefix and the
  // original message.
  ConfigurarEventos();
  try {
    const std::string preparado = GetUtils().ReplaceAccentChars(texto, CaracteresRemoverAcentos);
    // An empty batch number becomes "1". The correction text has its accents replaced but, unlike
    // a justification, does not pass through UmaLinha here.
    GetEventos().EnviarCCe(idLote.empty() ? "1" : idLote, chave, preparado, fuso, sequencia, cOrgao, dataHora, retorno);
  } catch (const std::exception& e) {
    throw EqelNFeException(std::string("Erro ao enviar CCe: ") + e.what(), PastaExcecoes());
  }
}

void TqelNFe::CancelarNFeEvento(std::string_view chave, std::string_view nProt, std::string& retorno,
                                std::string_view idLote, std::string_view fuso, int sequencia,
                                std::string_view dataHora, std::string_view xJust) {
  ConfigurarEventos();
  const std::string justificativa = PrepararJustificativa(GetUtils(), xJust, CaracteresRemoverAcentos);
  // The batch number is passed on as given, with no default as in EnviarCCe, and errors are not
  // rewrapped.
  GetEventos().CancelarNFeEvento(idLote, chave, nProt, justificativa, dataHora, sequencia, fuso, retorno);
}

void TqelNFe::EnviarManifestacaoDestinatario(int tipo, std::string_view chave, std::string& retorno,
                                             std::string_view cOrgao, std::string_view fuso, int sequencia,
                                             std::string_view dataHora, std::string_view xJust, std::string_view cnpj) {
  ConfigurarEventos();
  TqelNFeEventos& eventos = GetEventos();
  // The optional lets the national state depend on a condition and still last until the method
  // returns. For cOrgao "91" the component works as "AN" during the call and goes back to UF()
  // afterwards; for another value nothing is switched.
  std::optional<NoAmbienteNacional> nacional;
  if (cOrgao == "91") nacional.emplace(eventos, UF());
  const std::string justificativa = PrepararJustificativa(GetUtils(), xJust, CaracteresRemoverAcentos);
  eventos.EnviarManifestacaoDestinatario(tipo, chave, sequencia, fuso, dataHora, justificativa, cnpj, retorno);
}

std::string TqelNFe::PrepararXml(std::string_view xml) {
  fiscal::TqelVelqUtils& u = GetUtils();
  // Cleaning comes before normalising, so NormalizeXml works on text that CleanText has already
  // treated. The DANFE, CCe and EPEC paths share this step.
  return u.NormalizeXml(u.CleanText(xml));
}

void TqelNFe::ImprimirCCe(std::string_view xml, std::string_view impressora) {
  // Needed for printing as well as for sending: the copies, logo, layout and line delimiter of the
  // CCe come from the DANFE settings copied here.
  ConfigurarEventos();
  GetEventos().ImprimirCCeNaImpressora(PrepararXml(xml), impressora);
}

void TqelNFe::VisualizarCCe(std::string_view xml) {
  ConfigurarEventos();
  GetEventos().VisualizarCCe(PrepararXml(xml));
}

void TqelNFe::EditarModeloCCe(std::string_view xml) {
  ConfigurarEventos();
  GetEventos().EditarModeloCCe(PrepararXml(xml));
}

void TqelNFe::ExportarCCe(std::string_view xml, std::string_view arquivo) {
  ConfigurarEventos();
  GetEventos().ExportarCCePdf(PrepararXml(xml), arquivo);
}

std::string TqelNFe::GerarIdCCe(std::string_view chave, int sequencia) {
  // Just the length of the key is tested, not that it consists of digits.
  if (chave.empty() || chave.size() != 44) {
    throw EqelNFeGerarIdCCeException("Chave inválida para Gerar ID da CCe.", PastaExcecoes());
  }
  if (sequencia <= 0)
    throw EqelNFeGerarIdCCeException("Sequência Evento inválida para Gerar ID da CCe.", PastaExcecoes());
  // The sequence is padded to two digits: 1 gives "01" and 12 stays "12". With the 8 characters of
  // "ID110110" and the 44 of the key, the Id is then 54 characters long.
  std::string seq = std::to_string(sequencia);
  if (seq.size() < 2) seq.insert(0, "0");
  return "ID110110" + std::string(chave) + seq;
}

void TqelNFe::ConsultarNFeDestinadas() {
  // Does no work: the exception names the method to use instead. DownloadNFe does the same.
  throw EqelNFeDeprecatedException("O método ConsultarNFeDestinadas está obsoleto. Utilize: ConsultarDistribuicaoDFe",
                                   PastaExcecoes());
}

void TqelNFe::DownloadNFe() {
  throw EqelNFeDeprecatedException("O método DownloadNFe está obsoleto. Utilize: ConsultarDistribuicaoDFeChave",
                                   PastaExcecoes());
}

// --- EPEC ---

void TqelNFe::MontarEPEC(std::string_view idLote, std::string_view lote, std::string& epec, std::string_view fuso,
                         std::string_view dataHora) {
  // First of three separate steps: the text built here goes to AssinarEPEC, and the signed result
  // to EnviarEPEC. The caller carries the text between them.
  ConfigurarEventos();
  GetEventos().MontarEPEC(idLote, lote, fuso, dataHora, epec);
}

void TqelNFe::AssinarEPEC(std::string_view epec, std::string& assinado) {
  ConfigurarEventos();
  GetEventos().AssinarEPEC(epec, assinado);
}

void TqelNFe::EnviarEPEC(std::string_view assinado, std::string& retorno) {
  // The numbering check comes before the configuration and the switch to the national environment,
  // so a rejected number changes neither.
  VerificarNumeracao(assinado);
  ConfigurarEventos();
  TqelNFeEventos& eventos = GetEventos();
  // Must follow ConfigurarEventos, which would otherwise set the state back from "AN". Being
  // declared outside the try block, it lasts until the method is left, also when the handler
  // throws the rewrapped error.
  NoAmbienteNacional nacional(eventos, UF());
  try {
    eventos.EnviarEPEC(assinado, retorno);
  } catch (const std::exception& e) {
    throw EqelNFeException(std::string("Erro ao enviar EPEC: ") + e.what(), PastaExcecoes());
  }
}

void TqelNFe::ValidarParametrosEPEC(std::string_view xml, std::string_view protocolo, std::string_view dataHora) {
  // The protocol is tested first, then the date, then the XML, so with several missing the caller
  // hears of the first in this order.
  if (protocolo.empty()) throw EqelCheckParams("Número de Protocolo do EPEC não foi informado");
  if (dataHora.empty()) throw EqelCheckParams("Data Hora do EPEC não foi informado");
  if (xml.empty()) throw EqelCheckParams("O XML informado de EPEC está vazio");
  std::string texto = TqelNFEInterface::RemoverDeclaracao(xml);
  // Removes the declarations still left inside the text, such as those of joined documents, since
  // one in the middle makes the XML malformed. The length fim + 2 - at includes the closing "?>";
  // if that is missing, everything from the declaration on is erased. Each round shortens the
  // text, so the loop ends.
  for (std::size_t at = texto.find("<?xml"); at != std::string::npos; at = texto.find("<?xml")) {
    const std::size_t fim = texto.find("?>", at);
    texto.erase(at, fim == std::string::npos ? std::string::npos : fim + 2 - at);
  }
  std::string infNFe;
  bool achou = false;
  try {
    achou = utils::XPathValue(texto, "//*[local-name()=\"infNFe\"]", 0, {}, infNFe);
  } catch (const std::exception&) {
    // Malformed XML is treated like a text without infNFe, so both give the same parameter error.
    achou = false;
  }
  if (!achou) throw EqelCheckParams("O XML informado de EPEC é inválido");
}

void TqelNFe::EntregarEPEC(const TqelNFeDanfe::Operacao TqelNFeDanfe::*operacao, std::vector<std::string> params,
                           std::string_view xml) {
  // Checked before the XML is prepared. Unlike EntregarDanfe, this method calls PrepararXml
  // itself, so its callers pass the text as they received it.
  if (!(DanfeComponente.*operacao)) throw EqelNFeException(kImpressaoIndisponivel, PastaExcecoes());
  std::string texto;
  for (const std::string& l : params) texto += l + "\r\n";
  (DanfeComponente.*operacao)(PrepararXml(xml), texto);
}

namespace {

// The EPEC protocol and its date-time, the lines that make a DANFE an EPEC one.
std::vector<std::string> comEPEC(std::vector<std::string> params, std::string_view protocolo,
                                 std::string_view dataHora) {
  // The parameters come in by value and are returned, so callers can move their list through
  // without copying it.
  params.push_back("ProtocoloEPEC=" + std::string(protocolo));
  params.push_back("DataHoraEPEC=" + std::string(dataHora));
  return params;
}

}  // namespace

// The print takes the template as given, both orientations, with no check of
// the emission type; the preview and the export choose it as the DANFE does
// (ConfigurarModeloDanfe), so the simplified DANFE is refused for tpEmis 4.
void TqelNFe::ImprimirEPEC(std::string_view xml, std::string_view protocolo, std::string_view impressora,
                           std::string_view modelo, std::string_view dataHora) {
  ValidarParametrosEPEC(xml, protocolo, dataHora);
  std::vector<std::string> params = CarregarParamsDanfe();
  params.push_back("Impressora=" + std::string(impressora));
  if (!modelo.empty()) {
    params.push_back("ModeloRetrato=" + std::string(modelo));
    params.push_back("ModeloPaisagem=" + std::string(modelo));
  }
  EntregarEPEC(&TqelNFeDanfe::Imprimir, comEPEC(std::move(params), protocolo, dataHora), xml);
}

void TqelNFe::VisualizarEPEC(std::string_view xml, std::string_view protocolo, std::string_view modelo,
                             std::string_view dataHora) {
  ValidarParametrosEPEC(xml, protocolo, dataHora);
  std::vector<std::string> params = CarregarParamsDanfe();
  ConfigurarModeloDanfe(params, modelo, xml);
  EntregarEPEC(&TqelNFeDanfe::Visualizar, comEPEC(std::move(params), protocolo, dataHora), xml);
}

void TqelNFe::ExportarEPEC(std::string_view xml, std::string_view protocolo, std::string_view arquivo, int formato,
                           std::string_view modelo, std::string_view dataHora) {
  ValidarParametrosEPEC(xml, protocolo, dataHora);
  std::vector<std::string> params = CarregarParamsDanfe();
  ConfigurarModeloDanfe(params, modelo, xml);
  params = comEPEC(std::move(params), protocolo, dataHora);
  params.push_back("FormatoExportacao=" + std::to_string(formato));
  std::string destino(arquivo);
  // The parameters and the template choice have been checked by now, so an error shows before a
  // file name is asked for. A missing callback, a refusal or an empty name ends the export without
  // an exception.
  if (destino.empty() && !(DanfeComponente.SalvarComo && DanfeComponente.SalvarComo(destino))) return;
  if (destino.empty()) return;
  params.push_back("SalvarComo=" + destino);
  EntregarEPEC(&TqelNFeDanfe::Exportar, std::move(params), xml);
}

}  // namespace lumenar::nfe
