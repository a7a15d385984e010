#pragma once
// TqelCustomNFe: the NF-e component's settings, owned objects and service
// plumbing (folders, templates, message logs, schema validation, the
// web-service interface). TqelNFe adds the NF-e operations on top.
//
// Safety, whatever a settings file says: server certificates are always
// verified and services are posted only to https addresses of the tax
// authorities (IgnoreInvalidCertificates and ConexaoSegura are kept and saved,
// without effect); the certificate's and proxy's passwords, the e-mail password
// and the CSRT are stored sealed, the PIN through EncodePinCode; no folder or
// file a setting names may lie outside the data root.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/enums.h"
#include "nfe_model/nfe_settings.h"
#include "nfe_services/nfe_data.h"
#include "nfe_services/ws_interface.h"
#include "platform/base/ini_file.h"

namespace lumenar::fiscal {
class TqelVelqUtils;
class TqelVelqX;
}  // namespace lumenar::fiscal

namespace lumenar::nfe {

enum class TEntregaXML { exEmail, exCofrix };

using TOnLogEventNFe = std::function<void(const std::string& nome, const std::string& id, const std::string& arquivo)>;
using TOnCheckCertificateEventNFe = std::function<void(std::string& nomeCertificado)>;
using TOnLogConteudo = std::function<void(const std::string& nome, const std::string& chave,
                                          const std::string& conteudo, const std::string& id)>;

inline constexpr std::string_view kCaracteresRemoverAcentos =
    "áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª";

class TqelCustomNFe {
 public:
  TqelCustomNFe();
  virtual ~TqelCustomNFe();
  TqelCustomNFe(const TqelCustomNFe&) = delete;
  TqelCustomNFe& operator=(const TqelCustomNFe&) = delete;

  // --- Properties with rules ---
  TVersaoManual VersaoManual() const { return versaoManual_; }
  // Replaces the web-service interface when its class no longer fits (once the
  // server object exists).
  virtual void SetVersaoManual(TVersaoManual versao);
  TDanfeSettings& DanfeSettings() { return *danfeSettings_; }
  void SetDanfeSettings(std::unique_ptr<TDanfeSettings> settings);
  const std::string& UF() const { return uf_; }
  // One of the 27 states or "AN", any case (stored upper case); else
  // EqelCheckParams "a sigla da UF %s, é inválida.".
  virtual void SetUF(std::string_view uf);
  std::string Versao() const { return "11.1.58.6070"; }
  // The resolved folder of the manual version ("nfe/Templates/vm60/" when none is set).
  std::string DiretorioTemplates();
  virtual void SetDiretorioTemplates(std::string_view pasta);
  std::string DiretorioEsquemas();
  void SetDiretorioEsquemas(std::string_view pasta);
  // Through ExpandirCaminho.
  std::string ArquivoServidoresHom() const;
  std::string ArquivoServidoresProd() const;
  void SetArquivoServidoresHom(std::string_view arquivo);
  void SetArquivoServidoresProd(std::string_view arquivo);
  // As stored ("Log\" when empty).
  std::string DiretorioLog();
  void SetDiretorioLog(std::string_view pasta);
  TqelEmailSettings& EmailSettings();
  TqelCertStringNFe& NomeCertificado() { return nomeCertificado_; }
  const std::string& ErrosValidador() const { return errosValidador_; }
  // The settings file's object (on ResolverArquivoConfig("") when none is held).
  IniFile& ConfigINI();
  void SetConfigINI(std::unique_ptr<IniFile> ini) { configIni_ = std::move(ini); }
  // Resolved and created; the program folder's "LogErro/" when empty or unusable.
  std::string DiretorioLogErro();
  // The error-log folder as the exceptions take it (a setting's text).
  std::string PastaExcecoes();
  void SetDiretorioLogErro(std::string_view pasta);
  // Created when missing; the fiscal layer's owner-only temporary folder when empty.
  std::string DiretorioTemporario();
  void SetDiretorioTemporario(std::string_view pasta);
  bool SalvarLogsEmDisco() const { return salvarLogsEmDisco_; }
  void SetSalvarLogsEmDisco(bool valor) { salvarLogsEmDisco_ = valor; }

  // --- Plain properties ---
  bool AnexarDanfePDF = false;
  TAuditorSettings* AuditorSettings = nullptr;
  std::string CaracteresRemoverAcentos{kCaracteresRemoverAcentos};
  TCertificadoKind TipoCertificado = TCertificadoKind::ckMemory;
  bool IgnoreInvalidCertificates = false;  // kept and saved; certificates are verified all the same
  std::string CNPJ;
  TAmbienteKind Ambiente = TAmbienteKind::akHomologacao;
  bool ValidarEsquemaAntesEnvio = false;
  bool ConexaoSegura = false;  // kept and saved; services are posted over https all the same
  int TimeOut = 0;
  std::string SectionINI;
  std::string Proxy, Usuario, Senha;
  std::string PinCode;
  TOnLogEventNFe OnLog;
  TOnCheckCertificateEventNFe OnCheckCertificate;
  TOnLogConteudo OnLogConteudo;
  std::string CaminhoCertificado, SenhaCertificado;
  TModoOperacao ModoOperacao = TModoOperacao::moNormal;
  TEntregaXML EntregaXML = TEntregaXML::exEmail;
  bool AtualizarArquivoServidores = false;
  bool DiagnosticMode = false;
  std::string IdCSRT, CSRT;
  // The simplified DANFE template (stored with the DANFE keys).
  bool DanfeSimplificado = false;

