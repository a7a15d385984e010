#pragma once
// TqelXMLDataSetNFe: the layout component that holds an NF-e in memory while it
// is typed. It builds one part (TXmlDataSetNFe) per element of the field
// dictionary, finds parts and fields by name, numbers the records of every
// part with a "handle" that goes on across NF-e, links detail parts to their
// master part, checks each record when it is posted, and turns fields, records
// and small templates into XML text. The schema-package classes
// (TqelNFeCustomDataSet and its descendants) add the NF-e life cycle and the
// group writers.
//
// The dictionary file: the document element holds one element per part, named
// as the part (upper case). A part holds two elements: the field container,
// whose elements are the fields (attributes nome, tamanho, requerido, tagvazia,
// visible, tpnode, enum, dica, display, rec), and the relation element
// (attributes mastersource, masterfield, keyfield, or none for a part without
// master). Only elements count; comments and blanks between them are ignored.
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "nfe_model/datasets/no_case.h"
#include "nfe_model/datasets/xml_dataset_nfe.h"
#include "nfe_model/enums.h"
#include "platform/xml/xml_document.h"

namespace lumenar::nfe {

class TqelXMLDataSetNFe {
 public:
  TqelXMLDataSetNFe();
  virtual ~TqelXMLDataSetNFe();
  TqelXMLDataSetNFe(const TqelXMLDataSetNFe&) = delete;
  TqelXMLDataSetNFe& operator=(const TqelXMLDataSetNFe&) = delete;

  // The parts, in dictionary order.
  const std::vector<std::unique_ptr<TXmlDataSetNFe>>& ListDataSets() const { return partes_; }
  // The dictionary file (a Windows drive path maps under the data root).
  // Setting it frees every part and builds them again from the file; the
  // handle counters survive.
  const std::string& XMLDicionario() const { return xmlDicionario_; }
  virtual void SetXMLDicionario(std::string_view caminho);
  // Folder of the exception log of every failure raised here, except the
  // refusal of a value outside the allowed ones, which is logged in the
  // program folder.
  const std::string& DiretorioLogErro() const { return diretorioLogErro_; }
  void SetDiretorioLogErro(std::string_view pasta) { diretorioLogErro_ = pasta; }
  // Settings kept for the converters and services; the parts do not read them.
  TVersaoManual VersaoManual() const { return versaoManual_; }
  void SetVersaoManual(TVersaoManual versao) { versaoManual_ = versao; }
  bool UsarDatasetExportacao() const { return usarDatasetExportacao_; }
  void SetUsarDatasetExportacao(bool usar) { usarDatasetExportacao_ = usar; }
  // Whether detail parts show only the records of their master's current
  // record. Off in the bare component.
  bool MestreDetalhe() const { return mestreDetalhe_; }
  virtual void SetMestreDetalhe(bool ligado);

  // --- The dictionary ---
  // The parsed file: EqelDataSetFileNotFoundException when it cannot be read,
  // EqelDataSetLoadTemplateException when it is not XML (or holds a DOCTYPE).
  virtual xml::XmlDocument CarregarDicionario();
  // Builds the parts; a dictionary that breaks the structure above, a field
  // without nome, of a size that is not a positive number, a name that is no
  // XML tag or repeats in its part, a part without fields, without relation
  // element or without handle, a handle or key field shorter than 10
  // characters: EqelDataSetLoadTemplateException "Erro ao criar lista de datasets.".
  virtual void CriarListaDataSets();
  virtual std::unique_ptr<TXmlFieldNFe> CriarCampo(TXmlDataSetNFe& parte);
  // Copies tpnode, enum, dica and display, each only when present.
  virtual void LerAtributosCampo(const xml::XmlElement& elemento, TXmlFieldNFe& campo);

  // --- Records ---
  // Before each post: required fields filled, values within their lists, then
  // the default of verProc_B27.
  virtual void ValidarCamposRequeridos(TXmlDataSetNFe& parte);
  // Before each append: an open record holding no data of its own is dropped.
  virtual void AntesIncluirRegistro(TXmlDataSetNFe& parte);
  // After each append: the record's handle, and the key of the master's current record.
  virtual void DepoisIncluirRegistro(TXmlDataSetNFe& parte);
  // Whether the current record holds a visible non-empty value other than its
  // handle and the master's field.
  virtual bool PossuiDados(TXmlDataSetNFe& parte);
  // The part's last handle, advanced first when avancar is set (1 for the
  // first record of a part).
  virtual int ProximoHandle(TXmlDataSetNFe& parte, bool avancar);
  // verProc_B27 of part B, set to "Versao Aplicativo9" when empty.
  virtual std::string PreencherVerProc();
  // Posts the part's open record when it holds data (PossuiDados), else drops it.
  void FecharRegistro(TXmlDataSetNFe& parte);
  // Closes the part's open record (FecharRegistro), then appends a new one.
  virtual void IncluirRegistroParte(std::string_view nome);
  // Posts the part's open record, if any.
  virtual void SalvarRegistroParte(std::string_view nome);
  // Empties every part for the next NF-e.
  virtual void LiberarMemoria();
  virtual void IniciarNFe();

