// The ICMS writers of layouts 2.00 and 3.10. Three steps on the item's part N:
// the group of the CST, the partition group when a UF of ST is given to CST 10
// or 90, and the Simples group of a listed CSOSN, which replaces whatever came
// before. CST 41 writes the ST of the destination state when any of its
// retained or destination bases is typed. A code outside the tables writes no
// group, and without any group the item has no ICMS element.
#include "nfe_model/datasets/icms_groups.h"
#include "nfe_model/datasets/packages_pl008.h"

namespace lumenar::nfe {
namespace {

using Campos = std::span<const std::string_view>;

// Picks the ICMS group of an item from constant tables that pair a code with a tag and an ordered
// list of fields. Both ConvPartN methods run the same icms function and differ only in the CST
// table they pass. The Simples table and the ICMSST and ICMSPart lists serve both layouts. The
// macros hold runs of field names that several lists repeat, and they are undefined once the last
// list is built.
#define LUMENAR_ICMS_ST "modBCST_N18", "pMVAST_N19", "pRedBCST_N20", "vBCST_N21", "pICMSST_N22", "vICMSST_N23"
#define LUMENAR_ICMS_PROPRIO "modBC_N13", "vBC_N15", "pICMS_N16", "vICMS_N17"
#define LUMENAR_ICMS_REDUZIDO "modBC_N13", "pRedBC_N14", "vBC_N15", "pICMS_N16", "vICMS_N17"
// Same five fields as LUMENAR_ICMS_REDUZIDO, but with vBC ahead of pRedBC. CST 90, ICMSPart and
// ICMSSN900 use this order, so the two macros are not interchangeable.
#define LUMENAR_ICMS_90 "modBC_N13", "vBC_N15", "pRedBC_N14", "pICMS_N16", "vICMS_N17"
#define LUMENAR_ICMS_DESONERADO "vICMSDeson_N27a", "motDesICMS_N28"

// Layout 2.00.
constexpr std::string_view k200_00[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_PROPRIO};
constexpr std::string_view k200_10[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_PROPRIO, LUMENAR_ICMS_ST};
constexpr std::string_view k200_20[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_REDUZIDO};
constexpr std::string_view k200_30[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_ST};
// Besides CST 40 and 50, this list serves CST 41 when no ST value calls for ICMSST.
constexpr std::string_view k200_40[] = {"orig_N11", "CST_N12", "vICMS_N17", "motDesICMS_N28"};
constexpr std::string_view k200_60[] = {"orig_N11", "CST_N12", "vBCSTRet_N26", "vICMSSTRet_N27"};
constexpr std::string_view k200_70[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_REDUZIDO, LUMENAR_ICMS_ST};
constexpr std::string_view k200_90[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_90, LUMENAR_ICMS_ST};
// CST 41 has no row, so its lookup fails and icms decides between two groups for it. The row of 40
// must stay, because that branch reads its field list without a null check. CST 50 shares the tag
// and fields of 40, while 51 has its own tag over the fields of 20.
constexpr GrupoICMS kPorCST200[] = {{"00", "ICMS00", k200_00}, {"10", "ICMS10", k200_10}, {"20", "ICMS20", k200_20},
                                    {"30", "ICMS30", k200_30}, {"40", "ICMS40", k200_40}, {"50", "ICMS40", k200_40},
                                    {"51", "ICMS51", k200_20}, {"60", "ICMS60", k200_60}, {"70", "ICMS70", k200_70},
                                    {"90", "ICMS90", k200_90}};

// Layout 3.10: the exempted ICMS with its reason, and the deferral of CST 51.
constexpr std::string_view k310_20[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_REDUZIDO, LUMENAR_ICMS_DESONERADO};
constexpr std::string_view k310_30[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_ST, LUMENAR_ICMS_DESONERADO};
constexpr std::string_view k310_40[] = {"orig_N11", "CST_N12", "vICMS_N17", LUMENAR_ICMS_DESONERADO};
// The fields of CST 20 no longer fit here: the operation's ICMS, the deferral percentage and the
// deferred amount come between pICMS and the final vICMS.
constexpr std::string_view k310_51[] = {"orig_N11",     "CST_N12",   "modBC_N13",     "pRedBC_N14", "vBC_N15",
                                        "pICMS_N16",    "vICMSOp_N16a", "pDif_N16b", "vICMSDif_N16c", "vICMS_N17"};
constexpr std::string_view k310_70[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_REDUZIDO, LUMENAR_ICMS_ST,
                                        LUMENAR_ICMS_DESONERADO};
constexpr std::string_view k310_90[] = {"orig_N11", "CST_N12", LUMENAR_ICMS_90, LUMENAR_ICMS_ST,
                                        LUMENAR_ICMS_DESONERADO};
// Only 00, 10 and 60 keep their layout 2.00 lists. As in the other table, 41 is absent and the row
// of 40 is required.
constexpr GrupoICMS kPorCST310[] = {{"00", "ICMS00", k200_00}, {"10", "ICMS10", k200_10}, {"20", "ICMS20", k310_20},
                                    {"30", "ICMS30", k310_30}, {"40", "ICMS40", k310_40}, {"50", "ICMS40", k310_40},
                                    {"51", "ICMS51", k310_51}, {"60", "ICMS60", k200_60}, {"70", "ICMS70", k310_70},
                                    {"90", "ICMS90", k310_90}};

constexpr std::string_view kICMSST[] = {"orig_N11",      "CST_N12",       "vBCSTRet_N26",
                                        "vICMSSTRet_N27", "vBCSTDest_N31", "vICMSSTDest_N32"};
// CST 10 and 90 share this list. The order is pBCOp before UFST, although the numbers in their
// names run the other way.
constexpr std::string_view kICMSPart[] = {"orig_N11", "CST_N12",   LUMENAR_ICMS_90, LUMENAR_ICMS_ST,
                                          "pBCOp_N25", "UFST_N24"};
constexpr std::string_view kSN101[] = {"orig_N11", "CSOSN_N12a", "pCredSN_N29", "vCredICMSSN_N30"};
constexpr std::string_view kSN102[] = {"orig_N11", "CSOSN_N12a"};
constexpr std::string_view kSN201[] = {"orig_N11", "CSOSN_N12a", LUMENAR_ICMS_ST, "pCredSN_N29", "vCredICMSSN_N30"};
constexpr std::string_view kSN202[] = {"orig_N11", "CSOSN_N12a", LUMENAR_ICMS_ST};
constexpr std::string_view kSN500[] = {"orig_N11", "CSOSN_N12a", "vBCSTRet_N26", "vICMSSTRet_N27"};
constexpr std::string_view kSN900[] = {"orig_N11", "CSOSN_N12a", LUMENAR_ICMS_90, LUMENAR_ICMS_ST, "pCredSN_N29",
                                       "vCredICMSSN_N30"};
// Ten codes lead to six tags. Code 203, for example, is written under ICMSSN202, and CSOSN_N12a
// inside the group is what still tells it from 202.
constexpr GrupoICMS kPorCSOSN[] = {{"101", "ICMSSN101", kSN101}, {"102", "ICMSSN102", kSN102},
                                   {"103", "ICMSSN102", kSN102}, {"300", "ICMSSN102", kSN102},
                                   {"400", "ICMSSN102", kSN102}, {"201", "ICMSSN201", kSN201},
                                   {"202", "ICMSSN202", kSN202}, {"203", "ICMSSN202", kSN202},
                                   {"500", "ICMSSN500", kSN500}, {"900", "ICMSSN900", kSN900}};

#undef LUMENAR_ICMS_ST
#undef LUMENAR_ICMS_PROPRIO
#undef LUMENAR_ICMS_REDUZIDO
#undef LUMENAR_ICMS_90
#undef LUMENAR_ICMS_DESONERADO

// Each step overwrites the result of the one before, so their order sets the priority. With CST
// 10, a filled UFST_N24 and CSOSN 102, the text is first ICMS10, then ICMSPart, and finally
// ICMSSN102, which alone is returned.
std::string icms(TqelNFeCustomDataSet& ds, std::span<const GrupoICMS> porCST) {
  TXmlDataSetNFe& n = ds.Parte('N');
  const auto texto = [&](std::string_view nome) -> const std::string& { return ds.GetCampo(nome).AsString(); };
  const std::string& cst = texto("CST_N12");
  const GrupoICMS* grupo = AcharGrupoICMS(porCST, cst);
  std::string icms;
  if (grupo != nullptr) {
    icms = GrupoICMSCompleto(ds, n, grupo->tag, grupo->campos);
  } else if (cst == "41") {
    // Only the retained and destination bases count; the destination's ICMS
    // alone keeps the exempt group.
    const bool comST = !texto("vBCSTRet_N26").empty() || !texto("vICMSSTRet_N27").empty() ||
                       !texto("vBCSTDest_N31").empty();
    // The tags are fixed here, while the exempt field list comes from the table passed in, so 41
    // follows the layout of 40. The pointer is used unchecked because both CST tables hold a row
    // for 40.
    icms = comST ? GrupoICMSCompleto(ds, n, "ICMSST", kICMSST)
                 : GrupoICMSCompleto(ds, n, "ICMS40", AcharGrupoICMS(porCST, "40")->campos);
  }
  // Codes 10 and 90 are in both tables, so a group has already been built at this point and is
  // replaced, not extended. An empty UFST_N24 leaves it as it was.
  if ((cst == "10" || cst == "90") && !texto("UFST_N24").empty()) {
    icms = GrupoICMSCompleto(ds, n, "ICMSPart", kICMSPart);
  }
  if (const GrupoICMS* simples = AcharGrupoICMS(kPorCSOSN, texto("CSOSN_N12a"))) {
    icms = GrupoICMSCompleto(ds, n, simples->tag, simples->campos);
  }
  // Covers an item without a matching code as well as a chosen group that gave no text. Either way
  // the caller can append the result without producing an empty ICMS element.
  if (icms.empty()) return {};
  return "<ICMS>" + icms + "</ICMS>";
}

}  // namespace

std::string TqelDS_pl006e::ConvPartN() { return icms(*this, kPorCST200); }

std::string TqelDS_pl008a::ConvPartN() { return icms(*this, kPorCST310); }

}  // namespace lumenar::nfe
