// Fields, records and templates of the layout component as XML text.
#include <algorithm>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_utils.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

// Placeholders name at most this many characters of a field name.
constexpr std::size_t kTamanhoNomePlaceholder = 100;

bool contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

}  // namespace

std::string TqelXMLDataSetNFe::CampoXml(const TXmlFieldNFe& campo, std::string_view texto) const {
  if (!campo.Visible() || equalsNoCase(texto, "NULL")) return {};
  if (texto.empty() && !campo.TagVazia()) return {};
  const std::string_view tag = campo.Tag();
  const std::string valor = TextoXml(texto);
  std::string xml;
  xml.reserve(2 * tag.size() + valor.size() + 5);
  if (campo.EhElemento()) {
    xml.append("<").append(tag).append(">").append(valor).append("</").append(tag).append(">");
  } else {
    xml.append(tag).append("=\"").append(valor).append("\"");
  }
  return xml;
}

std::string TqelXMLDataSetNFe::ConverterCampo(TXmlFieldNFe& campo) {
  return CampoXml(campo, utils::StripAccents(campo.AsString()));
}

std::string TqelXMLDataSetNFe::ConverterCampoPorNome(TXmlDataSetNFe& parte, std::string_view nome) {
  return ConverterCampo(CampoDaParte(parte, nome));
}

std::string TqelXMLDataSetNFe::ConverterCampos(TXmlDataSetNFe& parte, std::initializer_list<std::string_view> nomes) {
  return ConverterListaCampos(parte, std::span<const std::string_view>(nomes.begin(), nomes.size()));
}

std::string TqelXMLDataSetNFe::ConverterListaCampos(TXmlDataSetNFe& parte, std::span<const std::string_view> nomes) {
  std::string texto;
  for (std::string_view nome : nomes) {
    try {
      texto += ConverterCampoPorNome(parte, nome);
    } catch (const DataSetError&) {
      std::rethrow_exception(ErroCampoNaoEncontrado(nome));
    }
    // A foreign recipient without an identifier still gets the empty element.
    if (equalsNoCase(nome, "idEstrangeiro_E03a") && !contem(texto, "<CNPJ>") && !contem(texto, "<CPF>") &&
        !contem(texto, "<idEstrangeiro>")) {
      texto += "<idEstrangeiro/>";
    }
  }
  return texto;
}

std::string TqelXMLDataSetNFe::ConverterGrupo(TXmlDataSetNFe& parte) {
  bool comDados = false;
  for (std::size_t i = 0; i < parte.FieldCount() && !comDados; ++i) {
    comDados = parte.Campo(i).Visible() && !parte.Campo(i).IsNull();
  }
  if (!comDados) return {};
  std::string texto;
  for (std::size_t i = 0; i < parte.FieldCount(); ++i) texto += ConverterCampo(parte.Campo(i));
  const std::string& tag = parte.TagGrupo();
  return tag.empty() ? texto : "<" + tag + ">" + texto + "</" + tag + ">";
}

std::string TqelXMLDataSetNFe::ConverterModelo(std::string_view modelo) {
  std::string texto;
  std::size_t i = 0;
  while (i < modelo.size()) {
    const char c = modelo[i++];
    if (c == '(' || c == ')') continue;
    if (c != '@') {
      texto += c;
      continue;
    }
    if (i >= modelo.size()) break;
    const char letra = modelo[i++];
    std::string nome;
    for (; i < modelo.size() && modelo[i] != ')'; ++i) {
      if (modelo[i] != '(' && modelo[i] != '@' && nome.size() < kTamanhoNomePlaceholder) nome += modelo[i];
    }
    if (i >= modelo.size()) break;  // a placeholder left open writes nothing
    ++i;
    TXmlDataSetNFe& parte = GetParte(std::string_view(&letra, 1));
    texto += nome == "*" ? ConverterGrupo(parte) : ConverterCampoPorNome(parte, nome);
  }
  return texto;
}

}  // namespace lumenar::nfe
