/*
 * Loads the device maker's shared library and fills a table of typed function pointers from it, or
 * throws. Carregar checks the file, opens it, then looks up each name from NomesFuncoes and passes
 * the address to atribuir, which stores it in the matching member. One missing entry point rejects
 * the whole library. The pointers are valid only while the BibliotecaSat object lives, because its
 * destructor unloads the library, so whoever calls through them must hold the shared pointer.
 */
#include "sat/device/biblioteca_sat.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

// Stores a bound address in its typed member.
template <typename F>
void guardar(FuncoesSat& f, F FuncoesSat::*membro, void* endereco) {
  // The cast checks nothing: the member's declared signature has to match the library's function,
  // or the call itself goes wrong.
  f.*membro = reinterpret_cast<F>(endereco);
}

// A name without a branch here is dropped silently and its pointer stays null. A name added to
// NomesFuncoes therefore needs a branch here too.
void atribuir(FuncoesSat& f, std::string_view nome, void* e) {
  if (nome == "AtivarSAT") guardar(f, &FuncoesSat::AtivarSAT, e);
  else if (nome == "BloquearSAT") guardar(f, &FuncoesSat::BloquearSAT, e);
  else if (nome == "TesteFimAFim") guardar(f, &FuncoesSat::TesteFimAFim, e);
  else if (nome == "ConsultarStatusOperacional") guardar(f, &FuncoesSat::ConsultarStatusOperacional, e);
  else if (nome == "ConsultarNumeroSessao") guardar(f, &FuncoesSat::ConsultarNumeroSessao, e);
  else if (nome == "ConfigurarInterfaceDeRede") guardar(f, &FuncoesSat::ConfigurarInterfaceDeRede, e);
  else if (nome == "DesbloquearSAT") guardar(f, &FuncoesSat::DesbloquearSAT, e);
  else if (nome == "ConsultarSAT") guardar(f, &FuncoesSat::ConsultarSAT, e);
  else if (nome == "ExtrairLogs") guardar(f, &FuncoesSat::ExtrairLogs, e);
  else if (nome == "EnviarDadosVenda") guardar(f, &FuncoesSat::EnviarDadosVenda, e);
  else if (nome == "CancelarUltimaVenda") f.CancelarUltimaVenda = e;
  else if (nome == "TrocarCodigoDeAtivacao") guardar(f, &FuncoesSat::TrocarCodigoDeAtivacao, e);
  else if (nome == "ComunicarCertificadoICPBRASIL") guardar(f, &FuncoesSat::ComunicarCertificadoICPBRASIL, e);
  else if (nome == "AssociarAssinatura") guardar(f, &FuncoesSat::AssociarAssinatura, e);
  else if (nome == "AtualizarSoftwareSAT") guardar(f, &FuncoesSat::AtualizarSoftwareSAT, e);
  else if (nome == "ConsultarUltimaSessaoFiscal") f.ConsultarUltimaSessaoFiscal = e;
}

// Only a file that nobody but its owner (the user or root) can change runs
// inside the program.
bool arquivoSeguro(const std::string& caminho) {
  // Given a name without a slash, dlopen would search the system's library folders and could load
  // a different file from the one checked here.
  if (caminho.empty() || caminho.front() != '/') return false;
  struct stat info {};
  // stat follows symbolic links, so type, owner and mode are those of the file that gets loaded.
  if (::stat(caminho.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return false;
  // Mode 0755 passes; 0775 is refused for its group write bit.
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

// The lists are built once and live as long as the program, so the returned reference stays valid.
// Layout 0.08 has 16 names, any other 15. Their order decides which missing function is reported
// first.
const std::vector<std::string_view>& BibliotecaSat::NomesFuncoes(TVersaoEsquema versao) {
  static const std::vector<std::string_view> base{
      "AtivarSAT",          "BloquearSAT",          "TesteFimAFim",          "ConsultarStatusOperacional",
      "ConsultarNumeroSessao", "ConfigurarInterfaceDeRede", "DesbloquearSAT", "ConsultarSAT",
      "ExtrairLogs",        "EnviarDadosVenda",     "CancelarUltimaVenda",   "TrocarCodigoDeAtivacao",
      "ComunicarCertificadoICPBRASIL", "AssociarAssinatura", "AtualizarSoftwareSAT"};
  static const std::vector<std::string_view> ve0008 = [] {
    std::vector<std::string_view> nomes = base;
    nomes.push_back("ConsultarUltimaSessaoFiscal");
    return nomes;
  }();
  return versao == TVersaoEsquema::ve0008 ? ve0008 : base;
}

std::shared_ptr<BibliotecaSat> BibliotecaSat::Carregar(const std::string& caminho, TVersaoEsquema versao) {
  if (caminho.empty()) throw EqelCFeSatNomeDllVazioException("O nome da dll não foi configurado.");
  if (!arquivoSeguro(caminho)) {
    throw EqelCFeSatLoadDLLFunctionsException("A biblioteca do SAT " + caminho +
                                              " não é um arquivo ou pode ser alterada por outros usuários.");
  }
  // The constructor is private, which rules out make_shared. From here on the shared pointer owns
  // the object, so a throw further down still runs the destructor and closes the handle.
  std::shared_ptr<BibliotecaSat> biblioteca(new BibliotecaSat);
  biblioteca->caminho_ = caminho;
  // RTLD_NOW makes unresolved functions fail here instead of at the first call, and RTLD_LOCAL
  // keeps the library's symbols out of the lookup of libraries loaded later.
  biblioteca->handle_ = ::dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (biblioteca->handle_ == nullptr) {
    // dlerror clears its message when read, so it is read once and kept. It may be null, and null
    // must not reach std::string.
    const char* razao = ::dlerror();
    throw EqelCFeSatLoadDLLFunctionsException(
        std::string("Não foi possível carregar a DLL. Verifique o nome da DLL informada.") +
        (razao != nullptr ? std::string(" (") + razao + ")" : std::string()));
  }
  for (const std::string_view nome : NomesFuncoes(versao)) {
    // dlsym needs a zero-terminated name, which a string_view does not promise; hence the copy.
    void* endereco = ::dlsym(biblioteca->handle_, std::string(nome).c_str());
    if (endereco == nullptr) {
      throw EqelCFeSatLoadDLLFunctionsException("Não encontrou a função " + std::string(nome) + " na DLL " + caminho);
    }
    atribuir(biblioteca->funcoes_, nome, endereco);
  }
  return biblioteca;
}

BibliotecaSat::~BibliotecaSat() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

}  // namespace lumenar::sat
