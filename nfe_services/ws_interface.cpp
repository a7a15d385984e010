/*
 * Runs an NF-e service call as one fixed sequence, in which the manual versions replace single
 * steps. The public calls hand Executar an operation and a function that builds the body; Executar
 * asks the virtual methods for the address key, envelope name, envelope layout and SOAP
 * parameters, posts, and passes the reply to ExtrairRetorno. The version tables near the end
 * supply those keys and parameters. State, environment, mode and manual version are read from the
 * shared TNFeData at each call, so a change there takes effect without a new object. The factory
 * and its matching test at the end tie each manual version to its class.
 */
#include "nfe_services/ws_interface.h"

#include <filesystem>
#include <typeinfo>

#include "nfe_model/access_key.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_model/message_templates.h"
#include "nfe_services/address_policy.h"
#include "platform/base/paths.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe {
namespace {

constexpr std::string_view kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// Answers two questions that must agree: whether LerTemplate uses the built-in store, and whether
// NomeEnvelope may ask for the zipped batch envelope.
bool templatesEmbutidos(TVersaoManual versao) {
  return versao == TVersaoManual::vm50a || versao == TVersaoManual::vm60;
}

}  // namespace

// All three arguments are kept as references and not owned, so they must outlive this object.
TqelNFEInterface::TqelNFEInterface(TNFeData& dados, fiscal::TqelVelqUtils& utils, fiscal::TqelVelqX& servidor)
    : dados_(dados), utils_(utils), servidor_(servidor) {}

std::string TqelNFEInterface::LerTemplate(std::string_view nome) {
  // The version comes from the shared data and not from this object's class. If the two disagree,
  // one manual's template is combined with another's keys and parameters.
  if (templatesEmbutidos(dados_.VersaoManual)) return TqelNFeTemplates::GetTemplate(dados_.VersaoManual, dados_.UF, nome);
  const std::string caminho =
      programFile(IncluirBarraFinal(dados_.DiretorioTemplates + dados_.UF) + std::string(nome)).string();
  // The error_code form does not throw on a file system error; an unreadable path is reported as a
  // missing template like any other.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(caminho, ec)) {
    throw EqelTemplateNotFoundException("Arquivo de template não encontrado: " + caminho);
  }
  return utils_.StripAccents(utils_.ReadFile(caminho));
}

std::string TqelNFEInterface::GetUrlServidor(std::string_view chave, std::string_view uf) {
  // An empty section stands for "no address in this mode" and ends in the exception below.
  std::string secao;
  switch (dados_.ModoOperacao) {
    // The uf argument counts in normal mode alone. Under SVCAN or SVCRS the contingency section is
    // used even when the caller names a UF.
    case TModoOperacao::moNormal: secao = uf.empty() ? dados_.UF : std::string(uf); break;
    case TModoOperacao::moSVCAN: secao = "SVCAN"; break;
    case TModoOperacao::moSVCRS: secao = "SVCRS"; break;
    case TModoOperacao::moEPEC: break;
  }
  const IniFile* ini = dados_.ServidoresIni;
  std::string url;
  if (ini != nullptr && !secao.empty()) url = ini->ReadString(secao, chave);
  if (url.empty()) {
    // The exception names the file to look in: the loaded one, or, with none loaded, the
    // configured path for the environment, where Ambiente 0 means production.
    const std::string arquivo = ini ? ini->FileName().string()
                                    : (dados_.Ambiente == 0 ? dados_.ArquivoServidoresProd : dados_.ArquivoServidoresHom);
    throw EqelNFeAddressException::CreateFmt("Servidor para %s não definido no arquivo: %s", {}, {chave, arquivo});
  }
  // The check comes before the return, so no caller gets an address that has not passed it.
  ExigirEnderecoPermitido(url, chave);
  return url;
}

std::string TqelNFEInterface::RemoverDeclaracao(std::string_view texto) {
  std::string out(texto);
  constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\"?>";
  // The match is literal: a declaration with an encoding attribute, or with single quotes, stays
  // in the text.
  if (const std::size_t at = out.find(kDeclaracao); at != std::string::npos) out.erase(at, kDeclaracao.size());
  // The search resumes at the same index because the erase has moved the following text there. A
  // lone CR or LF is kept.
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) out.erase(at, 2);
  return out;
}

