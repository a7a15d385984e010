/*
 * Holds the fixed code lists that rules test a CFOP, product code or state against, and the yearly
 * sharing percentage. Rules get a list from its accessor and pass it to NaLista, which scans it
 * from start to end, so the order of entries carries no meaning. The lists overlap, and some
 * repeat parts of others, so a change to one may have to be made in its relatives too.
 */
#include "nfe_model/rules/rule_lists.h"

#include <algorithm>

namespace lumenar::nfe {
namespace {

// Differs from the 2013 list in six codes: 5910 and 6910 stand only here, while 6651, 6652, 6654
// and 6655 stand only there.
constexpr std::string_view kCfopsZonaFranca2012[] = {
    "1203", "1204", "1208", "1209", "2203", "2204", "2208", "2209", "5109", "5110", "5151", "5152", "5658", "6109",
    "6110", "6122", "6123", "6151", "6152", "6910", "5910", "5120", "5651", "5652", "5654", "5655", "5659", "6120",
    "6658", "6659",
};
constexpr std::string_view kCfopsZonaFranca2013[] = {
    "1203", "1204", "1208", "1209", "2203", "2204", "2208", "2209", "5109", "5110", "5120", "5151", "5152", "5651",
    "5652", "5654", "5655", "5658", "5659", "6109", "6110", "6120", "6122", "6123", "6151", "6152", "6651", "6652",
    "6654", "6655", "6658", "6659",
};
constexpr std::string_view kCfopsCombustivel[] = {
    "1651", "1652", "1653", "1658", "1659", "1660", "1661", "1662", "1663", "1664", "2651", "2652", "2653", "2658",
    "2659", "2660", "2661", "2662", "2663", "2664", "3651", "3652", "3653", "5651", "5652", "5653", "5654", "5655",
    "5656", "5657", "5658", "5659", "5660", "5661", "5662", "5663", "5664", "5665", "5666", "5667", "6651", "6652",
    "6653", "6654", "6655", "6656", "6657", "6658", "6659", "6660", "6661", "6662", "6663", "6664", "6665", "6666",
    "6667", "7651", "7654", "7667",
};
// A subset of kCfopsCombustivel: it leaves out 3651 to 3653 and the codes ending in 663, 664 and
// 665. A code added here belongs in the wider list too if that relation is to hold.
constexpr std::string_view kCfopsVendaCombustivel[] = {
    "1651", "1652", "1653", "1658", "1659", "1660", "1661", "1662", "2651", "2652", "2653", "2658", "2659", "2660",
    "2661", "2662", "5651", "5652", "5653", "5654", "5655", "5656", "5657", "5658", "5659", "5660", "5661", "5662",
    "5666", "5667", "6651", "6652", "6653", "6654", "6655", "6656", "6657", "6658", "6659", "6660", "6661", "6662",
    "6666", "6667", "7651", "7654", "7667",
};
// Shares codes with both fuel lists, such as 1660 to 1662 and 5660 to 5662, so a CFOP found here
// can also count as fuel.
constexpr std::string_view kCfopsDevolucao[] = {
    "1201", "1202", "1203", "1204", "1208", "1209", "1410", "1411", "1503", "1504", "1505", "1506", "1553", "1660",
    "1661", "1662", "1918", "1919", "2201", "2202", "2203", "2204", "2208", "2209", "2410", "2411", "2503", "2504",
    "2505", "2506", "2553", "2660", "2661", "2662", "2918", "2919", "3201", "3202", "3211", "3503", "3553", "5201",
    "5202", "5208", "5209", "5210", "5410", "5411", "5412", "5413", "5503", "5553", "5555", "5556", "5660", "5661",
    "5662", "5918", "5919", "5921", "6201", "6202", "6208", "6209", "6210", "6410", "6411", "6412", "6413", "6503",
    "6553", "6555", "6556", "6660", "6661", "6662", "6918", "6919", "6921", "7201", "7202", "7210", "7211", "7553",
    "7556",
};
// Holds only codes starting with 6: exactly those of kCfopsDevolucao together with those of
// kCfopsSemPartilha. For example, 6201 comes from the first and 6902 from the second.
constexpr std::string_view kCfopsSemAliquotaImportacao[] = {
    "6201", "6202", "6208", "6209", "6210", "6410", "6411", "6412", "6413", "6503", "6553", "6555", "6556", "6660",
    "6661", "6662", "6664", "6665", "6902", "6903", "6906", "6907", "6909", "6913", "6916", "6918", "6919", "6921",
    "6925",
};
constexpr std::string_view kAnpSemAliquotaImportacao[] = {
    "220101003", "220101004", "220101002", "220101001", "220101005", "220101006",
};
// Contains all six codes of kAnpSemAliquotaImportacao plus nine more, so a product exempted there
// is also found here.
constexpr std::string_view kAnpSemPartilha[] = {
    "820101001", "820101010", "810102001", "810102004", "810102002", "810102003", "810101002", "810101001",
    "810101003", "220101003", "220101004", "220101002", "220101001", "220101005", "220101006",
};
// Has no code in common with kCfopsDevolucao. Each code starting with 5 has its twin starting with
// 6, as 5902 and 6902.
constexpr std::string_view kCfopsSemPartilha[] = {
    "1414", "1415", "1451", "1452", "1554", "1664", "1902", "1903", "1904", "1906", "1907", "1909", "1913", "1914",
    "1916", "1921", "1925", "2414", "2415", "2554", "2664", "2902", "2903", "2904", "2906", "2907", "2909", "2913",
    "2914", "2916", "2921", "2925", "5664", "5665", "5902", "5903", "5906", "5907", "5909", "5913", "5916", "5925",
    "6664", "6665", "6902", "6903", "6906", "6907", "6909", "6913", "6916", "6925",
};
constexpr std::string_view kUFsSulSudeste[] = {
    "SP", "RJ", "PR", "MG", "RS", "SC",
};
// Includes ES, which the other regional list therefore omits. GO, MT, MS and DF stand in neither
// list, so a state missing from one must not be assumed to be in the other.
constexpr std::string_view kUFsNorteNordeste[] = {
    "AM", "RR", "AP", "PA", "TO", "RO", "AC", "MA", "PI", "CE", "RN", "PE", "PB", "SE", "AL", "BA", "ES",
};
constexpr std::string_view kUFsSemContribuinteIsento[] = {
    "AM", "BA", "CE", "GO", "MG", "MS", "MT", "PE", "RN", "SE", "SP",
};

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

bool NaLista(ListaCodigos lista, std::string_view valor) {
  return std::any_of(lista.begin(), lista.end(), [valor](std::string_view codigo) {
    // The size test must come first: std::equal is given no end for the value and would read past
    // a shorter one. It also makes the match whole, so "62" does not match "6201", while "sp"
    // matches "SP". An empty value matches nothing.
    return codigo.size() == valor.size() &&
           std::equal(codigo.begin(), codigo.end(), valor.begin(), [](char a, char b) { return minuscula(a) == minuscula(b); });
  });
}

ListaCodigos CfopsZonaFranca2012() { return kCfopsZonaFranca2012; }
ListaCodigos CfopsZonaFranca2013() { return kCfopsZonaFranca2013; }
ListaCodigos CfopsCombustivel() { return kCfopsCombustivel; }
ListaCodigos CfopsVendaCombustivel() { return kCfopsVendaCombustivel; }
ListaCodigos CfopsDevolucao() { return kCfopsDevolucao; }
ListaCodigos CfopsSemAliquotaImportacao() { return kCfopsSemAliquotaImportacao; }
ListaCodigos AnpSemAliquotaImportacao() { return kAnpSemAliquotaImportacao; }
ListaCodigos AnpSemPartilha() { return kAnpSemPartilha; }
ListaCodigos CfopsSemPartilha() { return kCfopsSemPartilha; }
ListaCodigos UFsSulSudeste() { return kUFsSulSudeste; }
ListaCodigos UFsNorteNordeste() { return kUFsNorteNordeste; }
ListaCodigos UFsSemContribuinteIsento() { return kUFsSemContribuinteIsento; }

// The share grows by 20 points a year, from 40 in 2016 to 100 in 2019. For other years, such as
// 2015 or 2020, the result is empty rather than 0 or 100, so callers must test it before use.
std::optional<int> PercentualPartilha(int ano) {
  switch (ano) {
    case 2016: return 40;
    case 2017: return 60;
    case 2018: return 80;
    case 2019: return 100;
    default: return std::nullopt;
  }
}

}  // namespace lumenar::nfe
