/*
 * Holds the settings of an NF-e component and turns them into a configured server object, a
 * utilities object and the web-service interface of the chosen manual version. Folder and file
 * setters check a text and keep it as given; the getters resolve it when read. GetInterface is the
 * main path: it checks the servers file of the environment, lets GetServidor create and configure
 * the server and the interface, then has CarregarServidores copy the current settings into dados_,
 * which the interface was created with. Errors raised along the way usually carry the folder from
 * PastaExcecoes, so that method must work even when the settings are bad.
 */
#include "nfe_services/custom_nfe.h"

#include <filesystem>

#include "nfe_model/exception_log.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/message_templates.h"
#include "nfe_services/servers_refresh.h"
#include "platform/base/ascii.h"
#include "platform/base/datetime.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe {
namespace fs = std::filesystem;

namespace {

// The error_code overload turns a failed lookup, such as a folder without access, into false
// instead of an exception.
bool ehPasta(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_directory(caminho, ec);
}

bool ehArquivo(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_regular_file(caminho, ec);
}

// False also for a folder a link takes out of the data root: it is there,
// but no log or file of the component goes through it.
bool criarPasta(const std::string& caminho) {
  if (caminho.empty()) return false;
  std::error_code ec;
  return createFolders(caminho, ec) && ehPasta(caminho);
}

// The text up to and including its last separator.
std::string parteDaPasta(std::string_view caminho) {
  // Either separator counts: "a\b/c" gives "a\b/", "a/b/" stays whole, and a text without a
  // separator gives an empty string.
  const std::size_t at = caminho.find_last_of("\\/");
  return at == std::string_view::npos ? std::string() : std::string(caminho.substr(0, at + 1));
}

// vm202a and vm30 share one folder. The throw after the switch is reached only by a value that
// matches no case, such as a number cast to the enum.
const char* pastaDaVersao(TVersaoManual versao) {
  switch (versao) {
    case TVersaoManual::vm202a:
    case TVersaoManual::vm30: return "vm30/";
    case TVersaoManual::vm40: return "vm40/";
    case TVersaoManual::vm50: return "vm50/";
    case TVersaoManual::vm50a: return "vm50a/";
    case TVersaoManual::vm60: return "vm60/";
  }
  throw EqelNFeVersaoManualException("Não foi possível completar o processo. A versão do manual não é válida.");
}

// Converts by number, so both enums must keep the same values in the same order; reordering one
// would silently select another certificate kind.
fiscal::CertificateKind tipoDoServidor(TCertificadoKind kind) {
  return static_cast<fiscal::CertificateKind>(static_cast<int>(kind));
}

}  // namespace

TqelCustomNFe::TqelCustomNFe()
    // The program's clock (platform/base/datetime.h) on the files' scale.
    : Relogio([] {
        // The file clock may count from another epoch, so only the difference between the two
        // system-scale clocks is added: with wallClockNow() ten minutes ahead of system_clock, the
        // result is the file clock's now plus ten minutes.
        return fs::file_time_type::clock::now() +
               std::chrono::duration_cast<fs::file_time_type::duration>(wallClockNow() -
                                                                        std::chrono::system_clock::now());
      }),
      danfeSettings_(std::make_unique<TDanfeSettings>()) {}

// Defined here because the header only forward-declares the utilities and server classes, and
// unique_ptr needs their full types to destroy them.
TqelCustomNFe::~TqelCustomNFe() = default;

// --- Properties ---

void TqelCustomNFe::SetVersaoManual(TVersaoManual versao) {
  versaoManual_ = versao;
  // CriarInterface dereferences servidor_, so before the server exists only the version is stored;
  // the first GetServidor builds the matching interface.
  if (ServidorCriado()) AtualizarInterface();
}

void TqelCustomNFe::SetDanfeSettings(std::unique_ptr<TDanfeSettings> settings) {
  // A null argument leaves the current settings in place, since DanfeSettings() dereferences the
  // pointer without a check.
  if (settings) danfeSettings_ = std::move(settings);
}

void TqelCustomNFe::SetUF(std::string_view uf) {
  // Checked before the assignment, so a refused code leaves the former uf_. The upper-case form
  // matters later: uf_ becomes a folder name in GetDiretorioTemplatesUF.
  if (GetCodigoUF(uf).empty()) {
    throw EqelCheckParams::CreateFmt("a sigla da UF %s, é inválida.", PastaExcecoes(), {uf});
  }
  uf_ = toUpperAscii(uf);
}

