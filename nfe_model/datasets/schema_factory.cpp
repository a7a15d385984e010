/*
 * Turns a schema version into a new object of the matching package class, handed over as a pointer
 * to the common base TqelNFeCustomDataSet. A single switch makes the choice, so a version added to
 * the enumeration needs its own case here before it can be created. The function keeps no state,
 * and each successful call returns a separate object.
 */
#include "nfe_model/datasets/schema_factory.h"

#include "nfe_model/datasets/package_pl009.h"
#include "nfe_model/exceptions.h"

namespace lumenar::nfe {

std::unique_ptr<TqelNFeCustomDataSet> CriarDataSetEsquema(TVersaoEsquema versao) {
  // There is no default label, which lets compilers that check switches over enumerations warn
  // about a version left without a case.
  switch (versao) {
    case TVersaoEsquema::pl_005a:
      // The unique_ptr to the package class converts to one to the base, and ownership passes to
      // the caller.
      return std::make_unique<TqelDS_pl005a>();
    case TVersaoEsquema::pl_005b:
      return std::make_unique<TqelDS_pl005b>();
    case TVersaoEsquema::pl_005c:
      return std::make_unique<TqelDS_pl005c>();
    case TVersaoEsquema::pl_005d:
      return std::make_unique<TqelDS_pl005d>();
    case TVersaoEsquema::pl_005f:
      return std::make_unique<TqelDS_pl005f>();
    case TVersaoEsquema::pl_006e:
      return std::make_unique<TqelDS_pl006e>();
    case TVersaoEsquema::pl_006f:
      return std::make_unique<TqelDS_pl006f>();
    case TVersaoEsquema::pl_006g:
      return std::make_unique<TqelDS_pl006g>();
    case TVersaoEsquema::pl_006i:
      return std::make_unique<TqelDS_pl006i>();
    case TVersaoEsquema::pl_006j:
      return std::make_unique<TqelDS_pl006j>();
    case TVersaoEsquema::pl_006m:
      return std::make_unique<TqelDS_pl006m>();
    case TVersaoEsquema::pl_006n:
      return std::make_unique<TqelDS_pl006n>();
    case TVersaoEsquema::pl_006p:
      return std::make_unique<TqelDS_pl006p>();
    case TVersaoEsquema::pl_006q:
      return std::make_unique<TqelDS_pl006q>();
    case TVersaoEsquema::pl_006r:
      return std::make_unique<TqelDS_pl006r>();
    case TVersaoEsquema::pl_006s:
      return std::make_unique<TqelDS_pl006s>();
    case TVersaoEsquema::pl_006t:
      return std::make_unique<TqelDS_pl006t>();
    case TVersaoEsquema::pl_006u:
      return std::make_unique<TqelDS_pl006u>();
    case TVersaoEsquema::pl_006v:
      return std::make_unique<TqelDS_pl006v>();
    case TVersaoEsquema::pl_008a:
      return std::make_unique<TqelDS_pl008a>();
    case TVersaoEsquema::pl_008b:
      return std::make_unique<TqelDS_pl008b>();
    case TVersaoEsquema::pl_008c:
      return std::make_unique<TqelDS_pl008c>();
    case TVersaoEsquema::pl_008d:
      return std::make_unique<TqelDS_pl008d>();
    case TVersaoEsquema::pl_008e:
      return std::make_unique<TqelDS_pl008e>();
    case TVersaoEsquema::pl_008f:
      return std::make_unique<TqelDS_pl008f>();
    case TVersaoEsquema::pl_008g:
      return std::make_unique<TqelDS_pl008g>();
    case TVersaoEsquema::pl_008h:
      return std::make_unique<TqelDS_pl008h>();
    case TVersaoEsquema::pl_008i:
      return std::make_unique<TqelDS_pl008i>();
    // The i1 and i2 versions are values of their own beside pl_008i, each with its own class.
    case TVersaoEsquema::pl_008i1:
      return std::make_unique<TqelDS_pl008i1>();
    case TVersaoEsquema::pl_008i2:
      return std::make_unique<TqelDS_pl008i2>();
    case TVersaoEsquema::pl_009:
      return std::make_unique<TqelDS_pl009>();
  }
  // An enumeration variable can hold a number that matches no enumerator, for instance after a
  // cast from an integer. Such a value falls out of the switch and ends here, so the caller gets
  // an exception and not a null pointer.
  throw EqelNFeVersaoEsquemaException("A Versão de Esquema informada não é suportada.");
}

}  // namespace lumenar::nfe
