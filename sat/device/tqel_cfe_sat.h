#pragma once
// TqelCFeSat: the one object through which the program talks to the SAT fiscal
// device. It holds the CF-e settings and keeps them in "cfesatConfig.ini",
// calls the maker's device library (or exchanges files with the MF-e
// integrator instead), logs every request and answer, and keeps a copy of
// every coupon the device returns. Every failure is an exception of the CF-e
// family (sat/model/exceptions.h).
//
// Calls to the library run on the component's worker thread and the caller
// waits at most TimeOutSAT seconds (see chamada_sat.h); everything else runs on
// the caller's thread. One instance serves one caller.
//
// The component never decides whether the device accepted an operation: each
// operation returns the device's answer text, which the caller reads with
// RespostaSat (sat/device/resposta_sat.h).
//
// Secrets: the activation code, the certificate password and the network and
// mail passwords are stored sealed in the settings file; no log, progress text,
// event or error holds the activation code or a network password.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sat/model/cfe_datasets.h"
#include "sat/model/cfe_utils.h"
#include "sat/model/settings_types.h"

namespace lumenar::fiscal {
class TqelVelqX;
}
namespace lumenar::forms {
class Application;
}
namespace lumenar {
class IniFile;
}

namespace lumenar::sat {

class BibliotecaSat;
struct FuncoesSat;
class ChamadaSat;
class TqelCFeSatConverter;
class TqelCFeSatPrint;

// Fired after each exchange log file is written: the suffix, the session
// number text, the file name without its folder, the content.
using TOnLogEventCFeSAT = std::function<void(const std::string& aNome, const std::string& aNumeroSessao,
                                             const std::string& aFileName, const std::string& aContent)>;
// Fired after each coupon copy is written, with its full path.
using TOnXmlCopiaSegurancaEvent = std::function<void(const std::string& aFileName)>;

class TqelCFeSat {
 public:
  static constexpr std::string_view kVersao = "2.7.19.58006";
  static constexpr std::string_view kCaracteresAcentuados =
      "áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª";
  static constexpr std::string_view kArquivoConfig = "cfesatConfig.ini";

  TqelCFeSat();
  ~TqelCFeSat();
  TqelCFeSat(const TqelCFeSat&) = delete;
  TqelCFeSat& operator=(const TqelCFeSat&) = delete;

  // --- Events ---
  TOnProgressLog OnProgressLog;
  TOnLogEventCFeSAT OnLog;
  TOnXmlCopiaSegurancaEvent OnXmlCopiaSeguranca;
  // Between two looks into the MF-e integrator's answer folder: waits a
  // little and says whether the wait goes on, given the moment it runs out
  // (TimeOutMFe after the request). By default 200 ms while that moment has
  // not come; a test replaces it to end the wait when its integrator has
  // done its part.
  std::function<bool(std::chrono::steady_clock::time_point limite)> AguardarRetornoMFe;

  // --- Settings with no behaviour of their own ---
  std::string CodigoAtivacao;
  std::string CnpjContribuinte;
  std::string CnpjSoftwareHouse;
  // The certificate the server signs with, one name per line.
  std::string NomeCertificado;
  bool ValidarEsquemaAntesEnvio = false;
  bool UtilizarEmuladorSefaz = false;
  // Characters replaced by their plain letters in a sale before it goes; empty: none.
  std::string CaracteresRemoverAcentos{kCaracteresAcentuados};
  // Also decides whether ConsultarUltimaSessaoFiscal is bound (ve0008).
  TVersaoEsquema VersaoEsquema = TVersaoEsquema::ve0007;
  std::string CaminhoCertificado;
  std::string SenhaCertificado;
  bool UtilizarMFe = false;
  std::string NumeroDocumento;
  // How long an integrator exchange waits, in seconds; 1000 or more reads as
  // milliseconds (older settings files); 0 or less: one scan.
  int TimeOutMFe = 0;
  // How long a library call is waited for, in seconds.
  int TimeOutSAT = 60;
  bool DiagnosticMode = true;

  // --- Settings with behaviour ---
  const std::string& NomeDllSat() const { return nomeDllSat_; }
  // Forgets the loaded library: the next operation loads and binds it again.
  void SetNomeDllSat(std::string_view caminho);
  const std::string& UF() const { return uf_; }
  void SetUF(std::string_view uf);  // stored upper-cased

