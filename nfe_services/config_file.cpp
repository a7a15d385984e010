// The NF-e settings file: its name, loading, saving and the configuration check.
#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_services/custom_nfe.h"
#include "platform/base/ascii.h"
#include "platform/base/file_write.h"
#include "platform/fiscal/sealed_secret.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {
namespace fs = std::filesystem;

namespace {

constexpr const char* kArquivoConfig = "nfeConfig.ini";

bool existe(const fs::path& p, bool pasta) {
  std::error_code ec;
  return pasta ? fs::is_directory(p, ec) : fs::is_regular_file(p, ec);
}

const char* repositorio(TCertificadoKind kind) {
  switch (kind) {
    case TCertificadoKind::ckMemory: return "MEMORY_STORE";
    case TCertificadoKind::ckLocalMachine: return "LOCAL_MACHINE_STORE";
    case TCertificadoKind::ckFile: return "CURRENT_USER_STORE";
    case TCertificadoKind::ckActiveDiretory: return "ACTIVE_DIRECTORY_USER_STORE";
    case TCertificadoKind::ckSmartCard: return "SMART_CARD_USER_STORE";
  }
  return "CURRENT_USER_STORE";
}

// The certificate names list holds one name; line breaks never reach the file.
std::string semQuebras(std::string texto) {
  std::erase(texto, '\r');
  std::erase(texto, '\n');
  return texto;
}

}  // namespace

std::string TqelCustomNFe::ResolverArquivoConfig(std::string_view nome) {
  const std::string programa = GetDiretorioAtual();
  if (nome.empty()) return programa + kArquivoConfig;
  const fs::path local = PastaVerificada("arquivo de configuração", nome);
  if (existe(local, false)) return local.string();
  const std::string pasta = [&] {
    const std::size_t at = nome.find_last_of("\\/");
    return at == std::string_view::npos ? std::string() : std::string(nome.substr(0, at + 1));
  }();
  const std::string arquivo = std::string(nome.substr(pasta.size()));
  const fs::path pastaLocal = pasta.empty() ? fs::path(programa) : CaminhoLocal(pasta);
  if (existe(local, true)) return IncluirBarraFinal(pastaLocal.string()) + kArquivoConfig;
  if (!pasta.empty() && existe(pastaLocal, true) && !arquivo.empty()) return local.string();
  if (!arquivo.empty() && existe(fs::path(programa) / arquivo, false)) return programa + arquivo;
  if (!arquivo.empty() && pasta.empty()) return programa + arquivo;
  return programa + kArquivoConfig;
}

void TqelCustomNFe::LoadConfig(std::string_view arquivo) {
  std::string caminho;
  try {
    caminho = ResolverArquivoConfig(arquivo);
  } catch (const std::exception& e) {
    throw EqelNFeConfigException(std::string("Erro ao carregar configurações: ") + e.what(), PastaExcecoes());
  }
  // Anything else at that name (a pipe, a device) is refused by the read, naming it.
  std::error_code ec;
  if (!fs::exists(fs::status(caminho, ec))) {
    throw EqelConfigINIException::CreateFmt("Arquivo %s não foi encontrado", PastaExcecoes(), {caminho});
  }
  try {
    configIni_ = std::make_unique<IniFile>(caminho);
  } catch (const std::exception& e) {
    throw EqelNFeConfigException(std::string("Erro ao carregar configurações: ") + e.what(), PastaExcecoes());
  }
  CarregarConfiguracoes();
}

void TqelCustomNFe::SaveConfig(std::string_view arquivo) {
  try {
    if (!arquivo.empty()) configIni_ = std::make_unique<IniFile>(ResolverArquivoConfig(arquivo));
  } catch (const std::exception& e) {
    throw EqelNFeConfigException(std::string("Erro ao salvar configurações: ") + e.what(), PastaExcecoes());
  }
  SalvarConfiguracoes();
  try {
    ConfigINI().UpdateFile();
  } catch (const std::exception& e) {
    throw EqelNFeConfigException(std::string("Erro ao salvar configurações: ") + e.what(), PastaExcecoes());
  }
}

