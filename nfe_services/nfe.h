#pragma once
// TqelNFe: the NF-e component the NF-e window creates. On top of TqelCustomNFe
// it holds the recipient-XML and downloads folders, the batch size limit and the
// schema package check; the NF-e operations (sign, send, query, events, DANFE)
// stand on the services its base offers.
#include <chrono>

#include "nfe_services/custom_nfe.h"
#include "nfe_services/print_handover.h"

namespace lumenar::nfe {

class TqelNFeEventos;

using TOnXmlDestinatarioEvent = std::function<void(const std::string& arquivo)>;

class TqelNFe : public TqelCustomNFe {
 public:
  TqelNFe();
  ~TqelNFe() override;

  // Expanded, ending in "/", created when missing ("XmlDestinatario\" by default).
  std::string DiretorioXmlDestinatario();
  void SetDiretorioXmlDestinatario(std::string_view pasta);
  // The markers of the sends (one per key and per receipt) and the recipient
  // builder's refusals: beside the recipient folder, never in it, so that
  // folder holds only the fiscal XMLs the shop keeps ("‹folder›-Envios/").
  // Markers an older version left in the recipient folder move here on first use.
  std::string DiretorioMarcadores();
  // Expanded and created; the program folder's "Downloads/" when empty.
  std::string DiretorioDownloads();
  void SetDiretorioDownloads(std::string_view pasta);
  // Largest batch, in units of 1000 characters.
  int MaxSizeLoteEnvio = 500;
  TOnXmlDestinatarioEvent OnXmlDestinatario;
  // The pause before consulting the keys of a send whose outcome is unknown (tests set it).
  std::function<void(std::chrono::milliseconds)> Esperar;
  TOnXmlDestinatarioEvent OnXmlCanDestinatario;
  TOnXmlDestinatarioEvent OnDownloadNFe;

  void SetVersaoManual(TVersaoManual versao) override;
  void LoadConfig(std::string_view arquivo) override;
  void SaveConfig(std::string_view arquivo) override;
  void LoadConfigContent(IniFile* ini) override;
  void SaveConfigContent(IniFile* ini) override;
  void CarregarConfiguracoes() override;
  void SalvarConfiguracoes() override;
  void CheckConfig() override;

  // 1-based position of a schema package (any case) in the list of the manual
  // version; one outside it: EqelNFeVersaoEsquemaException. 2.0.2a checks none (0).
  virtual int ValidarVersaoEsquema(std::string_view pacote);
  // Every "º" of the NF-e text becomes "o", then the text fills "assinar_nota.xml".
  virtual void GetTemplateAssinatura(std::string& texto);

  // --- Issuing: convert, sign, check, send, follow the receipt ---
  // A TX2 (layout 1) or REC (layout 2) batch, a text or a file, as NF-e XML of
  // the schema package, which must fit the manual version.
  void ConverterLoteParaXml(std::string_view origem, int layout, std::string& xml, bool exportacao,
                            std::string_view pacote);
  // The versao attribute of the batch envelope's template.
  std::string GetVersaoLote();
  // Every NF-e of the batch signed with the configured A1, joined without separator.
  virtual void AssinarNota(std::string_view lote, std::string& assinado);
  // Base64 SHA-1 of CSRT + key; a CSRT that is not 36 characters: EqelNFeCheckParams.
  std::string GerarHashCSRT(std::string_view chave, std::string_view csrt);
  // The envelope enviNFe of a signed batch, checked (number, size, signature, schema).
  void ValidarLoteParaEnvio(std::string_view numeroLote, std::string_view notas, std::string& envelope);
  void ValidarTamanhoArquivoEnvio(std::string_view notas);
  // Asynchronous send: the reply holds the receipt (nRec) on 103.
  virtual void EnviarNF(std::string_view numeroLote, std::string_view notas, std::string& retorno, bool compactar);
  // Synchronous send of one NF-e (manual 5.0a on): the reply holds its protocol.
  void EnviarNFSincrono(std::string_view numeroLote, std::string_view nota, std::string& retorno, bool compactar);
  void ConsultarRecibo(std::string_view recibo, std::string& retorno);

