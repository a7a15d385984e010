#pragma once
// Readers of the tax authority's answers and of the NF-e texts the services
// keep: tag values by plain text search (fast, and forgiving of answers that
// are not whole documents), attributes and nodes through XPath, and counting
// and cutting the NF-e of a batch.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/xml_utils.h"

namespace lumenar::nfe {

inline constexpr std::string_view kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

// Text between the first "<tag>" and the first "</tag>", the default NF-e
// namespace declaration read as no attribute; a tag written with other
// attributes is not found. Empty when absent.
std::string GetValorTag(std::string_view tag, std::string_view texto);
std::string GetValorTagFilha(std::string_view externa, std::string_view interna, std::string_view texto);
std::string GetNRec(std::string_view resposta);

// The environment an NF-e, a batch of them or an NF-e event states: its
// first tpAmb (the NF-e's ide, the event's infEvento), "1" production or "2"
// homologation; empty when it states none.
std::string AmbienteDoXml(std::string_view xml);

// The 44 characters after the first '<infNFe Id="NFe'; empty when absent.
std::string ExtrairChaveNFe(std::string_view texto);

// The Id of the first infNFe of the NF-e namespace: "NFe" + key (idCompleto)
// or the key alone. Empty when there is none or the text is not XML.
std::string GetIdNFe(std::string_view nfe, bool idCompleto);

// The attribute of the first element of that local name, any namespace; empty
// when absent. A text that is not XML or a name that is not an XML name:
// EqelNFeException "Problema ao localizar o atributo : %s  na tag: %s do Xml".
std::string GetAtributoXml(std::string_view xml, std::string_view tag, std::string_view atributo);

// The first Id attribute of the document; none: EqelNFeException "Campo Id não
// encontrado para nota fiscal".
std::string GetIdNota(std::string_view xml);

// True when the text holds <Signature xmlns="http://www.w3.org/2000/09/xmldsig#">.
bool PossuiAssinatura(std::string_view texto);

// True when the signed NF-e's DigestValue is the protocol's digVal (both present).
bool DigestValueConfere(std::string_view nfeAssinada, std::string_view protocolo);

// Occurrences of "<infNFe" in the text.
int ContarNFe(std::string_view texto);
// infNFe elements of the NF-e namespace; 0 when there is none or the text is not XML.
int ContarNFeXml(std::string_view xml);
inline int ContarNFeXPath(std::string_view xml) { return ContarNFeXml(xml); }

// XML of the index-th (from 0) nfeProc (comProtocolo) or infNFe element; empty
// when the index is beyond them or the text is not XML.
std::string GetXmlNFePorIndice(std::size_t indice, std::string_view texto, bool comProtocolo);

// XML of every node the path matches, the prefix zdq naming the NF-e namespace;
// empty when none does or the text is not XML.
std::vector<std::string> NosNFe(std::string_view xml, std::string_view caminho);

// Plain-text cut of the index-th (from 0) NF-e: from its "<infNFe" up to and
// including the next "</protNFe>" (comProtocolo) or "</infNFe>"; empty when
// there is no such NF-e or end.
std::string ExtrairXmlNFePorIndice(std::size_t indice, std::string_view texto, bool comProtocolo);

// The readers above as the NF-e services and the DANFE filling hold them.
class TqelNFeXmlUtils {
 public:
  virtual ~TqelNFeXmlUtils() = default;
  static std::string GetValorTag(std::string_view tag, std::string_view texto) { return nfe::GetValorTag(tag, texto); }
  static std::string GetValorTagFilha(std::string_view externa, std::string_view interna, std::string_view texto) {
    return nfe::GetValorTagFilha(externa, interna, texto);
  }
  static std::string GetNRec(std::string_view resposta) { return nfe::GetNRec(resposta); }
  static std::string ExtrairChaveNFe(std::string_view texto) { return nfe::ExtrairChaveNFe(texto); }
  static std::string GetIdNFe(std::string_view nfe, bool idCompleto) { return nfe::GetIdNFe(nfe, idCompleto); }
  static std::string GetAtributoXml(std::string_view xml, std::string_view tag, std::string_view atributo) {
    return nfe::GetAtributoXml(xml, tag, atributo);
  }
  static std::string GetIdNota(std::string_view xml) { return nfe::GetIdNota(xml); }
  static bool PossuiAssinatura(std::string_view texto) { return nfe::PossuiAssinatura(texto); }
  static bool DigestValueConfere(std::string_view nfe, std::string_view protocolo) {
    return nfe::DigestValueConfere(nfe, protocolo);
  }
  static int ContarNFe(std::string_view texto) { return nfe::ContarNFe(texto); }
  static int ContarNFeXml(std::string_view xml) { return nfe::ContarNFeXml(xml); }
  static int ContarNFeXPath(std::string_view xml) { return nfe::ContarNFeXml(xml); }
  static std::string GetXmlNFePorIndice(std::size_t indice, std::string_view texto, bool comProtocolo) {
    return nfe::GetXmlNFePorIndice(indice, texto, comProtocolo);
  }
  virtual std::string ExtrairXmlNFePorIndice(std::size_t indice, std::string_view texto, bool comProtocolo) {
    return nfe::ExtrairXmlNFePorIndice(indice, texto, comProtocolo);
  }
  static std::string EscaparXml(std::string_view texto) { return nfe::EscaparXml(texto); }
};

}  // namespace lumenar::nfe
