// The layout component's parts: settings, lookups, links, and the life of
// their records (numbering, checks at each post, opening and emptying).
#include "nfe_model/datasets/layout_component.h"

#include <algorithm>

#include "nfe_model/exceptions.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

constexpr std::string_view kVerProcPadrao = "Versao Aplicativo9";

// Blanks and control characters at both ends removed.
std::string_view aparado(std::string_view texto) {
  while (!texto.empty() && static_cast<unsigned char>(texto.front()) <= ' ') texto.remove_prefix(1);
  while (!texto.empty() && static_cast<unsigned char>(texto.back()) <= ' ') texto.remove_suffix(1);
  return texto;
}

}  // namespace

TqelXMLDataSetNFe::TqelXMLDataSetNFe() = default;

TqelXMLDataSetNFe::~TqelXMLDataSetNFe() = default;

void TqelXMLDataSetNFe::SetXMLDicionario(std::string_view caminho) {
  xmlDicionario_ = caminho;
  definirPartes({});
  CriarListaDataSets();
}

void TqelXMLDataSetNFe::SetMestreDetalhe(bool ligado) {
  mestreDetalhe_ = ligado;
  for (const auto& parte : partes_) {
    if (!ligado) {
      parte->ClearMasterLink();
    } else if (!parte->ParteMestre().empty()) {
      parte->SetMasterLink(GetParte(parte->ParteMestre()), parte->CampoMestre(), parte->CampoChave());
    }
  }
}

void TqelXMLDataSetNFe::definirPartes(std::vector<std::unique_ptr<TXmlDataSetNFe>> partes) {
  partes_ = std::move(partes);
  partesPorNome_.clear();
  camposPorNome_.clear();
  for (const auto& parte : partes_) {
    partesPorNome_.try_emplace(parte->Name(), parte.get());
    for (std::size_t i = 0; i < parte->FieldCount(); ++i) {
      camposPorNome_.try_emplace(parte->Campo(i).FieldName(), &parte->Campo(i));
    }
  }
}

TXmlDataSetNFe& TqelXMLDataSetNFe::GetParte(std::string_view nome) const {
  const std::string procurado = toUpperAscii(nome);
  const auto achada = partesPorNome_.find(procurado);
  if (achada != partesPorNome_.end()) return *achada->second;
  std::rethrow_exception(ErroParteNaoEncontrada(procurado));
}

TXmlFieldNFe& TqelXMLDataSetNFe::GetCampo(std::string_view nome) const {
  const auto achado = camposPorNome_.find(nome);
  if (achado != camposPorNome_.end()) return *achado->second;
  std::rethrow_exception(ErroCampoNaoEncontrado(nome));
}

TXmlFieldNFe& TqelXMLDataSetNFe::CampoDaParte(const TXmlDataSetNFe& parte, std::string_view nome) const {
  TXmlFieldNFe* campo = parte.FindCampo(nome);
  if (campo == nullptr) std::rethrow_exception(ErroCampoNaoEncontrado(nome));
  return *campo;
}

std::exception_ptr TqelXMLDataSetNFe::ErroParteNaoEncontrada(const std::string& nome) const {
  return std::make_exception_ptr(EqelDataSetException::CreateFmt("Parte %s não encontrada.", diretorioLogErro_, {nome}));
}

std::exception_ptr TqelXMLDataSetNFe::ErroCampoNaoEncontrado(std::string_view nome) const {
  return std::make_exception_ptr(
      EqelDataSetFieldNotFoundException::CreateFmt("Campo %s não encontrado", diretorioLogErro_, {nome}));
}

std::exception_ptr TqelXMLDataSetNFe::ErroLiberarMemoria(const std::string& parte) const {
  return std::make_exception_ptr(EqelDataSetException::CreateFmt(
      "Erro ao Liberar memória para próxima NFe em (%s) ", diretorioLogErro_, {parte}));
}

int TqelXMLDataSetNFe::ProximoHandle(TXmlDataSetNFe& parte, bool avancar) {
  int& ultimo = handles_[parte.Name()];
  if (avancar) ++ultimo;
  return ultimo;
}

bool TqelXMLDataSetNFe::PossuiDados(TXmlDataSetNFe& parte) {
  for (std::size_t i = 0; i < parte.FieldCount(); ++i) {
    const TXmlFieldNFe& campo = parte.Campo(i);
    if (!campo.IsNull() && campo.Visible() && !equalsNoCase(campo.FieldName(), "handle") &&
        !equalsNoCase(campo.FieldName(), parte.CampoMestre())) {
      return true;
    }
  }
  return false;
}

void TqelXMLDataSetNFe::AntesIncluirRegistro(TXmlDataSetNFe& parte) {
  if (parte.EmEdicao() && !PossuiDados(parte)) parte.Cancel();
}

void TqelXMLDataSetNFe::DepoisIncluirRegistro(TXmlDataSetNFe& parte) {
  CampoDaParte(parte, "handle").SetAsString(std::to_string(ProximoHandle(parte, true)));
  if (!parte.ParteMestre().empty()) {
    const TXmlDataSetNFe& mestre = GetParte(parte.ParteMestre());
    CampoDaParte(parte, parte.CampoChave()).SetAsString(CampoDaParte(mestre, parte.CampoMestre()).AsString());
  }
}

void TqelXMLDataSetNFe::ValidarCamposRequeridos(TXmlDataSetNFe& parte) {
  for (std::size_t i = 0; i < parte.FieldCount(); ++i) {
    const TXmlFieldNFe& campo = parte.Campo(i);
    if (aparado(campo.AsString()).empty() && campo.Required()) {
      throw EqelDataSetException::CreateFmt("O Campo [%s] referente a [%s] deve ser preenchido.%s", diretorioLogErro_,
                                            {campo.FieldName(), campo.DisplayLabel(), campo.TextoDica()});
    }
    campo.ValidarConteudo();
  }
  PreencherVerProc();
}

std::string TqelXMLDataSetNFe::PreencherVerProc() {
  TXmlDataSetNFe& ide = GetParte("B");
  TXmlFieldNFe& verProc = CampoDaParte(ide, "verProc_B27");
  // Part B takes the default while it is open; a part B without records (before
  // the NF-e is started) keeps none, and its own post fills it later.
  if (verProc.IsNull() && ide.EmEdicao()) verProc.SetAsString(kVerProcPadrao);
  return verProc.IsNull() ? std::string(kVerProcPadrao) : verProc.AsString();
}

void TqelXMLDataSetNFe::FecharRegistro(TXmlDataSetNFe& parte) {
  if (!parte.EmEdicao()) return;
  if (PossuiDados(parte)) {
    parte.Post();
  } else {
    parte.Cancel();
  }
}

void TqelXMLDataSetNFe::IncluirRegistroParte(std::string_view nome) {
  TXmlDataSetNFe& parte = GetParte(nome);
  FecharRegistro(parte);
  parte.Append();
}

void TqelXMLDataSetNFe::SalvarRegistroParte(std::string_view nome) {
  TXmlDataSetNFe& parte = GetParte(nome);
  if (parte.EmEdicao()) parte.Post();
}

void TqelXMLDataSetNFe::LiberarMemoria() {
  for (const auto& parte : partes_) {
    parte->Cancel();
    parte->EmptyDataSet();
    parte->Close();
    parte->Open();
    if (parte->RecordCount() > 0) std::rethrow_exception(ErroLiberarMemoria(parte->Name()));
  }
}

void TqelXMLDataSetNFe::IniciarNFe() { LiberarMemoria(); }

}  // namespace lumenar::nfe
