#pragma once
// TqelNFeDataSets: the component through which every caller types an NF-e and
// obtains its XML. The caller chooses the schema version and the field
// dictionary, starts an NF-e, sets fields by name, opens and closes repeated
// records (items, instalments, any named part) and saves: the NF-e is posted,
// written as its infNFe element and appended to the batch LoteNFe. Several
// NF-e may be saved one after the other into the same batch.
//
// Calling order for one NF-e: SetVersaoEsquema; SetXMLDicionario (setting the
// version afterwards discards the dictionary); clear LoteNFe; Incluir; fields
// with Campo; per item IncluirItem, its fields, SalvarItem; per instalment
// IncluirCobranca, its fields, SalvarCobranca; per other repeated record
// IncluirParte, its fields, SalvarParte; Salvar. Then the last entry of LoteNFe
// runs from "<infNFe" to "</infNFe>" and Campo("Id_A03") holds "NFe" and the
// 44-digit access key.
//
// States (State): inactive at creation; insert after Incluir; browse after
// Salvar, Cancelar or a failed Incluir. StateItem: insert between IncluirItem
// and SalvarItem (or Salvar, which saves the open item first), browse once an
// item was saved or the NF-e cancelled. A field can be set only while its part
// has an open record: NF-e parts from Incluir until Salvar, item parts from
// IncluirItem until SalvarItem, part DUP from IncluirCobranca until
// SalvarCobranca, other parts from IncluirParte until SalvarParte; otherwise
// setting it raises DataSetError. A group of an item (export detail, import
// declaration and what hangs beneath them) belongs to the item, or the
// record, it was opened under: SalvarItem and every new record of its master
// close it (posted when it holds data, else dropped), so a field set later
// lands on a record of the open item or is refused, never on an earlier
// item's. After Salvar the records stay readable until the next Incluir or
// Cancelar.
//
// Inside, the component holds one schema object, the package class of the
// chosen version; the parts, LoteNFe, XMLDicionario, the states and
// UsarDatasetExportacao live there. Field and part handles stay valid until the
// version or the dictionary is set again.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/datasets/dataset_state.h"
#include "nfe_model/enums.h"

namespace lumenar::nfe {

class RuleRegistry;
class TqelNFeCustomDataSet;
class TqelXMLDataSetNFe;
class TXmlDataSetNFe;
class TXmlFieldNFe;

// A field of the NF-e: its name and its text on the current record of its part.
class CampoNFe {
 public:
  const std::string& FieldName() const;
  const std::string& AsString() const;
  // Needs an open record of the field's part (DataSetError otherwise); a text
  // longer than the field's size is cut.
  void SetAsString(std::string_view texto) const;
  // A non-empty text outside the field's allowed values: EqelDataSetException
  // "Conteúdo %s é inválido para o campo %s [%s].%s", as a post gives it.
  void ValidarConteudo() const;

 private:
  friend class TqelNFeDataSets;
  explicit CampoNFe(TXmlFieldNFe& campo) : campo_(&campo) {}
  TXmlFieldNFe* campo_;
};

// A part of the NF-e, read only: its name, state and records.
class ParteNFe {
 public:
  const std::string& Name() const;
  TDataSetState State() const;
  // Posted records shown (an open record of an insert not counted).
  int RecordCount() const;
  // The text of a field on the part's current record; a name the part lacks
  // raises DataSetError.
  const std::string& AsString(std::string_view campo) const;

 private:
  friend class TqelNFeDataSets;
  explicit ParteNFe(TXmlDataSetNFe& parte) : parte_(&parte) {}
  TXmlDataSetNFe* parte_;
};

class TqelNFeDataSets {
 public:
  // Version pl_009, no dictionary, rules off.
  TqelNFeDataSets();
  virtual ~TqelNFeDataSets();
  TqelNFeDataSets(const TqelNFeDataSets&) = delete;
  TqelNFeDataSets& operator=(const TqelNFeDataSets&) = delete;

