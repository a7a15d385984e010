#include "nfe_model/message_templates.h"


namespace lumenar::nfe {
namespace {

constexpr std::string_view kNS = "http://www.portalfiscal.inf.br/nfe";
constexpr std::string_view kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::string_view kXsiXsd =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";
constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr std::string_view kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

constexpr std::string_view kCondUso =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 "
    "e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

std::string s(std::string_view a) { return std::string(a); }

// <nome versao="versao" xmlns="NS">conteudo</nome>
std::string emNS(std::string_view nome, std::string_view versao, std::string_view conteudo) {
  std::string out = "<" + s(nome);
  if (!versao.empty()) out += " versao=\"" + s(versao) + "\"";
  return out + " xmlns=\"" + s(kNS) + "\">" + s(conteudo) + "</" + s(nome) + ">";
}

// Plain style: no declaration, an empty header, the body's nfeDadosMsg under prefix q.
std::string simples(std::string_view q, std::string_view servico) {
  return "<soap:Envelope xmlns:soap=\"" + s(kSoap12) + "\" xmlns:" + s(q) + "=\"" + envelopes::W(servico) +
         "\"><soap:Header/><soap:Body><" + s(q) + ":nfeDadosMsg>%s</" + s(q) +
         ":nfeDadosMsg></soap:Body></soap:Envelope>";
}

// Header style whose header is empty (no cUF).
std::string cabecalhoVazio(std::string_view prefixo, std::string_view servico) {
  const std::string p(prefixo);
  return s(kDeclaracao) + "<" + p + ":Envelope xmlns:" + p + "=\"" + s(kSoap12) + "\"><" + p + ":Header/><" + p +
         ":Body><nfeDadosMsg xmlns=\"" + envelopes::W(servico) + "\">%s</nfeDadosMsg></" + p + ":Body></" + p +
         ":Envelope>";
}

// infEvento of the events that start with Id, cOrgao, tpAmb, the issuer, the key,
// the time, the type and the sequence.
std::string inicioEvento(std::string_view emitente, std::string_view tpEvento) {
  return "<infEvento Id=\"%s\"><cOrgao>%s</cOrgao><tpAmb>%s</tpAmb>" + s(emitente) +
         "<chNFe>%s</chNFe><dhEvento>%s</dhEvento><tpEvento>" + s(tpEvento) +
         "</tpEvento><nSeqEvento>%s</nSeqEvento><verEvento>1.00</verEvento>";
}

std::string detEvento(std::string_view conteudo) {
  return "<detEvento versao=\"1.00\">" + s(conteudo) + "</detEvento></infEvento>";
}

}  // namespace

namespace envelopes {

std::string W(std::string_view servico) { return s(kNS) + "/wsdl/" + s(servico); }

std::string ComCabecalho(std::string_view prefixo, std::string_view servico, std::string_view versaoDados,
                         std::string_view cUF, std::string_view corpo) {
  const std::string p(prefixo);
  const std::string declaraTipos = p == "soap" ? std::string() : s(kXsiXsd);
  const std::string w = W(servico);
  return s(kDeclaracao) + "<" + p + ":Envelope" + declaraTipos + " xmlns:" + p + "=\"" + s(kSoap12) + "\"><" + p +
         ":Header><nfeCabecMsg xmlns=\"" + w + "\"><cUF>" + s(cUF) + "</cUF><versaoDados>" + s(versaoDados) +
         "</versaoDados></nfeCabecMsg></" + p + ":Header><" + p + ":Body><" + s(corpo) + " xmlns=\"" + w +
         "\">%s</" + s(corpo) + "></" + p + ":Body></" + p + ":Envelope>";
}

std::string Soap12SemCabecalho(std::string_view servico) {
  return s(kDeclaracao) + "<soap12:Envelope" + s(kXsiXsd) + " xmlns:soap12=\"" + s(kSoap12) +
         "\"><soap12:Header/><soap12:Body><nfeDadosMsg xmlns=\"" + W(servico) +
         "\">%s</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

}  // namespace envelopes

std::string TqelNFeTemplateVersaoUF::V() const { return Manual50a() ? "3.10" : "4.00"; }

std::string TqelNFeTemplateVersaoUF::C() const { return Manual50a() ? "<CNPJ>%s</CNPJ>" : "%s"; }

std::string TqelNFeTemplateVersaoUF::AssinarInutilizacao() const { return emNS("inutNFe", V(), "%s%s"); }

std::string TqelNFeTemplateVersaoUF::AssinarNota() const { return emNS("NFe", "", "%s%s"); }

std::string TqelNFeTemplateVersaoUF::AssinarEvento() const { return emNS("evento", "1.00", "%s%s"); }

std::string TqelNFeTemplateVersaoUF::CabecConsultaCadastro() const { return s(kDeclaracaoUtf8) + CabecEnviarNota(); }

std::string TqelNFeTemplateVersaoUF::CabecConsultaNF() const { return CabecConsultaCadastro(); }

std::string TqelNFeTemplateVersaoUF::CabecEnviarNota() const {
  return emNS("cabecMsg", V(), "<versaoDados>" + V() + "</versaoDados>");
}

std::string TqelNFeTemplateVersaoUF::CancXmlDest() const { return s(kDeclaracao) + emNS("procCancNFe", V(), "%s%s"); }

std::string TqelNFeTemplateVersaoUF::CancXmlEventoDest() const {
  return s(kDeclaracao) + emNS("procEventoNFe", "1.00", "%s%s");
}

std::string TqelNFeTemplateVersaoUF::ConsultaDestSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("soap", "NfeConsultaDest", "1.01")
                     : cabecalhoVazio("soap", "NfeConsultaDest");
}

std::string TqelNFeTemplateVersaoUF::ConsultaDFeSoap() const {
  return s(kDeclaracao) + "<soap12:Envelope" + s(kXsiXsd) + " xmlns:soap12=\"" + s(kSoap12) +
         "\"><soap12:Body><nfeDistDFeInteresse xmlns=\"" + envelopes::W("NFeDistribuicaoDFe") +
         "\"><nfeDadosMsg>%s</nfeDadosMsg></nfeDistDFeInteresse></soap12:Body></soap12:Envelope>";
}

std::string TqelNFeTemplateVersaoUF::ConsultaDistribuicaoDFe() const {
  return emNS("distDFeInt", "1.01", "<tpAmb>%s</tpAmb><cUFAutor>%s</cUFAutor>%s%s");
}

std::string TqelNFeTemplateVersaoUF::ConsultaNFDestinadas() const {
  return emNS("consNFeDest", "1.01",
              "<tpAmb>%s</tpAmb><xServ>CONSULTAR NFE DEST</xServ>" + C() +
                  "<indNFe>%d</indNFe><indEmi>%d</indEmi><ultNSU>%s</ultNSU>");
}

std::string TqelNFeTemplateVersaoUF::EnvioSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("soap12", "RecepcaoEvento", "1.00")
                     : simples("nfer", "NFeRecepcaoEvento4");
}