// CaminhoLocal does the check; its exception is replaced by one that names the setting, so the
// user can tell which entry to correct. An empty text passes, because it stands for the default or
// for "not set".
std::string TqelCustomNFe::PastaVerificada(std::string_view chave, std::string_view texto) {
  if (texto.empty()) return {};
  try {
    return CaminhoLocal(texto).string();
  } catch (const EqelNFeConfigException&) {
    throw EqelNFeConfigException("A pasta " + std::string(texto) + " da configuração " + std::string(chave) +
                                 " fica fora da pasta de dados do sistema.");
  }
}

std::string TqelCustomNFe::resolverPastaVersao(std::string& armazenado, std::string_view padrao) {
  // The program folder's copy first, else the one the program ships; a text
  // ending in a separator names a folder even before it exists.
  const std::string_view texto = armazenado.empty() ? padrao : std::string_view(armazenado);
  std::string expandido = ExpandirCaminho(texto);
  if (texto.ends_with('\\') || texto.ends_with('/')) expandido = IncluirBarraFinal(expandido);
  // If the expanded text ends without a separator, its last part is dropped here:
  // ".../Templates/vm60" leaves ".../Templates/", and with vm50a selected the result ends in
  // "vm50a/".
  return GetDiretorioTemplatesVersao(parteDaPasta(expandido));
}

std::string TqelCustomNFe::DiretorioTemplates() { return resolverPastaVersao(diretorioTemplates_, "nfe\\Templates\\"); }

void TqelCustomNFe::SetDiretorioTemplates(std::string_view pasta) {
  // Runs first so that a refused folder leaves the stored value untouched. The returned path is
  // dropped on purpose: the getter resolves the text again, following the version then in force.
  PastaVerificada("DiretorioTemplates", pasta);
  diretorioTemplates_ = pasta;
}

std::string TqelCustomNFe::DiretorioEsquemas() { return resolverPastaVersao(diretorioEsquemas_, "nfe\\Esquemas\\"); }

void TqelCustomNFe::SetDiretorioEsquemas(std::string_view pasta) {
  PastaVerificada("DiretorioEsquemas", pasta);
  diretorioEsquemas_ = pasta;
}

std::string TqelCustomNFe::DiretorioTemplatesBase() {
  return IncluirBarraFinal(RemoverVersaoManualDiretorio(DiretorioTemplates()));
}

std::string TqelCustomNFe::ArquivoServidoresHom() const { return ExpandirCaminho(arquivoServidoresHom_); }
std::string TqelCustomNFe::ArquivoServidoresProd() const { return ExpandirCaminho(arquivoServidoresProd_); }

void TqelCustomNFe::SetArquivoServidoresHom(std::string_view arquivo) {
  PastaVerificada("ArquivoServidoresHom", arquivo);
  arquivoServidoresHom_ = arquivo;
}

void TqelCustomNFe::SetArquivoServidoresProd(std::string_view arquivo) {
  PastaVerificada("ArquivoServidoresProd", arquivo);
  arquivoServidoresProd_ = arquivo;
}

std::string TqelCustomNFe::DiretorioLog() {
  // The default is written into the field, so a first read also changes the stored value; this is
  // why the method is not const.
  if (diretorioLog_.empty()) diretorioLog_ = "Log\\";
  return diretorioLog_;
}

void TqelCustomNFe::SetDiretorioLog(std::string_view pasta) {
  PastaVerificada("DiretorioLog", pasta);
  diretorioLog_ = pasta;
}

TqelEmailSettings& TqelCustomNFe::EmailSettings() {
  if (!emailSettings_) emailSettings_ = std::make_unique<TqelEmailSettings>();
  return *emailSettings_;
}

IniFile& TqelCustomNFe::ConfigINI() {
  // While a caller's object is in use it takes precedence, so loading and saving steps that go
  // through ConfigINI() work on it without knowing whose it is.
  if (emUso_ != nullptr) return *emUso_;
  if (!configIni_) configIni_ = std::make_unique<IniFile>(ResolverArquivoConfig(""));
  return *configIni_;
}