void TqelCustomNFe::comObjetoDoChamador(IniFile* ini, std::string_view operacao, void (TqelCustomNFe::*passo)()) {
  if (ini == nullptr) {
    throw EqelConfigINIException("O parâmetro não pode ser nil para realizar o " + std::string(operacao),
                                 PastaExcecoes());
  }
  configIni_.reset();
  emUso_ = ini;
  // Afterwards, also after a failure, the component holds an empty object of its own.
  struct Fim {
    TqelCustomNFe& c;
    ~Fim() {
      c.emUso_ = nullptr;
      c.configIni_ = std::make_unique<IniFile>();
    }
  } fim{*this};
  (this->*passo)();
}

void TqelCustomNFe::LoadConfigContent(IniFile* ini) {
  comObjetoDoChamador(ini, "LoadConfig", &TqelCustomNFe::CarregarConfiguracoes);
}

void TqelCustomNFe::SaveConfigContent(IniFile* ini) {
  comObjetoDoChamador(ini, "SaveConfig", &TqelCustomNFe::SalvarConfiguracoes);
}

// The PIN's encoding is the same seal as the other secrets'.
std::string TqelCustomNFe::lerSegredo(const IniFile& ini, std::string_view secao, std::string_view chave) {
  fiscal::OpenedSecret aberto = fiscal::openSecret(ini.ReadString(secao, chave));
  if (!aberto.notice.empty()) avisos_.push_back(std::string(chave) + ": " + aberto.notice);
  return aberto.value;
}

void TqelCustomNFe::gravarSegredo(IniFile& ini, std::string_view secao, std::string_view chave,
                                  const std::string& valor, bool pin) {
  ini.WriteString(secao, chave, pin ? (valor.empty() ? std::string() : GetUtils().EncodePinCode(valor))
                                    : fiscal::sealSecret(valor));
}