  // Folder settings: stored as written, read back resolved (pastas.h), each
  // refused when it lies outside the data root. Writing the log, error-log and
  // copy folders creates them; the error-log folder becomes the folder of the
  // exception log.
  std::string DiretorioTemplates();
  void SetDiretorioTemplates(std::string_view pasta);
  std::string DiretorioEsquemas();
  void SetDiretorioEsquemas(std::string_view pasta);
  std::string DiretorioLog();
  void SetDiretorioLog(std::string_view pasta);
  std::string DiretorioLogErro();
  void SetDiretorioLogErro(std::string_view pasta);
  std::string DiretorioCopiaSeguranca();
  void SetDiretorioCopiaSeguranca(std::string_view pasta);
  // The integrator's request and answer folders, held as written.
  const std::string& DiretorioArquivoMFe() const { return diretorioArquivoMFe_; }
  void SetDiretorioArquivoMFe(std::string_view pasta);
  const std::string& DiretorioArquivoRetornoMFe() const { return diretorioArquivoRetornoMFe_; }
  void SetDiretorioArquivoRetornoMFe(std::string_view pasta);

  std::string_view Versao() const { return kVersao; }
  TConfigImpressaoCFe& ConfigImpressaoCFe() { return configImpressao_; }
  TInterfaceRede& ConfiguracaoInterfaceDeRede() { return interfaceRede_; }
  TqelEmailSettings& EmailSettings() { return email_; }

  // --- Settings file ---
  // The file a name stands for: empty, or a bare name found nowhere, gives
  // cfesatConfig.ini in the program folder.
  static std::string ResolverArquivoConfig(std::string_view nome);
  // EqelCFeSatLoadConfigException "Problema ao carregar configurações: " + reason.
  void LoadConfig(std::string_view arquivo);
  // EqelCFeSatSaveConfigException "Problema ao salvar configurações: " + reason.
  void SaveConfig(std::string_view arquivo);

  // --- Server, certificates, TX2 ---
  // The signing server with the certificate and e-mail settings handed over.
  fiscal::TqelVelqX& GetServidor();
  // EqelCFeSatParamsException for a null list; EqelCFeSatListarCertificadosException.
  void ListarCertificados(std::vector<std::string>* lista);
  void ConverterLoteParaXml(std::string_view lote, TVersaoEsquema versao, std::string& xml);

  // --- Device operations: each returns the device's answer ---
  void VerificarParametros(int sessao);
  std::string AtivarSAT(int sessao, std::uint8_t subComando);
  std::string BloquearSAT(int sessao);
  std::string DesbloquearSAT(int sessao);
  std::string AtualizarSoftwareSAT(int sessao);
  std::string ConsultarSAT(int sessao);
  std::string ConsultarStatusOperacional(int sessao);
  std::string ExtrairLogs(int sessao);
  std::string AssociarAssinatura(int sessao);
  std::string TrocarCodigoDeAtivacao(int sessao, std::uint8_t opcao, std::string_view novoCodigo,
                                     std::string_view confirmacao);
  std::string ComunicarCertificadoICPBRASIL(int sessao, std::string_view certificado);
  std::string ConfigurarInterfaceDeRede(int sessao, std::string_view xml = {});
  std::string ConsultarNumeroSessao(int sessao, int sessaoConsultada);
  std::string TesteFimAFim(int sessao, std::string_view xml);
  std::string EnviarDadosVenda(int sessao, std::string_view xml);

  // --- Exchange logs and coupon copies ---
  // Writes one exchange log into pasta and fires OnLog; returns the file name.
  std::string GerarArquivoLog(std::string_view conteudo, std::string_view sufixo, const std::string& pasta,
                              std::string_view extensao, std::string_view sessao);
  // Decodes a coupon and writes its copy "‹kind›‹key›.xml", then fires
  // OnXmlCopiaSeguranca; returns the path, or empty (and a progress line)
  // when the text holds no coupon with a valid key.
  std::string SalvarXMLCopiaSeguranca(std::string_view base64, std::string_view tipo);

  // --- The coupon's extract (sale, or cancelled sale with its cancellation) ---
  // An empty template means ModeloImpressao; an empty printer the workstation's
  // printer (setting sat_printer). Failures: EqelCFeSatImprimirCFeSatException
  // and its siblings with the operation's prefix; a bad pair of sale and
  // cancellation fails ValidarADeADC before anything prints.
  void ImprimirCFeSAT(std::string_view xml, std::string_view modelo = {}, std::string_view impressora = {});
  void ImprimirCFeSATCancelada(std::string_view xml, std::string_view xmlCancelamento, std::string_view modelo = {},
                               std::string_view impressora = {});
  void VisualizarCFeSAT(std::string_view xml, std::string_view modelo = {});
  void VisualizarCFeSATCancelada(std::string_view xml, std::string_view xmlCancelamento, std::string_view modelo = {});
  void EditarCFeSAT(std::string_view xml, std::string_view modelo = {});
  void EditarCFeSATCancelada(std::string_view xml, std::string_view xmlCancelamento, std::string_view modelo = {});
  // Formats 1 PDF, 2 HTML, 3 text; an empty file asks for one (a cancelled
  // dialog writes nothing and ends quietly).
  void ExportarCFeSAT(std::string_view xml, std::string_view modelo, int formato, std::string_view arquivo);
  void ExportarCFeSATCancelada(std::string_view xml, std::string_view xmlCancelamento, std::string_view modelo,
                               int formato, std::string_view arquivo);
  // The print parameters as they were last handed to the print component.
  std::string Params() const;
  void CarregarParamsImpressao();
  void SelecionarModeloImpressao(std::string_view modelo, int formato);
  static void ValidarADeADC(std::string_view xml, std::string_view xmlCancelamento);
  std::string SelecionarArquivoExportacao(int formato, std::string_view arquivo);
  // The window previews and the save box belong to.
  void SetAplicacao(forms::Application* aplicacao) { aplicacao_ = aplicacao; }
  TqelCFeSatPrint& Impressao();