  // --- Lookups ---
  // By the upper-case form of the name: "nref" finds NREF. None: EqelDataSetException.
  virtual TXmlDataSetNFe& GetParte(std::string_view nome) const;
  // The first field of that name (any case) in dictionary order. None:
  // EqelDataSetFieldNotFoundException.
  virtual TXmlFieldNFe& GetCampo(std::string_view nome) const;

  // --- Conversions to XML text ---
  // "@b(cUF_B02)" writes a field of part B, "@d(*)" the current record of part D
  // as a group; "(", ")" and "@" outside placeholders are dropped.
  virtual std::string ConverterModelo(std::string_view modelo);
  // The current record: every field in order, wrapped in TagGrupo when set;
  // empty when no visible field holds a value.
  virtual std::string ConverterGrupo(TXmlDataSetNFe& parte);
  // The field as an element or attribute; nothing for an invisible field, for
  // "NULL" in any case, or for an empty one not marked tagvazia. This bare
  // component writes the text without accents; values are escaped for XML
  // here, once.
  virtual std::string ConverterCampo(TXmlFieldNFe& campo);
  virtual std::string ConverterCampoPorNome(TXmlDataSetNFe& parte, std::string_view nome);
  // The fields in list order. After idEstrangeiro_E03a, when nothing written so
  // far holds a CNPJ, CPF or idEstrangeiro element, "<idEstrangeiro/>" follows.
  virtual std::string ConverterCampos(TXmlDataSetNFe& parte, std::initializer_list<std::string_view> nomes);
  // ConverterCampos over a list kept as data (the writers' tables).
  std::string ConverterListaCampos(TXmlDataSetNFe& parte, std::span<const std::string_view> nomes);

 protected:
  // The named field of the part (any case); none: EqelDataSetFieldNotFoundException.
  TXmlFieldNFe& CampoDaParte(const TXmlDataSetNFe& parte, std::string_view nome) const;
  // The field written with the given text (the field's own, possibly changed
  // by the converter): escaped for XML, control characters other than tab and
  // line breaks dropped.
  std::string CampoXml(const TXmlFieldNFe& campo, std::string_view texto) const;

  // The failures this component raises, one hook each, so a component of
  // another document family built on it raises its own family's exceptions:
  // each returns the exception to throw.
  // A dictionary that breaks the structure described above.
  virtual std::exception_ptr ErroDicionario() const;
  // No part of that (upper-case) name.
  virtual std::exception_ptr ErroParteNaoEncontrada(const std::string& nome) const;
  // No field of that name.
  virtual std::exception_ptr ErroCampoNaoEncontrado(std::string_view nome) const;
  // A part that still holds records after being emptied.
  virtual std::exception_ptr ErroLiberarMemoria(const std::string& parte) const;

 private:
  std::unique_ptr<TXmlDataSetNFe> lerParte(const xml::XmlElement& elemento, std::size_t& ultimoTamanho);
  // The parts in place of the ones held, with their lookups.
  void definirPartes(std::vector<std::unique_ptr<TXmlDataSetNFe>> partes);

  std::vector<std::unique_ptr<TXmlDataSetNFe>> partes_;
  // The parts by their exact names, and the first field of each name in
  // dictionary order by its name in any case.
  std::unordered_map<std::string, TXmlDataSetNFe*> partesPorNome_;
  std::unordered_map<std::string, TXmlFieldNFe*, NoCaseHash, NoCaseEqual> camposPorNome_;
  std::map<std::string, int> handles_;
  std::string xmlDicionario_;
  std::string diretorioLogErro_;
  TVersaoManual versaoManual_ = TVersaoManual::vm60;
  bool usarDatasetExportacao_ = false;
  bool mestreDetalhe_ = false;
};

}  // namespace lumenar::nfe
