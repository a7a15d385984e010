#pragma once
// The web-service interfaces: one object turns one NF-e service call into its
// message, its SOAP envelope and one post, in the layout of one version of the
// national integration manual. The component owns exactly one, of the class
// that fits its manual version, and signs, validates and logs around each call;
// the interfaces do none of that.
//
// A call looks up its service's address in the servers file first (refusing a
// missing one and one that is no tax authority's server before anything is
// built), then reads the envelope template, builds the body, fills the envelope
// and posts it with the service's SOAP action. From manual 5.0a on the reply is
// cut down to its answer element.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_services/nfe_data.h"

namespace lumenar::fiscal {
class TqelVelqUtils;
class TqelVelqX;
}  // namespace lumenar::fiscal

namespace lumenar::nfe {

enum class OperacaoNFe { Status, Cancelar, Consulta, Inutilizar, Lote, LoteSincrono, Recibo, Cadastro };

// The WSDL namespace and SOAP action (both the NF-e namespace + "/wsdl/" + a
// path) and the result element of one service call.
struct ParametrosSoap {
  std::string wsdl;
  std::string resultado;
  std::string acao;
};

class TqelNFEInterface {
 public:
  TqelNFEInterface(TNFeData& dados, fiscal::TqelVelqUtils& utils, fiscal::TqelVelqX& servidor);
  virtual ~TqelNFEInterface() = default;
  TqelNFEInterface(const TqelNFEInterface&) = delete;
  TqelNFEInterface& operator=(const TqelNFEInterface&) = delete;

  // The messages ("%s" templates filled in order).
  virtual std::string MontarPedidoStatus();                                          // (tpAmb, cUF)
  virtual std::string MontarPedidoCancelamento(std::string_view texto);              // (texto), declaration removed
  virtual std::string MontarPedidoConsulta(std::string_view chave);                  // (tpAmb, chave)
  virtual std::string MontarPedidoRecibo(std::string_view nRec);                     // (tpAmb, nRec)
  virtual std::string MontarPedidoInutilizacao(std::string_view texto);              // (texto), declaration removed
  virtual std::string MontarPedidoCadastro(std::string_view uf, std::string_view tagDocumento);  // (UF, tag)

  // The 44-digit access key (see GerarChaveNFe).
  virtual std::string GerarChave(std::string_view dataEmissao, std::string_view cUF, std::string_view cnpjCpf,
                                 std::string_view mod, std::string_view serie, std::string_view nNF,
                                 std::string_view tpEmis, std::string_view cNF);

  // The service calls; each returns the reply (from 5.0a on, its answer element).
  virtual std::string StatusServico();
  virtual std::string Cancelar(std::string_view texto);
  virtual std::string ConsultarNF(std::string_view chave);
  virtual std::string Inutilizar(std::string_view texto);
  // lote: the batch number (unused by the services); batch: the whole, signed enviNFe.
  virtual std::string EnviarLote(std::string_view lote, std::string_view batch, bool zip);
  // Only from manual 5.0a on; older manuals: EqelNFeVersaoManualException.
  virtual std::string EnviarLoteSincrono(std::string_view lote, std::string_view batch, bool zip);
  virtual std::string ConsultarRecibo(std::string_view nRec);
  virtual std::string ConsultarCadastro(std::string_view uf, std::string_view tagDocumento);

  // The servers-file key and the SOAP parameters of an operation in this manual.
  virtual std::string ChaveServico(OperacaoNFe operacao) const = 0;
  virtual ParametrosSoap Parametros(OperacaoNFe operacao, bool zip) const = 0;

  // The reply's answer element (manual 5.0a on); the reply unchanged otherwise.
  virtual std::string ExtrairRetorno(const std::string& retorno);

