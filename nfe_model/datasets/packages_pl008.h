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

  // Opening of infNFe: the key as layout 2.00 builds it, from dhEmi_B09 and
  // with CNPJ_D02, else CNPJ_C02, as the document (the issuer's CPF plays no
  // part).
  std::string ConvPartA() override;
  // ide with dhEmi, dhSaiEnt, idDest, indFinal, indPres; references last.
  std::string ConvPartB() override;
  // dest with the foreign id, the IE indicator, IM and e-mail; always written.
  std::string ConvPartE() override;
  // retirada and entrega, always with an identifier element (an empty CNPJ
  // when neither CNPJ nor CPF was typed), or nothing.
  std::string ConvPartF() override;
  std::string ConvPartG() override;
  // Every det: prod, imposto (vTotTrib first), impostoDevol, infAdProd.
  std::string ConvPartItens() override;
  // prod with NVE, detExport and the RECOPI number.
  std::string ConvPartI() override;
  // comb with the LA ids and the natural-gas share, and CIDE.
  std::string ConvPartL1() override;
  // ICMS of layout 2.00 with the exempted ICMS and the deferral fields.
  std::string ConvPartN() override;
  // total: ICMSTot always, ISSQNtot and retTrib when given.
  std::string ConvPartW() override;
  void AddDataSetsListaItemNFe() override;
  void AddDataSetsListaNFE() override;
  // The whole infNFe: autXML after entrega.
  std::string ConverterAuto() override;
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
  // prod with CEST before EXTIPI.
  std::string ConvPartI() override;
  // comb with the pump reading (encerrante).
  std::string ConvPartL1() override;
  // ICMSTot with the interstate partition totals after vICMSDeson.
  std::string ConvPartW() override;
  // The item parts with NA after N.
  void AddDataSetsListaItemNFe() override;
  // ICMSUFDest of part NA, or nothing.
  virtual std::string ConvPartNA();
};

LUMENAR_NFE_PACOTE(TqelDS_pl008h, TqelDS_pl008g)
LUMENAR_NFE_PACOTE(TqelDS_pl008i, TqelDS_pl008h)
LUMENAR_NFE_PACOTE(TqelDS_pl008i1, TqelDS_pl008i)
LUMENAR_NFE_PACOTE(TqelDS_pl008i2, TqelDS_pl008i1)

}  // namespace lumenar::nfe