  // --- Invalidation of numbers never used ---
  struct PedidoInutilizacao {
    std::string ano;  // two digits
    std::string cnpj, serie, inicial, final_, justificativa;
  };
  // Signs, checks and sends the request; `pedido` is the signed inutNFe sent,
  // `retorno` the state's answer. On 102 the procInutNFe is kept in the
  // recipient-XML folder. Bad parameters, signing, schema or transport:
  // the component's exceptions, nothing sent.
  void InutilizarNF(const PedidoInutilizacao& p, std::string& pedido, std::string& retorno);

  // --- Queries ---
  void ConsultarNF(std::string_view chave, std::string& retorno);
  // tipo: "CNPJ", "CPF" or "IE" (case matters); an empty UF is the component's.
  void ConsultaCadastro(std::string_view documento, std::string_view tipo, std::string& retorno,
                        std::string_view uf = {});
  static std::string MontarTagDocumento(std::string_view documento, std::string_view tipo);

  // --- Recipient XML (nfeProc) ---
  // On request, from the sent-batch log and a reply log (names or paths).
  void GerarXMLEnvioDestinatario(std::string_view chave, std::string_view logEnvio, std::string& xml,
                                 std::string_view arquivoSaida, std::string_view logRetorno);
  void GerarXMLCancelamentoDestinatario(std::string_view chave, std::string_view logPedido, std::string& xml,
                                        std::string_view arquivoSaida, std::string_view logRetorno);
  // The automatic paths after a query, a synchronous send or a receipt query;
  // only an NF-e this installation sent (its marker) gets its file.
  void GerarXmlDestinatarioConsulta(std::string_view chave, std::string_view idLogRetorno);
  void GerarXmlDestinatarioRecibo(std::string_view recibo, std::string_view idLogRetorno);

  // The marker of each NF-e of a sent envelope ("env-lot=" + the batch's log
  // when logs are kept, and "tpAmb=" + the environment it went to), written
  // whatever the log setting: it binds the NF-e's number in that environment
  // to its key until the state answers.
  void GravarMarcadoresNFe(std::string_view idLog, std::string_view envelope);
  void GravarMarcadorLote(std::string_view nome, std::string_view idLog, std::string_view tpAmb = {});
  // What this installation knows of its sends of a key, by its marker: never
  // sent from here (or refused), sent lately (the state may still process
  // it), or sent so long ago that a "not found" is final.
  enum class EnvioChave { Nunca, Recente, Antigo };
  EnvioChave SituacaoEnvio(std::string_view chave);