// Folders the component writes into are never taken from the install folder.
std::string TqelCustomNFe::DiretorioLogErro() {
  // Falls back to the default twice: when the setting lies outside the data root, and when its
  // folder can't be created. The configuration exception is swallowed because this runs while
  // other exceptions are being built, and a throw here would replace the error being reported.
  const std::string padrao = GetDiretorioAtual() + "LogErro/";
  std::string pasta = padrao;
  if (!diretorioLogErro_.empty()) {
    try {
      pasta = IncluirBarraFinal(CaminhoLocal(diretorioLogErro_).string());
    } catch (const EqelNFeConfigException&) {
      pasta = padrao;
    }
  }
  if (!criarPasta(pasta)) {
    pasta = padrao;
    criarPasta(pasta);
  }
  return pasta;
}

std::string TqelCustomNFe::PastaExcecoes() {
  const std::string local = DiretorioLogErro();
  // Compares resolved folders, not texts, so a setting that had to fall back also yields
  // "LogErro\" rather than its own unusable text. Calling this creates the folder as a side
  // effect.
  return local == GetDiretorioAtual() + "LogErro/" ? std::string("LogErro\\") : diretorioLogErro_;
}

void TqelCustomNFe::SetDiretorioLogErro(std::string_view pasta) {
  PastaVerificada("DiretorioLogErro", pasta);
  diretorioLogErro_ = pasta;
  // Called for its side effect: the folder is created at once instead of at the first error.
  DiretorioLogErro();
}

std::string TqelCustomNFe::DiretorioTemporario() {
  // Unlike DiretorioLogErro there is no fallback here: a stored folder that CaminhoLocal refuses
  // ends in its exception.
  std::string pasta = diretorioTemporario_.empty() ? GetUtils().TempFolder(1)
                                                   : IncluirBarraFinal(CaminhoLocal(diretorioTemporario_).string());
  criarPasta(pasta);
  return pasta;
}

void TqelCustomNFe::SetDiretorioTemporario(std::string_view pasta) {
  PastaVerificada("DiretorioTemporario", pasta);
  diretorioTemporario_ = pasta;
  if (!pasta.empty()) criarPasta(CaminhoLocal(pasta).string());
}

// --- Folders, templates, logs, schemas ---

std::string TqelCustomNFe::GetDiretorioTemplatesVersao(std::string_view pasta) const {
  // The old version folder is taken off before the new one is added, so switching from vm50 to
  // vm60 gives "nfe/Templates/vm60/" and not one version nested in the other.
  return IncluirBarraFinal(RemoverVersaoManualDiretorio(pasta)) + pastaDaVersao(versaoManual_);
}

std::string TqelCustomNFe::GetDiretorioTemplatesUF() { return DiretorioTemplates() + uf_ + "/"; }

void TqelCustomNFe::GetTemplate(std::string_view nome, std::string& texto) {
  // These two versions take their templates from TqelNFeTemplates by version, state and name; the
  // others read a file from the state's folder, for example "vm40/SP/" plus the name.
  if (versaoManual_ == TVersaoManual::vm50a || versaoManual_ == TVersaoManual::vm60) {
    texto = TqelNFeTemplates::GetTemplate(versaoManual_, uf_, nome);
    return;
  }
  const std::string caminho = programFile(GetDiretorioTemplatesUF() + std::string(nome)).string();
  if (!ehArquivo(caminho)) {
    throw EqelTemplateNotFoundException("Arquivo de template não encontrado: " + caminho, PastaExcecoes());
  }
  texto = GetUtils().ReadFile(caminho);
}

std::string TqelCustomNFe::GravarLog(std::string_view mensagem, std::string_view sufixo, std::string_view idLog,
                                     std::string_view chave) {
  // A given id names a file of the log folder, nothing else.
  const bool idSimples = !idLog.empty() && idLog.find_first_of("\\/") == std::string_view::npos && idLog != ".." &&
                         idLog != ".";
  // An id such as "../x.xml" contains a separator, so it is replaced by a generated one instead of
  // raising an error. Callers must therefore use the returned id, not the one they passed.
  const std::string id = idSimples ? std::string(idLog) : GetUtils().LogId(sufixo, chave);
  if (salvarLogsEmDisco_) {
    std::string pasta;
    try {
      pasta = IncluirBarraFinal(CaminhoLocal(DiretorioLog()).string());
    } catch (const EqelNFeConfigException&) {
      // An empty folder makes criarPasta return false, so a log folder outside the data root ends
      // in the same EqelLogException as one that can't be created.
      pasta.clear();
    }
    if (!criarPasta(pasta)) {
      throw EqelLogException("Diretório de log não pode ser criado ou está vazio: " + DiretorioLog(),
                             PastaExcecoes());
    }
    const std::string arquivo = pasta + id;
    try {
      GetUtils().SaveFile(mensagem, arquivo);
    } catch (const std::exception& e) {
      throw EqelLogException(e.what(), PastaExcecoes());
    }
    // Runs only after the file was written, and outside the try, so an exception from the listener
    // is not turned into EqelLogException.
    if (OnLog) OnLog(std::string(sufixo), std::string(chave), arquivo);
  }
  // Also runs with disk logging off: it hands over the content itself, while OnLog hands over a
  // file path.
  if (OnLogConteudo) OnLogConteudo(std::string(sufixo), std::string(chave), std::string(mensagem), id);
  return id;
}