std::string TqelNFEInterface::LimparTexto(std::string_view texto) { return utils_.CleanText(texto); }

std::string TqelNFEInterface::MontarPedidoStatus() {
  // The values fill the template's "%s" marks by position, so their order must follow the
  // template's; the other message builders depend on this too.
  return FormatFmt(LerTemplate("pedido_status.xml"), {dados_.tpAmb, dados_.cUF});
}

std::string TqelNFEInterface::MontarPedidoCancelamento(std::string_view texto) {
  // The removal runs on the filled message, so it also reaches a declaration that came in with
  // texto. If template and texto both carry one, the first alone goes.
  return RemoverDeclaracao(FormatFmt(LerTemplate("pedido_cancelarnf.xml"), {texto}));
}

std::string TqelNFEInterface::MontarPedidoConsulta(std::string_view chave) {
  return FormatFmt(LerTemplate("pedido_consultanf.xml"), {dados_.tpAmb, chave});
}

std::string TqelNFEInterface::MontarPedidoRecibo(std::string_view nRec) {
  return FormatFmt(LerTemplate("pedido_consultarecibo.xml"), {dados_.tpAmb, nRec});
}

std::string TqelNFEInterface::MontarPedidoInutilizacao(std::string_view texto) {
  return RemoverDeclaracao(FormatFmt(LerTemplate("pedido_inutilizarnf.xml"), {texto}));
}

std::string TqelNFEInterface::MontarPedidoCadastro(std::string_view uf, std::string_view tagDocumento) {
  return FormatFmt(LerTemplate("pedido_consultacadastro.xml"), {uf, tagDocumento});
}

std::string TqelNFEInterface::GerarChave(std::string_view dataEmissao, std::string_view cUF, std::string_view cnpjCpf,
                                         std::string_view mod, std::string_view serie, std::string_view nNF,
                                         std::string_view tpEmis, std::string_view cNF) {
  return GerarChaveNFe(dataEmissao, cUF, cnpjCpf, mod, serie, nNF, tpEmis, cNF);
}

std::string TqelNFEInterface::NomeEnvelope(OperacaoNFe operacao, bool zip) const {
  switch (operacao) {
    case OperacaoNFe::Status: return "pedido_status.soap";
    case OperacaoNFe::Cancelar: return "pedido_cancelarnf.soap";
    case OperacaoNFe::Consulta: return "pedido_consultanf.soap";
    case OperacaoNFe::Inutilizar: return "pedido_inutilizarnf.soap";
    case OperacaoNFe::Recibo: return "pedido_consultarecibo.soap";
    case OperacaoNFe::Cadastro: return "pedido_consultacadastro.soap";
    // Batches leave the switch because their envelope depends on zip as well as on the operation.
    case OperacaoNFe::Lote:
    case OperacaoNFe::LoteSincrono: break;
  }
  // Zip is ignored for manuals without built-in templates, in step with the base CorpoLote, which
  // leaves the batch uncompressed.
  return zip && templatesEmbutidos(dados_.VersaoManual) ? "pedido_enviarnfezip.soap" : "pedido_enviarnfe.soap";
}

std::string TqelNFEInterface::FormatarEnvelope(const std::string& modelo, const std::string& corpo) {
  // The template must hold its cUF mark before its body mark; TqelNFE60Intf overrides this for
  // envelopes with a body mark alone.
  return FormatFmt(modelo, {dados_.cUF, corpo});
}

// The unnamed flag is zip: up to manual 5.0 the batch is cleaned and sent as plain text whatever
// the caller asked for.
std::string TqelNFEInterface::CorpoLote(std::string_view batch, bool) { return LimparTexto(batch); }

std::string TqelNFEInterface::ExtrairRetorno(const std::string& retorno) { return retorno; }

std::string TqelNFEInterface::Executar(OperacaoNFe operacao, const std::function<std::string()>& corpo, bool zip,
                                       std::string_view uf) {
  // The order matters: a missing or refused address throws here, before a template is read or
  // corpo runs. An exception in any step up to the envelope means that nothing was posted.
  const std::string url = GetUrlServidor(ChaveServico(operacao), uf);
  const std::string modelo = LerTemplate(NomeEnvelope(operacao, zip));
  const std::string envelope = FormatarEnvelope(modelo, corpo());
  // The zip flag given here is the one that chose the envelope, and the batch calls also pass it
  // to CorpoLote. All three must agree, or a compressed body would go out under the plain
  // service's action.
  const ParametrosSoap p = Parametros(operacao, zip);
  return ExtrairRetorno(servidor_.PostSoap(url, envelope, p.acao, p.resultado, p.wsdl));
}