std::string TqelNFeTemplateVersaoUF::EnvioXmlDest() const {
  return s(kDeclaracaoUtf8) + emNS("nfeProc", V(), "%s" + emNS("protNFe", V(), "%s"));
}

std::string TqelNFeTemplateVersaoUF::EventoCancelar() const {
  return inicioEvento(C(), "%s") +
         detEvento("<descEvento>Cancelamento</descEvento><nProt>%s</nProt><xJust>%s</xJust>");
}

std::string TqelNFeTemplateVersaoUF::EventoCancelarPedidoProrrogacao() const {
  return inicioEvento(C(), "%s") + detEvento(
                                       "<descEvento>Cancelamento de Pedido de Prorrogacao</descEvento>"
                                       "<idPedidoCancelado>%s</idPedidoCancelado><nProt>%s</nProt>");
}

std::string TqelNFeTemplateVersaoUF::EventoCCe() const {
  return inicioEvento("%s", "110110") + detEvento("<descEvento>Carta de Correcao</descEvento><xCorrecao>%s</xCorrecao>"
                                                  "<xCondUso>" + s(kCondUso) + "</xCondUso>");
}

std::string TqelNFeTemplateVersaoUF::EventoDownloadNFeSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("soap", "NfeDownloadNF", "1.00")
                     : cabecalhoVazio("soap", "NfeDownloadNF");
}

