// The settings file "cfesatConfig.ini": sections CFESAT, CFESATPRINT,
// CFESATNETWORK and MAIL. A save writes only these keys, in this order, and
// leaves every other section and key of the file as it was. Folder keys are
// saved resolved (absolute, with a final "/"); secrets are saved sealed.
#include <filesystem>

#include "platform/fiscal/sealed_secret.h"
#include "platform/base/paths.h"
#include "platform/base/ini_file.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/exceptions.h"
#include "sat/model/tx2_converter.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSat = "CFESAT";
constexpr std::string_view kPrint = "CFESATPRINT";
constexpr std::string_view kRede = "CFESATNETWORK";
constexpr std::string_view kMail = "MAIL";

// Uses the overload with an error code, so an unreadable path counts as "no file" instead of
// throwing.
bool arquivoExiste(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Turns a name written in Windows style into a local one. A drive path goes through mapPath;
// anything else only has its backslashes turned, so "conf\sat.ini" becomes "conf/sat.ini". The
// drive test looks at the name as given, not at the converted text.
std::string localDe(std::string_view nome) {
  std::string texto(nome);
  for (char& c : texto) c = c == '\\' ? '/' : c;
  return isWindowsDrivePath(nome) ? mapPath(nome).string() : texto;
}

}  // namespace

// Picks the settings file for a given name and always returns some path, which need not exist. The
// order is: the named file if it exists, the named path if its folder exists, a file of that name
// in the program folder, and last the default file there. For "loja.ini", found neither in the
// current folder nor in the program folder, the result is the default file.
std::string TqelCFeSat::ResolverArquivoConfig(std::string_view nome) {
  const fs::path padrao = programDir() / std::string(kArquivoConfig);
  if (nome.empty()) return padrao.string();
  fs::path local;
  try {
    local = localDe(nome);
  } catch (const std::invalid_argument&) {
    return padrao.string();
  }
  if (arquivoExiste(local)) return local.string();
  std::error_code ec;
  const fs::path pasta = local.parent_path().empty() ? fs::path(".") : local.parent_path();
  // The file itself is missing but its folder is there, so the path is kept. This lets SaveConfig
  // create a new file where the caller asked, while LoadConfig reports that same path as not
  // found.
  if (local.has_filename() && local.has_parent_path() && fs::is_directory(pasta, ec)) return local.string();
  if (local.has_filename() && arquivoExiste(programDir() / local.filename())) {
    return (programDir() / local.filename()).string();
  }
  return padrao.string();
}

// Resolves the name, opens the file and copies its values into the component. Every standard
// exception on the way, the "not found" one included, leaves as EqelCFeSatLoadConfigException with
// the first message inside. The closing progress message is sent only on success.
void TqelCFeSat::LoadConfig(std::string_view arquivo) {
  progresso("Carregando configurações. " + std::string(arquivo));
  try {
    const std::string resolvido = ResolverArquivoConfig(arquivo);
    // Anything else at that name (a pipe, a device) is refused by the read, naming it.
    std::error_code ec;
    if (!fs::exists(fs::status(resolvido, ec))) {
      throw EqelCFeSatConfigINIException("Arquivo " + resolvido + " não foi encontrado");
    }
    ini_ = std::make_unique<IniFile>(resolvido);
    // Values are assigned one after another, so if one of them throws, those read before it have
    // already changed.
    carregarConfiguracoes(*ini_);
  } catch (const std::exception& e) {
    throw EqelCFeSatLoadConfigException(std::string("Problema ao carregar configurações: ") + e.what());
  }
  progresso("Finalizou carregamento das configurações. " + std::string(arquivo));
}

// Opens the target file, writes the component's values over its keys and stores the result. It
// resolves the name with the same rules as LoadConfig, so an empty name saves to the default file.
void TqelCFeSat::SaveConfig(std::string_view arquivo) {
  progresso("Salvando configurações. " + std::string(arquivo));
  try {
    ini_ = std::make_unique<IniFile>(ResolverArquivoConfig(arquivo));
    salvarConfiguracoes(*ini_);
    // Comes last, so an exception while the values are being gathered skips this update of the
    // file.
    ini_->UpdateFile();
  } catch (const std::exception& e) {
    throw EqelCFeSatSaveConfigException(std::string("Problema ao salvar configurações: ") + e.what());
  }
  progresso("Finalizou salvamento das configurações. " + std::string(arquivo));
}