std::string TqelNFEInterface::StatusServico() {
  // Unlike the other requests, the status message is not passed through LimparTexto; it goes into
  // the envelope as the template yields it.
  return Executar(OperacaoNFe::Status, [&] { return MontarPedidoStatus(); }, false);
}

std::string TqelNFEInterface::Cancelar(std::string_view texto) {
  return Executar(OperacaoNFe::Cancelar, [&] { return LimparTexto(MontarPedidoCancelamento(texto)); }, false);
}

std::string TqelNFEInterface::ConsultarNF(std::string_view chave) {
  return Executar(OperacaoNFe::Consulta, [&] { return LimparTexto(MontarPedidoConsulta(chave)); }, false);
}

std::string TqelNFEInterface::Inutilizar(std::string_view texto) {
  return Executar(OperacaoNFe::Inutilizar, [&] { return LimparTexto(MontarPedidoInutilizacao(texto)); }, false);
}

std::string TqelNFEInterface::EnviarLote(std::string_view, std::string_view batch, bool zip) {
  // CorpoLote is virtual, so this one call sends plain text in the older manuals and can send
  // compressed text from 5.0a on.
  return Executar(OperacaoNFe::Lote, [&] { return CorpoLote(batch, zip); }, zip);
}

std::string TqelNFEInterface::EnviarLoteSincrono(std::string_view, std::string_view, bool) {
  // Thrown before Executar is entered, so an older manual fails here without looking up an
  // address.
  throw EqelNFeVersaoManualException("O envio síncrono de lotes não existe na versão " +
                                     VersaoManualToStr(dados_.VersaoManual) + " do manual: use 5.0a ou 6.0.");
}

std::string TqelNFEInterface::ConsultarRecibo(std::string_view nRec) {
  return Executar(OperacaoNFe::Recibo, [&] { return LimparTexto(MontarPedidoRecibo(nRec)); }, false);
}

std::string TqelNFEInterface::ConsultarCadastro(std::string_view uf, std::string_view tagDocumento) {
  // The queried uf is passed twice: into the message, and to Executar so that in normal mode the
  // request goes to that state's server and not to the issuer's.
  return Executar(OperacaoNFe::Cadastro, [&] { return LimparTexto(MontarPedidoCadastro(uf, tagDocumento)); }, false, uf);
}

// --- Manual 5.0a ---

std::string TqelNFE50aIntf::EnviarLoteSincrono(std::string_view, std::string_view batch, bool zip) {
  // Differs from EnviarLote in the operation alone. The key table gives both operations the same
  // key, so both post to the same address.
  return Executar(OperacaoNFe::LoteSincrono, [&] { return CorpoLote(batch, zip); }, zip);
}

std::string TqelNFE50aIntf::CompactarLote(std::string_view texto) {
  // Compression yields binary data, which XML text cannot carry; Base64 makes it fit for the
  // envelope.
  return Utils().EncodeBase64Data(Utils().CompressText(texto));
}

std::string TqelNFE50aIntf::CorpoLote(std::string_view batch, bool zip) {
  // Cleaning has to come before compression, since afterwards the XML is no longer there to clean.
  const std::string limpo = LimparTexto(batch);
  return zip ? CompactarLote(limpo) : limpo;
}

const std::vector<std::string_view>& TqelNFE50aIntf::ElementosRetorno() const {
  // Status and registry replies are not listed for 5.0a, so they are found by the SOAP body
  // fallback in ExtrairRetorno. The static list lives as long as the program, which makes
  // returning a reference valid.
  static const std::vector<std::string_view> elementos{"retConsReciNFe", "retConsSitNFe", "retEnviNFe", "retInutNFe"};
  return elementos;
}

const std::vector<std::string_view>& TqelNFE60Intf::ElementosRetorno() const {
  // Replaces the 5.0a list with one that also names the status and registry answers, so these are
  // found by name before the fallback is tried.
  static const std::vector<std::string_view> elementos{"retConsStatServ", "retConsReciNFe", "retConsSitNFe",
                                                       "retEnviNFe",      "retInutNFe",     "retConsCad"};
  return elementos;
}