  // One infNFe text per NF-e saved; the caller clears it. Setting it copies the
  // given entries in place of the batch.
  std::vector<std::string>& LoteNFe();
  void SetLoteNFe(std::vector<std::string> lote);
  // Setting the version discards the schema object with its parts, dictionary
  // and batch, and creates the package class of the version.
  TVersaoEsquema VersaoEsquema() const { return versaoEsquema_; }
  void SetVersaoEsquema(TVersaoEsquema versao);
  // Setting the dictionary file (a Windows drive path maps under the data root)
  // creates the schema object anew for the current version and builds its parts
  // from the file; the batch starts empty.
  const std::string& XMLDicionario() const;
  void SetXMLDicionario(std::string_view caminho);
  TDataSetState State() const;
  TDataSetState StateItem() const;
  // The parts, in dictionary order.
  std::vector<ParteNFe> ListDataSets() const;
  // Run the rules of the schema version after the NF-e is written.
  bool ValidaRegrasNegocio() const { return validaRegrasNegocio_; }
  void SetValidaRegrasNegocio(bool valida) { validaRegrasNegocio_ = valida; }
  // Run the normalising rules before the NF-e is written.
  bool ValidaRegrasNegocioVusta() const { return validaRegrasNegocioVusta_; }
  void SetValidaRegrasNegocioVusta(bool valida) { validaRegrasNegocioVusta_ = valida; }
  // Rule ids not to run: a rule is skipped when its id occurs anywhere in this
  // text (case-sensitive; "GE02.1" also skips "GE02").
  const std::string& ExcecoesDeRegras() const { return excecoesDeRegras_; }
  void SetExcecoesDeRegras(std::string_view excecoes) { excecoesDeRegras_ = excecoes; }
  // Folder of the exception log (empty: the program folder). Setting it creates
  // the folder; one that cannot be created raises EqelNFeDirNotFoundException.
  const std::string& DiretorioLogErro() const { return diretorioLogErro_; }
  void SetDiretorioLogErro(std::string_view pasta);
  // Kept for the converters: the export layout of the dictionary is in use.
  // It survives setting the version or the dictionary.
  bool UsarDatasetExportacao() const;
  void SetUsarDatasetExportacao(bool usar);
  // The rule classes the rules are created from: the program's by default.
  // The registry must outlive the component.
  void SetRuleRegistry(const RuleRegistry& registry) { ruleRegistry_ = &registry; }
  // The layout data sets of the NF-e, as the business rules read them.
  TqelXMLDataSetNFe& DataSetRegras() const;

  // Starts a new NF-e: hands the log folder to the schema object, empties every
  // part and appends one record to each NF-e part. A failure sets State to
  // browse and passes on.
  virtual void Incluir();
  // Saves the NF-e being typed into LoteNFe:
  //  1. no dictionary: EqelNfeDataSetConfigException "Arquivo Estrutura do XML
  //     não configurado."; no NF-e in insert: EqelNFeDataSetException, nothing added;
  //  2. with ValidaRegrasNegocioVusta, the normalising rules (a refusal leaves
  //     the NF-e in insert with nothing posted);
  //  3. the open item is saved, every other part's open record is posted when it
  //     holds data (else dropped), and each NF-e part is posted;
  //  4. the infNFe element is appended to LoteNFe; State becomes browse;
  //  5. with ValidaRegrasNegocio, the rules of the version (a refusal raises
  //     after the entry was appended: the caller removes it if it wants).
  // A record refused at its post (a required field empty, a value outside its
  // list) raises EqelNFeDataSetException with the same message; the record
  // stays open to be corrected and the NF-e stays in insert.
  virtual void Salvar();
  // The field of that name (any case), first part in dictionary order that has
  // it; none: EqelDataSetFieldNotFoundException "Campo %s não encontrado".
  CampoNFe Campo(std::string_view nome) const;
  // The items an NF-e may carry (nItem runs from 1 to 990).
  static constexpr int kMaximoItens = 990;
  // Saves the open item (its failures pass unchanged), then appends one record
  // to each item part; a refused post while appending, or an item past the
  // 990th, raises EqelNFeDataSetException.
  void IncluirItem();
  // Posts every item part's open record, then closes the item's groups the
  // package does not append per item (posted when holding data, else dropped);
  // failures pass unchanged.
  void SalvarItem();
  // A record of part DUP, and of any part by name (any case: "nref" is NREF):
  // the open record is posted when it (or a record beneath it) holds data,
  // else dropped, with the records open beneath it, and a new one opened;
  // saving posts the open record. Failures pass unchanged.
  void IncluirCobranca();
  void SalvarCobranca();
  void IncluirParte(std::string_view nome);
  void SalvarParte(std::string_view nome);
  // Abandons the NF-e being typed: empties every part and sets both states to
  // browse. LoteNFe keeps the NF-e saved before.
  void Cancelar();
  // The part of that name (any case); none: EqelDataSetException.
  ParteNFe Parte(std::string_view nome) const;
  // The field whose rec attribute lists the entry "<grupo>=<posicao>" (letter
  // case ignored; "B=3" found in "B=2,B=3"), first in dictionary order.
  // EqelNFeCheckParams for an empty group or a component without parts,
  // EqelDataSetFieldNotFoundException when no field lists the position.
  CampoNFe CampoPorPosicao(std::string_view grupo, int posicao) const;

 private:
  void verificarDicionario() const;
  void executarRegras(int tipo);
  void salvarEmEdicao();

  std::unique_ptr<TqelNFeCustomDataSet> esquema_;
  TVersaoEsquema versaoEsquema_ = TVersaoEsquema::pl_009;
  std::string diretorioLogErro_;
  std::string excecoesDeRegras_;
  bool validaRegrasNegocio_ = false;
  bool validaRegrasNegocioVusta_ = false;
  const RuleRegistry* ruleRegistry_;
  // The fields by the upper-case entries of their rec attribute, first in
  // dictionary order; built on first use for the parts of the current schema object.
  mutable std::optional<std::map<std::string, TXmlFieldNFe*, std::less<>>> porPosicao_;
};

}  // namespace lumenar::nfe