  // --- Events (CC-e, cancellation, recipient's manifest, EPEC) and their prints ---
  // The events component, created on first use; ConfigurarEventos copies this
  // component's settings into it (done by every event operation).
  TqelNFeEventos& GetEventos();
  void ConfigurarEventos();
  // The DANFE print component's hand-over (see print_handover.h).
  TqelNFeDanfe DanfeComponente;
  void EnviarCCe(std::string_view chave, std::string_view texto, std::string& retorno, std::string_view fuso,
                 int sequencia, std::string_view idLote, std::string_view cOrgao, std::string_view dataHora);
  void CancelarNFeEvento(std::string_view chave, std::string_view nProt, std::string& retorno,
                         std::string_view idLote, std::string_view fuso, int sequencia, std::string_view dataHora,
                         std::string_view xJust);
  // tipo 1-4; cOrgao "91" sends to the national environment ("AN").
  void EnviarManifestacaoDestinatario(int tipo, std::string_view chave, std::string& retorno,
                                      std::string_view cOrgao, std::string_view fuso, int sequencia,
                                      std::string_view dataHora, std::string_view xJust, std::string_view cnpj);
  virtual void ImprimirCCe(std::string_view xml, std::string_view impressora);
  virtual void VisualizarCCe(std::string_view xml);
  virtual void EditarModeloCCe(std::string_view xml);
  virtual void ExportarCCe(std::string_view xml, std::string_view arquivo);
  virtual std::string GerarIdCCe(std::string_view chave, int sequencia);
  [[noreturn]] void ConsultarNFeDestinadas();
  [[noreturn]] void DownloadNFe();
  // EPEC: built, signed and sent to the national environment ("AN").
  void MontarEPEC(std::string_view idLote, std::string_view lote, std::string& epec, std::string_view fuso,
                  std::string_view dataHora);
  void AssinarEPEC(std::string_view epec, std::string& assinado);
  void EnviarEPEC(std::string_view assinado, std::string& retorno);
  void ValidarParametrosEPEC(std::string_view xml, std::string_view protocolo, std::string_view dataHora);
  void ImprimirEPEC(std::string_view xml, std::string_view protocolo, std::string_view impressora,
                    std::string_view modelo, std::string_view dataHora);
  void VisualizarEPEC(std::string_view xml, std::string_view protocolo, std::string_view modelo,
                      std::string_view dataHora);
  void ExportarEPEC(std::string_view xml, std::string_view protocolo, std::string_view arquivo, int formato,
                    std::string_view modelo, std::string_view dataHora);
  // --- DANFE ---
  // The DANFE parameter lines from DanfeSettings, rebuilt before every print.
  virtual std::vector<std::string> CarregarParamsDanfe();
  // Template choice: a given template for both orientations; the simplified
  // DANFE (DanfeSimplificado) only for tpEmis 1 and 3.
  void ConfigurarModeloDanfe(std::vector<std::string>& params, std::string_view modelo, std::string_view xml);
  // An XML that joins an NF-e (nfeProc) with its cancellation event.
  bool IsNotaCancelada(std::string_view xml);
  // The nfeProc of such an XML, once its cancellation is the state's answer
  // for the same key.
  std::string MontarXmlCancelado(std::string_view xml);
  bool IsEventoCancelamento(std::string_view xml);
  // The batch number is accepted and not used.
  void ImprimirDanfe(std::string_view lote, std::string_view xml, std::string_view modelo, std::string_view impressora);
  void VisualizarDanfe(std::string_view lote, std::string_view xml, std::string_view modelo);
  // Preview of an NF-e not yet signed or authorised.
  void PreverDANFE(std::string_view xml, std::string_view modelo);
  // formato 1 PDF, 2 HTML; no file name: the save dialog asks, cancelled exports nothing.
  void ExportarDANFE(std::string_view lote, std::string_view xml, std::string_view modelo, int formato,
                     std::string_view arquivo);
  void EditarModeloDanfe(std::string_view lote, std::string_view xml, std::string_view modelo);

 private:
  void secaoPadrao() {
    if (SectionINI.empty()) SectionINI = "NFE";
  }

  // Refuses a batch holding an NF-e, or an EPEC lot registering one, whose
  // number went out under another key the state may still hold (an
  // unreleased marker or a recipient file) in the same environment.
  void VerificarNumeracao(std::string_view envelope);
  // Markers of the keys the reply refused end, freeing their numbers.
  void LiberarRejeitadas(std::string_view envelope, std::string_view retorno);
  // A 217 answer releases the key's number once its last send is 30 minutes old.
  void TratarNaoEncontrada(std::string_view chave);
  // The receipt marker, only for a receipt of 15 digits.
  void MarcarRecibo(std::string_view retorno, std::string_view idLog);
  std::string CaminhoMarcador(std::string_view nome);
  // After a send whose outcome is unknown: each key of the envelope consulted
  // as ConsultarNF does, one line per key for the message.
  std::string RecuperarPorConsulta(std::string_view envelope);
  // Posts the envelope; a failure after the request may have reached the
  // state raises prefixo + reason + the recovery's lines.
  std::string EnviarEnvelope(const std::string& prefixo, std::string_view envelope,
                             const std::function<std::string()>& enviar);

  std::string PrepararXml(std::string_view xml);
  // The cancellation handling shared by the four DANFE operations: returns
  // the XML to print and adjusts the template lines.
  std::string TratarCancelamento(std::vector<std::string>& params, std::string_view xml, std::string_view modelo,
                                 bool visualizacao);
  void EntregarDanfe(const TqelNFeDanfe::Operacao TqelNFeDanfe::*operacao, const std::vector<std::string>& params,
                     const std::string& xml);
  void EntregarEPEC(const TqelNFeDanfe::Operacao TqelNFeDanfe::*operacao, std::vector<std::string> params,
                    std::string_view xml);
  std::unique_ptr<TqelNFeEventos> eventos_;
  // The recipient folder whose stray markers were moved already.
  std::string marcadoresMovidosDe_;
  std::string diretorioXmlDestinatario_ = "XmlDestinatario\\";
  std::string diretorioDownloads_;
};

}  // namespace lumenar::nfe
