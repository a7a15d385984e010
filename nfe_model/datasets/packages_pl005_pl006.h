#pragma once
// The schema packages of NF-e layout 2.00 and before: pl_005a to pl_006v.
// pl_005f and pl_006t to pl_006v are side branches: pl_006e descends from
// pl_005d, the pl_008 packages from pl_006s.
//
// A class declared in full belongs to a package that changed groups of the
// layout: its writers override the ones it inherits. A class that writes no
// group of its own writes exactly what its parent writes.
#include "nfe_model/datasets/schema_package.h"

namespace lumenar::nfe {

LUMENAR_NFE_PACOTE(TqelDS_pl005a, TqelNFeCustomDataSet)
LUMENAR_NFE_PACOTE(TqelDS_pl005b, TqelDS_pl005a)

// Changes the ICMS groups and the fuel ICMS.
class TqelDS_pl005c : public TqelDS_pl005b {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl005c, TqelDS_pl005b)

  // ICMS with only the fields of the CST's group; the ICMS element is always
  // written, empty for a CST outside the table.
  std::string ConvPartN() override;
  // The fuel's own ICMS as ICMSComb, or nothing.
  std::string ConvPartL110(TXmlDataSetNFe& parte) override;
};

LUMENAR_NFE_PACOTE(TqelDS_pl005d, TqelDS_pl005c)

// Changes the PIS and COFINS tables (not inherited by pl_006e).
class TqelDS_pl005f : public TqelDS_pl005d {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl005f, TqelDS_pl005d)

  // PIS and COFINS by the 32 codes of layout 1.10's last package (no 05);
  // the wrapper is always written.
  std::string ConvPartQ() override;
  std::string ConvPartS() override;
};

// Layout 2.00: new groups throughout. Its emit, transp and infAdic writers,
// the cana group and the part CANA stay in force up to layout 4.00.
class TqelDS_pl006e : public TqelDS_pl005d {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006e, TqelDS_pl005d)

  // The parent's parts, with CANA added at the end of the NF-e part list.
  void CriarListaDataSets() override;
  // Opening of infNFe. Builds the key with the emission type from the typed
  // fields (the document is CNPJ_D02 only beside an issuer's CPF, else
  // CNPJ_C02) and writes it back: Id_A03, cNF_B03 zero-filled to 8 digits,
  // cDV_B23. A key the fields cannot make stops before Id_A03 changes.
  std::string ConvPartA() override;
  // ide with the exit time, the references in the middle and the contingency.
  std::string ConvPartB() override;
  // dest with the recipient's e-mail.
  std::string ConvPartE() override;
  // Every det: prod, imposto (ISSQN after II), infAdProd.
  std::string ConvPartItens() override;
  // prod with its fields listed, the order fields after DI.
  std::string ConvPartI() override;
  // comb with UFCons and CIDE; no fuel ICMS groups.
  std::string ConvPartL1() override;
  // ICMS by CST, the partition when a UF of ST is given, replaced by the
  // Simples group of a listed CSOSN; nothing for a code outside the tables.
  std::string ConvPartN() override;
  // IPI with clEnq: IPITrib or IPINT by CST, nothing for other codes.
  std::string ConvPartO() override;
  // One NFref per NREF record: a key, a paper invoice, a rural producer's
  // invoice, a CT-e key or a fiscal coupon, the first that gives text.
  std::string ConvPartRef() override;
  // emit with the issuer's CPF and tax regime (CRT).
  std::string ConvPartC() override;
  // transp with the wagon and ferry identifications after the trailers.
  std::string ConvPartX() override;
  // infAdic, exporta and compra as the parent writes them, then cana.
  std::string ConvPartZ() override;
  // The sugar-cane group from parts CANA, FORDIA and DEDUC, or nothing.
  std::string ConvPartZC();
};

LUMENAR_NFE_PACOTE(TqelDS_pl006f, TqelDS_pl006e)

// Changes the PIS and COFINS tables: 33 codes choose the form. The wrapper is
// always written, also when no form was chosen.
class TqelDS_pl006g : public TqelDS_pl006f {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006g, TqelDS_pl006f)

  std::string ConvPartQ() override;
  std::string ConvPartS() override;
};

LUMENAR_NFE_PACOTE(TqelDS_pl006i, TqelDS_pl006g)
LUMENAR_NFE_PACOTE(TqelDS_pl006j, TqelDS_pl006i)
LUMENAR_NFE_PACOTE(TqelDS_pl006m, TqelDS_pl006j)
LUMENAR_NFE_PACOTE(TqelDS_pl006n, TqelDS_pl006m)
LUMENAR_NFE_PACOTE(TqelDS_pl006p, TqelDS_pl006n)
LUMENAR_NFE_PACOTE(TqelDS_pl006q, TqelDS_pl006p)

// Changes the items and the totals; adds the item's total of taxes.
class TqelDS_pl006r : public TqelDS_pl006q {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006r, TqelDS_pl006q)

  // Every det with vTotTrib first in imposto.
  std::string ConvPartItens() override;
  // total with vTotTrib last in ICMSTot.
  std::string ConvPartW() override;
  // vTotTrib of the item's part M, bare (the first member of imposto).
  std::string ConvPartM();
};

// Changes the product group.
class TqelDS_pl006s : public TqelDS_pl006r {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl006s, TqelDS_pl006r)

  // prod with nFCI after the order fields.
  std::string ConvPartI() override;
};

LUMENAR_NFE_PACOTE(TqelDS_pl006t, TqelDS_pl006s)
LUMENAR_NFE_PACOTE(TqelDS_pl006u, TqelDS_pl006t)
LUMENAR_NFE_PACOTE(TqelDS_pl006v, TqelDS_pl006u)

}  // namespace lumenar::nfe