void TqelCustomNFe::ValidarXML(std::string_view mensagem, std::string_view comando) {
  const std::string pasta = DiretorioEsquemas();
  fiscal::TqelVelqUtils& utils = GetUtils();
  // Both validation routes go through this wrapper. It keeps the validator's own error list when
  // there is one, else the exception's text, and must store it before throwing, since callers read
  // it through ErrosValidador() afterwards.
  auto validar = [&](const std::function<void()>& run) {
    try {
      run();
    } catch (const std::runtime_error& e) {
      errosValidador_ = utils.ValidationErrors().empty() ? e.what() : utils.ValidationErrors();
      throw EqelSchemaValidationException(e.what(), PastaExcecoes());
    }
  };
  // A plain text search: a message that mentions schemaLocation anywhere is checked against the
  // whole schema folder and skips the command mapping.
  if (mensagem.find("schemaLocation") != std::string_view::npos) {
    validar([&] { utils.ValidateSchema(mensagem, pasta); });
    return;
  }
  const std::string mapeamento = programFile(pasta + "Mapping.txt").string();
  if (!ehArquivo(mapeamento)) {
    throw EqelFileNotFoundException::CreateFmt("Arquivo %s utilizado na validação de esquema, não foi encontrado",
                                               PastaExcecoes(), {mapeamento});
  }
  // The mapping file is read as an INI: in section ValidarXML, the key is the command and the
  // value the schema's file name, which is then appended to the folder.
  const std::string xsd = IniFile(mapeamento).ReadString("ValidarXML", comando);
  // The schema is a file of the same folder, never a path.
  if (xsd.empty() || xsd.find_first_of("\\/") != std::string::npos || xsd == "..") {
    throw EqelCheckParams::CreateFmt("Não foi encontrado mapeamento de XSD para o comando %s ", PastaExcecoes(),
                                     {comando});
  }
  validar([&] { utils.ValidateSchemaFile(mensagem, GetNamespace(), pasta + xsd); });
}

// --- Server, utilities, interface ---

fiscal::TqelVelqUtils& TqelCustomNFe::GetUtils() {
  if (!utils_) {
    utils_ = std::make_unique<fiscal::TqelVelqUtils>();
    // The lambdas read OnLog and OnLogConteudo when they fire, so a listener assigned after the
    // utilities were created still gets the events.
    utils_->OnLog = [this](const std::string& nome, const std::string& id, const std::string& arquivo) {
      if (OnLog) OnLog(nome, id, arquivo);
    };
    utils_->OnLogContent = [this](const std::string& nome, const std::string& chave, const std::string& conteudo,
                                  const std::string& id) {
      if (OnLogConteudo) OnLogConteudo(nome, chave, conteudo, id);
    };
  }
  // Copied on each call, not only at creation, so a change made by SetSalvarLogsEmDisco takes
  // effect the next time the utilities are fetched.
  utils_->SaveLogsToDisk = salvarLogsEmDisco_;
  return *utils_;
}

fiscal::TqelVelqX& TqelCustomNFe::GetServidor() {
  if (!servidor_) {
    servidor_ = std::make_unique<fiscal::TqelVelqX>();
    servidor_->OnCheckCertificate = [this](std::string& nome) {
      if (OnCheckCertificate) OnCheckCertificate(nome);
    };
    servidor_->OnLog = [this](const std::string& nome, const std::string& id, const std::string& arquivo) {
      if (OnLog) OnLog(nome, id, arquivo);
    };
    servidor_->SignatureOption = 3;
    IgnoreInvalidCertificates = true;
    // First use replaces whatever TipoCertificado held before. To choose another kind, assign it
    // after the server exists; the next GetServidor pushes it.
    TipoCertificado = TCertificadoKind::ckFile;
    nomeCertificado_.SetOnChange([this](const std::string& texto) { DoNomeCertificadoChange(texto); });
  }
  // Settings are pushed on every call, so plain public fields such as Proxy or TimeOut need no
  // setter, and a server reference kept from earlier may hold old values until GetServidor runs
  // again.
  ConfigurarEmail();
  ConfigurarServidor();
  return *servidor_;
}

