#pragma once
// The NF-e events: TqelEventos signs event batches, checks them against the
// official schemas, posts them to the state's event reception service (SOAP
// 1.2 over HTTPS, only to the tax authorities' hosts), keeps the message logs
// and builds recipient documents; TqelNFeEventos builds the correction letter
// (CC-e, 110110), the cancellation (110111), the recipient's manifest
// (210200-210240) and the EPEC (110140), and prints the CC-e through the DANFE
// component. The NF-e component owns one and copies its settings in before
// every call (TqelNFe::ConfigurarEventos).
//
// A recipient document is kept only for what the state registered: the
// answer's retEvento must carry an accepted cStat, its nProt and the 44-digit
// key that was sent; the file is named by the key sent, never by the answer,
// and written whole or not at all.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/enums.h"
#include "nfe_services/print_handover.h"
#include "platform/base/ini_file.h"

namespace lumenar::fiscal {
class TqelVelqUtils;
class TqelVelqX;
}  // namespace lumenar::fiscal

namespace lumenar::nfe {

class TqelEventos {
 public:
  TqelEventos(fiscal::TqelVelqX& servidor, fiscal::TqelVelqUtils& utils);
  virtual ~TqelEventos();
  TqelEventos(const TqelEventos&) = delete;
  TqelEventos& operator=(const TqelEventos&) = delete;

  // --- Properties (copied from the NF-e component before every call) ---
  virtual std::string GetUF() const { return uf_; }
  virtual void SetUF(std::string_view uf) { uf_ = uf; }
  std::string DiretorioXmlDestinatario;
  TVersaoManual VersaoManual = TVersaoManual::vm60;
  std::string UFWS;  // section of the servers file for the event services
  std::string CNPJ;  // author: CNPJ, or CPF of 11 digits
  std::string DiretorioTemplates, DiretorioEsquemas, DiretorioLog;
  bool ValidarEsquemaAntesEnvio = false;  // the EPEC send only; every other event is always checked
  TAmbienteKind Ambiente = TAmbienteKind::akHomologacao;
  std::string ArquivoServidoresProd, ArquivoServidoresHom;
  std::string DiretorioLogErro;
  TModoOperacao ModoOperacao = TModoOperacao::moNormal;
  bool SalvarLogsEmDisco = true;  // the log-to-disk flag

  // IBGE code of a state or "AN" (91); empty for any other text.
  std::string CodigoUF(std::string_view uf) const;

  // --- Templates, servers ---
  // Built in from manual 5.0a; before it a name that is a file is read as it
  // points, any other from GetDiretorioTemplatesUF(). A name out of the
  // program's and the data folders: EqelNFeConfigException.
  void LerTemplate(std::string_view nome, std::string& texto);
  std::string GetDiretorioTemplatesUF() const;
  // Section "SVCAN"/"SVCRS" in those modes, else UFWS; empty:
  // EqelEventosAddressException "Servidor para %s não definido no arquivo: %s".
  std::string GetUrlServidor(std::string_view chave);
  bool PossuiUrlServidor(std::string_view chave);

  // --- Signing ---
  // Each infEvento signed in its own evento, the signed eventos joined.
  virtual void AssinarEvento(std::string_view xml, std::string& assinado);
  virtual std::string GetTemplateAssinatura(std::string_view infEvento);
  virtual std::string LimparAssinatura(std::string_view texto);
  virtual std::string CompactarAssinatura(std::string_view texto);

  // --- Checks ---
  void ValidarEvento(std::string_view pedido, std::string_view comando);
  virtual void ValidarEsquema(std::string_view xml, std::string_view comando);
  // The schema file Mapping.txt names for the command.
  virtual std::string ValidarXML(std::string_view comando);
  std::string GetNamespace() const { return "http://www.portalfiscal.inf.br/nfe"; }
  bool ValidarTamanhoLote(std::string_view xml, int limiteKB);
  void CheckCertificate();

  // --- Sending ---
  // The batch from the template, checked, logged, posted; returns the reply.
  // logEnvio/logRetorno receive the ids of the two logs.
  void EnviarEvento(std::string_view idLote, std::string_view nomeTemplate, std::string_view comando,
                    std::string_view eventos, std::string_view sufixoEnvio, std::string_view sufixoRetorno,
                    std::string& retorno, std::string* logEnvio = nullptr, std::string* logRetorno = nullptr);
  void EnviarCancelamentoEvento(std::string_view idLote, std::string_view chave, std::string_view eventos,
                                std::string_view sufixoEnvio, std::string_view sufixoRetorno, std::string& retorno);
  virtual std::string MontarEnvelopeEnvio(std::string_view lote);
  // One retry when the first post fails with "Not Found (404)".
  virtual void TransmitirSoap(std::string_view lote, std::string_view chaveServico, std::string& retorno);
  virtual void GetNomeServicoEvento(std::string_view lote, std::string& retorno);

  // --- Ids ---
  virtual std::string GerarIdEvento(std::string_view chave, int sequencia);
  virtual std::string GetIdEvento(std::string_view xml);
  virtual std::string GetTipoEvento() const = 0;

  // The recipient document of an event from its send and answer logs.
  virtual std::string GerarXmlDestinatarioEvento(std::string_view idEvento, std::string_view logEnvio,
                                                 std::string_view logRetorno, std::string_view arquivoDestino,
                                                 std::string_view nomeTemplate);

