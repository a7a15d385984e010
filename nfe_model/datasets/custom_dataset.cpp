// The schema base class: its parts, lists, life cycle and the whole infNFe.
#include "nfe_model/datasets/custom_dataset.h"

#include "nfe_model/exceptions.h"

namespace lumenar::nfe {

TqelNFeCustomDataSet::TqelNFeCustomDataSet() { SetMestreDetalhe(true); }

TqelNFeCustomDataSet::~TqelNFeCustomDataSet() = default;

TXmlDataSetNFe& TqelNFeCustomDataSet::Parte(char letra) const {
  TXmlDataSetNFe* parte = letra >= 'A' && letra <= 'Z' ? cache_[static_cast<std::size_t>(letra - 'A')] : nullptr;
  return parte != nullptr ? *parte : GetParte(std::string_view(&letra, 1));
}

std::unique_ptr<TXmlFieldNFe> TqelNFeCustomDataSet::CriarCampo(TXmlDataSetNFe&) {
  return std::make_unique<TqelNFeXMLField>();
}

void TqelNFeCustomDataSet::LerAtributosCampo(const xml::XmlElement& elemento, TXmlFieldNFe& campo) {
  TqelXMLDataSetNFe::LerAtributosCampo(elemento, campo);
  if (auto rec = elemento.attribute("rec")) {
    if (auto* campoNFe = dynamic_cast<TqelNFeXMLField*>(&campo)) campoNFe->SetRec(std::move(*rec));
  }
}

void TqelNFeCustomDataSet::CriarListaDataSets() {
  cache_.fill(nullptr);
  listaNFe_.clear();
  listaItemNFe_.clear();
  detalhes_.clear();
  TqelXMLDataSetNFe::CriarListaDataSets();
  for (const auto& parte : ListDataSets()) {
    if (!parte->ParteMestre().empty()) detalhes_[&GetParte(parte->ParteMestre())].push_back(parte.get());
  }
  for (char letra = 'A'; letra <= 'Z'; ++letra) {
    cache_[static_cast<std::size_t>(letra - 'A')] = &GetParte(std::string_view(&letra, 1));
  }
  AddDataSetsListaNFE();
  AddDataSetsListaItemNFe();
}

std::string TqelNFeCustomDataSet::ConverterCampo(TXmlFieldNFe& campo) { return CampoXml(campo, campo.AsString()); }

void TqelNFeCustomDataSet::IniciarNFe() {
  try {
    LiberarMemoria();
    state_ = TDataSetState::dsInsert;
    for (TXmlDataSetNFe* parte : listaNFe_) parte->Append();
  } catch (const EqelNFeDataSetException&) {
    state_ = TDataSetState::dsBrowse;
    throw;
  }
}

void TqelNFeCustomDataSet::AntesIncluirRegistro(TXmlDataSetNFe& parte) {
  bool dadosAbaixo = false;
  for (TXmlDataSetNFe* detalhe : detalhes_[&parte]) {
    if (fecharComDetalhes(*detalhe)) dadosAbaixo = true;
  }
  // A record whose details were just posted beneath it is kept, empty or not.
  if (dadosAbaixo && parte.EmEdicao()) {
    parte.Post();
    return;
  }
  TqelXMLDataSetNFe::AntesIncluirRegistro(parte);
}

void TqelNFeCustomDataSet::IncluirRegistroParte(std::string_view nome) { GetParte(nome).Append(); }

void TqelNFeCustomDataSet::SalvarRegistrosItem() {
  for (TXmlDataSetNFe* parte : listaItemNFe_) {
    if (parte->EmEdicao()) parte->Post();
  }
  for (TXmlDataSetNFe* parte : listaItemNFe_) {
    for (TXmlDataSetNFe* detalhe : detalhes_[parte]) fecharComDetalhes(*detalhe);
  }
}

bool TqelNFeCustomDataSet::fecharComDetalhes(TXmlDataSetNFe& parte) {
  bool dadosAbaixo = false;
  for (TXmlDataSetNFe* detalhe : detalhes_[&parte]) {
    if (fecharComDetalhes(*detalhe)) dadosAbaixo = true;
  }
  if (!parte.EmEdicao()) return false;
  if (dadosAbaixo || PossuiDados(parte)) {
    parte.Post();
    return true;
  }
  parte.Cancel();
  return false;
}

void TqelNFeCustomDataSet::DefinirListaNFe(std::initializer_list<std::string_view> nomes) {
  listaNFe_.clear();
  for (std::string_view nome : nomes) listaNFe_.push_back(&GetParte(nome));
}

void TqelNFeCustomDataSet::DefinirListaItemNFe(std::initializer_list<std::string_view> nomes) {
  listaItemNFe_.clear();
  for (std::string_view nome : nomes) listaItemNFe_.push_back(&GetParte(nome));
}

void TqelNFeCustomDataSet::AdicionarListaNFe(std::string_view nome) { listaNFe_.push_back(&GetParte(nome)); }

std::string TqelNFeCustomDataSet::ConverterCamposGetCampo(std::initializer_list<std::string_view> nomes) {
  std::string texto;
  for (std::string_view nome : nomes) texto += ConverterCampo(GetCampo(nome));
  return texto;
}

void TqelNFeCustomDataSet::AddDataSetsListaNFE() {
  DefinirListaNFe({"A", "B", "C", "D", "E", "F", "G", "X", "W", "Y", "Z", "REBOQUE", "VOL", "LACRE", "PROCREF",
                   "OBSCONT", "MANAGER"});
}

void TqelNFeCustomDataSet::AddDataSetsListaItemNFe() {
  DefinirListaItemNFe({"H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "DI", "ADI", "L1"});
}

std::string TqelNFeCustomDataSet::ConverterAuto() {
  SetMestreDetalhe(true);
  // ConvPartA comes first: it fills the key fields that ConvPartB writes. The
  // avulsa group (D) precedes dest (E) in the layout.
  std::string texto = ConvPartA();
  texto += ConvPartB();
  texto += ConvPartC();
  texto += ConvPartD();
  texto += ConvPartE();
  texto += ConvPartF();
  texto += ConvPartG();
  texto += ConvPartItens();
  texto += ConvPartW();
  texto += ConvPartX();
  texto += ConvPartY();
  texto += ConvPartZ();
  return texto + "</infNFe>";
}

std::string TqelNFeCustomDataSet::Grupo(TXmlDataSetNFe& parte, std::string_view tag) {
  parte.SetTagGrupo(std::string(tag));
  return ConverterGrupo(parte);
}

std::string TqelNFeCustomDataSet::Grupos(TXmlDataSetNFe& parte, std::string_view tag) {
  parte.SetTagGrupo(std::string(tag));
  return ParaCadaRegistro(parte, [&] { return ConverterGrupo(parte); });
}

std::string TqelNFeCustomDataSet::Envolver(std::string_view tag, const std::string& texto) {
  if (texto.empty()) return {};
  return "<" + std::string(tag) + ">" + texto + "</" + std::string(tag) + ">";
}

}  // namespace lumenar::nfe