std::string TqelNFE50aIntf::ExtrairRetorno(const std::string& retorno) {
  try {
    // The soap prefix is bound to the namespace the reply itself uses, so the fallback path works
    // with whichever SOAP version answered.
    const std::string declaracao = "xmlns:soap=\"" + Utils().EnvelopeNamespace(retorno) + "\"";
    std::string achado;
    // List order decides, not the order in the reply: the first listed name that occurs anywhere
    // wins.
    for (std::string_view elemento : ElementosRetorno()) {
      // Matching on local-name() finds the element whatever its namespace or prefix, which a plain
      // name in the path would not do.
      const std::string caminho = "//*[local-name()=\"" + std::string(elemento) + "\"]";
      if (Utils().XPathValue(retorno, caminho, fiscal::kNodeXml, declaracao, achado)) return achado;
    }
    // Reached when no listed element occurs. It takes the content of the SOAP body, which may
    // still be the service's result wrapper around the answer.
    if (Utils().XPathValue(retorno, "./soap:Envelope/soap:Body/*", fiscal::kNodeXml, declaracao, achado)) {
      return achado;
    }
  } catch (const std::exception&) {
    // A reply that cannot be read is handed on as it came.
  }
  return retorno;
}

std::string TqelNFE60Intf::FormatarEnvelope(const std::string& modelo, const std::string& corpo) {
  // Passing cUF here as well would put the state code where the body belongs, since the marks are
  // filled in order.
  return FormatFmt(modelo, {corpo});
}

// --- Tables ---

namespace {

ParametrosSoap soap(std::string_view wsdl, std::string_view resultado, std::string_view acao = {}) {
  const std::string w = std::string(kWsdl) + std::string(wsdl);
  // Without an action of its own a service uses its WSDL namespace as the action; the registry
  // query up to manual 5.0 relies on this. The values follow the field order of ParametrosSoap:
  // wsdl, resultado, acao.
  return {w, std::string(resultado), acao.empty() ? w : std::string(kWsdl) + std::string(acao)};
}

// The service keys, one column per manual group.
std::string chave(OperacaoNFe operacao, std::string_view sufixo, std::string_view sufixoCancelamento) {
  const std::string s(sufixo);
  switch (operacao) {
    case OperacaoNFe::Status: return "NfeStatusServico" + s;
    // Cancellation has its own suffix because it stops at "2" while the other services move on:
    // with "4" and "2", Status gives "NfeStatusServico4" and Cancelar "NfeCancelamento2".
    case OperacaoNFe::Cancelar: return "NfeCancelamento" + std::string(sufixoCancelamento);
    case OperacaoNFe::Consulta: return "NfeConsulta" + s;
    case OperacaoNFe::Inutilizar: return "NfeInutilizacao" + s;
    case OperacaoNFe::Lote:
    // Both kinds of batch share one key, so the servers file needs one entry for them.
    case OperacaoNFe::LoteSincrono: return "NfeRecepcao" + s;
    case OperacaoNFe::Recibo: return "NfeRetRecepcao" + s;
    case OperacaoNFe::Cadastro: return "CadConsulta" + s;
  }
  // Reached only by a value outside the enum. The empty key then finds no address in
  // GetUrlServidor unless the file defines one for it.
  return {};
}

// Manuals 3.0, 4.0 and 5.0 share their SOAP parameters.
ParametrosSoap parametrosAte50(OperacaoNFe operacao) {
  switch (operacao) {
    case OperacaoNFe::Status:
      return soap("NfeStatusServico2", "nfeStatusServicoNF2Result", "NfeStatusServico2/nfeStatusServicoNF2");
    case OperacaoNFe::Cancelar:
      return soap("NfeCancelamento2", "nfeCancelamentoNF2Result", "NfeCancelamento2/nfeCancelamentoNF2");
    case OperacaoNFe::Consulta: return soap("NfeConsulta2", "nfeConsultaNF2Result", "NfeConsulta2/nfeConsultaNF2");
    case OperacaoNFe::Inutilizar:
      return soap("NfeInutilizacao2", "nfeInutilizacaoNF2Result", "NfeInutilizacao2/nfeInutilizacaoNF2");
    case OperacaoNFe::Lote:
    // The synchronous case completes the table; the base EnviarLoteSincrono throws before these
    // manuals would use it.
    case OperacaoNFe::LoteSincrono:
      return soap("NfeRecepcao2", "nfeRecepcaoLote2Result", "NfeRecepcao2/nfeRecepcaoLote2");
    case OperacaoNFe::Recibo: return soap("NfeRetRecepcao2", "nfeRetRecepcao2Result", "NfeRetRecepcao2/nfeRetRecepcao2");
    case OperacaoNFe::Cadastro: return soap("CadConsultaCadastro2", "CadConsultaCadastroNF2Result");
  }
  return {};
}

}  // namespace

