#pragma once
// The recipient XML of an authorised NF-e (nfeProc): the signed NF-e the shop
// sent joined with the tax authority's protocol, as the buyer receives it.
// Built from the message logs the NF-e services wrote while sending: the
// sent-batch log, and the answer of the receipt query or of the consultation.
//
// Life of a sent NF-e as these files tell it: sending leaves a marker file in
// the markers folder (the recipient folder unless one is set apart), named by
// the receipt number (or by the key), whose line "env-lot=<log name>" names
// the sent-batch log. Building an nfeProc writes "<key>-nfe.xml" (authorised)
// or "<key>-den.xml" (denied) into the recipient folder and only then deletes
// the marker; a refusal (protocol of another NF-e, not authorised) is written
// beside the markers as "Erro-<key>" and keeps the marker, so the NF-e can be
// built again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::nfe {

class TqelNFeXmlDestinatario {
 public:
  using OnXmlDestinatarioEvent = std::function<void(const std::string& arquivo)>;

  void SetLogRecibo(std::string_view valor) { logRecibo_ = valor; }
  void SetTexto(std::string_view valor) { texto_ = valor; }
  void SetArquivoDestino(std::string_view valor) { arquivoDestino_ = valor; }
  void SetLogConsulta(std::string_view valor) { logConsulta_ = valor; }
  void SetDiretorioXmlDestinatario(std::string_view valor) { diretorioXmlDestinatario_ = valor; }
  // Where the markers are read and deleted and refusals written: a folder
  // apart keeps the recipient folder to the fiscal XMLs alone.
  void SetDiretorioMarcadores(std::string_view valor) { diretorioMarcadores_ = valor; }
  void SetDiretorioLog(std::string_view valor) { diretorioLog_ = valor; }
  void SetChave(std::string_view valor) { chave_ = valor; }
  // A format with two %s: the NF-e, then the protocol ("envioxml_dest.xml").
  void SetTemplate(std::string_view valor) { template_ = valor; }
  // Fired with the local path of each nfeProc written.
  void SetOnXmlDestinatario(OnXmlDestinatarioEvent evento) { onXmlDestinatario_ = std::move(evento); }
  void SetSalvarArquivo(bool valor) { salvarArquivo_ = valor; }

  const std::string& LogRecibo() const { return logRecibo_; }
  const std::string& Texto() const { return texto_; }
  const std::string& ArquivoDestino() const { return arquivoDestino_; }
  const std::string& LogConsulta() const { return logConsulta_; }
  const std::string& DiretorioXmlDestinatario() const { return diretorioXmlDestinatario_; }
  const std::string& DiretorioLog() const { return diretorioLog_; }
  const std::string& Chave() const { return chave_; }
  const std::string& Template() const { return template_; }
  bool SalvarArquivo() const { return salvarArquivo_; }

  // The NFe element of Chave in Texto, its infNFe tag rewritten Id first.
  // Absent: EqelNFeXmlDestinatario "NFe Id: %s não encontrada no Log : %s ".
  std::string GetNFeEnviada();
  // An infNFe tag with Id before versao is rebuilt as Id then versao (other
  // attributes between them dropped); one with versao first stays as it is.
  static std::string AjustarVersaoNFe(std::string_view nfe);
  // The protocol of Chave, rebuilt from its eight fields: from LogRecibo when set,
  // else the first of LogConsulta (accepted only with cStat 100, 110, 150, 301,
  // 302). Fills an empty ArquivoDestino with "<key>-nfe.xml" or "<key>-den.xml".
  std::string GetProtocolo();
  // The nfeProc text; a refusal text (digest differs, not authorised) with
  // ArquivoDestino "Erro-<key>"; empty when there is no protocol.
  std::string MontarXml();
  // MontarXml trimmed; with SalvarArquivo, written whole to ArquivoDestino, and
  // for an nfeProc the NF-e's marker deleted and OnXmlDestinatario fired.
  std::string GerarXml();
  // A 15-digit receipt number or a 44-digit key; else EqelNFeXmlDestinatario
  // "O Número informado: %s não se refere nem a um Recibo e nem a uma Chave de NFe".
  void GerarPorNumero(std::string_view numero);
  void GerarPorRecibo(std::string_view recibo);
  void GerarPorChave(std::string_view chave);

 private:
  std::string pastaDestinatario() const;
  std::string pastaMarcadores() const;
  // The batch log the marker names; empty when there is no marker or it names none.
  std::string lotePeloMarcador(std::string_view nome) const;
  void removerMarcador(std::string_view nome) const;

  std::string logRecibo_;
  std::string texto_;
  std::string arquivoDestino_;
  std::string logConsulta_;
  std::string diretorioXmlDestinatario_;
  std::string diretorioMarcadores_;
  std::string diretorioLog_;
  std::string chave_;
  std::string template_;
  OnXmlDestinatarioEvent onXmlDestinatario_;
  bool salvarArquivo_ = true;
  bool autorizado_ = false;
};

// The items and quantities of an extension request (the events component
// publishes it as ItensQuantidade).
struct TqelAdicionaPedidoProrrogacao {
  std::vector<std::string> Itens;
  std::vector<std::string> Quantidades;
};

}  // namespace lumenar::nfe