// Needs an existing servidor_, which GetServidor ensures. Each field is overwritten, so a value
// written straight into the server's Smtp settings lasts only until the next call.
void TqelCustomNFe::ConfigurarEmail() {
  const TqelEmailSettings& e = EmailSettings();
  fiscal::SmtpSettings& s = servidor_->Smtp;
  s.From = e.EmailRemetente;
  s.Host = e.ServidorSmtp;
  s.User = e.Usuario;
  s.Password = e.Senha;
  s.Subject = e.Assunto;
  s.Message = e.Mensagem;
  s.Port = e.Porta;
  s.Authenticate = e.Autenticacao;
  s.Bcc = e.CCo;
  s.Cc = e.CC;
  s.TimeOut = e.TimeOut;
  s.Html = e.ConteudoHtml;
}

void TqelCustomNFe::ConfigurarServidor() {
  fiscal::SignatureSettings& a = servidor_->Signature;
  fiscal::ConnectionSettings& c = servidor_->Connection;
  // The certificate settings go to both the signature and the connection, as each keeps its own
  // copy; updating only one would let signing and transport use different certificates.
  a.PinCode = c.PinCode = PinCode;
  c.Proxy = Proxy;
  a.CertificateType = c.CertificateType = tipoDoServidor(TipoCertificado);
  a.AllowedElementsFile = DiretorioTemplatesBase() + "elementospermitidos.bin";
  c.IgnoreInvalidCertificates = IgnoreInvalidCertificates;
  c.SecureConnection = ConexaoSegura;
  c.TimeOut = TimeOut;
  c.ProxyPassword = Senha;
  c.ProxyUser = Usuario;
  // The result is ignored: the call is here to create the utilities if needed and refresh their
  // disk-logging switch.
  GetUtils();
  // Empty path, name or password is not pushed, so the server keeps the value it already had; the
  // fields above are overwritten even when empty.
  if (!CaminhoCertificado.empty()) a.CertificateFile = c.CertificateFile = CaminhoCertificado;
  if (const std::string nome = nomeCertificado_.Text(); !nome.empty()) a.CertificateName = c.CertificateName = nome;
  if (!SenhaCertificado.empty()) a.CertificatePassword = c.CertificatePassword = SenhaCertificado;
  servidor_->DiagnosticMode = DiagnosticMode;
  AtualizarInterface();
}

// With A1 files the name only tells which certificate the shop means: the
// configured file is what gets checked.
void TqelCustomNFe::DoNomeCertificadoChange(const std::string& texto) {
  // Without a server there is nothing to update; ConfigurarServidor will push the name once one
  // exists.
  if (!servidor_) return;
  servidor_->Signature.CertificateName = servidor_->Connection.CertificateName = texto;
  if (!texto.empty() && !servidor_->Connection.CertificateFile.empty()) servidor_->CheckCertificate();
}

void TqelCustomNFe::CriarInterface() {
  // Requires servidor_ to be set. Assigning destroys the previous interface, so references
  // obtained earlier from GetInterface must not be used after a change of version.
  interface_ = CriarInterfaceNFe(versaoManual_, dados_, GetUtils(), *servidor_);
}

void TqelCustomNFe::AtualizarInterface() {
  // An interface that still serves the version is kept, so repeated GetServidor calls don't
  // rebuild it.
  if (!interface_ || !InterfaceServeVersao(*interface_, versaoManual_)) CriarInterface();
}

TqelNFEInterface& TqelCustomNFe::GetInterface() {
  // These checks come first so that a missing servers file is reported before a server is created
  // or configured. Any environment other than akHomologacao is held to the production file.
  if (Ambiente == TAmbienteKind::akHomologacao) {
    if (arquivoServidoresHom_.empty()) {
      throw EqelNFeConfigException("Arquivo de servidores de homologação não informado", PastaExcecoes());
    }
    if (!ehArquivo(ArquivoServidoresHom())) {
      throw EqelNFeConfigException("Arquivo \"" + ArquivoServidoresHom() + "\" de servidores de homologação não encontrado",
                                   PastaExcecoes());
    }
  } else {
    if (arquivoServidoresProd_.empty()) throw EqelNFeConfigException("Arquivo de servidores de produção não informado");
    if (!ehArquivo(ArquivoServidoresProd())) {
      throw EqelNFeConfigException("Arquivo \"" + ArquivoServidoresProd() + "\" de servidores de produção não encontrado",
                                   PastaExcecoes());
    }
  }
  GetServidor();
  if (!interface_) throw EqelNFeConfigException("Versão do Manual não definida", PastaExcecoes());
  // Comes last so that the returned interface works with the settings as they are at this call.
  CarregarServidores();
  return *interface_;
}

