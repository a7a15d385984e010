// The life of one coupon in the CF-e parts.
#include "sat/model/conversor.h"

#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

constexpr std::string_view kPartesCFe[] = {"A", "B", "C", "E", "G", "W", "W2", "Z", "PAGAMENTO"};
constexpr std::string_view kPartesItem[] = {"H", "I", "OBSFISCODET", "M", "N", "Q", "R", "S", "T", "U", "V"};

bool emEdicao(TDataSetState state) { return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert; }

}  // namespace

TqelConversorCFeSat::TqelConversorCFeSat() { SetMestreDetalhe(true); }

TqelConversorCFeSat::~TqelConversorCFeSat() = default;

void TqelConversorCFeSat::CriarListaDataSets() {
  listaCFe_.clear();
  listaItens_.clear();
  TqelDataSetCFeSat::CriarListaDataSets();
  if (ListDataSets().empty()) return;
  MontarListaCFe();
  MontarListaItens();
}

void TqelConversorCFeSat::MontarListaCFe() {
  listaCFe_.clear();
  for (std::string_view nome : kPartesCFe) listaCFe_.push_back(&GetParte(nome));
}

void TqelConversorCFeSat::MontarListaItens() {
  listaItens_.clear();
  for (std::string_view nome : kPartesItem) listaItens_.push_back(&GetParte(nome));
}

void TqelConversorCFeSat::verificarDicionario() const {
  if (ArquivoConversorXml().empty()) {
    throw EqelCFeSatDataSetConversorXmlNaoEncontradoException("Arquivo Estrutura do XML não configurado.");
  }
}

void TqelConversorCFeSat::NovoCFe() {
  try {
    LiberarMemoria();
    state_ = TDataSetState::dsInsert;
    for (nfe::TXmlDataSetNFe* parte : listaCFe_) parte->Append();
  } catch (const EqelCFeSatDataSetException&) {
    state_ = TDataSetState::dsBrowse;
    throw;
  }
}

void TqelConversorCFeSat::IncluirItem() {
  if (emEdicao(stateItem_)) throw EqelCFeSatDataSetException("Item não salvo");
  for (nfe::TXmlDataSetNFe* parte : listaItens_) FecharRegistro(*parte);
  for (nfe::TXmlDataSetNFe* parte : listaItens_) parte->Append();
  stateItem_ = TDataSetState::dsInsert;
}

void TqelConversorCFeSat::SalvarItem() {
  verificarDicionario();
  for (nfe::TXmlDataSetNFe* parte : listaItens_) FecharRegistro(*parte);
  stateItem_ = TDataSetState::dsBrowse;
}

void TqelConversorCFeSat::Salvar() {
  verificarDicionario();
  SalvarItem();
  for (nfe::TXmlDataSetNFe* parte : listaCFe_) {
    if (parte->EmEdicao()) parte->Post();
    parte->First();
  }
  lote_.push_back(GerarXmlCFe());
  state_ = TDataSetState::dsBrowse;
}

void TqelConversorCFeSat::Cancelar() {
  LiberarMemoria();
  state_ = TDataSetState::dsBrowse;
  stateItem_ = TDataSetState::dsBrowse;
}

}  // namespace lumenar::sat
