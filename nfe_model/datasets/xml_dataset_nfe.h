#pragma once
// One part of the NF-e layout ("B", "H", "DUP"...): a record set of the
// part's fields, the element that wraps a record when it is written as a group,
// and the master part its records hang on.
#include <string>
#include <string_view>

#include "nfe_model/datasets/record_set.h"
#include "nfe_model/datasets/xml_field_nfe.h"

namespace lumenar::nfe {

class TXmlDataSetNFe : public RecordSet {
 public:
  // Every field of a part is a TXmlFieldNFe (the layout component creates them).
  TXmlFieldNFe& Campo(std::size_t index) const { return static_cast<TXmlFieldNFe&>(Field(index)); }
  TXmlFieldNFe* FindCampo(std::string_view name) const { return static_cast<TXmlFieldNFe*>(FindField(name)); }

  // The element that wraps the record written as a group; empty: no wrapper.
  const std::string& TagGrupo() const { return tagGrupo_; }
  void SetTagGrupo(std::string tag) { tagGrupo_ = std::move(tag); }
  // The dictionary's relation: the master part, its field holding the value
  // that links (normally "handle") and this part's field receiving it.
  const std::string& ParteMestre() const { return parteMestre_; }
  void SetParteMestre(std::string parte) { parteMestre_ = std::move(parte); }
  const std::string& CampoMestre() const { return campoMestre_; }
  void SetCampoMestre(std::string campo) { campoMestre_ = std::move(campo); }
  const std::string& CampoChave() const { return campoChave_; }
  void SetCampoChave(std::string campo) { campoChave_ = std::move(campo); }

  bool EmEdicao() const { return State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert; }

 private:
  std::string tagGrupo_;
  std::string parteMestre_;
  std::string campoMestre_;
  std::string campoChave_;
};

}  // namespace lumenar::nfe