void TqelCustomNFe::CarregarConfiguracoes() {
  try {
    avisos_.clear();
    const IniFile& ini = ConfigINI();
    const std::string s = Secao();
    SetDiretorioLogErro(ini.ReadString(s, "DiretorioLogErro", "\\LogErro"));
    SetVersaoManual(StrToVersaoManual(ini.ReadString(s, "VersaoManual", VersaoManualToStr(VersaoManual()))));
    TipoCertificado = StrToCertificadoKind(ini.ReadString(s, "TipoCertificado"));
    SetDiretorioTemplates(ini.ReadString(s, "DiretorioTemplates"));
    SetDiretorioEsquemas(ini.ReadString(s, "DiretorioEsquemas"));
    CNPJ = ini.ReadString(s, "CNPJ");
    SetArquivoServidoresHom(ini.ReadString(s, "ArquivoServidoresHom", "nfeServidoresHom.ini"));
    SetArquivoServidoresProd(ini.ReadString(s, "ArquivoServidoresProd", "nfeServidoresProd.ini"));
    SetDiretorioLog(ini.ReadString(s, "DiretorioLog", "\\Log"));
    const std::string ambiente = ini.ReadString(s, "Ambiente", "2");
    if (ambiente != "1" && ambiente != "2") {
      throw EqelNFeConfigException("Ambiente " + ambiente + " inválido: use 1 (produção) ou 2 (homologação).");
    }
    Ambiente = ambiente == "1" ? TAmbienteKind::akProducao : TAmbienteKind::akHomologacao;
    ValidarEsquemaAntesEnvio = ini.ReadBool(s, "ValidarEsquema", false);
    IgnoreInvalidCertificates = ini.ReadBool(s, "IgnoreInvalidCertificates", false);
    NomeCertificado().SetText(ini.ReadString(s, "NomeCertificado"));
    PinCode = lerSegredo(ini, s, "PinCode");
    ConexaoSegura = ini.ReadBool(s, "ConexaoSegura", true);
    Proxy = ini.ReadString(s, "Proxy");
    Senha = lerSegredo(ini, s, "Senha");
    Usuario = ini.ReadString(s, "Usuario");
    TimeOut = ini.ReadInteger(s, "TimeOut", 0);
    CaracteresRemoverAcentos = ini.ReadString(s, "CaracteresRemoverAcentos", kCaracteresRemoverAcentos);
    SetUF(ini.ReadString(s, "UF", "SP"));
    CaminhoCertificado = ini.ReadString(s, "CaminhoCertificado");
    SenhaCertificado = lerSegredo(ini, s, "SenhaCertificado");
    SetDiretorioTemporario(ini.ReadString(s, "DiretorioTemporario"));
    ModoOperacao = StrToModoOperacao(ini.ReadString(s, "ModoOperacao", "Normal"));
    SetSalvarLogsEmDisco(ini.ReadBool(s, "SalvarLogsEmDisco", true));
    AnexarDanfePDF = ini.ReadBool(s, "AnexarDanfePDF", true);
    AtualizarArquivoServidores = ini.ReadBool(s, "AtualizarArquivoServidores", true);
    IdCSRT = ini.ReadString(s, "IdCSRT");
    CSRT = lerSegredo(ini, s, "CSRT");

    TqelEmailSettings& m = EmailSettings();
    m.ServidorSmtp = ini.ReadString("MAIL", "Servidor");
    m.EmailRemetente = ini.ReadString("MAIL", "EmailRemetente");
    m.EmailDestinatario = ini.ReadString("MAIL", "EmailDestinatario");
    m.Assunto = ini.ReadString("MAIL", "Assunto");
    m.Mensagem = ini.ReadString("MAIL", "Mensagem");
    m.Usuario = ini.ReadString("MAIL", "Usuario");
    m.Senha = lerSegredo(ini, "MAIL", "Senha");
    m.Porta = ini.ReadInteger("MAIL", "Porta", 0);
    m.Autenticacao = ini.ReadBool("MAIL", "Autenticacao", false);
    m.TimeOut = ini.ReadInteger("MAIL", "TimeOut", 30000);
    m.CCo = ini.ReadString("MAIL", "CCo");
    m.CC = ini.ReadString("MAIL", "CC");
    m.ConteudoHtml = ini.ReadBool("MAIL", "ConteudoHtml", false);

    TDanfeSettings& d = DanfeSettings();
    const char* D = "DANFE";
    d.FraseHomologacao = ini.ReadString(D, "FraseHomologacao", d.FraseHomologacao);
    d.LogotipoEmitente = ini.ReadString(D, "LogotipoEmitente");
    d.FraseContingencia = ini.ReadString(D, "FraseContingencia", d.FraseContingencia);
    d.ModeloRetrato = ini.ReadString(D, "ModeloRetrato", d.ModeloRetrato);
    d.ModeloPaisagem = ini.ReadString(D, "ModeloPaisagem", d.ModeloPaisagem);
    d.ModeloDanfeSimplificado = ini.ReadString(D, "ModeloDanfeSimplificado", d.ModeloDanfeSimplificado);
    d.LineDelimiter = ini.ReadString(D, "LineDelimiter", d.LineDelimiter);
    d.QtdeCopias = ini.ReadInteger(D, "QtdeCopias", 1);
    d.SetInfCplMaxCol(ini.ReadInteger(D, "InfCplMaxCol", 68));
    d.SetInfCplMaxRow(ini.ReadInteger(D, "InfCplMaxRow", 7));
    d.ImprimirVolume = ini.ReadBool(D, "ImprimirVolume", false);
    d.ImprimirDuplicata = ini.ReadBool(D, "ImprimirDuplicata", true);
    d.MensagemPartilhaAutomatica = ini.ReadBool(D, "MensagemPartilhaAutomatica", true);
    d.MensagemFCP = ini.ReadBool(D, "MensagemFCP", false);
    d.ImprimirUnidadeTributada = ini.ReadBool(D, "ImprimirUnidadeTributada", false);
    DanfeSimplificado = ini.ReadBool(D, "DanfeSimplificado", false);
    d.ModeloRTMCCe = ini.ReadString(D, "ModeloRTMCCe", d.ModeloRTMCCe);
    d.ImprimirObsCont = ini.ReadBool(D, "ImprimirObsCont", true);
    d.ModeloRetratoCancelamento = ini.ReadString(D, "ModeloRetratoCancelamento", d.ModeloRetratoCancelamento);
    d.ImprimirFrenteVerso = StrToFrenteVerso(ini.ReadString(D, "ImprimirFrenteVerso", "Desabilitado"));
    d.ImprimirLocalRetiradaEntrega = ini.ReadBool(D, "ImprimirLocalRetiradaEntrega", false);
  } catch (const std::exception& e) {
    throw EqelNFeConfigException(std::string("Erro ao carregar configurações: ") + e.what(), PastaExcecoes());
  }
}