// Copies each key into the component, and the default passed tells what a missing key does. A
// fixed default resets the setting, as with UF, which becomes "SP"; passing the current value
// leaves the setting as it was, as with LineDelimiter. Choose between the two deliberately when
// adding a key.
void TqelCFeSat::carregarConfiguracoes(const IniFile& ini) {
  // Reads a key and opens its sealed text. A notice from openSecret goes out as a progress message
  // and does not stop the load. A missing key is handed over as empty text.
  const auto segredo = [&](std::string_view secao, std::string_view chave) {
    fiscal::OpenedSecret aberto = fiscal::openSecret(ini.ReadString(secao, chave, {}));
    if (!aberto.notice.empty()) progresso(aberto.notice);
    return aberto.value;
  };
  SetDiretorioTemplates(ini.ReadString(kSat, "DiretorioTemplates", "\\Templates"));
  SetDiretorioEsquemas(ini.ReadString(kSat, "DiretorioEsquemas", "\\Esquemas"));
  SetDiretorioLog(ini.ReadString(kSat, "DiretorioLog", "\\Log"));
  SetDiretorioLogErro(ini.ReadString(kSat, "DiretorioLogErro", ""));
  SetDiretorioCopiaSeguranca(ini.ReadString(kSat, "DiretorioCopiaSeguranca", "\\CopiaSeguranca"));
  SetNomeDllSat(ini.ReadString(kSat, "NomeDllSat", ""));
  CodigoAtivacao = segredo(kSat, "CodigoAtivacao");
  CnpjSoftwareHouse = ini.ReadString(kSat, "CnpjSoftwareHouse", "");
  CnpjContribuinte = ini.ReadString(kSat, "CnpjContribuinte", "");
  NomeCertificado = ini.ReadString(kSat, "NomeCertificado", "");
  ValidarEsquemaAntesEnvio = ini.ReadBool(kSat, "ValidarEsquemaAntesEnvio", false);
  UtilizarEmuladorSefaz = ini.ReadBool(kSat, "UtilizarEmuladorSefaz", false);
  SetUF(ini.ReadString(kSat, "UF", "SP"));
  CaracteresRemoverAcentos = ini.ReadString(kSat, "CaracteresRemoverAcentos", kCaracteresAcentuados);
  // The current version is turned into text to serve as the default, so a missing key goes through
  // the same conversion and leaves the version unchanged.
  VersaoEsquema = StrToVersaoEsquemaCFe(ini.ReadString(kSat, "VersaoEsquema", VersaoEsquemaCFeToStr(VersaoEsquema)));
  CaminhoCertificado = ini.ReadString(kSat, "CaminhoCertificado", "");
  SenhaCertificado = segredo(kSat, "SenhaCertificado");
  UtilizarMFe = ini.ReadBool(kSat, "UtilizarMFe", false);
  SetDiretorioArquivoMFe(ini.ReadString(kSat, "DiretorioArquivoMFe", ""));
  SetDiretorioArquivoRetornoMFe(ini.ReadString(kSat, "DiretorioArquivoRetornoMFe", ""));
  NumeroDocumento = ini.ReadString(kSat, "NumeroDocumento", "");
  TimeOutMFe = ini.ReadInteger(kSat, "TimeOutMFe", 30);
  TimeOutSAT = ini.ReadInteger(kSat, "TimeOutSAT", 60);

  // Within this section a missing LogotipoEmitente or QtdeCopias is reset, to empty and to 1. The
  // other keys keep their present value when missing.
  TConfigImpressaoCFe& p = configImpressao_;
  p.LogotipoEmitente = ini.ReadString(kPrint, "LogotipoEmitente", "");
  p.LineDelimiter = ini.ReadString(kPrint, "LineDelimiter", p.LineDelimiter);
  p.QtdeCopias = ini.ReadInteger(kPrint, "QtdeCopias", 1);
  p.SetModeloImpressao(ini.ReadString(kPrint, "ModeloImpressao", p.ModeloImpressao()));
  p.ParamsAvancados = ini.ReadString(kPrint, "ParamsAvancados", p.ParamsAvancados);
  p.ExibirDetalhamento = ini.ReadBool(kPrint, "ExibirDetalhamento", p.ExibirDetalhamento);
  p.InformacoesNaoFiscais = ini.ReadString(kPrint, "InformacoesNaoFiscais", p.InformacoesNaoFiscais);
  // The converter needs the template folder as well. It is read back through the getter, so this
  // has to come after SetDiretorioTemplates above.
  conversor_->SetDiretorioTemplates(DiretorioTemplates());

  // Walks the network properties by number and takes each key name from TInterfaceRede::Chave. The
  // save does the same, so a new property counted in kQuantidade is loaded and saved without a
  // change here.
  for (std::size_t i = 0; i < TInterfaceRede::kQuantidade; ++i) {
    const auto prop = static_cast<TInterfaceRede::Propriedade>(i);
    const std::string_view chave = TInterfaceRede::Chave(prop);
    // Three cases: a sealed key that is present is opened, a sealed key that is absent keeps the
    // current value, and a plain key is read with the current value as its default. Presence is
    // tested first because segredo reads a missing key as empty text, not as the current value.
    interfaceRede_.Escrever(prop, fiscal::isSealedSettingKey(kRede, chave)
                                      ? (ini.ValueExists(kRede, chave) ? segredo(kRede, chave) : interfaceRede_.Valor(prop))
                                      : ini.ReadString(kRede, chave, interfaceRede_.Valor(prop)));
  }

  // Missing mail keys do not keep earlier values: texts become empty, the port 0, the timeout
  // 30000, and attaching the PDF is switched on.
  TqelEmailSettings& m = email_;
  m.ServidorSmtp = ini.ReadString(kMail, "ServidorSmtp", "");
  m.EmailRemetente = ini.ReadString(kMail, "EmailRemetente", "");
  m.EmailDestinatario = ini.ReadString(kMail, "EmailDestinatario", "");
  m.Assunto = ini.ReadString(kMail, "Assunto", "");
  m.Mensagem = ini.ReadString(kMail, "Mensagem", "");
  m.Usuario = ini.ReadString(kMail, "Usuario", "");
  m.Senha = segredo(kMail, "Senha");
  m.Porta = ini.ReadInteger(kMail, "Porta", 0);
  m.Autenticacao = ini.ReadBool(kMail, "Autenticacao", false);
  m.TimeOut = ini.ReadInteger(kMail, "TimeOut", 30000);
  m.CCo = ini.ReadString(kMail, "CCo", "");
  m.CC = ini.ReadString(kMail, "CC", "");
  m.ConteudoHtml = ini.ReadBool(kMail, "ConteudoHtml", false);
  m.AnexarImpressaoPDF = ini.ReadBool(kMail, "AnexarImpressaoPDF", true);
}