IniFile& TqelCustomNFe::AbrirArquivoServidores(std::string_view arquivo) {
  const std::string caminho = ExpandirCaminho(arquivo);
  if (!ehArquivo(caminho)) {
    throw EqelFileNotFoundException("O arquivo de servidores informado não existe: " + caminho, PastaExcecoes());
  }
  // The open object is reused while the expanded name stays the same. A different name destroys
  // it, and references to the old one with it.
  if (!servidoresIni_ || servidoresIni_->FileName() != caminho) servidoresIni_ = std::make_unique<IniFile>(caminho);
  return *servidoresIni_;
}

void TqelCustomNFe::CarregarServidores() {
  dados_.ArquivoServidoresHom = ArquivoServidoresHom();
  dados_.ArquivoServidoresProd = ArquivoServidoresProd();
  const std::string& atual =
      Ambiente == TAmbienteKind::akProducao ? dados_.ArquivoServidoresProd : dados_.ArquivoServidoresHom;
  // A missing file gives null here instead of the exception AbrirArquivoServidores would throw.
  // The pointer is borrowed from servidoresIni_ and is valid only as long as that object lives.
  dados_.ServidoresIni = ehArquivo(atual) ? &AbrirArquivoServidores(atual) : nullptr;
  dados_.Ambiente = Ambiente == TAmbienteKind::akProducao ? 0 : 1;
  dados_.tpAmb = AmbienteToStr(Ambiente);
  dados_.DiretorioLog = DiretorioLog();
  dados_.ValidarEsquemaAntesEnvio = ValidarEsquemaAntesEnvio;
  dados_.IgnoreInvalidCertificates = IgnoreInvalidCertificates;
  dados_.TimeOut = TimeOut;
  dados_.DiretorioEsquemas = DiretorioEsquemas();
  dados_.DiretorioTemplates = DiretorioTemplates();
  dados_.NomeCertificado = nomeCertificado_.Text();
  dados_.VersaoManual = versaoManual_;
  dados_.cUF = GetCodigoUF(uf_);
  dados_.UF = uf_;
  dados_.CNPJ = CNPJ;
  dados_.ModoOperacao = ModoOperacao;
}

}  // namespace lumenar::nfe

namespace lumenar::nfe {

void TqelCustomNFe::UpdateIniServidores() {
  if (!AtualizarArquivoServidores) return;
  try {
    AtualizacaoServidores a;
    // The program folder's copies, never the ones the program ships.
    a.producao = CaminhoLocal(arquivoServidoresProd_);
    a.homologacao = CaminhoLocal(arquivoServidoresHom_);
    // Both files are needed: if either path is empty, neither is refreshed.
    if (a.producao.empty() || a.homologacao.empty()) return;
    a.loja = Settings::instance().get(kServidoresUrlSetting);
    a.agora = Relogio;
    // The server is fetched inside the callback, so it is created and configured only if a
    // download is actually requested.
    a.baixar = [this](const std::string& url, const std::string& arquivo) { GetServidor().DownloadFile(url, arquivo); };
    a.ler = [this](const fs::path& arquivo) { return GetUtils().ReadFile(arquivo.string()); };
    const std::string motivo = AtualizarServidores(a);
    // The files may have changed on disk, so the cached object is dropped and the next opening
    // reads them anew. The borrowed pointer in dados_ must be cleared with it or it would dangle;
    // CarregarServidores sets it again.
    servidoresIni_.reset();
    dados_.ServidoresIni = nullptr;
    // A refresh that fails with a reason is only logged, as is an exception below, so the caller
    // can go on with the servers files it has.
    if (!motivo.empty()) detail::logException(PastaExcecoes(), "nfe_exception.log", "EqelNFeException", motivo);
  } catch (const std::exception& e) {
    detail::logException(PastaExcecoes(), "nfe_exception.log", "EqelNFeException", e.what());
  }
}

}  // namespace lumenar::nfe
