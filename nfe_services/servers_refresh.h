#pragma once
// The refresh of the servers files from the shop's file store: when either file
// is 4 hours old or more, both are downloaded again. A file is kept only when it
// names its environment's national portal page ("endereco=" line) and every
// address in it is a tax authority's; otherwise, and on any failure, both files
// come back from their backups. The refresh never throws: its reason goes to the
// exception log and the calling operation goes on with the files it has.
#include <filesystem>
#include <functional>
#include <string>

namespace lumenar::nfe {

// The workstation setting naming the store (https; empty: no refresh).
inline constexpr const char* kServidoresUrlSetting = "nfe_servidores_url";
inline constexpr const char* kPortalProducao = "https://www.nfe.fazenda.gov.br/portal/webServices.aspx";
inline constexpr const char* kPortalHomologacao = "https://hom.nfe.fazenda.gov.br/portal/webServices.aspx";

struct AtualizacaoServidores {
  std::filesystem::path producao;     // the program folder's copies
  std::filesystem::path homologacao;
  std::string loja;                   // the store's address
  std::function<std::filesystem::file_time_type()> agora;
  // Downloads an address into a file (one zip entry unpacked).
  std::function<void(const std::string& url, const std::string& arquivo)> baixar;
  std::function<std::string(const std::filesystem::path&)> ler;
};

// Empty when the files were fresh, refreshed or there is no store; else why
// the refresh was abandoned (the previous files are back).
std::string AtualizarServidores(const AtualizacaoServidores& a);

}  // namespace lumenar::nfe
