// The settings file "cfesatConfig.ini": sections CFESAT, CFESATPRINT,
// CFESATNETWORK and MAIL. A save writes only these keys, in this order, and
// leaves every other section and key of the file as it was. Folder keys are
// saved resolved (absolute, with a final "/"); secrets are saved sealed.
#include <filesystem>

#include "platform/fiscal/sealed_secret.h"
#include "platform/base/paths.h"
#include "sat/device/ini_file.h"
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

bool arquivoExiste(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

std::string localDe(std::string_view nome) {
  std::string texto(nome);
  for (char& c : texto) c = c == '\\' ? '/' : c;
  return isWindowsDrivePath(nome) ? mapPath(nome).string() : texto;
}

}  // namespace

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
  if (local.has_filename() && local.has_parent_path() && fs::is_directory(pasta, ec)) return local.string();
  if (local.has_filename() && arquivoExiste(programDir() / local.filename())) {
    return (programDir() / local.filename()).string();
  }
  return padrao.string();
}

void TqelCFeSat::LoadConfig(std::string_view arquivo) {
  progresso("Carregando configurações. " + std::string(arquivo));
  try {
    const std::string resolvido = ResolverArquivoConfig(arquivo);
    if (!arquivoExiste(resolvido)) {
      throw EqelCFeSatConfigINIException("Arquivo " + resolvido + " não foi encontrado");
    }
    ini_ = std::make_unique<TIniTexto>(resolvido);
    carregarConfiguracoes(*ini_);
  } catch (const std::exception& e) {
    throw EqelCFeSatLoadConfigException(std::string("Problema ao carregar configurações: ") + e.what());
  }
  progresso("Finalizou carregamento das configurações. " + std::string(arquivo));
}

void TqelCFeSat::SaveConfig(std::string_view arquivo) {
  progresso("Salvando configurações. " + std::string(arquivo));
  try {
    ini_ = std::make_unique<TIniTexto>(ResolverArquivoConfig(arquivo));
    salvarConfiguracoes(*ini_);
    ini_->Gravar();
  } catch (const std::exception& e) {
    throw EqelCFeSatSaveConfigException(std::string("Problema ao salvar configurações: ") + e.what());
  }
  progresso("Finalizou salvamento das configurações. " + std::string(arquivo));
}

