#include "nfe_model/converters/rec_converter.h"

#include <stdexcept>

#include "nfe_model/datasets/dataset_state.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_model/exceptions.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

// What a record identifier does to the open records before its values are
// stored: close a part (post its record when one is being inserted) and open
// one (append a record, the previous one posted when it holds data, else
// dropped). A, H and W drive the NF-e and its items and are handled apart.
enum class Passo { Nenhum, Fechar, Abrir };
struct Acao {
  std::string_view identificador;
  Passo primeiro;
  std::string_view primeiraParte;
  Passo segundo = Passo::Nenhum;
  std::string_view segundaParte = {};
};

// Each referenced document gets its own NREF record: the identifiers of layouts
// 1.10 and 2.00 (B13 ... B20j) and of 3.10 and 4.00 (BA02 ... BA20).
constexpr Acao kAcoes[] = {
    {"B13", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},   {"B14", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},
    {"B20A", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},  {"B20B", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},
    {"B20I", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},  {"B20J", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},
    {"BA02", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},  {"BA03", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},
    {"BA10", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},  {"BA19", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},
    {"BA20", Passo::Fechar, "NREF", Passo::Abrir, "NREF"},  {"C", Passo::Fechar, "NREF"},
    {"GA02", Passo::Abrir, "AUTXML"},                       {"GA03", Passo::Abrir, "AUTXML"},
    {"I05A", Passo::Abrir, "NVE"},                          {"I18", Passo::Abrir, "DI"},
    {"I25", Passo::Abrir, "ADI"},                           {"I50", Passo::Fechar, "DETEXPORT", Passo::Abrir, "DETEXPORT"},
    {"I52", Passo::Fechar, "EXPORTIND", Passo::Abrir, "EXPORTIND"},
    {"I80", Passo::Abrir, "I80"},                           {"K", Passo::Abrir, "K"},
    {"L", Passo::Abrir, "L"},                               {"L01", Passo::Abrir, "L1"},
    {"M", Passo::Fechar, "EXPORTIND", Passo::Fechar, "DETEXPORT"},
    {"X22", Passo::Abrir, "REBOQUE"},                       {"X26", Passo::Abrir, "VOL"},
    {"X33", Passo::Abrir, "LACRE"},                         {"Y07", Passo::Abrir, "DUP"},
    {"YA", Passo::Abrir, "YA"},                             {"Z04", Passo::Abrir, "OBSCONT"},
    {"Z07", Passo::Abrir, "OBSFISCO"},                      {"Z10", Passo::Abrir, "PROCREF"},
    {"ZC01", Passo::Abrir, "CANA"},                         {"ZC04", Passo::Abrir, "FORDIA"},
    {"ZC10", Passo::Abrir, "DEDUC"},
};

// The dictionaries of manual 5.0a keep the authorised-reader records open
// across the items; their open record is saved before an item starts.
bool dicionarioVm50a(std::string_view caminho) {
  return caminho.find("\\vm50a\\") != std::string_view::npos || caminho.find("/vm50a/") != std::string_view::npos;
}

std::string nomeDaClasse(const std::exception& e) {
  if (const auto* eqel = dynamic_cast<const EqelException*>(&e)) return eqel->ClassName();
  if (dynamic_cast<const DataSetError*>(&e) != nullptr) return "DataSetError";
  return "Exception";
}

}  // namespace

TqelNFeRecToDs::TqelNFeRecToDs()
    : parser_([this](const std::string& identificador, const std::vector<TqelRecValor>& valores) {
        TratarRegistro(identificador, valores);
      }),
      ignoreList_{"NOTA FISCAL", "NOTAFISCAL"} {}

