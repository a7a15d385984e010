#pragma once
// The text field of an NF-e part as the field dictionary describes it: besides
// size, required and visible flags and display label, the values it allows,
// whether it is written as an element or an attribute, whether an empty value
// still writes its tag, and the hint shown with messages about it.
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/datasets/record_set.h"

namespace lumenar::nfe {

class TXmlFieldNFe : public RecordField {
 public:
  // Allowed values; empty: any value.
  const std::vector<std::string>& Enum() const { return enum_; }
  // The allowed values joined with ",".
  std::string GetEnumTexto() const;
  // Replaces the allowed values with the pieces of a comma-separated text.
  void CarregarEnum(std::string_view texto);

  // "elemento" makes the field an XML element; any other text an attribute.
  const std::string& TpNode() const { return tpNode_; }
  void SetTpNode(std::string tpNode) { tpNode_ = std::move(tpNode); }
  bool EhElemento() const { return tpNode_ == "elemento"; }
  bool TagVazia() const { return tagVazia_; }
  void SetTagVazia(bool tagVazia) { tagVazia_ = tagVazia; }
  const std::string& Dica() const { return dica_; }
  void SetDica(std::string dica) { dica_ = std::move(dica); }
  // " Dica: " and the hint, or nothing when there is no hint.
  std::string TextoDica() const;

  // The tag the field is written with: its name up to the first "_".
  std::string_view Tag() const;

  // A non-empty value outside the allowed values (compared ignoring case):
  // EqelDataSetException, logged in the program folder.
  virtual void ValidarConteudo() const;

 private:
  std::vector<std::string> enum_;
  std::string tpNode_;
  bool tagVazia_ = false;
  std::string dica_;
};

// The field of the NF-e schema classes: it also knows the REC record positions
// that fill it ("B=3" or "B=2,B=3").
class TqelNFeXMLField : public TXmlFieldNFe {
 public:
  const std::string& Rec() const { return rec_; }
  void SetRec(std::string rec) { rec_ = std::move(rec); }

 private:
  std::string rec_;
};

}  // namespace lumenar::nfe
