// Building the parts of the layout component from the field dictionary.
#include <charconv>
#include <set>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/ascii.h"
#include "platform/base/paths.h"
#include "platform/xml/xml_error.h"

namespace lumenar::nfe {
namespace {

constexpr std::string_view kCampoHandle = "handle";
// Handles and keys are record numbers that go on across NF-e; they are never cut.
constexpr std::size_t kTamanhoMinimoChave = 10;
constexpr std::size_t kTamanhoMaximo = 1'000'000;

bool letra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80; }
bool caractereDeNome(char c) { return letra(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'; }

// A field name is written as the tag before its first "_", so it must start
// with a letter and hold only the characters of an XML name without prefix.
bool nomeDeCampoValido(std::string_view nome) {
  if (nome.empty() || !letra(nome.front())) return false;
  for (char c : nome) {
    if (!caractereDeNome(c)) return false;
  }
  return true;
}

// A decimal number from 1 up; 0 for anything else.
std::size_t lerTamanho(std::string_view texto) {
  std::size_t valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  if (erro != std::errc() || fim != texto.data() + texto.size() || valor > kTamanhoMaximo) return 0;
  return valor;
}

bool marcado(const xml::XmlElement& elemento, std::string_view atributo) {
  return elemento.attribute(atributo).value_or("") == "s";
}

}  // namespace

xml::XmlDocument TqelXMLDataSetNFe::CarregarDicionario() {
  std::string texto;
  try {
    texto = utils::LoadTextFile(programFile(xmlDicionario_).string());
  } catch (const std::exception&) {
    throw EqelDataSetFileNotFoundException::CreateFmt("Arquivo: %s não encontrado.", diretorioLogErro_,
                                                      {xmlDicionario_});
  }
  try {
    return xml::XmlDocument::parse(texto);
  } catch (const xml::XmlError&) {
    throw EqelDataSetLoadTemplateException::CreateFmt("Erro no arquivo %s .", diretorioLogErro_, {xmlDicionario_});
  }
}

std::exception_ptr TqelXMLDataSetNFe::ErroDicionario() const {
  return std::make_exception_ptr(EqelDataSetLoadTemplateException("Erro ao criar lista de datasets.", diretorioLogErro_));
}

void TqelXMLDataSetNFe::CriarListaDataSets() {
  definirPartes({});
  const xml::XmlDocument dicionario = CarregarDicionario();
  // A dictionary refused halfway leaves no parts behind.
  std::vector<std::unique_ptr<TXmlDataSetNFe>> partes;
  std::size_t ultimoTamanho = 0;
  for (const xml::XmlElement& elemento : dicionario.root().children()) {
    partes.push_back(lerParte(elemento, ultimoTamanho));
  }
  definirPartes(std::move(partes));
  try {
    if (mestreDetalhe_) SetMestreDetalhe(true);
  } catch (...) {
    definirPartes({});
    throw;
  }
}

std::unique_ptr<TXmlDataSetNFe> TqelXMLDataSetNFe::lerParte(const xml::XmlElement& elemento,
                                                            std::size_t& ultimoTamanho) {
  auto parte = std::make_unique<TXmlDataSetNFe>();
  parte->SetName(elemento.name());
  const std::vector<xml::XmlElement> filhos = elemento.children();
  if (filhos.size() < 2) std::rethrow_exception(ErroDicionario());

  std::set<std::string> nomes;
  for (const xml::XmlElement& definicao : filhos[0].children()) {
    const std::optional<std::string> nome = definicao.attribute("nome");
    if (!nome || !nomeDeCampoValido(*nome) || !nomes.insert(toUpperAscii(*nome)).second) std::rethrow_exception(ErroDicionario());
    // A field without a size takes the size read last before it.
    if (const std::optional<std::string> tamanho = definicao.attribute("tamanho")) {
      ultimoTamanho = lerTamanho(*tamanho);
    }
    if (ultimoTamanho == 0) std::rethrow_exception(ErroDicionario());

    std::unique_ptr<TXmlFieldNFe> campo = CriarCampo(*parte);
    campo->SetFieldName(*nome);
    campo->SetName(parte->Name() + *nome);
    campo->SetSize(ultimoTamanho);
    campo->SetRequired(marcado(definicao, "requerido"));
    campo->SetTagVazia(marcado(definicao, "tagvazia"));
    campo->SetVisible(marcado(definicao, "visible"));
    LerAtributosCampo(definicao, *campo);
    parte->AddField(std::move(campo));
  }

  const xml::XmlElement& relacao = filhos[1];
  if (relacao.hasAttributes()) {
    parte->SetParteMestre(relacao.attribute("mastersource").value_or(""));
    parte->SetCampoMestre(relacao.attribute("masterfield").value_or(""));
    parte->SetCampoChave(relacao.attribute("keyfield").value_or(""));
  }
  const TXmlFieldNFe* handle = parte->FindCampo(kCampoHandle);
  if (handle == nullptr || handle->Size() < kTamanhoMinimoChave) std::rethrow_exception(ErroDicionario());
  if (!parte->ParteMestre().empty()) {
    const TXmlFieldNFe* chave = parte->FindCampo(parte->CampoChave());
    if (chave == nullptr || chave->Size() < kTamanhoMinimoChave) std::rethrow_exception(ErroDicionario());
  }

  parte->Open();
  parte->BeforeInsert = [this](RecordSet& p) { AntesIncluirRegistro(static_cast<TXmlDataSetNFe&>(p)); };
  parte->AfterInsert = [this](RecordSet& p) { DepoisIncluirRegistro(static_cast<TXmlDataSetNFe&>(p)); };
  parte->BeforePost = [this](RecordSet& p) { ValidarCamposRequeridos(static_cast<TXmlDataSetNFe&>(p)); };
  return parte;
}

std::unique_ptr<TXmlFieldNFe> TqelXMLDataSetNFe::CriarCampo(TXmlDataSetNFe&) {
  return std::make_unique<TXmlFieldNFe>();
}

void TqelXMLDataSetNFe::LerAtributosCampo(const xml::XmlElement& elemento, TXmlFieldNFe& campo) {
  if (auto tpnode = elemento.attribute("tpnode")) campo.SetTpNode(std::move(*tpnode));
  if (auto valores = elemento.attribute("enum")) campo.CarregarEnum(*valores);
  if (auto dica = elemento.attribute("dica")) campo.SetDica(std::move(*dica));
  if (auto display = elemento.attribute("display")) campo.SetDisplayLabel(std::move(*display));
}

}  // namespace lumenar::nfe
