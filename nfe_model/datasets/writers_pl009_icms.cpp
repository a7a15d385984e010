// The ICMS writer of layout 4.00. Three steps on the item's part N: the
// group of the CST (with FCP), the partition group when a UF of ST is given to
// CST 10 or 90, and the Simples group of a listed CSOSN, which replaces
// whatever came before. Codes are compared exactly; a code outside the tables
// writes no group, and without any group the item has no ICMS element.
#include <span>

#include "nfe_model/datasets/fuel_codes.h"
#include "nfe_model/datasets/icms_groups.h"
#include "nfe_model/datasets/package_pl009.h"

namespace lumenar::nfe {
namespace {

using Campos = std::span<const std::string_view>;

// In these lists the part of a name before the "_" is the tag, so "vBC_N15" is written as vBC, and
// the order of the names is the order of the elements. CST 00 carries the FCP rate and value but
// no separate FCP base.
constexpr std::string_view kICMS00[] = {"orig_N11", "CST_N12",  "modBC_N13", "vBC_N15",
                                        "pICMS_N16", "vICMS_N17", "pFCP_N17b", "vFCP_N17c"};
// CST 10 has both halves: the operation's own ICMS with its FCP, then the ST with the FCP of the
// ST.
constexpr std::string_view kICMS10[] = {"orig_N11",       "CST_N12",       "modBC_N13",     "vBC_N15",
                                        "pICMS_N16",      "vICMS_N17",     "vBCFCP_N17a",   "pFCP_N17b",
                                        "vFCP_N17c",      "modBCST_N18",   "pMVAST_N19",    "pRedBCST_N20",
                                        "vBCST_N21",      "pICMSST_N22",   "vICMSST_N23",   "vBCFCPST_N23a",
                                        "pFCPST_N23b",    "vFCPST_N23d"};
constexpr std::string_view kICMS20[] = {"orig_N11",    "CST_N12",   "modBC_N13", "pRedBC_N14",
                                        "vBC_N15",     "pICMS_N16", "vICMS_N17", "vBCFCP_N17a",
                                        "pFCP_N17b",   "vFCP_N17c", "vICMSDeson_N28a", "motDesICMS_N28"};
// Only the ST half appears here; there is no base, rate or value of the operation's own ICMS.
constexpr std::string_view kICMS30[] = {"orig_N11",      "CST_N12",     "modBCST_N18",     "pMVAST_N19",
                                        "pRedBCST_N20",  "vBCST_N21",   "pICMSST_N22",     "vICMSST_N23",
                                        "vBCFCPST_N23a", "pFCPST_N23b", "vFCPST_N23d",     "vICMSDeson_N28a",
                                        "motDesICMS_N28"};
// Serves CST 40, 50 and the plain case of 41. The code itself is written through CST_N12, so the
// three stay distinguishable inside the same ICMS40 tag.
constexpr std::string_view kICMS40[] = {"orig_N11", "CST_N12", "vICMS_N17", "vICMSDeson_N28a", "motDesICMS_N28"};
// The deferral fields stand between the rate and the final value: vICMSOp before the deferral,
// then its percentage and amount, then vICMS. They are taken from the record as given; nothing is
// calculated here.
constexpr std::string_view kICMS51[] = {"orig_N11",      "CST_N12",     "modBC_N13",   "pRedBC_N14", "vBC_N15",
                                        "pICMS_N16",     "vICMSOp_N16a", "pDif_N16b",  "vICMSDif_N16c",
                                        "vICMS_N17",     "vBCFCP_N17a", "pFCP_N17b",   "vFCP_N17c"};
// The ST retained before, for CST 60 (and the Simples 500).
#define LUMENAR_ICMS_ST_RETIDO                                                                                   \
  "vBCSTRet_N26", "pST_N26a", "vICMSSubstituto_N26b", "vICMSSTRet_N27", "vBCFCPSTRet_N27a", "pFCPSTRet_N27b", \
      "vFCPSTRet_N27d"
// A macro is used because a constexpr array cannot be spliced into another array's initialiser. It
// expands to bare literals separated by commas, so it must not end with a comma of its own.
#define LUMENAR_ICMS_EFETIVO "pRedBCEfet_N34", "vBCEfet_N35", "pICMSEfet_N36", "vICMSEfet_N37"
constexpr std::string_view kICMS60[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_ST_RETIDO, LUMENAR_ICMS_EFETIVO};
// The list of ICMS60 with the two destination state fields put between the retained and the
// effective values.
constexpr std::string_view kICMSST[] = {"orig_N11",       "CST_N12",         LUMENAR_ICMS_ST_RETIDO,
                                        "vBCSTDest_N31",  "vICMSSTDest_N32", LUMENAR_ICMS_EFETIVO};
// Shared by ICMS70, ICMS90 and the Simples groups 201, 202 and 900. kICMS10 and kICMS30 spell out
// the same nine names, so a change to the ST fields has to be made there as well.
#define LUMENAR_ICMS_ST                                                                                   \
  "modBCST_N18", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21", "pICMSST_N22", "vICMSST_N23", "vBCFCPST_N23a", \
      "pFCPST_N23b", "vFCPST_N23d"
constexpr std::string_view kICMS70[] = {"orig_N11",    "CST_N12",   "modBC_N13",       "pRedBC_N14",
                                        "vBC_N15",     "pICMS_N16", "vICMS_N17",       "vBCFCP_N17a",
                                        "pFCP_N17b",   "vFCP_N17c", LUMENAR_ICMS_ST,   "vICMSDeson_N28a",
                                        "motDesICMS_N28"};
// Here vBC comes before pRedBC, the reverse of ICMS20 and ICMS70. The difference matters because
// the list fixes the order of the elements.
constexpr std::string_view kICMS90[] = {"orig_N11",    "CST_N12",   "modBC_N13",       "vBC_N15",
                                        "pRedBC_N14",  "pICMS_N16", "vICMS_N17",       "vBCFCP_N17a",
                                        "pFCP_N17b",   "vFCP_N17c", LUMENAR_ICMS_ST,   "vICMSDeson_N28a",
                                        "motDesICMS_N28"};
// Has no FCP fields, neither for the own ICMS nor for the ST. It ends with the two fields of the
// partition itself, pBCOp and UFST.
constexpr std::string_view kICMSPart[] = {"orig_N11",    "CST_N12",      "modBC_N13",   "vBC_N15",    "pRedBC_N14",
                                          "pICMS_N16",   "vICMS_N17",    "modBCST_N18", "pMVAST_N19", "pRedBCST_N20",
                                          "vBCST_N21",   "pICMSST_N22",  "vICMSST_N23", "pBCOp_N25",  "UFST_N24"};
constexpr std::string_view kSN101[] = {"orig_N11", "CSOSN_N12a", "pCredSN_N29", "vCredICMSSN_N30"};
constexpr std::string_view kSN102[] = {"orig_N11", "CSOSN_N12a"};
// Differs from kSN202 only by the two credit fields at the end.
constexpr std::string_view kSN201[] = {"orig_N11", "CSOSN_N12a", LUMENAR_ICMS_ST, "pCredSN_N29", "vCredICMSSN_N30"};
constexpr std::string_view kSN202[] = {"orig_N11", "CSOSN_N12a", LUMENAR_ICMS_ST};
constexpr std::string_view kSN500[] = {"orig_N11", "CSOSN_N12a", LUMENAR_ICMS_ST_RETIDO, LUMENAR_ICMS_EFETIVO};
constexpr std::string_view kSN900[] = {"orig_N11",  "CSOSN_N12a", "modBC_N13",     "vBC_N15",
                                       "pRedBC_N14", "pICMS_N16", "vICMS_N17",     LUMENAR_ICMS_ST,
                                       "pCredSN_N29", "vCredICMSSN_N30"};
#undef LUMENAR_ICMS_ST
#undef LUMENAR_ICMS_EFETIVO
#undef LUMENAR_ICMS_ST_RETIDO

// CST 41 and 60 choose between two groups; they are decided apart.
constexpr GrupoICMS kPorCST[] = {{"00", "ICMS00", kICMS00}, {"10", "ICMS10", kICMS10}, {"20", "ICMS20", kICMS20},
                             {"30", "ICMS30", kICMS30}, {"40", "ICMS40", kICMS40}, {"50", "ICMS40", kICMS40},
                             {"51", "ICMS51", kICMS51}, {"70", "ICMS70", kICMS70}, {"90", "ICMS90", kICMS90}};
// Codes may share a group: 103, 300 and 400 are written under ICMSSN102, and 203 under ICMSSN202.
// The real code still reaches the XML through CSOSN_N12a.
constexpr GrupoICMS kPorCSOSN[] = {{"101", "ICMSSN101", kSN101}, {"102", "ICMSSN102", kSN102},
                               {"103", "ICMSSN102", kSN102}, {"300", "ICMSSN102", kSN102},
                               {"400", "ICMSSN102", kSN102}, {"201", "ICMSSN201", kSN201},
                               {"202", "ICMSSN202", kSN202}, {"203", "ICMSSN202", kSN202},
                               {"500", "ICMSSN500", kSN500}, {"900", "ICMSSN900", kSN900}};

}  // namespace

// Each step assigns texto instead of appending to it, so at most one group survives and the order
// of the three steps decides which one wins.
std::string TqelDS_pl009::ConvPartN() {
  TXmlDataSetNFe& n = Parte('N');
  // Each chosen group is written even when its fields give no text.
  const auto grupo = [&](std::string_view tag, Campos campos) { return GrupoICMSCompleto(*this, n, tag, campos); };
  const std::string& cst = CampoDaParte(n, "CST_N12").AsString();
  // One of the two destination fields is enough. The test is on the text, so a value such as
  // "0.00" counts as given.
  const bool comDestino =
      !CampoDaParte(n, "vBCSTDest_N31").AsString().empty() || !CampoDaParte(n, "vICMSSTDest_N32").AsString().empty();

  std::string texto;
  // CST 41 and 60 are not in the table, so they get a null pointer here and fall through to the
  // branches below.
  if (const GrupoICMS* porCST = AcharGrupoICMS(kPorCST, cst)) {
    texto = grupo(porCST->tag, porCST->campos);
  } else if (cst == "41") {
    // A CST 41 without destination values is written exactly like 40 and 50.
    texto = comDestino ? grupo("ICMSST", kICMSST) : grupo("ICMS40", kICMS40);
  } else if (cst == "60") {
    // The fuel code lives in the item's fuel part, not in part N, and is looked up only for CST
    // 60.
    const bool combustivel = CombustivelICMSST(CampoDaParte(GetParte("L1"), "cProdANP_LA02").AsString());
    // The || binds before the ?:, so a listed fuel or a filled destination value alone is enough
    // to select ICMSST.
    texto = combustivel || comDestino ? grupo("ICMSST", kICMSST) : grupo("ICMS60", kICMS60);
  }
  // CST 10 with UFST "SP" has already produced ICMS10 above; that text is thrown away for
  // ICMSPart. With UFST empty, ICMS10 stays.
  if ((cst == "10" || cst == "90") && !CampoDaParte(n, "UFST_N24").AsString().empty()) {
    texto = grupo("ICMSPart", kICMSPart);
  }
  // Runs last so that Simples wins: CST "00" together with CSOSN "102" gives only ICMSSN102. An
  // empty or unlisted CSOSN leaves the earlier result alone.
  if (const GrupoICMS* porCSOSN = AcharGrupoICMS(kPorCSOSN, CampoDaParte(n, "CSOSN_N12a").AsString())) {
    texto = grupo(porCSOSN->tag, porCSOSN->campos);
  }
  // Envolver returns nothing for an empty text, which is how an item without a group ends up with
  // no ICMS element.
  return Envolver("ICMS", texto);
}

}  // namespace lumenar::nfe