void TqelCustomNFe::SalvarConfiguracoes() {
  try {
    IniFile& ini = ConfigINI();
    const std::string s = Secao();
    ini.WriteString(s, "DiretorioLogErro", diretorioLogErro_);
    ini.WriteString(s, "Repositorio", repositorio(TipoCertificado));
    ini.WriteBool(s, "IgnoreInvalidCertificates", IgnoreInvalidCertificates);
    ini.WriteString(s, "CNPJ", CNPJ);
    ini.WriteString(s, "ArquivoServidoresHom", arquivoServidoresHom_);
    ini.WriteString(s, "ArquivoServidoresProd", arquivoServidoresProd_);
    ini.WriteString(s, "Ambiente", AmbienteToStr(Ambiente));
    ini.WriteString(s, "DiretorioLog", diretorioLog_);
    ini.WriteBool(s, "ValidarEsquema", ValidarEsquemaAntesEnvio);
    ini.WriteString(s, "DiretorioTemplates", diretorioTemplates_);
    ini.WriteString(s, "DiretorioEsquemas", diretorioEsquemas_);
    ini.WriteString(s, "NomeCertificado", semQuebras(nomeCertificado_.Text()));
    gravarSegredo(ini, s, "PinCode", PinCode, true);
    ini.WriteString(s, "DiretorioTemporario", diretorioTemporario_);
    ini.WriteString(s, "ModoOperacao", ModoOperacaoToStr(ModoOperacao));
    ini.WriteBool(s, "SalvarLogsEmDisco", salvarLogsEmDisco_);
    ini.WriteString(s, "TipoCertificado", CertificadoKindToStr(TipoCertificado));
    // The certificate's file and password are written when a file is configured.
    if (!CaminhoCertificado.empty()) {
      ini.WriteString(s, "CaminhoCertificado", CaminhoCertificado);
      gravarSegredo(ini, s, "SenhaCertificado", SenhaCertificado, false);
    }
    ini.WriteBool(s, "ConexaoSegura", ConexaoSegura);
    ini.WriteString(s, "Proxy", Proxy);
    gravarSegredo(ini, s, "Senha", Senha, false);
    ini.WriteString(s, "Usuario", Usuario);
    ini.WriteInteger(s, "TimeOut", TimeOut);
    ini.WriteString(s, "CaracteresRemoverAcentos", CaracteresRemoverAcentos);
    ini.WriteString(s, "VersaoManual", VersaoManualToStr(VersaoManual()));
    ini.WriteString(s, "UF", uf_);
    ini.WriteBool(s, "AnexarDanfePDF", AnexarDanfePDF);
    ini.WriteBool(s, "AtualizarArquivoServidores", AtualizarArquivoServidores);
    ini.WriteString(s, "IdCSRT", IdCSRT);
    gravarSegredo(ini, s, "CSRT", CSRT, false);

    const TDanfeSettings& d = DanfeSettings();
    const char* D = "DANFE";
    ini.WriteString(D, "LogotipoEmitente", d.LogotipoEmitente);
    ini.WriteString(D, "FraseContingencia", d.FraseContingencia);
    ini.WriteString(D, "FraseHomologacao", d.FraseHomologacao);
    ini.WriteString(D, "ModeloRetrato", d.ModeloRetrato);
    ini.WriteString(D, "ModeloPaisagem", d.ModeloPaisagem);
    ini.WriteString(D, "ModeloDanfeSimplificado", d.ModeloDanfeSimplificado);
    ini.WriteString(D, "LineDelimiter", d.LineDelimiter);
    ini.WriteInteger(D, "QtdeCopias", d.QtdeCopias);
    ini.WriteInteger(D, "InfCplMaxCol", d.InfCplMaxCol());
    ini.WriteInteger(D, "InfCplMaxRow", d.InfCplMaxRow());
    ini.WriteBool(D, "ImprimirVolume", d.ImprimirVolume);
    ini.WriteBool(D, "ImprimirDuplicata", d.ImprimirDuplicata);
    ini.WriteBool(D, "MensagemPartilhaAutomatica", d.MensagemPartilhaAutomatica);
    ini.WriteBool(D, "MensagemFCP", d.MensagemFCP);
    ini.WriteBool(D, "ImprimirUnidadeTributada", d.ImprimirUnidadeTributada);
    ini.WriteBool(D, "DanfeSimplificado", DanfeSimplificado);
    ini.WriteString(D, "ModeloRTMCCe", d.ModeloRTMCCe);
    ini.WriteBool(D, "ImprimirObsCont", d.ImprimirObsCont);
    ini.WriteString(D, "ImprimirFrenteVerso", FrenteVersoToStr(d.ImprimirFrenteVerso));
    ini.WriteBool(D, "ImprimirLocalRetiradaEntrega", d.ImprimirLocalRetiradaEntrega);

    const TqelEmailSettings& m = EmailSettings();
    ini.WriteString("MAIL", "Servidor", m.ServidorSmtp);
    ini.WriteString("MAIL", "EmailRemetente", m.EmailRemetente);
    ini.WriteString("MAIL", "Assunto", m.Assunto);
    ini.WriteString("MAIL", "Mensagem", m.Mensagem);
    ini.WriteString("MAIL", "Usuario", m.Usuario);
    gravarSegredo(ini, "MAIL", "Senha", m.Senha, false);
    ini.WriteInteger("MAIL", "TimeOut", m.TimeOut);
    ini.WriteString("MAIL", "EmailDestinatario", m.EmailDestinatario);
    ini.WriteString("MAIL", "CCo", m.CCo);
    ini.WriteString("MAIL", "CC", m.CC);
    ini.WriteBool("MAIL", "Autenticacao", m.Autenticacao);
    ini.WriteInteger("MAIL", "Porta", m.Porta);
    ini.WriteBool("MAIL", "ConteudoHtml", m.ConteudoHtml);
  } catch (const std::exception& e) {
    throw EqelNFeConfigException(std::string("Erro ao salvar configurações: ") + e.what(), PastaExcecoes());
  }
}

