#pragma once
// The built-in message and SOAP-envelope templates of manuals 5.0a and 6.0:
// every request the NF-e services send and every distribution XML they build
// starts from one of these texts, whose placeholders ("%s", "%d") the caller
// fills in order. Message version V is "3.10" for 5.0a and "4.00" otherwise;
// a few envelopes differ by state. Texts are single lines.
#include <memory>
#include <string>
#include <string_view>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

class TqelNFeTemplateVersaoUF {
 public:
  explicit TqelNFeTemplateVersaoUF(TVersaoManual versao) : versao_(versao) {}
  virtual ~TqelNFeTemplateVersaoUF() = default;

  // The template of that name (compared in lower case); empty for a name the
  // store lacks.
  std::string Template(std::string_view nome) const;

  TVersaoManual VersaoManual() const { return versao_; }

  // One getter per template, in slot order.
  virtual std::string AssinarInutilizacao() const;
  virtual std::string AssinarNota() const;
  virtual std::string AssinarEvento() const;
  virtual std::string CabecConsultaCadastro() const;
  virtual std::string CabecConsultaNF() const;
  virtual std::string CabecEnviarNota() const;
  virtual std::string CancXmlDest() const;
  virtual std::string CancXmlEventoDest() const;
  virtual std::string ConsultaDestSoap() const;
  virtual std::string ConsultaDFeSoap() const;
  virtual std::string ConsultaDistribuicaoDFe() const;
  virtual std::string ConsultaNFDestinadas() const;
  virtual std::string EnvioSoap() const;
  virtual std::string EnvioXmlDest() const;
  virtual std::string EventoCancelar() const;
  virtual std::string EventoCancelarPedidoProrrogacao() const;
  virtual std::string EventoCCe() const;
  virtual std::string EventoDownloadNFeSoap() const;
  virtual std::string EventoDownloadNFe() const;
  virtual std::string EnvioEvento() const;
  virtual std::string EventoManifestacaoDestinatario(bool cpf) const;
  virtual std::string EventoPedidoProrrogacao() const;
  virtual std::string EventoEPEC() const;
  virtual std::string InfInutInutilizarNF() const;
  virtual std::string InutXmlDest() const;
  virtual std::string ManXmlEventoDest() const;
  virtual std::string PedidoConsultaCadastroSoap() const;
  virtual std::string PedidoConsultaCadastro() const;
  virtual std::string PedidoConsultaNFSoap() const;
  virtual std::string PedidoConsultaNF() const;
  virtual std::string PedidoConsultaReciboSoap() const;
  virtual std::string PedidoConsultaRecibo() const;
  virtual std::string PedidoEnviarNFeSoap() const;
  virtual std::string PedidoEnviarNFeZipSoap() const;
  virtual std::string PedidoEnviarNota() const;
  virtual std::string PedidoInutilizarNFSoap() const;
  virtual std::string PedidoInutilizarNF() const;
  virtual std::string PedidoStatusSoap() const;
  virtual std::string PedidoStatus() const;
  virtual std::string RespostaEventoDownloadNFe() const;
  virtual std::string SignatureInfo() const;

 protected:
  bool Manual50a() const { return versao_ == TVersaoManual::vm50a; }
  // V: "3.10" for manual 5.0a, "4.00" for any other.
  std::string V() const;
  // C: "<CNPJ>%s</CNPJ>" for manual 5.0a, "%s" (the caller's CNPJ or CPF element) otherwise.
  std::string C() const;

 private:
  TVersaoManual versao_;
};

// The envelopes the state classes build theirs from.
namespace envelopes {
// W(x): the NF-e namespace + "/wsdl/" + the service's published operation name.
std::string W(std::string_view servico);
// XML declaration, prefix:Envelope, a header nfeCabecMsg (cUF, versaoDados) and
// the body nfeDadosMsg (corpo names another body element, e.g. nfeDadosMsgZip).
// cUF is "%s" or a fixed code; soap12 and SOAP-ENV declare xsi and xsd.
std::string ComCabecalho(std::string_view prefixo, std::string_view servico, std::string_view versaoDados,
                         std::string_view cUF = "%s", std::string_view corpo = "nfeDadosMsg");
// soap12 envelope with an empty header whose body holds nfeDadosMsg in W(servico).
std::string Soap12SemCabecalho(std::string_view servico);
}  // namespace envelopes

// The templates of a state ("AC" ... "TO") or the national environment ("AN");
// any other text gives the base class.
std::unique_ptr<TqelNFeTemplateVersaoUF> CriarTemplateVersaoUF(TVersaoManual versao, std::string_view uf);

class TqelNFeTemplates {
 public:
  static std::string GetTemplate(TVersaoManual versao, std::string_view uf, std::string_view nome);
};

}  // namespace lumenar::nfe
