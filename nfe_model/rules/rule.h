#pragma once
// The business rules an NF-e can be held against before it is accepted. Each
// rule is one small class named after the official rejection rule it mirrors
// (TqelNFeGA03 for GA03); it reads a few fields of the NF-e in the layout data
// sets and, when they break the rule, ends through Rejeitar with an exception
// naming the rule, its rejection code, its message and the field to correct.
// The normalising rules reject nothing: they change fields before the NF-e is
// written as XML.
//
// A rule's id, field, code, message and manual version belong to the table
// entry that creates it (rule_tables.h), not to its class: the same class
// carries other values in other tables. Rules keep no state between runs.
#include <memory>
#include <string>
#include <string_view>

#include "nfe_model/enums.h"

namespace lumenar::fiscal {
class TqelVelqUtils;
}

namespace lumenar::nfe {

class TqelXMLDataSetNFe;
class TXmlDataSetNFe;
class TXmlFieldNFe;

class TqelRule {
 public:
  TqelRule(std::string name, std::string fieldName);
  virtual ~TqelRule();
  TqelRule(const TqelRule&) = delete;
  TqelRule& operator=(const TqelRule&) = delete;

  // Set by every constructor; the controller runs every registered rule
  // whatever it holds.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // The NF-e the rule reads; not owned, set by the controller before each run.
  TqelXMLDataSetNFe* DataSet() const { return dataSet_; }
  void SetDataSet(TqelXMLDataSetNFe* dataSet) { dataSet_ = dataSet; }
  // The id as registered ("GB09.1") and the field its message names (may be empty).
  const std::string& Name() const { return name_; }
  const std::string& FieldName() const { return fieldName_; }

  // Returns when the NF-e passes; raises when it does not.
  virtual void Validar() = 0;

 private:
  bool enabled_ = true;
  TqelXMLDataSetNFe* dataSet_ = nullptr;
  std::string name_;
  std::string fieldName_;
};

class TqelNFeRule : public TqelRule {
 public:
  // VersaoManual vm50.
  TqelNFeRule(std::string name, std::string fieldName, std::string codigo, std::string mensagem);
  TqelNFeRule(std::string name, std::string fieldName, std::string codigo, std::string mensagem,
              TVersaoManual versaoManual);
  ~TqelNFeRule() override;

  // The official rejection code ("502"), or a reference text; may be empty.
  const std::string& Codigo() const { return codigo_; }
  const std::string& Mensagem() const { return mensagem_; }
  // The manual of the table that created the rule: vm50a makes a rule read the
  // field names of layout 3.10 and the access keys of that manual.
  TVersaoManual VersaoManual() const { return versaoManual_; }
  // Log folder of the failure raised when no data set is set: always empty, so
  // that failure logs in the program folder.
  const std::string& DiretorioLogErro() const { return diretorioLogErro_; }
  // The fiscal utilities (CPF and CNPJ checks), created on first use: building
  // the up to 185 rules of a run costs none.
  fiscal::TqelVelqUtils& Utils();

  // Checks that the data set is set; every rule calls it first.
  void Validar() override;

 protected:
  // No data set: EqelNFeRuleException "DataSet não configurado para validação da NFe.".
  void VerificarDataSet() const;
  // Raises EqelNFeRuleException "[Name]: Codigo - Mensagem.\r\nVerifique o Campo:
  // FieldName", logged in the data set's log folder.
  [[noreturn]] void Rejeitar() const;
  // Whether the part's current record holds a visible value of its own (not
  // its handle, not the field linking it to its master).
  bool PartePreenchida(std::string_view parte) const;
  // The field of the NF-e by data-set name, and a part by name, as the layout
  // data sets find them (unknown names raise their lookup failures).
  TXmlFieldNFe& Campo(std::string_view nome) const;
  TXmlDataSetNFe& Parte(std::string_view nome) const;

 private:
  std::unique_ptr<fiscal::TqelVelqUtils> utils_;
  std::string codigo_;
  std::string mensagem_;
  TVersaoManual versaoManual_;
  std::string diretorioLogErro_;
};

// The base of the per-item rules: ValidarItem runs once per item, with the
// part "H" on that item (and its details, "I" among them, showing its records).
// The first item that fails is rejected and the run stops with "H" on it; after
// a passing run "H" stands at its end. An NF-e without items passes.
class TqelNFeTemplateItem : public TqelNFeRule {
 public:
  using TqelNFeRule::TqelNFeRule;

  void Validar() final;

 protected:
  // True when the current item passes.
  virtual bool ValidarItem() = 0;
  // The product group of the current item (part "I"), set at the start of each run.
  TXmlDataSetNFe* Produto() const { return produto_; }

 private:
  TXmlDataSetNFe* produto_ = nullptr;
};

}  // namespace lumenar::nfe