  // Why a sealed secret of the last load reads empty (one line each), for the
  // window to show; empty when every secret opened.
  const std::vector<std::string>& AvisosConfiguracao() const { return avisos_; }

  // --- Settings file ---
  // The settings file a name means, by the first rule that applies: empty, the
  // program folder's "nfeConfig.ini"; an existing file, itself; an existing
  // folder, "nfeConfig.ini" in it; a name whose folder exists, the name; a name
  // the program folder holds, that file; a bare name, in the program folder;
  // else the program folder's "nfeConfig.ini". A name outside the data root:
  // EqelNFeConfigException.
  std::string ResolverArquivoConfig(std::string_view nome);
  virtual void LoadConfig(std::string_view arquivo);
  virtual void SaveConfig(std::string_view arquivo);
  // The caller keeps its object; afterwards (also after a failure) the
  // component holds a new empty object in memory.
  virtual void LoadConfigContent(IniFile* ini);
  virtual void SaveConfigContent(IniFile* ini);
  virtual void CarregarConfiguracoes();
  virtual void SalvarConfiguracoes();
  virtual void CheckConfig();

  // --- Folders, templates, logs, schemas ---
  std::string GetNamespace() const { return "http://www.portalfiscal.inf.br/nfe"; }
  virtual std::string GetDiretorioTemplatesVersao(std::string_view pasta) const;
  virtual std::string GetDiretorioTemplatesUF();
  // The templates folder without its manual version.
  std::string DiretorioTemplatesBase();
  void GetTemplate(std::string_view nome, std::string& texto);
  // Writes one message log; returns its id.
  std::string GravarLog(std::string_view mensagem, std::string_view sufixo, std::string_view idLog,
                        std::string_view chave);
  void ValidarXML(std::string_view mensagem, std::string_view comando);

  // Emission type and contingency rules of one NF-e text.
  void ValidarTipoEmissao(std::string_view nfe);
  void StatusDoServico(std::string& retorno);
  // Fills the caller's list with the names the server can sign with.
  void ListarCertificados(std::vector<std::string>* lista);
  // EqelCertStoreException with the server's reason.
  void CheckCertificate();

  // --- Server, utilities and the web-service interface ---
  // The server object, its settings pushed (creates it on first use).
  fiscal::TqelVelqX& GetServidor();
  fiscal::TqelVelqUtils& GetUtils();
  // The interface of the manual version, after checking the servers file of
  // the environment (EqelNFeConfigException), with Dados() refreshed.
  TqelNFEInterface& GetInterface();
  TNFeData& Dados() { return dados_; }
  // The servers file (reopened when its name changes); missing:
  // EqelFileNotFoundException "O arquivo de servidores informado não existe: %s".
  IniFile& AbrirArquivoServidores(std::string_view arquivo);
  // Copies the settings the interface reads into Dados(), before every call.
  virtual void CarregarServidores();
  // Refreshes the servers files from the store, when switched on. Never throws.
  void UpdateIniServidores();
  // The clock the refresh and the keys' markers read: the program's own,
  // unless a test sets another.
  std::function<std::filesystem::file_time_type()> Relogio;

 protected:
  void ConfigurarServidor();
  void ConfigurarEmail();
  void CriarInterface();
  void AtualizarInterface();
  void DoNomeCertificadoChange(const std::string& texto);
  // The folder of a setting, refused when it lies outside the data root:
  // EqelNFeConfigException "A pasta X da configuração K fica fora da pasta de dados do sistema."
  std::string PastaVerificada(std::string_view chave, std::string_view texto);
  std::string Secao() const { return SectionINI.empty() ? "NFE" : SectionINI; }
  bool ServidorCriado() const { return servidor_ != nullptr; }

 private:
  // Runs passo (virtual) on the caller's object.
  void comObjetoDoChamador(IniFile* ini, std::string_view operacao, void (TqelCustomNFe::*passo)());
  std::string lerSegredo(const IniFile& ini, std::string_view secao, std::string_view chave);
  void gravarSegredo(IniFile& ini, std::string_view secao, std::string_view chave, const std::string& valor, bool pin);
  std::string resolverPastaVersao(std::string& armazenado, std::string_view padrao);

  TVersaoManual versaoManual_ = TVersaoManual::vm60;
  std::unique_ptr<TDanfeSettings> danfeSettings_;
  std::string uf_;
  std::string diretorioTemplates_, diretorioEsquemas_;
  std::string arquivoServidoresHom_, arquivoServidoresProd_;
  std::string diretorioLog_, diretorioLogErro_, diretorioTemporario_;
  std::unique_ptr<TqelEmailSettings> emailSettings_;
  TqelCertStringNFe nomeCertificado_;
  std::string errosValidador_;
  std::unique_ptr<IniFile> configIni_;
  IniFile* emUso_ = nullptr;  // the caller's object during LoadConfigContent / SaveConfigContent
  std::unique_ptr<IniFile> servidoresIni_;
  bool salvarLogsEmDisco_ = true;
  std::vector<std::string> avisos_;
  TNFeData dados_;
  std::unique_ptr<fiscal::TqelVelqUtils> utils_;
  std::unique_ptr<fiscal::TqelVelqX> servidor_;
  std::unique_ptr<TqelNFEInterface> interface_;
};

}  // namespace lumenar::nfe
