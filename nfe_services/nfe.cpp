#include "nfe_services/nfe.h"

#include <filesystem>
#include <thread>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_services/issuing_texts.h"
#include "platform/base/ascii.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"

namespace lumenar::nfe {
namespace fs = std::filesystem;

namespace {

struct PacotesDoManual {
  TVersaoManual versao;
  std::vector<std::string_view> pacotes;
  std::string_view lista;  // as the message names them
};

const std::vector<PacotesDoManual>& pacotesPorManual() {
  static const std::vector<PacotesDoManual> tabela{
      {TVersaoManual::vm30, {"pl_005a", "pl_005b", "pl_005c", "pl_005d", "pl_005f"},
       " pl_005a, pl_005b, pl_005c, pl_005d, pl_005f "},
      {TVersaoManual::vm40, {"pl_006e", "pl_006f", "pl_006g", "pl_006i", "pl_006j"},
       " pl_006e, pl_006f, pl_006g, pl_006i, pl_006j "},
      {TVersaoManual::vm50,
       {"pl_006m", "pl_006n", "pl_006p", "pl_006q", "pl_006r", "pl_006s", "pl_006t", "pl_006u", "pl_006v"},
       " pl_006m, pl_006n, pl_006p, pl_006q, pl_006r, pl_006s, pl_006t, pl_006u, pl_006v "},
      {TVersaoManual::vm50a,
       {"pl_008a", "pl_008b", "pl_008c", "pl_008d", "pl_008e", "pl_008f", "pl_008g", "pl_008h", "pl_008i", "pl_008i1",
        "pl_008i2"},
       " pl_008a,pl_008b,pl_008c,pl_008d,pl_008e,pl_008f,pl_008g,pl_008h,pl_008i,pl_008i1,pl_008i2 "},
      {TVersaoManual::vm60, {"pl_009"}, " pl_009 "},
  };
  return tabela;
}

// A folder the component writes in or moves files into: one that a link
// takes out of the data root is refused here, before anything goes through
// it; any other failure is left to the write that needs the folder.
void criar(const std::string& pasta) {
  std::error_code ec;
  if (!createFolders(pasta, ec) && leavesDataRoot(pasta))
    throw EqelNFeConfigException(MensagemPastaForaDosDados(pasta));
}

}  // namespace

TqelNFe::TqelNFe() : Esperar([](std::chrono::milliseconds tempo) { std::this_thread::sleep_for(tempo); }) {
  AnexarDanfePDF = true;
  AtualizarArquivoServidores = true;
  DiagnosticMode = true;
  InstalarDanfePadrao(DanfeComponente);
}

std::string TqelNFe::DiretorioXmlDestinatario() {
  const std::string pasta = IncluirBarraFinal(CaminhoLocal(diretorioXmlDestinatario_).string());
  criar(pasta);
  return pasta;
}

std::string TqelNFe::DiretorioMarcadores() {
  const std::string destinatario = DiretorioXmlDestinatario();
  const fs::path pastaDestinatario = fs::path(destinatario).parent_path();
  const std::string pasta = pastaDestinatario.has_filename()
                                ? (pastaDestinatario.parent_path() / (pastaDestinatario.filename().string() + "-Envios"))
                                          .string() + "/"
                                : destinatario + "Envios/";
  criar(pasta);
  if (marcadoresMovidosDe_ != destinatario) {
    // A marker is named by a key (44 digits) or a receipt (15 digits) and
    // has no extension; a refusal is "Erro-" and the key.
    std::error_code ec;
    for (const auto& entrada : fs::directory_iterator(destinatario, ec)) {
      const std::string nome = entrada.path().filename().string();
      const bool marcador = (nome.size() == 44 || nome.size() == 15) && SoDigitos(nome);
      const bool recusa = nome.size() == 49 && nome.starts_with("Erro-") && SoDigitos(nome.substr(5));
      if (!(marcador || recusa) || !entrada.is_regular_file(ec)) continue;
      std::error_code mover;
      if (fs::exists(pasta + nome, mover))
        fs::remove(entrada.path(), mover);  // the one written since is the marker that counts
      else
        fs::rename(entrada.path(), pasta + nome, mover);
    }
    marcadoresMovidosDe_ = destinatario;
  }
  return pasta;
}

void TqelNFe::SetDiretorioXmlDestinatario(std::string_view pasta) {
  PastaVerificada("DiretorioXmlDestinatario", pasta);
  diretorioXmlDestinatario_ = IncluirBarraFinal(pasta);
}

std::string TqelNFe::DiretorioDownloads() {
  const std::string pasta = diretorioDownloads_.empty() ? GetDiretorioAtual() + "Downloads/"
                                                        : IncluirBarraFinal(CaminhoLocal(diretorioDownloads_).string());
  criar(pasta);
  return pasta;
}

void TqelNFe::SetDiretorioDownloads(std::string_view pasta) {
  PastaVerificada("DiretorioDownloads", pasta);
  diretorioDownloads_ = pasta;
  DiretorioDownloads();
}

void TqelNFe::SetVersaoManual(TVersaoManual versao) {
  TqelCustomNFe::SetVersaoManual(versao);
  CarregarServidores();
}

void TqelNFe::LoadConfig(std::string_view arquivo) {
  secaoPadrao();
  TqelCustomNFe::LoadConfig(arquivo);
}

void TqelNFe::SaveConfig(std::string_view arquivo) {
  secaoPadrao();
  TqelCustomNFe::SaveConfig(arquivo);
}

void TqelNFe::LoadConfigContent(IniFile* ini) {
  secaoPadrao();
  TqelCustomNFe::LoadConfigContent(ini);
}

void TqelNFe::SaveConfigContent(IniFile* ini) {
  secaoPadrao();
  TqelCustomNFe::SaveConfigContent(ini);
}

void TqelNFe::CarregarConfiguracoes() {
  TqelCustomNFe::CarregarConfiguracoes();
  try {
    const IniFile& ini = ConfigINI();
    const std::string s = Secao();
    MaxSizeLoteEnvio = ini.ReadInteger(s, "MaxSizeLoteEnvio", 500);
    SetDiretorioXmlDestinatario(ini.ReadString(s, "DiretorioXmlDestinatario", "XmlDestinatario\\"));
    SetDiretorioDownloads(ini.ReadString(s, "DiretorioDownloads", "Downloads\\"));
  } catch (const std::exception& e) {
    throw EqelNFeConfigException(std::string("Erro ao carregar configurações: ") + e.what(), PastaExcecoes());
  }
}

void TqelNFe::SalvarConfiguracoes() {
  TqelCustomNFe::SalvarConfiguracoes();
  IniFile& ini = ConfigINI();
  const std::string s = Secao();
  ini.WriteInteger(s, "MaxSizeLoteEnvio", MaxSizeLoteEnvio);
  ini.WriteString(s, "DiretorioXmlDestinatario", diretorioXmlDestinatario_);
  ini.WriteString(s, "DiretorioDownloads", diretorioDownloads_);
}

void TqelNFe::CheckConfig() {
  TqelCustomNFe::CheckConfig();
  std::string pasta;
  try {
    pasta = DiretorioXmlDestinatario();
  } catch (const EqelNFeConfigException&) {
  }
  std::error_code ec;
  if (pasta.empty() || !fs::is_directory(pasta, ec)) {
    throw EqelNFeCheckParams("O caminho configurado para salvar o XMLDestinatario é inválido. " +
                                 diretorioXmlDestinatario_,
                             PastaExcecoes());
  }
  if (MaxSizeLoteEnvio < 1) {
    throw EqelNFeCheckParams("O tamanho máximo para o lote está com valor menor que um.", PastaExcecoes());
  }
}

int TqelNFe::ValidarVersaoEsquema(std::string_view pacote) {
  if (VersaoManual() == TVersaoManual::vm202a) return 0;
  for (const PacotesDoManual& m : pacotesPorManual()) {
    if (m.versao != VersaoManual()) continue;
    for (std::size_t i = 0; i < m.pacotes.size(); ++i) {
      if (equalsNoCase(m.pacotes[i], pacote)) return static_cast<int>(i + 1);
    }
    throw EqelNFeVersaoEsquemaException(
        "Versão esquema não condiz com a versão manual definida, utilize (" + std::string(m.lista) + ").",
        PastaExcecoes());
  }
  return 0;
}

void TqelNFe::GetTemplateAssinatura(std::string& texto) {
  for (std::size_t at = texto.find("º"); at != std::string::npos; at = texto.find("º", at + 1)) {
    texto.replace(at, std::string_view("º").size(), "o");
  }
  std::string modelo;
  GetTemplate("assinar_nota.xml", modelo);
  // The NF-e fills the first placeholder; the built-in wrapper keeps a second
  // one for the signature, which the signing itself places.
  std::size_t lugares = 0;
  for (std::size_t at = modelo.find("%s"); at != std::string::npos; at = modelo.find("%s", at + 2)) ++lugares;
  texto = lugares > 1 ? FormatFmt(modelo, {texto, ""}) : FormatFmt(modelo, {texto});
}

}  // namespace lumenar::nfe