// Counterpart of carregarConfiguracoes: section, key name and sealing must agree in both, or a
// value saved here is not read back. Empty values are written too.
void TqelCFeSat::salvarConfiguracoes(IniFile& ini) {
  // Writes a secret in sealed form; segredo in the load opens it again.
  const auto selado = [&](std::string_view secao, std::string_view chave, std::string_view valor) {
    ini.WriteString(secao, chave, fiscal::sealSecret(valor));
  };
  // Works on a copy, so the component keeps the name as set. A line break would split the value
  // over two lines of the file, so "ABC" followed by CR LF is saved as "ABC".
  std::string certificado = NomeCertificado;
  if (const std::size_t quebra = certificado.find("\r\n"); quebra != std::string::npos) certificado.erase(quebra, 2);
  // The folders are taken from their getters, so what is written is the resolved path and not the
  // text once typed.
  ini.WriteString(kSat, "DiretorioTemplates", DiretorioTemplates());
  ini.WriteString(kSat, "DiretorioEsquemas", DiretorioEsquemas());
  ini.WriteString(kSat, "DiretorioLog", DiretorioLog());
  ini.WriteString(kSat, "DiretorioLogErro", DiretorioLogErro());
  ini.WriteString(kSat, "DiretorioCopiaSeguranca", DiretorioCopiaSeguranca());
  ini.WriteString(kSat, "NomeDllSat", nomeDllSat_);
  selado(kSat, "CodigoAtivacao", CodigoAtivacao);
  ini.WriteString(kSat, "CnpjSoftwareHouse", CnpjSoftwareHouse);
  ini.WriteString(kSat, "CnpjContribuinte", CnpjContribuinte);
  ini.WriteString(kSat, "NomeCertificado", certificado);
  ini.WriteBool(kSat, "ValidarEsquemaAntesEnvio", ValidarEsquemaAntesEnvio);
  ini.WriteBool(kSat, "UtilizarEmuladorSefaz", UtilizarEmuladorSefaz);
  ini.WriteString(kSat, "UF", uf_);
  ini.WriteString(kSat, "CaracteresRemoverAcentos", CaracteresRemoverAcentos);
  ini.WriteString(kSat, "VersaoEsquema", VersaoEsquemaCFeToStr(VersaoEsquema));
  ini.WriteString(kSat, "CaminhoCertificado", CaminhoCertificado);
  selado(kSat, "SenhaCertificado", SenhaCertificado);
  ini.WriteBool(kSat, "UtilizarMFe", UtilizarMFe);
  ini.WriteString(kSat, "DiretorioArquivoMFe", diretorioArquivoMFe_);
  ini.WriteString(kSat, "DiretorioArquivoRetornoMFe", diretorioArquivoRetornoMFe_);
  ini.WriteString(kSat, "NumeroDocumento", NumeroDocumento);
  ini.WriteInteger(kSat, "TimeOutMFe", TimeOutMFe);
  ini.WriteInteger(kSat, "TimeOutSAT", TimeOutSAT);

  TConfigImpressaoCFe& p = configImpressao_;
  ini.WriteString(kPrint, "LogotipoEmitente", p.LogotipoEmitente);
  ini.WriteString(kPrint, "ModeloImpressao", p.ModeloImpressao());
  ini.WriteString(kPrint, "LineDelimiter", p.LineDelimiter);
  ini.WriteInteger(kPrint, "QtdeCopias", p.QtdeCopias);
  ini.WriteString(kPrint, "ParamsAvancados", p.ParamsAvancados);
  ini.WriteBool(kPrint, "ExibirDetalhamento", p.ExibirDetalhamento);
  ini.WriteString(kPrint, "InformacoesNaoFiscais", p.InformacoesNaoFiscais);

  for (std::size_t i = 0; i < TInterfaceRede::kQuantidade; ++i) {
    const auto prop = static_cast<TInterfaceRede::Propriedade>(i);
    const std::string_view chave = TInterfaceRede::Chave(prop);
    // Asks the same question as the load. If the two disagreed, a sealed text would be taken for
    // the setting itself, or a plain one would be given to openSecret.
    if (fiscal::isSealedSettingKey(kRede, chave)) {
      selado(kRede, chave, interfaceRede_.Valor(prop));
    } else {
      ini.WriteString(kRede, chave, interfaceRede_.Valor(prop));
    }
  }

  const TqelEmailSettings& m = email_;
  ini.WriteString(kMail, "ServidorSmtp", m.ServidorSmtp);
  ini.WriteString(kMail, "EmailRemetente", m.EmailRemetente);
  ini.WriteString(kMail, "Assunto", m.Assunto);
  ini.WriteString(kMail, "Mensagem", m.Mensagem);
  ini.WriteString(kMail, "Usuario", m.Usuario);
  // The mail password is sealed like the activation code and the certificate password; the other
  // mail keys are plain text.
  selado(kMail, "Senha", m.Senha);
  ini.WriteInteger(kMail, "TimeOut", m.TimeOut);
  ini.WriteString(kMail, "EmailDestinatario", m.EmailDestinatario);
  ini.WriteString(kMail, "CCo", m.CCo);
  ini.WriteString(kMail, "CC", m.CC);
  ini.WriteBool(kMail, "Autenticacao", m.Autenticacao);
  ini.WriteInteger(kMail, "Porta", m.Porta);
  ini.WriteBool(kMail, "ConteudoHtml", m.ConteudoHtml);
  ini.WriteBool(kMail, "AnexarImpressaoPDF", m.AnexarImpressaoPDF);
}

}  // namespace lumenar::sat