  // The template's text: built in for manuals 5.0a and 6.0 (empty for a name
  // the store lacks), else the file DiretorioTemplates + UF + "/" + name with
  // its accents stripped (missing: EqelTemplateNotFoundException).
  std::string LerTemplate(std::string_view nome);
  // The address of a service key in the servers file's section of the mode (the
  // UF, "SVCAN" or "SVCRS"; uf given: that UF's section). Missing or empty, or
  // in EPEC mode: EqelNFeAddressException "Servidor para %s não definido no
  // arquivo: %s"; an address that is no tax authority's: EqelNFeAddressException.
  std::string GetUrlServidor(std::string_view chave, std::string_view uf = {});
  // The first '<?xml version="1.0"?>' and every CR LF removed.
  static std::string RemoverDeclaracao(std::string_view texto);
  std::string LimparTexto(std::string_view texto);

  TNFeData& Dados() { return dados_; }

 protected:
  // One service call in the order above. corpo builds the body once the
  // address and the envelope are known.
  std::string Executar(OperacaoNFe operacao, const std::function<std::string()>& corpo, bool zip,
                       std::string_view uf = {});
  // The envelope template's name of an operation.
  virtual std::string NomeEnvelope(OperacaoNFe operacao, bool zip) const;
  // The filled envelope: (cUF, body) up to manual 5.0a.
  virtual std::string FormatarEnvelope(const std::string& modelo, const std::string& corpo);
  // The body of a batch: cleaned (and zipped where the manual allows it).
  virtual std::string CorpoLote(std::string_view batch, bool zip);

  fiscal::TqelVelqUtils& Utils() { return utils_; }

 private:
  TNFeData& dados_;
  fiscal::TqelVelqUtils& utils_;
  fiscal::TqelVelqX& servidor_;
};

// Manuals 2.0.2a and 3.0.
class TqelNFE30Intf : public TqelNFEInterface {
 public:
  using TqelNFEInterface::TqelNFEInterface;
  std::string ChaveServico(OperacaoNFe operacao) const override;
  ParametrosSoap Parametros(OperacaoNFe operacao, bool zip) const override;

 protected:
  std::string NomeEnvelope(OperacaoNFe operacao, bool zip) const override;
};

class TqelNFE40Intf : public TqelNFEInterface {
 public:
  using TqelNFEInterface::TqelNFEInterface;
  std::string ChaveServico(OperacaoNFe operacao) const override;
  ParametrosSoap Parametros(OperacaoNFe operacao, bool zip) const override;
};

// Manual 5.0 posts exactly as 4.0.
class TqelNFE50Intf : public TqelNFE40Intf {
 public:
  using TqelNFE40Intf::TqelNFE40Intf;
};

class TqelNFE50aIntf : public TqelNFE50Intf {
 public:
  using TqelNFE50Intf::TqelNFE50Intf;
  std::string EnviarLoteSincrono(std::string_view lote, std::string_view batch, bool zip) override;
  std::string ChaveServico(OperacaoNFe operacao) const override;
  ParametrosSoap Parametros(OperacaoNFe operacao, bool zip) const override;
  std::string ExtrairRetorno(const std::string& retorno) override;
  // GZip, then Base64: the payload of the zipped batch services.
  std::string CompactarLote(std::string_view texto);

 protected:
  std::string CorpoLote(std::string_view batch, bool zip) override;
  // The answer elements tried in order before the SOAP body's first child.
  virtual const std::vector<std::string_view>& ElementosRetorno() const;
};

class TqelNFE60Intf : public TqelNFE50aIntf {
 public:
  using TqelNFE50aIntf::TqelNFE50aIntf;
  std::string ChaveServico(OperacaoNFe operacao) const override;
  ParametrosSoap Parametros(OperacaoNFe operacao, bool zip) const override;

 protected:
  // Manual 6.0 envelopes carry no cUF: (body) alone.
  std::string FormatarEnvelope(const std::string& modelo, const std::string& corpo) override;
  const std::vector<std::string_view>& ElementosRetorno() const override;
};

// The class that serves a manual version.
std::unique_ptr<TqelNFEInterface> CriarInterfaceNFe(TVersaoManual versao, TNFeData& dados,
                                                    fiscal::TqelVelqUtils& utils, fiscal::TqelVelqX& servidor);
// True when objeto is of exactly the class CriarInterfaceNFe makes for versao.
bool InterfaceServeVersao(const TqelNFEInterface& objeto, TVersaoManual versao);

}  // namespace lumenar::nfe
