#include "nfe_model/xml_readers.h"

#include <cctype>
#include <vector>

#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"

namespace lumenar::nfe {
namespace {

// An XML name of letters, digits, "_", "-" and "." (what an XPath step may name
// without quoting), so a caller's text never becomes part of the expression.
bool ehNomeXml(std::string_view nome) {
  if (nome.empty() || std::isdigit(static_cast<unsigned char>(nome[0])) || nome[0] == '-' || nome[0] == '.') {
    return false;
  }
  for (char c : nome) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

std::vector<std::string> listaNFe(std::string_view xml, std::string_view elemento) {
  return NosNFe(xml, ".//zdq:" + std::string(elemento));
}

}  // namespace

std::vector<std::string> NosNFe(std::string_view xml, std::string_view caminho) {
  try {
    return utils::XPathList(xml, caminho, utils::kZdqNamespace);
  } catch (const std::exception&) {
    return {};
  }
}

std::string GetValorTag(std::string_view tag, std::string_view texto) {
  const std::string declaracao = " xmlns=\"" + std::string(kNFeNamespace) + "\">";
  std::string limpo;
  limpo.reserve(texto.size());
  std::size_t inicio = 0;
  for (std::size_t at = texto.find(declaracao); at != std::string_view::npos; at = texto.find(declaracao, inicio)) {
    limpo.append(texto.substr(inicio, at - inicio));
    limpo += '>';
    inicio = at + declaracao.size();
  }
  limpo.append(texto.substr(inicio));

  const std::string abre = "<" + std::string(tag) + ">";
  const std::string fecha = "</" + std::string(tag) + ">";
  const std::size_t a = limpo.find(abre);
  const std::size_t f = limpo.find(fecha);
  if (a == std::string::npos || f == std::string::npos) return {};
  const std::size_t valor = a + abre.size();
  return f > valor ? limpo.substr(valor, f - valor) : std::string();
}

std::string GetValorTagFilha(std::string_view externa, std::string_view interna, std::string_view texto) {
  return GetValorTag(interna, GetValorTag(externa, texto));
}

std::string GetNRec(std::string_view resposta) { return GetValorTag("nRec", resposta); }

std::string AmbienteDoXml(std::string_view xml) {
  const std::string tpAmb = GetValorTag("tpAmb", xml);
  return tpAmb == "1" || tpAmb == "2" ? tpAmb : std::string();
}

std::string ExtrairChaveNFe(std::string_view texto) {
  constexpr std::string_view kInicio = "<infNFe Id=\"NFe";
  const std::size_t at = texto.find(kInicio);
  if (at == std::string_view::npos) return {};
  return std::string(texto.substr(at + kInicio.size(), 44));
}

std::string GetIdNFe(std::string_view nfe, bool idCompleto) {
  std::string id;
  try {
    utils::XPathValue(nfe, "(.//zdq:infNFe)[1]/@Id", 0, utils::kZdqNamespace, id);
  } catch (const std::exception&) {
    return {};
  }
  if (idCompleto) return id;
  return id.size() > 3 ? id.substr(3) : std::string();
}

std::string GetAtributoXml(std::string_view xml, std::string_view tag, std::string_view atributo) {
  const auto falha = [&] {
    return EqelNFeException::CreateFmt("Problema ao localizar o atributo : %s  na tag: %s do Xml", {},
                                       {atributo, tag});
  };
  if (!ehNomeXml(tag) || !ehNomeXml(atributo)) throw falha();
  std::string valor;
  try {
    utils::XPathValue(xml, "(//*[local-name()='" + std::string(tag) + "'])[1]/@" + std::string(atributo), 0, {},
                      valor);
  } catch (const std::exception&) {
    throw falha();
  }
  return valor;
}

std::string GetIdNota(std::string_view xml) {
  std::string id;
  bool achou = false;
  try {
    achou = utils::XPathValue(xml, "(//@Id)[1]", 0, {}, id);
  } catch (const std::exception&) {
    achou = false;
  }
  if (!achou) throw EqelNFeException("Campo Id não encontrado para nota fiscal");
  return id;
}

bool PossuiAssinatura(std::string_view texto) {
  return texto.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") != std::string_view::npos;
}

bool DigestValueConfere(std::string_view nfeAssinada, std::string_view protocolo) {
  const std::string digest = GetValorTag("DigestValue", nfeAssinada);
  return !digest.empty() && digest == GetValorTag("digVal", protocolo);
}

int ContarNFe(std::string_view texto) {
  int total = 0;
  for (std::size_t at = texto.find("<infNFe"); at != std::string_view::npos; at = texto.find("<infNFe", at + 8)) {
    ++total;
  }
  return total;
}

int ContarNFeXml(std::string_view xml) { return static_cast<int>(listaNFe(xml, "infNFe").size()); }

std::string GetXmlNFePorIndice(std::size_t indice, std::string_view texto, bool comProtocolo) {
  const std::vector<std::string> nos = listaNFe(texto, comProtocolo ? "nfeProc" : "infNFe");
  return indice < nos.size() ? nos[indice] : std::string();
}

std::string ExtrairXmlNFePorIndice(std::size_t indice, std::string_view texto, bool comProtocolo) {
  std::size_t at = texto.find("<infNFe");
  for (std::size_t n = 0; n < indice && at != std::string_view::npos; ++n) at = texto.find("<infNFe", at + 8);
  if (at == std::string_view::npos) return {};
  const std::string_view fim = comProtocolo ? "</protNFe>" : "</infNFe>";
  const std::size_t f = texto.find(fim, at);
  if (f == std::string_view::npos) return {};
  return std::string(texto.substr(at, f + fim.size() - at));
}

}  // namespace lumenar::nfe