  // Every post this component makes (tests read the count; the address each went to).
  const std::vector<std::string>& Postagens() const { return postagens_; }

 protected:
  fiscal::TqelVelqX& servidor_;
  fiscal::TqelVelqUtils& utils_;
  // Writes a message log when logs are kept; returns its id (its file name).
  std::string GravarLog(std::string_view texto, std::string_view sufixo, std::string_view id);
  std::string PastaLog() const;
  IniFile& GetServidores();

 private:
  std::string uf_;
  std::unique_ptr<IniFile> servidores_;
  std::vector<std::string> postagens_;
};

// The print settings of the CC-e, copied from the DANFE settings before each call.
struct TqelImpressaoCCeSettings {
  std::string ModeloRTM;
  int QtdeCopias = 1;
  std::string Impressora;
  std::string LogotipoEmitente;
  std::string SalvarComo;
  std::string LineDelimiter;
};

class TqelNFeEventos : public TqelEventos {
 public:
  TqelNFeEventos(fiscal::TqelVelqX& servidor, fiscal::TqelVelqUtils& utils);

  TqelImpressaoCCeSettings ImpressaoCCeSettings;
  bool AnexarDanfePDF = false;
  std::string DiretorioTemporario;
  // The DANFE print component (not owned).
  TqelNFeDanfe* Danfe = nullptr;
  std::function<void(const std::string& arquivo)> OnXmlCanDestinatario;
  std::function<void(const std::string& arquivo)> OnXmlManDestinatario;
  std::function<void(const std::string& arquivo)> OnDownloadNFe;
  // The moment an empty date-time stands for (tests set it).
  std::function<std::string()> Agora;

  std::string GetTipoEvento() const override { return tpEvento_; }

  // --- CC-e ---
  void EnviarCCe(std::string_view idLote, std::string_view chave, std::string_view texto, std::string_view fuso,
                 int sequencia, std::string_view cOrgao, std::string_view dataHora, std::string& retorno);
  std::string GerarXmlCCe(std::string_view chave, std::string_view texto, std::string_view fuso, int sequencia,
                          std::string_view cOrgao, std::string_view dataHora);
  void AssinarCCe(std::string_view xml, std::string& assinado);
  void TransmitirCCe(std::string_view idLote, std::string_view assinado, std::string& retorno);
  // True when the answer's retEvento cStat is 135 or 136 (a text, or a log by
  // the events' log rule).
  bool EventoAutorizado(std::string_view resposta);

  // --- Cancellation, manifest ---
  void CancelarNFeEvento(std::string_view idLote, std::string_view chave, std::string_view nProt,
                         std::string_view xJust, std::string_view dataHora, int sequencia, std::string_view fuso,
                         std::string& retorno);
  // tipo 1-4; the sequence is always 1.
  void EnviarManifestacaoDestinatario(int tipo, std::string_view chave, int, std::string_view fuso,
                                      std::string_view dataHora, std::string_view xJust, std::string_view documento,
                                      std::string& retorno);

  // --- EPEC ---
  void MontarEPEC(std::string_view idLote, std::string_view lote, std::string_view fuso, std::string_view dataHora,
                  std::string& epec);
  void AssinarEPEC(std::string_view epec, std::string& assinado);
  void EnviarEPEC(std::string_view assinado, std::string& retorno);

  // --- CC-e prints ---
  std::vector<std::string> Params;  // "key=value" lines
  virtual void CarregarParamsCCe();
  virtual void ImprimirCCeNaImpressora(std::string_view xml, std::string_view impressora);
  virtual void VisualizarCCe(std::string_view xml);
  virtual void EditarModeloCCe(std::string_view xml);
  virtual void ExportarCCePdf(std::string_view xml, std::string_view arquivo);

  // The date-time text of an event ("aaaa-mm-ddThh:mm:ss"), or empty when the
  // text is neither empty, of that mask, nor "dd/mm/aaaa hh:mm:ss"; none
  // typed: the moment on the clock of `fuso`, whatever the workstation's zone.
  std::string DataHoraEvento(std::string_view dataHora, std::string_view fuso) const;
  static bool FusoHorarioValido(std::string_view fuso);

 private:
  void ValidarParametrosEvento(std::string_view fuso, std::string_view dataHora, std::string_view chave);
  std::string Autor() const;
  std::string LerTemplateEvento(std::string_view nome);
  std::string MontarEventoEPEC(const std::string& infNFe, std::string_view fuso, const std::string& dhEvento);
  // The retEvento of the key in the answer when the state registered it (cStat
  // among aceitos, nProt present); empty when it did not. An answer naming
  // another key: EqelEventoRetException, nothing written.
  std::string RetEventoRegistrado(std::string_view resposta, std::string_view chave,
                                  std::initializer_list<std::string_view> aceitos);
  void GravarDocumento(const std::string& arquivo, const std::string& documento);
  void ExigirCCeAutorizada(std::string_view xml);
  void EntregarCCe(const TqelNFeDanfe::Operacao TqelNFeDanfe::*operacao, std::string_view xml);

  std::string tpEvento_;
};

}  // namespace lumenar::nfe