void TqelCFeSat::carregarConfiguracoes(const TIniTexto& ini) {
  const auto segredo = [&](std::string_view secao, std::string_view chave) {
    fiscal::OpenedSecret aberto = fiscal::openSecret(ini.LerTexto(secao, chave, {}));
    if (!aberto.notice.empty()) progresso(aberto.notice);
    return aberto.value;
  };
  SetDiretorioTemplates(ini.LerTexto(kSat, "DiretorioTemplates", "\\Templates"));
  SetDiretorioEsquemas(ini.LerTexto(kSat, "DiretorioEsquemas", "\\Esquemas"));
  SetDiretorioLog(ini.LerTexto(kSat, "DiretorioLog", "\\Log"));
  SetDiretorioLogErro(ini.LerTexto(kSat, "DiretorioLogErro", ""));
  SetDiretorioCopiaSeguranca(ini.LerTexto(kSat, "DiretorioCopiaSeguranca", "\\CopiaSeguranca"));
  SetNomeDllSat(ini.LerTexto(kSat, "NomeDllSat", ""));
  CodigoAtivacao = segredo(kSat, "CodigoAtivacao");
  CnpjSoftwareHouse = ini.LerTexto(kSat, "CnpjSoftwareHouse", "");
  CnpjContribuinte = ini.LerTexto(kSat, "CnpjContribuinte", "");
  NomeCertificado = ini.LerTexto(kSat, "NomeCertificado", "");
  ValidarEsquemaAntesEnvio = ini.LerBooleano(kSat, "ValidarEsquemaAntesEnvio", false);
  UtilizarEmuladorSefaz = ini.LerBooleano(kSat, "UtilizarEmuladorSefaz", false);
  SetUF(ini.LerTexto(kSat, "UF", "SP"));
  CaracteresRemoverAcentos = ini.LerTexto(kSat, "CaracteresRemoverAcentos", kCaracteresAcentuados);
  VersaoEsquema = StrToVersaoEsquemaCFe(ini.LerTexto(kSat, "VersaoEsquema", VersaoEsquemaCFeToStr(VersaoEsquema)));
  CaminhoCertificado = ini.LerTexto(kSat, "CaminhoCertificado", "");
  SenhaCertificado = segredo(kSat, "SenhaCertificado");
  UtilizarMFe = ini.LerBooleano(kSat, "UtilizarMFe", false);
  SetDiretorioArquivoMFe(ini.LerTexto(kSat, "DiretorioArquivoMFe", ""));
  SetDiretorioArquivoRetornoMFe(ini.LerTexto(kSat, "DiretorioArquivoRetornoMFe", ""));
  NumeroDocumento = ini.LerTexto(kSat, "NumeroDocumento", "");
  TimeOutMFe = ini.LerInteiro(kSat, "TimeOutMFe", 30);
  TimeOutSAT = ini.LerInteiro(kSat, "TimeOutSAT", 60);

  TConfigImpressaoCFe& p = configImpressao_;
  p.LogotipoEmitente = ini.LerTexto(kPrint, "LogotipoEmitente", "");
  p.LineDelimiter = ini.LerTexto(kPrint, "LineDelimiter", p.LineDelimiter);
  p.QtdeCopias = ini.LerInteiro(kPrint, "QtdeCopias", 1);
  p.SetModeloImpressao(ini.LerTexto(kPrint, "ModeloImpressao", p.ModeloImpressao()));
  p.ParamsAvancados = ini.LerTexto(kPrint, "ParamsAvancados", p.ParamsAvancados);
  p.ExibirDetalhamento = ini.LerBooleano(kPrint, "ExibirDetalhamento", p.ExibirDetalhamento);
  p.InformacoesNaoFiscais = ini.LerTexto(kPrint, "InformacoesNaoFiscais", p.InformacoesNaoFiscais);
  conversor_->SetDiretorioTemplates(DiretorioTemplates());

  for (std::size_t i = 0; i < TInterfaceRede::kQuantidade; ++i) {
    const auto prop = static_cast<TInterfaceRede::Propriedade>(i);
    const std::string_view chave = TInterfaceRede::Chave(prop);
    interfaceRede_.Escrever(prop, fiscal::isSealedSettingKey(kRede, chave)
                                      ? (ini.ValorExiste(kRede, chave) ? segredo(kRede, chave) : interfaceRede_.Valor(prop))
                                      : ini.LerTexto(kRede, chave, interfaceRede_.Valor(prop)));
  }

  TqelEmailSettings& m = email_;
  m.ServidorSmtp = ini.LerTexto(kMail, "ServidorSmtp", "");
  m.EmailRemetente = ini.LerTexto(kMail, "EmailRemetente", "");
  m.EmailDestinatario = ini.LerTexto(kMail, "EmailDestinatario", "");
  m.Assunto = ini.LerTexto(kMail, "Assunto", "");
  m.Mensagem = ini.LerTexto(kMail, "Mensagem", "");
  m.Usuario = ini.LerTexto(kMail, "Usuario", "");
  m.Senha = segredo(kMail, "Senha");
  m.Porta = ini.LerInteiro(kMail, "Porta", 0);
  m.Autenticacao = ini.LerBooleano(kMail, "Autenticacao", false);
  m.TimeOut = ini.LerInteiro(kMail, "TimeOut", 30000);
  m.CCo = ini.LerTexto(kMail, "CCo", "");
  m.CC = ini.LerTexto(kMail, "CC", "");
  m.ConteudoHtml = ini.LerBooleano(kMail, "ConteudoHtml", false);
  m.AnexarImpressaoPDF = ini.LerBooleano(kMail, "AnexarImpressaoPDF", true);
}