// The keys carry no suffix, as in "NfeRecepcao", although the SOAP parameters are the "2" ones
// shared with manuals 4.0 and 5.0. Key and service name are separate and need not match.
std::string TqelNFE30Intf::ChaveServico(OperacaoNFe operacao) const { return chave(operacao, "", ""); }

ParametrosSoap TqelNFE30Intf::Parametros(OperacaoNFe operacao, bool) const { return parametrosAte50(operacao); }

std::string TqelNFE30Intf::NomeEnvelope(OperacaoNFe operacao, bool zip) const {
  // This manual's batch envelope has the extension .xml, where the base class asks for .soap. The
  // other operations keep the base names.
  if (operacao == OperacaoNFe::Lote || operacao == OperacaoNFe::LoteSincrono) return "pedido_enviarnfe.xml";
  return TqelNFEInterface::NomeEnvelope(operacao, zip);
}

std::string TqelNFE40Intf::ChaveServico(OperacaoNFe operacao) const { return chave(operacao, "2", "2"); }

ParametrosSoap TqelNFE40Intf::Parametros(OperacaoNFe operacao, bool) const { return parametrosAte50(operacao); }

// The batch key is "NfeRecepcao3" even though the service posted to is NfeAutorizacao; the servers
// file has to use the key's spelling.
std::string TqelNFE50aIntf::ChaveServico(OperacaoNFe operacao) const { return chave(operacao, "3", "2"); }

ParametrosSoap TqelNFE50aIntf::Parametros(OperacaoNFe operacao, bool zip) const {
  switch (operacao) {
    case OperacaoNFe::Status:
      return soap("NfeStatusServico3", "nfeStatusServicoNFResult", "NfeStatusServico3/nfeStatusServicoNF");
    case OperacaoNFe::Consulta: return soap("NfeConsulta3", "nfeConsultaNFResult", "NfeConsulta3/nfeConsultaNF");
    case OperacaoNFe::Inutilizar:
      return soap("NfeInutilizacao3", "nfeInutilizacaoNFResult", "NfeInutilizacao3/nfeInutilizacaoNF");
    case OperacaoNFe::Lote:
      // Zip changes both the result element and the action, because the compressed batch is a
      // separate operation of the same service.
      return zip ? soap("NfeAutorizacao", "nfeAutorizacaoLoteZipResult", "NfeAutorizacao/nfeAutorizacaoLoteZip")
                 : soap("NfeAutorizacao", "nfeAutorizacaoLoteResult", "NfeAutorizacao/NfeAutorizacaoLote");
    case OperacaoNFe::LoteSincrono:
      return zip ? soap("NfeAutorizacao", "nfeAutorizacaoLoteZipResult", "NfeAutorizacao/NfeAutorizacaoLoteZip")
                 : soap("NfeAutorizacao", "nfeAutorizacaoLoteResult", "NfeAutorizacao/NfeAutorizacaoLote");
    case OperacaoNFe::Recibo:
      return soap("NfeRetAutorizacao", "NfeRetAutorizacaoLoteResult", "NfeRetAutorizacao/NfeRetAutorizacaoLote");
    case OperacaoNFe::Cadastro:
      return soap("CadConsultaCadastro2", "consultaCadastro2Result", "CadConsultaCadastro2/consultaCadastro2");
    // Cancellation has no entry of its own in this manual and falls through to the older table,
    // which matches its "2" key.
    case OperacaoNFe::Cancelar: break;
  }
  return parametrosAte50(operacao);
}

// "NfeRetRecepcao4" is thus the key for receipts, while cancellation still looks up
// "NfeCancelamento2".
std::string TqelNFE60Intf::ChaveServico(OperacaoNFe operacao) const { return chave(operacao, "4", "2"); }