std::string TqelNFeTemplateVersaoUF::EventoDownloadNFe() const {
  return emNS("downloadNFe", "1.00", "<tpAmb>%s</tpAmb><xServ>DOWNLOAD NFE</xServ>%s" + C());
}

std::string TqelNFeTemplateVersaoUF::EnvioEvento() const {
  return emNS("envEvento", "1.00", "<idLote>%s</idLote>%s");
}

std::string TqelNFeTemplateVersaoUF::EventoManifestacaoDestinatario(bool cpf) const {
  const std::string doc = cpf ? "CPF" : "CNPJ";
  return inicioEvento("<" + doc + ">%s</" + doc + ">", "%s") +
         detEvento("<descEvento>%s</descEvento><xJust>%s</xJust>");
}

std::string TqelNFeTemplateVersaoUF::EventoPedidoProrrogacao() const {
  return inicioEvento(C(), "%s") + detEvento("<descEvento>Pedido de Prorrogacao</descEvento><nProt>%s</nProt>%s");
}

std::string TqelNFeTemplateVersaoUF::EventoEPEC() const {
  return emNS("evento", "1.00",
              "<infEvento Id=\"%s\"><cOrgao>91</cOrgao><tpAmb>%s</tpAmb>%s<chNFe>%s</chNFe><dhEvento>%s</dhEvento>"
              "<tpEvento>110140</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>" +
                  detEvento("<descEvento>EPEC</descEvento><cOrgaoAutor>%s</cOrgaoAutor><tpAutor>1</tpAutor>"
                            "<verAplic>1</verAplic><dhEmi>%s</dhEmi><tpNF>%s</tpNF><IE>%s</IE><dest><UF>%s</UF>%s%s"
                            "<vNF>%s</vNF><vICMS>%s</vICMS><vST>%s</vST></dest>") +
                  "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/>");
}

std::string TqelNFeTemplateVersaoUF::InfInutInutilizarNF() const {
  return "<infInut Id=\"%s\"><tpAmb>%s</tpAmb><xServ>INUTILIZAR</xServ><cUF>%s</cUF><ano>%s</ano>" + C() +
         "<mod>%s</mod><serie>%s</serie><nNFIni>%s</nNFIni><nNFFin>%s</nNFFin><xJust>%s</xJust></infInut>";
}

std::string TqelNFeTemplateVersaoUF::InutXmlDest() const {
  return s(kDeclaracaoUtf8) + emNS("ProcInutNFe", V(), "%s%s");
}

// The event distribution schema fixes versao 1.00 for procEventoNFe, whatever
// the manual's message version.
std::string TqelNFeTemplateVersaoUF::ManXmlEventoDest() const {
  return s(kDeclaracao) + emNS("procEventoNFe", "1.00", "%s%s");
}

std::string TqelNFeTemplateVersaoUF::PedidoConsultaCadastroSoap() const {
  if (Manual50a()) return envelopes::ComCabecalho("soap12", "CadConsultaCadastro2", "2.00");
  return s(kDeclaracao) + "<soap12:Envelope" + s(kXsiXsd) + " xmlns:soap12=\"" + s(kSoap12) +
         "\"><soap12:Header/><soap12:Body><consultaCadastro xmlns=\"" + envelopes::W("CadConsultaCadastro4") +
         "\"><nfeDadosMsg>%s</nfeDadosMsg></consultaCadastro></soap12:Body></soap12:Envelope>";
}

std::string TqelNFeTemplateVersaoUF::PedidoConsultaCadastro() const {
  return emNS("ConsCad", "2.00", "<infCons><xServ>CONS-CAD</xServ><UF>%s</UF>%s</infCons>");
}

std::string TqelNFeTemplateVersaoUF::PedidoConsultaNFSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("soap12", "NfeConsulta2", "3.10")
                     : simples("nfec", "NFeConsultaProtocolo4");
}

std::string TqelNFeTemplateVersaoUF::PedidoConsultaNF() const {
  return emNS("consSitNFe", V(), "<tpAmb>%s</tpAmb><xServ>CONSULTAR</xServ><chNFe>%s</chNFe>");
}

std::string TqelNFeTemplateVersaoUF::PedidoConsultaReciboSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("soap12", "NfeRetAutorizacao", "3.10")
                     : simples("nfer", "NFeRetAutorizacao4");
}