void TqelCFeSat::salvarConfiguracoes(TIniTexto& ini) {
  const auto selado = [&](std::string_view secao, std::string_view chave, std::string_view valor) {
    ini.EscreverTexto(secao, chave, fiscal::sealSecret(valor));
  };
  std::string certificado = NomeCertificado;
  if (const std::size_t quebra = certificado.find("\r\n"); quebra != std::string::npos) certificado.erase(quebra, 2);
  ini.EscreverTexto(kSat, "DiretorioTemplates", DiretorioTemplates());
  ini.EscreverTexto(kSat, "DiretorioEsquemas", DiretorioEsquemas());
  ini.EscreverTexto(kSat, "DiretorioLog", DiretorioLog());
  ini.EscreverTexto(kSat, "DiretorioLogErro", DiretorioLogErro());
  ini.EscreverTexto(kSat, "DiretorioCopiaSeguranca", DiretorioCopiaSeguranca());
  ini.EscreverTexto(kSat, "NomeDllSat", nomeDllSat_);
  selado(kSat, "CodigoAtivacao", CodigoAtivacao);
  ini.EscreverTexto(kSat, "CnpjSoftwareHouse", CnpjSoftwareHouse);
  ini.EscreverTexto(kSat, "CnpjContribuinte", CnpjContribuinte);
  ini.EscreverTexto(kSat, "NomeCertificado", certificado);
  ini.EscreverBooleano(kSat, "ValidarEsquemaAntesEnvio", ValidarEsquemaAntesEnvio);
  ini.EscreverBooleano(kSat, "UtilizarEmuladorSefaz", UtilizarEmuladorSefaz);
  ini.EscreverTexto(kSat, "UF", uf_);
  ini.EscreverTexto(kSat, "CaracteresRemoverAcentos", CaracteresRemoverAcentos);
  ini.EscreverTexto(kSat, "VersaoEsquema", VersaoEsquemaCFeToStr(VersaoEsquema));
  ini.EscreverTexto(kSat, "CaminhoCertificado", CaminhoCertificado);
  selado(kSat, "SenhaCertificado", SenhaCertificado);
  ini.EscreverBooleano(kSat, "UtilizarMFe", UtilizarMFe);
  ini.EscreverTexto(kSat, "DiretorioArquivoMFe", diretorioArquivoMFe_);
  ini.EscreverTexto(kSat, "DiretorioArquivoRetornoMFe", diretorioArquivoRetornoMFe_);
  ini.EscreverTexto(kSat, "NumeroDocumento", NumeroDocumento);
  ini.EscreverInteiro(kSat, "TimeOutMFe", TimeOutMFe);
  ini.EscreverInteiro(kSat, "TimeOutSAT", TimeOutSAT);

  TConfigImpressaoCFe& p = configImpressao_;
  ini.EscreverTexto(kPrint, "LogotipoEmitente", p.LogotipoEmitente);
  ini.EscreverTexto(kPrint, "ModeloImpressao", p.ModeloImpressao());
  ini.EscreverTexto(kPrint, "LineDelimiter", p.LineDelimiter);
  ini.EscreverInteiro(kPrint, "QtdeCopias", p.QtdeCopias);
  ini.EscreverTexto(kPrint, "ParamsAvancados", p.ParamsAvancados);
  ini.EscreverBooleano(kPrint, "ExibirDetalhamento", p.ExibirDetalhamento);
  ini.EscreverTexto(kPrint, "InformacoesNaoFiscais", p.InformacoesNaoFiscais);

  for (std::size_t i = 0; i < TInterfaceRede::kQuantidade; ++i) {
    const auto prop = static_cast<TInterfaceRede::Propriedade>(i);
    const std::string_view chave = TInterfaceRede::Chave(prop);
    if (fiscal::isSealedSettingKey(kRede, chave)) {
      selado(kRede, chave, interfaceRede_.Valor(prop));
    } else {
      ini.EscreverTexto(kRede, chave, interfaceRede_.Valor(prop));
    }
  }

  const TqelEmailSettings& m = email_;
  ini.EscreverTexto(kMail, "ServidorSmtp", m.ServidorSmtp);
  ini.EscreverTexto(kMail, "EmailRemetente", m.EmailRemetente);
  ini.EscreverTexto(kMail, "Assunto", m.Assunto);
  ini.EscreverTexto(kMail, "Mensagem", m.Mensagem);
  ini.EscreverTexto(kMail, "Usuario", m.Usuario);
  selado(kMail, "Senha", m.Senha);
  ini.EscreverInteiro(kMail, "TimeOut", m.TimeOut);
  ini.EscreverTexto(kMail, "EmailDestinatario", m.EmailDestinatario);
  ini.EscreverTexto(kMail, "CCo", m.CCo);
  ini.EscreverTexto(kMail, "CC", m.CC);
  ini.EscreverBooleano(kMail, "Autenticacao", m.Autenticacao);
  ini.EscreverInteiro(kMail, "Porta", m.Porta);
  ini.EscreverBooleano(kMail, "ConteudoHtml", m.ConteudoHtml);
  ini.EscreverBooleano(kMail, "AnexarImpressaoPDF", m.AnexarImpressaoPDF);
}

}  // namespace lumenar::sat
