// Writers of layout 1.10's later packages: ICMS with only the fields of the
// CST's group, the fuel's ICMSComb, and PIS and COFINS by 32 codes.
#include "nfe_model/datasets/icms_groups.h"
#include "nfe_model/datasets/packages_pl005_pl006.h"
#include "nfe_model/datasets/pis_cofins.h"

namespace lumenar::nfe {
namespace {

// Replaces the ICMS, fuel, PIS and COFINS writers for these packages. For ICMS, the CST of part N
// finds a table row whose tag and fields go to GrupoICMSCompleto. For PIS and COFINS there is no
// table here: FormaPisCofins32 turns the CST into a form, the form selects a template, and
// ConverterModelo fills it.
#define LUMENAR_ICMS_ST "modBCST_N18", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21", "pICMSST_N22", "vICMSST_N23"
constexpr std::string_view kICMS00[] = {"orig_N11", "CST_N12", "modBC_N13", "vBC_N15", "pICMS_N16", "vICMS_N17"};
constexpr std::string_view kICMS10[] = {"orig_N11",  "CST_N12",   "modBC_N13", "vBC_N15",
                                        "pICMS_N16", "vICMS_N17", LUMENAR_ICMS_ST};
constexpr std::string_view kICMS20[] = {"orig_N11",  "CST_N12",  "modBC_N13", "pRedBC_N14",
                                        "vBC_N15",   "pICMS_N16", "vICMS_N17"};
constexpr std::string_view kICMS30[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_ST};
constexpr std::string_view kICMS40[] = {"orig_N11", "CST_N12"};
// CST 60 takes its ST base and amount from N21 and N23, the fields that the other ST groups also
// use. The layout 2.00 list reads N26 and N27 instead.
constexpr std::string_view kICMS60[] = {"orig_N11", "CST_N12", "vBCST_N21", "vICMSST_N23"};
constexpr std::string_view kICMS70[] = {"orig_N11",  "CST_N12",  "modBC_N13", "pRedBC_N14",
                                        "vBC_N15",   "pICMS_N16", "vICMS_N17", LUMENAR_ICMS_ST};
constexpr std::string_view kICMS90[] = {"orig_N11",  "CST_N12",  "modBC_N13", "vBC_N15",
                                        "pRedBC_N14", "pICMS_N16", "vICMS_N17", LUMENAR_ICMS_ST};
#undef LUMENAR_ICMS_ST

// CST 41 has a plain row here and shares ICMS40 with 40 and 50, so no further choice is needed
// after the lookup. CST 51 keeps its own tag but writes the fields of 20.
constexpr GrupoICMS kPorCST[] = {{"00", "ICMS00", kICMS00}, {"10", "ICMS10", kICMS10}, {"20", "ICMS20", kICMS20},
                                 {"30", "ICMS30", kICMS30}, {"40", "ICMS40", kICMS40}, {"41", "ICMS40", kICMS40},
                                 {"50", "ICMS40", kICMS40}, {"51", "ICMS51", kICMS20}, {"60", "ICMS60", kICMS60},
                                 {"70", "ICMS70", kICMS70}, {"90", "ICMS90", kICMS90}};

}  // namespace

std::string TqelDS_pl005c::ConvPartN() {
  TXmlDataSetNFe& n = Parte('N');
  const GrupoICMS* grupo = AcharGrupoICMS(kPorCST, CampoDaParte(n, "CST_N12").AsString());
  // The ICMS tags stand outside the choice. A CST without a row, such as 99, therefore gives an
  // empty ICMS element and not a missing one.
  return "<ICMS>" + (grupo != nullptr ? GrupoICMSCompleto(*this, n, grupo->tag, grupo->campos) : std::string()) +
         "</ICMS>";
}

// The base ConvPartL1 passes its L1 dataset here and puts the result between CIDE and ICMSInter.
std::string TqelDS_pl005c::ConvPartL110(TXmlDataSetNFe& parte) {
  return Envolver("ICMSComb",
                  ConverterCampos(parte, {"vBCICMS_L110", "vICMS_L111", "vBCICMSST_L112", "vICMSST_L113"}));
}

std::string TqelDS_pl005f::ConvPartQ() {
  // The PIS tags are literals around the template's text, so the element is present whatever form
  // the CST leads to.
  return "<PIS>" + ConverterModelo(ModeloPIS(FormaPisCofins32(CampoDaParte(Parte('Q'), "CST_Q06").AsString()))) +
         "</PIS>";
}

std::string TqelDS_pl005f::ConvPartS() {
  // Works as ConvPartQ does, but reads the CST of part S and uses the COFINS templates; the
  // classification of codes is the same for both taxes.
  return "<COFINS>" +
         ConverterModelo(ModeloCOFINS(FormaPisCofins32(CampoDaParte(Parte('S'), "CST_S06").AsString()))) +
         "</COFINS>";
}

}  // namespace lumenar::nfe
