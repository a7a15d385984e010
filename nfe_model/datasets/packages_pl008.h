#pragma once
// The schema packages of NF-e layout 3.10: pl_008a to pl_008i2, descending
// from pl_006s (classes declared in full change groups, as in layout 2.00).
#include "nfe_model/datasets/packages_pl005_pl006.h"

namespace lumenar::nfe {

// Layout 3.10: new groups throughout. Its dest, NFref, nRECOPI, PIS, COFINS,
// impostoDevol, cobr and exporta writers stay in force up to layout 4.00.
class TqelDS_pl008a : public TqelDS_pl006s {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl008a, TqelDS_pl006s)

  // dest with the foreign id, the IE indicator, IM and e-mail; always written.
  std::string ConvPartE() override;
  // nRECOPI of part L2, bare, or nothing.
  std::string ConvPartL2() override;
  // PIS and COFINS by the 33-code table, wrapped only when a form was chosen.
  std::string ConvPartQ() override;
  std::string ConvPartS() override;
  // cobr: fat and one dup per DUP record, or nothing.
  std::string ConvPartY() override;
  // One NFref per NREF record: a key, a paper invoice, a rural producer's
  // invoice, a CT-e key or a fiscal coupon, the first that gives text.
  std::string ConvPartRef() override;
  // exporta with the place of shipment and of clearance, or nothing.
  std::string ConvExporta() override;
  // impostoDevol from part UB, or nothing.
  virtual std::string ConvPartUB();
  // One NVE element per NVE record of the item that holds a code.
  std::string ConvPartNVE();
};

LUMENAR_NFE_PACOTE(TqelDS_pl008b, TqelDS_pl008a)
LUMENAR_NFE_PACOTE(TqelDS_pl008c, TqelDS_pl008b)
LUMENAR_NFE_PACOTE(TqelDS_pl008d, TqelDS_pl008c)
LUMENAR_NFE_PACOTE(TqelDS_pl008e, TqelDS_pl008d)
LUMENAR_NFE_PACOTE(TqelDS_pl008f, TqelDS_pl008e)

// Changes the items, the fuel group, the product and the totals; adds the
// destination state's ICMS. Its item writer stays in force up to layout 4.00.
class TqelDS_pl008g : public TqelDS_pl008f {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl008g, TqelDS_pl008f)

  // Every det: prod, imposto (vTotTrib first, ICMSUFDest last),
  // impostoDevol, infAdProd.
  std::string ConvPartItens() override;
  // ICMSUFDest of part NA, or nothing.
  virtual std::string ConvPartNA();
};

LUMENAR_NFE_PACOTE(TqelDS_pl008h, TqelDS_pl008g)
LUMENAR_NFE_PACOTE(TqelDS_pl008i, TqelDS_pl008h)
LUMENAR_NFE_PACOTE(TqelDS_pl008i1, TqelDS_pl008i)
LUMENAR_NFE_PACOTE(TqelDS_pl008i2, TqelDS_pl008i1)

}  // namespace lumenar::nfe