std::string TqelNFeTemplateVersaoUF::PedidoConsultaRecibo() const {
  return emNS("consReciNFe", V(), "<tpAmb>%s</tpAmb><nRec>%s</nRec>");
}

std::string TqelNFeTemplateVersaoUF::PedidoEnviarNFeSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("soap12", "NfeAutorizacao", "3.10") : simples("nfe", "NFeAutorizacao4");
}

std::string TqelNFeTemplateVersaoUF::PedidoEnviarNFeZipSoap() const {
  if (Manual50a()) return envelopes::ComCabecalho("soap12", "NfeAutorizacao", "3.10", "%s", "nfeDadosMsgZip");
  return s(kDeclaracao) + "<soap12:Envelope" + s(kXsiXsd) + " xmlns:soap12=\"" + s(kSoap12) +
         "\"><soap12:Header/><soap12:Body><nfeDadosMsgZip xmlns=\"" + envelopes::W("NFeAutorizacao4") +
         "\">%s</nfeDadosMsgZip></soap12:Body></soap12:Envelope>";
}

std::string TqelNFeTemplateVersaoUF::PedidoEnviarNota() const {
  return emNS("enviNFe", V(), "<idLote>%s</idLote><indSinc>0</indSinc>%s%s");
}

std::string TqelNFeTemplateVersaoUF::PedidoInutilizarNFSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("soap12", "NfeInutilizacao2", "3.10")
                     : simples("nfe", "NFeInutilizacao4");
}

std::string TqelNFeTemplateVersaoUF::PedidoInutilizarNF() const { return "%s"; }

std::string TqelNFeTemplateVersaoUF::PedidoStatusSoap() const {
  return Manual50a() ? envelopes::ComCabecalho("SOAP-ENV", "NfeStatusServico2", "3.10")
                     : simples("nfes", "NFeStatusServico4");
}

std::string TqelNFeTemplateVersaoUF::PedidoStatus() const {
  return emNS("consStatServ", V(), "<tpAmb>%s</tpAmb><cUF>%s</cUF><xServ>STATUS</xServ>");
}

std::string TqelNFeTemplateVersaoUF::RespostaEventoDownloadNFe() const {
  return s(kDeclaracaoUtf8) + emNS("nfeProc", V(), "%s%s");
}

std::string TqelNFeTemplateVersaoUF::SignatureInfo() const {
  return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"%s\">"
         "<Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
         "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue></DigestValue>"
         "</Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate>"
         "</X509Certificate></X509Data></KeyInfo></Signature>";
}

