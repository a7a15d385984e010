#pragma once
// Typing an NF-e into the data-set component as its callers do, through the
// model's public header only.
#include <span>
#include <string>

#include "nfe_model/nfe_model.h"
#include "tests/nfe_model/datasets/nfe_minima.h"

namespace lumenar::nfe::test {

inline void set(TqelNFeDataSets& ds, std::span<const Valor> valores) {
  for (const auto& [nome, valor] : valores) ds.Campo(nome).SetAsString(valor);
}
inline void set(TqelNFeDataSets& ds, Valores valores) {
  set(ds, std::span<const Valor>(valores.begin(), valores.size()));
}

// Starts an NF-e (the base one unless told) and types its items, numbered
// from 1, product "00n"; the last item stays open.
inline void typeNFe(TqelNFeDataSets& ds, int items = 1, std::span<const Valor> nfe = kNFeMinima,
                    std::span<const Valor> item = kItem) {
  ds.Incluir();
  set(ds, nfe);
  for (int n = 1; n <= items; ++n) {
    ds.IncluirItem();
    set(ds, item);
    set(ds, {{"nItem_H02", std::to_string(n)}, {"cProd_I02", "00" + std::to_string(n)}});
  }
}

// The component on the base layout of pl_005a, as the tests use it.
inline void useBaseLayout(TqelNFeDataSets& ds, TVersaoEsquema versao = TVersaoEsquema::pl_005a) {
  ds.SetVersaoEsquema(versao);
  ds.SetXMLDicionario(baseDictionary());
}

}  // namespace lumenar::nfe::test
