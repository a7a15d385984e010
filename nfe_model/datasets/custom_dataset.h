#pragma once
// TqelNFeCustomDataSet: the base of every schema-package class. It is the
// layout component with the NF-e life cycle (the state of the NF-e and of its
// item, the batch of infNFe texts, the parts appended per NF-e and per item),
// a cache of the parts named by one letter, and one writer per group of the
// NF-e layout. ConverterAuto joins the writers into the infNFe element.
//
// The writers produce text by concatenation: no declaration, no namespace, no
// blanks between elements. Field texts are copied as the parts hold them
// (escaped for XML); no writer formats a number or a date. Codes that choose a
// group (CST) are compared exactly. Writers call each other only through
// virtual calls, so a package's override is in force inside the writers it
// inherits.
//
// Life cycle of one NF-e: IniciarNFe empties every part, sets State to insert
// and appends one record to each NF-e part (ListaNFe); the caller fills fields,
// appends item records (ListaItemNFe) and other repeated records, posts them,
// and calls ConverterAuto, which also fills the access key (Id_A03, cNF_B03,
// cDV_B23). After that the records stay readable until the next IniciarNFe.
#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/datasets/layout_component.h"

namespace lumenar::nfe {

class TqelNFeCustomDataSet : public TqelXMLDataSetNFe {
 public:
  static constexpr const char* kClassName = "TqelNFeCustomDataSet";

  // Master-detail links on.
  TqelNFeCustomDataSet();
  ~TqelNFeCustomDataSet() override;

  // The class of the object, as its name is written ("TqelDS_pl009").
  virtual const char* ClassName() const { return kClassName; }

  // One infNFe text per NF-e converted; a list set here replaces it.
  std::vector<std::string>& LoteNFe() { return loteNFe_; }
  void SetLoteNFe(std::vector<std::string> lote) { loteNFe_ = std::move(lote); }
  // The NF-e's state and its item's, kept here for the component that drives
  // them: inactive at creation.
  TDataSetState State() const { return state_; }
  void SetState(TDataSetState state) { state_ = state; }
  TDataSetState StateItem() const { return stateItem_; }
  void SetStateItem(TDataSetState state) { stateItem_ = state; }
  // The parts that get one record per NF-e and per item, in the order they are
  // appended and posted.
  const std::vector<TXmlDataSetNFe*>& ListaNFe() const { return listaNFe_; }
  const std::vector<TXmlDataSetNFe*>& ListaItemNFe() const { return listaItemNFe_; }
  // The part of a one-letter name ('A' to 'Z'), from the cache.
  TXmlDataSetNFe& Parte(char letra) const;

  // --- Overrides of the layout component ---
  std::unique_ptr<TXmlFieldNFe> CriarCampo(TXmlDataSetNFe& parte) override;
  // Also reads rec.
  void LerAtributosCampo(const xml::XmlElement& elemento, TXmlFieldNFe& campo) override;
  // The parts, then the cache A to Z and the two part lists.
  void CriarListaDataSets() override;
  // Writes the text as it is (escaped for XML).
  std::string ConverterCampo(TXmlFieldNFe& campo) override;
  // Empties every part, sets State to insert and appends one record to each
  // NF-e part; a data-set failure sets State to browse and passes on.
  void IniciarNFe() override;
  // A record left open beneath a part (an item's export detail, a
  // declaration's addition) belongs to the part's record it was opened under.
  // When the part opens another record they are closed with it: posted when
  // they hold data, or have data posted beneath them, else dropped. A field
  // set afterwards on such a group lands on a record opened under the new one
  // or is refused, never on a record of an earlier one.
  void AntesIncluirRegistro(TXmlDataSetNFe& parte) override;
  // Opens a record of the part (Append): the open one is posted when it, or a
  // record beneath it, holds data, else dropped.
  void IncluirRegistroParte(std::string_view nome) override;
  // Posts every item part's open record (an empty one too), then closes what
  // is still open beneath the item, in the parts the package does not append
  // per item: posted when it holds data, else dropped.
  void SalvarRegistrosItem();