std::string TqelNFeTemplateVersaoUF::Template(std::string_view nome) const {
  using Getter = std::string (TqelNFeTemplateVersaoUF::*)() const;
  struct Entrada {
    std::string_view nome;
    Getter getter;
  };
  static constexpr Entrada kTabela[] = {
      {"assinar_inutilizacao.xml", &TqelNFeTemplateVersaoUF::AssinarInutilizacao},
      {"assinar_nota.xml", &TqelNFeTemplateVersaoUF::AssinarNota},
      {"assinarevento.xml", &TqelNFeTemplateVersaoUF::AssinarEvento},
      {"cabec_consultacadastro.xml", &TqelNFeTemplateVersaoUF::CabecConsultaCadastro},
      {"cabec_consultanf.xml", &TqelNFeTemplateVersaoUF::CabecConsultaNF},
      {"cabec_enviarnota.xml", &TqelNFeTemplateVersaoUF::CabecEnviarNota},
      {"cancxml_dest.xml", &TqelNFeTemplateVersaoUF::CancXmlDest},
      {"cancxmlevento_dest.xml", &TqelNFeTemplateVersaoUF::CancXmlEventoDest},
      {"consulta_dest.soap", &TqelNFeTemplateVersaoUF::ConsultaDestSoap},
      {"consulta_dfe.soap", &TqelNFeTemplateVersaoUF::ConsultaDFeSoap},
      {"consulta_distribuicaodfe.xml", &TqelNFeTemplateVersaoUF::ConsultaDistribuicaoDFe},
      {"consulta_nfdestinadas.xml", &TqelNFeTemplateVersaoUF::ConsultaNFDestinadas},
      {"envio.soap", &TqelNFeTemplateVersaoUF::EnvioSoap},
      {"envioxml_dest.xml", &TqelNFeTemplateVersaoUF::EnvioXmlDest},
      {"evento_cancelar.xml", &TqelNFeTemplateVersaoUF::EventoCancelar},
      {"evento_cancelarpedidoprorrogacao.xml", &TqelNFeTemplateVersaoUF::EventoCancelarPedidoProrrogacao},
      {"eventocce.xml", &TqelNFeTemplateVersaoUF::EventoCCe},
      {"evento_downloadnfe.soap", &TqelNFeTemplateVersaoUF::EventoDownloadNFeSoap},
      {"evento_downloadnfe.xml", &TqelNFeTemplateVersaoUF::EventoDownloadNFe},
      {"enviocce.xml", &TqelNFeTemplateVersaoUF::EnvioEvento},
      {"envioepec.xml", &TqelNFeTemplateVersaoUF::EnvioEvento},
      {"envio_manifestacaodestinatario.xml", &TqelNFeTemplateVersaoUF::EnvioEvento},
      {"evento_envio.xml", &TqelNFeTemplateVersaoUF::EnvioEvento},
      {"evento_enviocancelar.xml", &TqelNFeTemplateVersaoUF::EnvioEvento},
      {"evento_pedidoprorrogacao.xml", &TqelNFeTemplateVersaoUF::EventoPedidoProrrogacao},
      {"evento_epec.xml", &TqelNFeTemplateVersaoUF::EventoEPEC},
      {"infinut_inutilizarnf.xml", &TqelNFeTemplateVersaoUF::InfInutInutilizarNF},
      {"inutxml_dest.xml", &TqelNFeTemplateVersaoUF::InutXmlDest},
      {"manxmlevento_dest.xml", &TqelNFeTemplateVersaoUF::ManXmlEventoDest},
      {"pedido_consultacadastro.soap", &TqelNFeTemplateVersaoUF::PedidoConsultaCadastroSoap},
      {"pedido_consultacadastro.xml", &TqelNFeTemplateVersaoUF::PedidoConsultaCadastro},
      {"pedido_consultanf.soap", &TqelNFeTemplateVersaoUF::PedidoConsultaNFSoap},
      {"pedido_consultanf.xml", &TqelNFeTemplateVersaoUF::PedidoConsultaNF},
      {"pedido_consultarecibo.soap", &TqelNFeTemplateVersaoUF::PedidoConsultaReciboSoap},
      {"pedido_consultarecibo.xml", &TqelNFeTemplateVersaoUF::PedidoConsultaRecibo},
      {"pedido_enviarnfe.soap", &TqelNFeTemplateVersaoUF::PedidoEnviarNFeSoap},
      {"pedido_enviarnfezip.soap", &TqelNFeTemplateVersaoUF::PedidoEnviarNFeZipSoap},
      {"pedido_enviarnota.xml", &TqelNFeTemplateVersaoUF::PedidoEnviarNota},
      {"pedido_inutilizarnf.soap", &TqelNFeTemplateVersaoUF::PedidoInutilizarNFSoap},
      {"pedido_inutilizarnf.xml", &TqelNFeTemplateVersaoUF::PedidoInutilizarNF},
      {"pedido_status.soap", &TqelNFeTemplateVersaoUF::PedidoStatusSoap},
      {"pedido_status.xml", &TqelNFeTemplateVersaoUF::PedidoStatus},
      {"resposta_eventodownloadnfe.xml", &TqelNFeTemplateVersaoUF::RespostaEventoDownloadNFe},
      {"signature_info.xml", &TqelNFeTemplateVersaoUF::SignatureInfo},
  };
  std::string chave(nome);
  for (char& c : chave) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (chave == "evento_manifestacaodestinatariocnpj.xml") return EventoManifestacaoDestinatario(false);
  if (chave == "evento_manifestacaodestinatariocpf.xml") return EventoManifestacaoDestinatario(true);
  for (const Entrada& e : kTabela) {
    if (e.nome == chave) return (this->*e.getter)();
  }
  return {};
}

}  // namespace lumenar::nfe
