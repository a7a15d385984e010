#pragma once
// TqelConversorCFeSat: the CF-e parts with the life of one coupon (start,
// items, further payments and notes, save, drop) and the writers that turn the
// posted parts into the CF-e XML the SAT device takes: the sale (root CFe) or,
// when chCanc is filled, the cancellation (root CFeCanc). One writer per group,
// in document order; each returns its group's text (no declaration, no blanks).
// The writers compute no value and check no layout rule, except the change
// (vTroco), which is written as the amount the field holds.
//
// Life of one coupon: Incluir empties every part, sets State to insert and
// opens one record in each document part; the caller fills fields; per item
// IncluirItem opens one record in each item part and SalvarItem posts them;
// IncluirParte / SalvarParte add further payments and fiscal notes; Salvar
// posts what is open, writes the XML and adds it to LoteCFeSat.
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/datasets/dataset_state.h"
#include "sat/model/dataset_cfe.h"

namespace lumenar::sat {

using nfe::TDataSetState;

class TqelConversorCFeSat : public TqelDataSetCFeSat {
 public:
  // Master-detail links on.
  TqelConversorCFeSat();
  ~TqelConversorCFeSat() override;

  // The parts, then the references to the named parts and the two part lists;
  // a part the writers need and the dictionary lacks:
  // EqelCFeSatDataSetParteNaoEncontradaException.
  void CriarListaDataSets() override;

  std::vector<std::string>& LoteCFeSat() { return lote_; }
  TDataSetState State() const { return state_; }
  TDataSetState StateItem() const { return stateItem_; }
  // The parts that get one record per coupon and per item, in order.
  const std::vector<nfe::TXmlDataSetNFe*>& ListaCFe() const { return listaCFe_; }
  const std::vector<nfe::TXmlDataSetNFe*>& ListaItens() const { return listaItens_; }

  // --- The coupon ---
  // Empties the parts, State insert, one record in each document part. A
  // data-set failure sets State to browse and passes on.
  virtual void NovoCFe();
  // An item still open (StateItem insert or edit): EqelCFeSatDataSetException
  // "Item não salvo". The records still open in the item parts are posted (or
  // dropped when they hold nothing) before any new one is opened: a refused post
  // reaches the caller with that record open to be corrected, nothing appended
  // and StateItem as it was.
  void IncluirItem();
  // Posts the item: each item part's record that holds data (a record with only
  // its handle and key is dropped); validation failures reach the caller.
  void SalvarItem();
  void IncluirParte(std::string_view nome) { IncluirParteDataSet(nome); }
  void SalvarParte(std::string_view nome) { SalvarParteDataSet(nome); }
  // Posts what is open, writes the XML, adds it to LoteCFeSat, State browse.
  // Any failure reaches the caller and leaves State as it was.
  void Salvar();
  // Drops the coupon being typed; State and StateItem browse.
  void Cancelar();

  // --- Writers ---
  virtual std::string ConvInfCFe();
  virtual std::string ConvIde();
  virtual std::string ConvEmit();
  virtual std::string ConvDest();
  virtual std::string ConvEntrega();
  virtual std::string ConvDet();
  virtual std::string ConvObsFiscoDet();
  virtual std::string ConvProd();
  virtual std::string ConvVItem12741();
  virtual std::string ConvICMS();
  virtual std::string ConvPIS();
  virtual std::string ConvPISST();
  virtual std::string ConvCOFINS();
  virtual std::string ConvCOFINSST();
  virtual std::string ConvISSQN();
  virtual std::string ConvInfAdProd();
  virtual std::string ConvTotal();
  // The change (vTroco) is the amount its field holds, with two decimals: "12"
  // gives 12.00, "12,5" and "12.50" give 12.50; any other text:
  // EqelCFeSatConteudoInvalidoException naming the field.
  virtual std::string ConvPgto();
  virtual std::string ConvInfAdic();
  virtual void MontarListaItens();
  virtual void MontarListaCFe();
  // The whole coupon. Part B without a record: EqelCFeSatDataSetException.
  virtual std::string GerarXmlCFe();

 protected:
  // The product's fields before CFOP (ve0008 adds CEST).
  virtual std::vector<std::string_view> CamposProdAteNCM() const;
  nfe::TXmlDataSetNFe& P(std::string_view nome) { return GetParte(nome); }
  void verificarDicionario() const;

 private:
  std::string x(std::string_view parte, std::string_view campo) { return CampoParaXmlPorNome(P(parte), campo); }

  std::vector<std::string> lote_;
  TDataSetState state_ = TDataSetState::dsInactive;
  TDataSetState stateItem_ = TDataSetState::dsInactive;
  std::vector<nfe::TXmlDataSetNFe*> listaCFe_;
  std::vector<nfe::TXmlDataSetNFe*> listaItens_;
};

// Layouts ve0006 and ve0007 (they differ only in their dictionaries).
class TqelConversor_ve0006_CFeSat : public TqelConversorCFeSat {};

// Layout ve0008: the product carries CEST between NCM and CFOP.
class TqelConversor_ve0008_CFeSat : public TqelConversor_ve0006_CFeSat {
 protected:
  std::vector<std::string_view> CamposProdAteNCM() const override;
};

}  // namespace lumenar::sat