  // --- Group writers, each returning its group's text ---
  // Opening of infNFe with its Id and versao; builds the access key.
  virtual std::string ConvPartA();
  virtual std::string ConvPartB();
  virtual std::string ConvPartC();
  virtual std::string ConvPartE();
  virtual std::string ConvPartD();
  virtual std::string ConvPartF();
  virtual std::string ConvPartG();
  virtual std::string ConvPartItens();
  virtual std::string ConvPartVeicProd();
  virtual std::string ConvPartMed();
  virtual std::string ConvPartArma();
  virtual std::string ConvPartL1();
  virtual std::string ConvPartL2();
  virtual std::string ConvPartN();
  virtual std::string ConvPartO();
  virtual std::string ConvPartII();
  virtual std::string ConvPartQ();
  virtual std::string ConvPartPISST();
  virtual std::string ConvPartS();
  virtual std::string ConvPartCOFINSST();
  virtual std::string ConvPartISSQN();
  virtual std::string ConvPartV();
  virtual std::string ConvPartI();
  virtual std::string ConvPartW();
  virtual std::string ConvPartX();
  virtual std::string ConvPartY();
  virtual std::string ConvPartZ();
  virtual std::string ConvPartRef();
  virtual std::string ConvPartL110(TXmlDataSetNFe& parte);
  virtual std::string ConvPartDI();
  virtual std::string ConvPartADI();
  virtual std::string ConvPartZB();
  virtual std::string ConvExporta();
  virtual std::string ConvPartProcRef();
  virtual std::string ConvPartObsCont();
  virtual std::string ConvPartObsFisco();
  virtual std::string ConvPartAutXML();
  virtual std::string ConvPartDetExport();
  // Fill the two part lists (called when the parts are built).
  virtual void AddDataSetsListaItemNFe();
  virtual void AddDataSetsListaNFE();
  // The whole infNFe element of the NF-e in the parts, links switched on.
  virtual std::string ConverterAuto();

 protected:
  // Replace a part list with the named parts, in this order (GetParte).
  void DefinirListaNFe(std::initializer_list<std::string_view> nomes);
  void DefinirListaItemNFe(std::initializer_list<std::string_view> nomes);
  // Adds the named part at the end of the NF-e part list (GetParte).
  void AdicionarListaNFe(std::string_view nome);
  // Each field found with GetCampo, in whatever part it lies, and converted.
  std::string ConverterCamposGetCampo(std::initializer_list<std::string_view> nomes);
  // The retentions of the totals (fields W24 to W30) as retTrib, or nothing.
  std::string Retencoes();
  // transp from its opening up to the trailers, and the volumes with their
  // seals; ConvPartX writes them with "</transp>".
  std::string TranspVeiculos();
  std::string TranspVolumes();
  // Each record of the part from the first, written by escrever and joined.
  template <typename Escrever>
  std::string ParaCadaRegistro(TXmlDataSetNFe& parte, Escrever escrever) {
    std::string texto;
    for (parte.First(); !parte.Eof(); parte.Next()) texto += escrever();
    return texto;
  }
  // The part's current record as a group wrapped in tag (its TagGrupo set).
  std::string Grupo(TXmlDataSetNFe& parte, std::string_view tag);
  // Every record of the part as a group wrapped in tag.
  std::string Grupos(TXmlDataSetNFe& parte, std::string_view tag);
  // Each record of an observation part whose two fields (attribute campo,
  // element texto) are not both empty, as "<tag campo>texto</tag>".
  std::string Observacoes(TXmlDataSetNFe& parte, std::string_view tag, std::string_view campo, std::string_view texto);
  // "<tag>texto</tag>", or nothing for an empty texto.
  static std::string Envolver(std::string_view tag, const std::string& texto);

 private:
  // Closes the open records beneath the part, then the part's own: a record is
  // posted when it holds data or one beneath it was posted, else dropped.
  // True when the part's record was posted.
  bool fecharComDetalhes(TXmlDataSetNFe& parte);

  // The parts linked to each part as its details, in dictionary order.
  std::map<const TXmlDataSetNFe*, std::vector<TXmlDataSetNFe*>> detalhes_;
  std::vector<std::string> loteNFe_;
  std::vector<TXmlDataSetNFe*> listaNFe_;
  std::vector<TXmlDataSetNFe*> listaItemNFe_;
  std::array<TXmlDataSetNFe*, 26> cache_{};
  TDataSetState state_ = TDataSetState::dsInactive;
  TDataSetState stateItem_ = TDataSetState::dsInactive;
};

}  // namespace lumenar::nfe