// The actions as the state services publish them; the result elements stay as
// the component has always passed them (the transport reads none).
ParametrosSoap TqelNFE60Intf::Parametros(OperacaoNFe operacao, bool zip) const {
  switch (operacao) {
    case OperacaoNFe::Status:
      return soap("NFeStatusServico4", "nfeStatusServicoNFResult", "NFeStatusServico4/nfeStatusServicoNF");
    case OperacaoNFe::Consulta:
      return soap("NFeConsultaProtocolo4", "nfeConsultaNFResult", "NFeConsultaProtocolo4/nfeConsultaNF");
    case OperacaoNFe::Inutilizar:
      return soap("NFeInutilizacao4", "nfeInutilizacaoNFResult", "NFeInutilizacao4/nfeInutilizacaoNF");
    case OperacaoNFe::Lote:
      return zip ? soap("NFeAutorizacao4", "nfeAutorizacaoLoteZIPResult", "NFeAutorizacao4/nfeAutorizacaoLoteZip")
                 : soap("NFeAutorizacao4", "nfeAutorizacaoLoteResult", "NFeAutorizacao4/nfeAutorizacaoLote");
    case OperacaoNFe::LoteSincrono:
      return zip ? soap("NFeAutorizacao4", "nfeAutorizacaoLoteZipResult", "NFeAutorizacao4/nfeAutorizacaoLoteZip")
                 : soap("NFeAutorizacao4", "nfeAutorizacaoLoteResult", "NFeAutorizacao4/nfeAutorizacaoLote");
    case OperacaoNFe::Recibo:
      return soap("NFeRetAutorizacao4", "nfeConsultaNFResult", "NFeRetAutorizacao4/nfeRetAutorizacaoLote");
    case OperacaoNFe::Cadastro:
      return soap("CadConsultaCadastro4", "consultaCadastro2Result", "CadConsultaCadastro4/consultaCadastro");
    // Cancellation keeps the older NfeCancelamento2 parameters here too, in line with the suffix
    // "2" in ChaveServico.
    case OperacaoNFe::Cancelar: break;
  }
  return parametrosAte50(operacao);
}

std::unique_ptr<TqelNFEInterface> CriarInterfaceNFe(TVersaoManual versao, TNFeData& dados,
                                                    fiscal::TqelVelqUtils& utils, fiscal::TqelVelqX& servidor) {
  // Manuals 2.0.2a and 3.0 share a class. The caller owns the object, but not the three references
  // it holds; a value outside the enum gives a null pointer.
  switch (versao) {
    case TVersaoManual::vm202a:
    case TVersaoManual::vm30: return std::make_unique<TqelNFE30Intf>(dados, utils, servidor);
    case TVersaoManual::vm40: return std::make_unique<TqelNFE40Intf>(dados, utils, servidor);
    case TVersaoManual::vm50: return std::make_unique<TqelNFE50Intf>(dados, utils, servidor);
    case TVersaoManual::vm50a: return std::make_unique<TqelNFE50aIntf>(dados, utils, servidor);
    case TVersaoManual::vm60: return std::make_unique<TqelNFE60Intf>(dados, utils, servidor);
  }
  return nullptr;
}

bool InterfaceServeVersao(const TqelNFEInterface& objeto, TVersaoManual versao) {
  // typeid compares the exact class. A dynamic_cast would not do, because 6.0 derives from 5.0a,
  // that from 5.0 and that from 4.0, so a 6.0 object would pass as serving manual 4.0.
  const std::type_info& tipo = typeid(objeto);
  switch (versao) {
    case TVersaoManual::vm202a:
    // This mapping must stay in step with CriarInterfaceNFe. A change from 2.0.2a to 3.0 still
    // fits the same object; one from 4.0 to 5.0 does not, although both behave alike.
    case TVersaoManual::vm30: return tipo == typeid(TqelNFE30Intf);
    case TVersaoManual::vm40: return tipo == typeid(TqelNFE40Intf);
    case TVersaoManual::vm50: return tipo == typeid(TqelNFE50Intf);
    case TVersaoManual::vm50a: return tipo == typeid(TqelNFE50aIntf);
    case TVersaoManual::vm60: return tipo == typeid(TqelNFE60Intf);
  }
  return false;
}

}  // namespace lumenar::nfe