  // --- MF-e integrator ---
  std::string CarregarTemplate(std::string_view nome);
  std::string TrocarArquivosMFe(std::string_view requisicao, std::string_view sessao);
  std::string LerRetornoMFe(const std::filesystem::path& arquivo, std::string_view sessao);
  std::string TratarRetornoMFe(std::string_view resultado, std::string_view sessao);

 protected:
  virtual void DoProgressLog(const std::string& texto);
  void DoLog(const std::string& nome, const std::string& sessao, const std::string& arquivo,
             const std::string& conteudo);
  void DoXmlCopiaSeguranca(const std::string& arquivo);

 public:
  // What an operation runs on the worker: one call of the library, its
  // arguments owned by the closure (it may outlive the caller's wait).
  using Chamada = std::function<const char*(const FuncoesSat&)>;
  struct Operacao;
  struct OperacaoExtrato;

 private:
  void carregarConfiguracoes(const IniFile& ini);
  void salvarConfiguracoes(IniFile& ini);
  std::string pasta(std::string& valor, std::string_view chave, std::string_view padrao);
  void progresso(const std::string& texto);
  std::vector<std::string> segredos() const;
  void carregarBiblioteca();
  std::string executar(const Operacao& op, int sessao, const Chamada& chamada);
  // The queries that either road serves: the integrator when UtilizarMFe is set.
  std::string consultar(const Operacao& op, int sessao, const std::vector<std::string>& valoresMFe,
                        const Chamada& chamada);
  std::string executarMFe(const Operacao& op, int sessao, std::string_view modelo, const std::vector<std::string>& valores);
  std::string chamarBiblioteca(const Operacao& op, int sessao, const Chamada& chamada);
  [[noreturn]] static void embrulhar(const Operacao& op, const std::exception& e);
  void preparar(int sessao);
  void registrarPedido(const Operacao& op, std::string_view conteudo, std::string_view sufixo,
                       std::string_view extensao, int sessao);
  void anunciar(const Operacao& op, int sessao);
  void registrarResposta(const Operacao& op, int sessao, const std::string& conteudo);
  void copiarCupom(const std::string& resposta);
  std::string montarXmlInterfaceDeRede(int sessao, bool mascarar);
  void validarEsquemaXml(std::string_view xml);
  std::string diretorioTemplatesUF();
  void verificarDiretoriosMFe();
  void moverParaLog(const std::filesystem::path& arquivo);

  std::string nomeDllSat_;
  std::string uf_;
  std::string diretorioTemplates_, diretorioEsquemas_, diretorioLog_, diretorioLogErro_, diretorioCopiaSeguranca_;
  std::string diretorioArquivoMFe_, diretorioArquivoRetornoMFe_;
  TConfigImpressaoCFe configImpressao_;
  TInterfaceRede interfaceRede_;
  TqelEmailSettings email_;
  std::vector<std::string> segredosExtras_;
  std::unique_ptr<TqelCFeSatConverter> conversor_;
  std::unique_ptr<IniFile> ini_;
  std::unique_ptr<fiscal::TqelVelqX> servidor_;
  std::shared_ptr<BibliotecaSat> biblioteca_;
  std::unique_ptr<ChamadaSat> chamada_;
  // The print parameters, key=value in the order they were set.
  std::vector<std::pair<std::string, std::string>> params_;
  void SetParam(std::string_view chave, std::string_view valor);
  void RemoverParam(std::string_view chave);
  void extrato(const OperacaoExtrato& op, std::string_view xml, std::string_view xmlCancelamento, std::string_view modelo,
               std::string_view impressora, int formato, std::string_view arquivo);
  forms::Application* aplicacao_ = nullptr;
  std::unique_ptr<TqelCFeSatPrint> impressao_;
};

}  // namespace lumenar::sat
