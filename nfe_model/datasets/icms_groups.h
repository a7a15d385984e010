#pragma once
// The ICMS writers' tables: a code (CST or CSOSN), the group it chooses and the
// group's fields in the layout's order. Codes are compared exactly.
#include <span>
#include <string>
#include <string_view>

#include "nfe_model/datasets/layout_component.h"

namespace lumenar::nfe {

struct GrupoICMS {
  std::string_view codigo;
  std::string_view tag;
  std::span<const std::string_view> campos;
};

// The row of the code, or none.
inline const GrupoICMS* AcharGrupoICMS(std::span<const GrupoICMS> tabela, std::string_view codigo) {
  for (const GrupoICMS& grupo : tabela) {
    if (grupo.codigo == codigo) return &grupo;
  }
  return nullptr;
}

// The group with the fields of the part's current record, written even when
// the fields give no text.
inline std::string GrupoICMSCompleto(TqelXMLDataSetNFe& ds, TXmlDataSetNFe& parte, std::string_view tag,
                                     std::span<const std::string_view> campos) {
  const std::string nome(tag);
  return "<" + nome + ">" + ds.ConverterListaCampos(parte, campos) + "</" + nome + ">";
}

}  // namespace lumenar::nfe
