/*
 * Brings both servers files up to date as a pair, or puts the pair back as it was.
 * AtualizarServidores checks the store's address and the files' ages, makes the backups, downloads
 * both files and only then inspects them. A refusal or a standard exception ends up as one reason
 * text, and that text decides whether the restore runs. Clock, download and reading come in
 * through the structure, so the order of steps here is independent of how they are done.
 */
#include "nfe_services/servers_refresh.h"

#include <chrono>

#include "nfe_services/address_policy.h"
#include "platform/base/ascii.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/ini_file.h"

namespace lumenar::nfe {
namespace fs = std::filesystem;

namespace {

// Whole hours since the file changed; a missing file counts as changed on 01/01/2000.
long long idadeEmHoras(const fs::path& arquivo, fs::file_time_type agora) {
  std::error_code ec;
  fs::file_time_type quando = fs::last_write_time(arquivo, ec);
  if (ec) {
    using namespace std::chrono;
    const auto em2000 = sys_days{year{2000} / January / day{1}};
    // The file clock may count from another origin than the system clock, so the date is carried
    // over as a distance from the present on each.
    quando = fs::file_time_type::clock::now() -
             duration_cast<fs::file_time_type::duration>(system_clock::now() - em2000);
  }
  // The cast drops the fraction: a file changed 3 hours and 59 minutes ago counts as 3, and so is
  // still fresh under the limit of 4.
  return std::chrono::duration_cast<std::chrono::hours>(agora - quando).count();
}

// The backup sits beside its file, nfe.ini giving bkp_nfe.ini, so putting it back is a rename
// within one folder and not a copy.
fs::path backup(const fs::path& arquivo) { return arquivo.parent_path() / ("bkp_" + arquivo.filename().string()); }

// The reason a downloaded file cannot be used; empty when it can.
std::string recusa(const std::string& texto, const char* portal) {
  if (!containsNoCase(texto, std::string("endereco=") + portal)) {
    return "o arquivo baixado não traz o endereço do portal (endereco=" + std::string(portal) + ")";
  }
  IniFile ini;
  ini.SetText(texto);
  for (const std::string& secao : ini.Sections()) {
    for (const std::string& chave : ini.Keys(secao)) {
      const std::string url = ini.ReadString(secao, chave);
      // Only values containing "://" are judged as addresses; other settings in the file pass. A
      // single address outside the policy refuses the whole file.
      if (url.find("://") != std::string::npos && !EnderecoPermitido(url)) {
        return "o endereço " + url + " do serviço " + chave + " não é de um servidor da SEFAZ";
      }
    }
  }
  return {};
}

}  // namespace

std::string AtualizarServidores(const AtualizacaoServidores& a) {
  if (a.loja.empty()) return {};
  if (!EnderecoPermitido(a.loja)) {
    return "O endereço " + a.loja + " da configuração " + kServidoresUrlSetting +
           " não é de um servidor da SEFAZ: use https em .gov.br ou inclua o servidor na configuração fiscal_hosts.";
  }
  const fs::file_time_type agora = a.agora();
  // Both must be fresh to skip: with ages of 3 and 5 hours, both are downloaded, so the pair stays
  // of one date.
  if (idadeEmHoras(a.producao, agora) < 4 && idadeEmHoras(a.homologacao, agora) < 4) return {};

  struct Arquivo {
    fs::path caminho;
    const char* remoto;
    const char* portal;
    // Noted before any download, so the restore can tell a file that was replaced from one that
    // the download created.
    bool existia;
  };
  std::error_code ec;
  Arquivo arquivos[] = {
      {a.producao, "/ini-servidores/nfe/nfeServidoresProd.zip", kPortalProducao, fs::exists(a.producao, ec)},
      {a.homologacao, "/ini-servidores/nfe/nfeServidoresHom.zip", kPortalHomologacao, fs::exists(a.homologacao, ec)},
  };
  std::string motivo;
  try {
    // Both backups are made before the first download, so a failure on the second file can still
    // undo the first. A backup already present is kept, since the current file may be the
    // unverified result of an interrupted run.
    for (const Arquivo& f : arquivos) {
      createFolders(f.caminho.parent_path());
      // The copy is read and written as every file is: a pipe or a device at
      // either name is refused, and the copy never leaves the data root.
      if (f.existia && !fs::exists(fs::symlink_status(backup(f.caminho), ec)))
        writeFileAtomically(backup(f.caminho), readBoundedFile(f.caminho, kMaxIniFileBytes), 0600);
    }
    std::string loja = a.loja;
    while (!loja.empty() && loja.back() == '/') loja.pop_back();
    for (const Arquivo& f : arquivos) a.baixar(loja + f.remoto, f.caminho.string());
    for (const Arquivo& f : arquivos) {
      motivo = recusa(a.ler(f.caminho), f.portal);
      if (!motivo.empty()) break;
    }
    if (motivo.empty()) {
      // Stamped with the caller's clock, the one the age is measured by, so the 4 hours count from
      // this refresh whatever time the download left on the file.
      for (const Arquivo& f : arquivos) fs::last_write_time(f.caminho, agora);
    }
  } catch (const std::exception& e) {
    motivo = e.what();
  }
  if (!motivo.empty()) {
    for (const Arquivo& f : arquivos) {
      // The backup goes back whole, with its own modification time.
      if (fs::exists(backup(f.caminho), ec)) {
        fs::rename(backup(f.caminho), f.caminho, ec);
      } else if (!f.existia) {
        // This file did not exist before, so what was downloaded is removed. An existing file
        // without a backup is left untouched, as its backup failed before any download began.
        fs::remove(f.caminho, ec);
      }
    }
    motivo = "Arquivos de servidores não atualizados: " + motivo;
  }
  for (const Arquivo& f : arquivos) fs::remove(backup(f.caminho), ec);
  return motivo;
}

}  // namespace lumenar::nfe
