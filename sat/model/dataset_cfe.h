#pragma once
// TqelDataSetCFeSat: the CF-e parts held in memory while a coupon is typed. It
// stands on the NF-e layout component (the record sets, the dictionary reader,
// handles, master links, the field and template writers) and gives it the
// CF-e's own exceptions and rules: failures are of the CF-e family, a value
// outside a field's list is refused with its hint on a line of its own, and
// every value reaches the XML escaped exactly once.
//
// The dictionary ("CFeSatDataSets.xml", one per layout version): the document
// element holds one element per part, named as the part (upper case). A part
// holds the field container, whose elements are the fields (attributes nome,
// tamanho, requerido, tagvazia, visible, tpnode, enum, dica, display), then the
// relation element (mastersource, masterfield, keyfield, or no attribute for a
// part without master). Every part has a "handle" field; a part linked to a
// master has the key field named by keyfield.
#include <memory>
#include <string>
#include <string_view>

#include "nfe_model/datasets/layout_component.h"

namespace lumenar::sat {

// One field of a part.
class TCampoXmlCFeSat : public nfe::TXmlFieldNFe {
 public:
  const std::string& TipoNo() const { return TpNode(); }
  void SetTipoNo(std::string tipo) { SetTpNode(std::move(tipo)); }
  const std::vector<std::string>& Enumeracao() const { return Enum(); }
  void SetEnumeracao(std::string_view valores) { CarregarEnum(valores); }
  // A non-empty value outside Enumeracao (compared ignoring case):
  // EqelCFeSatConteudoInvalidoException.
  void ValidarConteudo() const override;
};

// One part: a record set of its fields.
using TParteConversorXmlCFeSat = nfe::TXmlDataSetNFe;

class TqelDataSetCFeSat : public nfe::TqelXMLDataSetNFe {
 public:
  TqelDataSetCFeSat();
  ~TqelDataSetCFeSat() override;

  // The dictionary file (relative: from the program folder; a Windows drive
  // path: under the data root). Setting a path builds the parts again from it;
  // an empty path leaves no parts.
  const std::string& ArquivoConversorXml() const { return XMLDicionario(); }
  void SetArquivoConversorXml(std::string_view caminho) { SetXMLDicionario(caminho); }

  // --- The dictionary ---
  // A missing file: EqelCFeSatDataSetConversorXmlNaoEncontradoException
  // "Arquivo:  <path> não encontrado."; a file that is no XML (or holds a
  // DOCTYPE): EqelCFeSatDataSetErroConversorXmlInvalidoException "Erro no arquivo <path> .".
  xml::XmlDocument CarregarDicionario() override;
  // The parts, on a non-empty path; a dictionary that breaks the structure:
  // EqelCFeSatDataSetException "Erro no arquivo <path> .".
  void CriarListaDataSets() override;
  std::unique_ptr<nfe::TXmlFieldNFe> CriarCampo(nfe::TXmlDataSetNFe& parte) override;

  // --- Records ---
  // Before each post, field by field: a value (not blank) is checked against
  // its list; an empty required field: EqelCFeSatDataSetCampoNaoPreenchidoException
  // with its name, label and hint.
  void ValidarCamposRequeridos(nfe::TXmlDataSetNFe& parte) override;
  void AposIncluirRegistro(nfe::TXmlDataSetNFe& parte) { DepoisIncluirRegistro(parte); }
  bool ParteTemConteudo(nfe::TXmlDataSetNFe& parte) { return PossuiDados(parte); }
  void IncluirParteDataSet(std::string_view nome) { IncluirRegistroParte(nome); }
  void SalvarParteDataSet(std::string_view nome) { SalvarRegistroParte(nome); }
  TCampoXmlCFeSat& Campo(std::string_view nome) const { return static_cast<TCampoXmlCFeSat&>(GetCampo(nome)); }

  // --- XML text ---
  // The field as an element or attribute, its value escaped once; nothing for
  // no field, an invisible one, "NULL" in any case, or an empty one not marked
  // tagvazia. Accents stay.
  std::string ConverterCampo(nfe::TXmlFieldNFe& campo) override;
  // A field the part does not have writes nothing.
  std::string ConverterCampoPorNome(nfe::TXmlDataSetNFe& parte, std::string_view nome) override;
  std::string CampoParaXml(nfe::TXmlFieldNFe* campo) { return campo == nullptr ? std::string() : ConverterCampo(*campo); }
  std::string CampoParaXmlPorNome(nfe::TXmlDataSetNFe& parte, std::string_view nome) {
    return ConverterCampoPorNome(parte, nome);
  }
  std::string CamposParaXml(nfe::TXmlDataSetNFe& parte, std::span<const std::string_view> nomes) {
    return ConverterListaCampos(parte, nomes);
  }
  std::string ParteParaXml(nfe::TXmlDataSetNFe& parte) { return ConverterGrupo(parte); }
  // "@q(CST_Q07)" writes a field of part Q, "@x(*)" the current record of part X.
  std::string ExpandirModelo(std::string_view modelo) { return ConverterModelo(modelo); }

 protected:
  std::exception_ptr ErroDicionario() const override;
  std::exception_ptr ErroParteNaoEncontrada(const std::string& nome) const override;
  std::exception_ptr ErroCampoNaoEncontrado(std::string_view nome) const override;
  std::exception_ptr ErroLiberarMemoria(const std::string& parte) const override;
};

}  // namespace lumenar::sat
