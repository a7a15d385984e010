#pragma once
// TqelCFeSatDataSets: the public face of the CF-e data entry. A caller (the SAT
// window, the TX2 converter) picks the layout version and the dictionary,
// starts a coupon, writes its fields one by one (Campo), adds items, payments
// and fiscal notes, and saves it: the CF-e XML joins LoteCFeSat.
//
// Calling order for one coupon: Incluir; the fields of the document parts; per
// item IncluirItem, its fields, SalvarItem; IncluirParte / SalvarParte for
// further payments and notes; Salvar; the last entry of LoteCFeSat.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sat/model/cfe_utils.h"
#include "sat/model/conversor.h"

namespace lumenar::sat {

using TOnProgressLog = std::function<void(const std::string& aLogMessage)>;

class TqelCFeSatDataSets {
 public:
  TqelCFeSatDataSets();
  virtual ~TqelCFeSatDataSets();
  TqelCFeSatDataSets(const TqelCFeSatDataSets&) = delete;
  TqelCFeSatDataSets& operator=(const TqelCFeSatDataSets&) = delete;

  // ve0006 at creation. Setting it replaces the converter: every part, record,
  // handle counter, both states and LoteCFeSat go; the parts come back when
  // ArquivoConversorXml is set again.
  TVersaoEsquema VersaoEsquema() const { return versao_; }
  virtual void SetVersaoEsquema(TVersaoEsquema versao);
  // The dictionary. Setting it replaces the converter as above, puts the path
  // in the version's folder ("...\Conversor\CFeSatDataSets.xml" becomes
  // "...\Conversor\ve0007\CFeSatDataSets.xml" under ve0007; a path that already
  // names the version is kept) and builds the parts from it.
  const std::string& ArquivoConversorXml() const { return conversor_->ArquivoConversorXml(); }
  void SetArquivoConversorXml(std::string_view caminho);
  // The path a dictionary path takes under a version.
  static std::string CaminhoNaVersao(std::string_view caminho, TVersaoEsquema versao);

  std::vector<std::string>& LoteCFeSat() { return conversor_->LoteCFeSat(); }
  void SetLoteCFeSat(std::vector<std::string> lote) { conversor_->LoteCFeSat() = std::move(lote); }
  TDataSetState State() const { return conversor_->State(); }
  TDataSetState StateItem() const { return conversor_->StateItem(); }
  const std::vector<std::unique_ptr<nfe::TXmlDataSetNFe>>& ListDataSets() const { return conversor_->ListDataSets(); }
  TqelConversorCFeSat& Conversor() const { return *conversor_; }

  // Kept for the owner; the data sets log nothing themselves.
  std::string DiretorioLogErro;
  TOnProgressLog OnProgressLog;

  virtual void Incluir() { conversor_->NovoCFe(); }
  void IncluirItem() { conversor_->IncluirItem(); }
  void SalvarItem() { conversor_->SalvarItem(); }
  void IncluirParte(std::string_view nome) { conversor_->IncluirParte(nome); }
  void SalvarParte(std::string_view nome) { conversor_->SalvarParte(nome); }
  virtual void Salvar() { conversor_->Salvar(); }
  void Cancelar() { conversor_->Cancelar(); }
  // The field of that name in whichever part holds it (any case); none:
  // EqelCFeSatDataSetCampoNaoEncontradoException "Campo <name> não encontrado".
  TCampoXmlCFeSat& Campo(std::string_view nome) const { return conversor_->Campo(nome); }

 private:
  TVersaoEsquema versao_ = TVersaoEsquema::ve0006;
  std::unique_ptr<TqelConversorCFeSat> conversor_;
};

}  // namespace lumenar::sat