void TqelCustomNFe::CheckConfig() {
  const std::string log = PastaExcecoes();
  if (uf_.empty()) throw EqelNFeException("O campo UF está vazio.", log);
  if (CNPJ.empty()) throw EqelNFeException("O campo CNPJ está vazio.", log);
  if (CNPJ.size() != 11 && CNPJ.size() != 14) {
    throw EqelNFeException("CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF. " + CNPJ, log);
  }
  // Created where the message logs are written.
  bool criada = false;
  try {
    const fs::path pasta = CaminhoLocal(DiretorioLog());
    std::error_code ec;
    criada = createFolders(pasta, ec) && existe(pasta, true);
  } catch (const EqelNFeConfigException&) {
    criada = false;
  }
  if (!criada) throw EqelNFeException("O diretório para salvar os Logs, é inválido. " + DiretorioLog(), log);
  if (!existe(ArquivoServidoresHom(), false)) {
    throw EqelNFeException("Caminho dos servidores de Homologação inválido. " + arquivoServidoresHom_, log);
  }
  if (Ambiente == TAmbienteKind::akProducao && !existe(ArquivoServidoresProd(), false)) {
    throw EqelNFeException("Caminho dos servidores de Produção inválido. " + arquivoServidoresProd_, log);
  }
}

}  // namespace lumenar::nfe
