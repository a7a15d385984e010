#pragma once
// The SAT maker's device library, loaded at run time and bound by the names its
// manual publishes. The library runs inside the program, so only a file nobody
// else can change is loaded: an absolute path to a regular file owned by the
// user or root that neither group nor others may write.
#include <memory>
#include <string>
#include <string_view>

#include "sat/model/cfe_utils.h"

namespace lumenar::sat {

// The entry points, with the manual's argument lists; every answer is a
// zero-terminated text the library owns, copied at once.
struct FuncoesSat {
  using Sessao = const char* (*)(int);
  using SessaoCodigo = const char* (*)(int, const char*);
  using SessaoCodigoTexto = const char* (*)(int, const char*, const char*);

  const char* (*AtivarSAT)(int, int, const char*, const char*, int) = nullptr;
  SessaoCodigo BloquearSAT = nullptr;
  SessaoCodigoTexto TesteFimAFim = nullptr;
  SessaoCodigo ConsultarStatusOperacional = nullptr;
  const char* (*ConsultarNumeroSessao)(int, const char*, int) = nullptr;
  SessaoCodigoTexto ConfigurarInterfaceDeRede = nullptr;
  SessaoCodigo DesbloquearSAT = nullptr;
  Sessao ConsultarSAT = nullptr;
  SessaoCodigo ExtrairLogs = nullptr;
  SessaoCodigoTexto EnviarDadosVenda = nullptr;
  // Bound so that a library lacking it is refused; never called (a coupon is
  // cancelled through the UniSAT request file).
  void* CancelarUltimaVenda = nullptr;
  const char* (*TrocarCodigoDeAtivacao)(int, const char*, int, const char*, const char*) = nullptr;
  SessaoCodigoTexto ComunicarCertificadoICPBRASIL = nullptr;
  const char* (*AssociarAssinatura)(int, const char*, const char*, const char*) = nullptr;
  SessaoCodigo AtualizarSoftwareSAT = nullptr;
  // Bound under layout 0.08 only; never called.
  void* ConsultarUltimaSessaoFiscal = nullptr;
};

class BibliotecaSat {
 public:
  // Loads the library and binds its entry points in the manual's order
  // (ConsultarUltimaSessaoFiscal only for ve0008). Fails with
  // - EqelCFeSatNomeDllVazioException "O nome da dll não foi configurado." (empty name);
  // - EqelCFeSatLoadDLLFunctionsException "A biblioteca do SAT ‹caminho› não é um
  //   arquivo ou pode ser alterada por outros usuários." (a relative path, no
  //   regular file, a file of another owner, or writable by group or others);
  // - EqelCFeSatLoadDLLFunctionsException "Não foi possível carregar a DLL.
  //   Verifique o nome da DLL informada." plus the system's reason;
  // - EqelCFeSatLoadDLLFunctionsException "Não encontrou a função ‹nome› na DLL ‹caminho›".
  static std::shared_ptr<BibliotecaSat> Carregar(const std::string& caminho, TVersaoEsquema versao);
  ~BibliotecaSat();
  BibliotecaSat(const BibliotecaSat&) = delete;
  BibliotecaSat& operator=(const BibliotecaSat&) = delete;

  const FuncoesSat& Funcoes() const { return funcoes_; }
  const std::string& Caminho() const { return caminho_; }

  // The names of the entry points in binding order.
  static const std::vector<std::string_view>& NomesFuncoes(TVersaoEsquema versao);

 private:
  BibliotecaSat() = default;
  void* handle_ = nullptr;
  std::string caminho_;
  FuncoesSat funcoes_;
};

}  // namespace lumenar::sat
