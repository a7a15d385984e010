#pragma once
// The schema package of NF-e layout 4.00, descending from pl_008i2: the one the
// program issues every NF-e in. It overrides the groups layout 4.00 changed and
// adds batch tracking, medicine, payment and the technical responsible; every
// other group comes from the writer it inherits.
#include "nfe_model/datasets/packages_pl008.h"

namespace lumenar::nfe {

class TqelDS_pl009 : public TqelDS_pl008i2 {
 public:
  LUMENAR_NFE_PACOTE_MEMBROS(TqelDS_pl009, TqelDS_pl008i2)

  // Opening of infNFe. Builds the access key from the typed fields (the
  // document number is CNPJ_D02, else CPF_C02a, else CNPJ_C02) and writes it
  // back: Id_A03, cNF_B03 zero-filled to 8 digits, cDV_B23. A key the fields
  // cannot make stops the conversion before Id_A03 changes.
  std::string ConvPartA() override;
  // ide without indPag; the referenced documents last.
  std::string ConvPartB() override;
  // retirada and entrega, always with an identifier element (an empty CNPJ
  // when neither CNPJ nor CPF was typed), or nothing.
  std::string ConvPartF() override;
  std::string ConvPartG() override;
  // comb with the ANP description, the gas shares, CIDE and the pump reading.
  std::string ConvPartL1() override;
  // ICMS with FCP by CST, the partition when a UF of ST is given, replaced by
  // the Simples group of a listed CSOSN; nothing for a code outside the tables.
  std::string ConvPartN() override;
  // IPI without clEnq: IPITrib or IPINT by CST, nothing for other codes.
  std::string ConvPartO() override;
  // prod with NVE, CEST, detExport, rastro, med and the other item groups.
  std::string ConvPartI() override;
  // total: ICMSTot always (23 fields), ISSQNtot and retTrib when given.
  std::string ConvPartW() override;
  void AddDataSetsListaItemNFe() override;
  void AddDataSetsListaNFE() override;
  // The whole infNFe: pag after cobr, infRespTec after infAdic.
  std::string ConverterAuto() override;
  // ICMSUFDest with the FCP base of the destination state.
  std::string ConvPartNA() override;

  // One rastro per I80 record of the item that holds data.
  virtual std::string ConvPartI80();
  // med from the item's current K record, or nothing.
  virtual std::string ConvPartK();
  // pag: always written, its detPag then vTroco.
  virtual std::string ConvPartYA01();
  // One detPag per YA record with a kind, value or indicator; card data only
  // for kinds other than cash, cheque, slip, deposit and no payment.
  virtual std::string ConvPartYA();
  // infRespTec from the first ZD record, or nothing.
  virtual std::string ConvPartZD();
};

}  // namespace lumenar::nfe