void TqelNFeRecToDs::Executar(TqelNFeDataSets& dataSets) {
  dataSets_ = &dataSets;
  struct Esquecer {
    TqelNFeDataSets*& ds;
    ~Esquecer() { ds = nullptr; }
  } esquecer{dataSets_};
  errorList_.clear();
  linhasDosErros_.clear();
  linhaDaNFe_ = 0;
  linhaDaFalha_ = 0;
  linhaDaNFeComItemAberto_ = 0;
  parser_.SetConteudo(txt_);
  parser_.Analisar();
  if (dataSets.State() == TDataSetState::dsInsert) {
    if (dataSets.StateItem() == TDataSetState::dsInsert) linhaDaNFeComItemAberto_ = linhaDaNFe_;
    linhaDaFalha_ = linhaDaNFe_;
    dataSets.Salvar();
    linhaDaFalha_ = 0;
  }
}

std::string TqelNFeRecToDs::ObterXml() {
  TqelNFeDataSets dataSets;
  dataSets.SetVersaoEsquema(versaoEsquema_);
  dataSets.SetUsarDatasetExportacao(false);
  dataSets.SetXMLDicionario(xmlDicionario_);
  Executar(dataSets);
  std::string xml;
  for (const std::string& nfe : dataSets.LoteNFe()) xml += nfe + "\r\n";
  return xml;
}

void TqelNFeRecToDs::TratarRegistro(const std::string& identificador, const std::vector<TqelRecValor>& valores) {
  if (dataSets_ == nullptr) throw std::runtime_error("Não foi definido um dataset para executar a conversão.");
  const std::string id = toUpperAscii(identificador);
  for (const std::string& ignorado : ignoreList_) {
    if (toUpperAscii(ignorado) == id) return;
  }
  linhaDaFalha_ = parser_.LinhaAtual();
  acaoEstrutural(id);
  linhaDaFalha_ = 0;
  for (const TqelRecValor& valor : valores) {
    try {
      // A value outside the field's list is refused here, where its line is
      // known, and the field keeps what it had.
      const CampoNFe campo = dataSets_->CampoPorPosicao(id, valor.Posicao);
      const std::string anterior = campo.AsString();
      campo.SetAsString(valor.Valor);
      try {
        campo.ValidarConteudo();
      } catch (...) {
        campo.SetAsString(anterior);
        throw;
      }
    } catch (const std::exception& e) {
      errorList_.push_back("EXCEPTION, " + nomeDaClasse(e) + ", " + e.what());
      linhasDosErros_.push_back(parser_.LinhaAtual());
    }
  }
}

void TqelNFeRecToDs::acaoEstrutural(const std::string& identificador) {
  TqelNFeDataSets& ds = *dataSets_;
  if (identificador == "A") {
    if (ds.State() == TDataSetState::dsInsert) {
      const int linhaDoA = linhaDaFalha_;
      linhaDaFalha_ = linhaDaNFe_;  // a refused save belongs to the NF-e it closes
      ds.Salvar();
      linhaDaFalha_ = linhaDoA;
    }
    ds.Incluir();
    linhaDaNFe_ = parser_.LinhaAtual();
    return;
  }
  if (identificador == "H") {
    if (dicionarioVm50a(xmlDicionario_) && ds.Parte("AUTXML").State() == TDataSetState::dsInsert) {
      ds.SalvarParte("AUTXML");
    }
    if (ds.Parte("H").State() == TDataSetState::dsInsert) ds.SalvarItem();
    ds.IncluirItem();
    return;
  }
  if (identificador == "W") {
    ds.SalvarItem();
    return;
  }
  for (const Acao& acao : kAcoes) {
    if (acao.identificador != identificador) continue;
    for (const auto& [passo, parte] : {std::pair{acao.primeiro, acao.primeiraParte},
                                       std::pair{acao.segundo, acao.segundaParte}}) {
      if (passo == Passo::Fechar) fecharParte(parte);
      if (passo == Passo::Abrir) abrirParte(parte);
    }
    return;
  }
}

void TqelNFeRecToDs::fecharParte(std::string_view parte) {
  if (dataSets_->Parte(parte).State() == TDataSetState::dsInsert) dataSets_->SalvarParte(parte);
}

void TqelNFeRecToDs::abrirParte(std::string_view parte) { dataSets_->IncluirParte(parte); }

}  // namespace lumenar::nfe
