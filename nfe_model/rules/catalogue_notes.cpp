// Rules of the technical notes of 2012 and 2013 for layout 2.00, most of them
// kept in the 3.10 table: the free-zone exemption, GTIN and NCM, the year of
// the key, the fuel group, the interstate rate of imported goods and the
// checks of referenced documents.
#include "nfe_model/rules/catalogue.h"

namespace lumenar::nfe {
namespace {

// Shared by the two GN28 rows, one for kTabelaVm40 and one for k50, which have different classes
// but the same id and code 625. The two GN28.1 rows have no such constant because their wordings
// differ: the older one names the CFOPs 6109 and 6110.
constexpr std::string_view kSuframa = "Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM";
// Used by GN16_04 alone; the two GN16 rows take the variant below, which an exact text comparison
// sees as different, so the two constants can't be merged. Adjacent literals are joined with
// nothing between them: the blank after "produtos" is what keeps it apart from "importados".
constexpr std::string_view kImportados =
    "Rejeição: Alíquota do ICMS com valor superior a 4 por cento na operação de saída interestadual com produtos "
    "importados";
// Registered with a leading blank.
constexpr std::string_view kImportadosGN16 =
    " Rejeição: Alíquota do ICMS com valor superior a 4 por cento na operação de saída interestadual com produtos "
    "importados";

// A class name alone doesn't identify a row: TqelNFeGB09_1_NT003_2012 stands twice, with the field
// dEmi_B09 for kTabelaVm50 and dhEmi_B09 for kTabelaVm50a. Id and table value aren't enough
// either, since two classes share GN16 under k50. The pair of class and table value is different
// in each row, and a new row should keep it so. Code and field are texts, not keys to parse: GB10a
// has the code "NT 2011.004 (Item 2.1)", and GB25.3 names two fields joined by "ou".
constexpr CatalogueRow kNotas[] = {
    {"TqelNFeGN28", kTabelaVm40, "GN28", "625", "motDesICMS_N28", kSuframa},
    {"TqelNFeGN28_1", kTabelaVm40, "GN28.1", "626", "motDesICMS_N28",
     "Rejeição: O CFOP de operação isenta para ZFM deve ser 6109 ou 6110"},
    {"TqelNFeGN28_NT003_2012", k50, "GN28", "625", "motDesICMS_N28", kSuframa},
    {"TqelNFeGN28_1_NT003_2012", k50, "GN28.1", "626", "motDesICMS_N28",
     "Rejeição: CFOP de operação isenta para ZFM diferente do previsto"},
    {"TqelNFeGN28_2", k200, "GN28.2", "627", "motDesICMS_N28", "Rejeição: O valor do ICMS desonerado deve ser informado"},
    {"TqelNFeGI03", kTodas, "GI03", "611", "cEAN_I03", "Rejeição: cEAN inválido"},
    {"TqelNFeGI12", kTodas, "GI12", "612", "cEANTrib_I12", "Rejeição: cEANTrib inválido"},
    {"TqelNFeGI05_2", k200, "GI05.2", "777", "NCM_I05", "Rejeição: Obrigatória a informação do NCM completo"},
    {"TqelNFeGI05_3", kTodas, "GI05.3", "471", "NCM_I05", "Rejeição: Informado NCM=00 indevidamente"},
    {"TqelNFeGN17", k200, "GN17", "528", "vICMS_N17", "Rejeição: Valor do ICMS difere do produto BC e Alíquota"},
    {"TqelNFeGB10a", k200, "GB10a", "NT 2011.004 (Item 2.1)", "hSaiEnt_B10a",
     "Rejeição: Hora Saída (hSaiEnt_B10a) não pode ser informada sem sua respectiva Data de Saída (dSaiEnt_B10)"},
    {"TqelNFeJ02_c_NT003_2012", k50, "J02c", "615", "",
     "Rejeição: Chave de Acesso inválida (Ano < 06 ou Ano maior que Ano corrente)."},
    {"TqelNFeGB09_1_NT003_2012", kTabelaVm50, "GB09.1", "228", "dEmi_B09", "Rejeição: Data de Emissão muito atrasada"},
    {"TqelNFeGB09_1_NT003_2012", kTabelaVm50a, "GB09.1", "228", "dhEmi_B09",
     "Rejeição: Data de Emissão muito atrasada"},
    {"TqelNFeGL101_NT003_2012", k50, "GL101", "660", "",
     "Rejeição: CFOP de Combustível e não informado grupo de combustível da NF-e."},
    {"TqelNFeGN16_NT005_2012", k50, "GN16", "663", "orig_N11", kImportadosGN16},
    {"TqelNFeGN16_NT006_2013", k50, "GN16", "663", "orig_N11", kImportadosGN16},
    {"TqelNFeGN16_04", kTabelaVm50a, "GN16_04", "663", "pICMS_N16", kImportados},
    {"TqelNFeGB13a_NT003_2013", kTabelaVm50, "GB13a", "679", "refNFe_B13",
     "Rejeição: Modelo da NF-e referenciada diferente de 55"},
    {"TqelNFeGB13b_NT003_2013", kTabelaVm50, "GB13b", "680", "refNFe_B13",
     "Rejeição: Duplicidade de NF-e referenciada (Chave de Acesso referenciada mais de uma vez)"},
    {"TqelNFeGB20_NT003_2013", kTabelaVm50, "GB20", "681", "refNF_B20",
     "Rejeição: Duplicidade de NF Modelo 1 referenciada (CNPJ, Modelo, Série e Número)"},
    {"TqelNFeGB20ha_NT003_2013", kTabelaVm50, "GB20ha", "682", "refNFP_B20ha",
     "Rejeição: Duplicidade de NF de Produtor referenciada (IE, Modelo, Série e Número)"},
    {"TqelNFeGB20ia_NT003_2013", kTabelaVm50, "GB20ia", "683", "refCTe_B20i",
     "Rejeição: Modelo do CT-e referenciado diferente de 57"},
    {"TqelNFeGB20m_NT003_2013", kTabelaVm50, "GB20m", "684", "refECF_B20m",
     "Rejeição: Duplicidade de Cupom Fiscal referenciado (Modelo, Número de Ordem e COO)"},
    {"TqelNFeGB25_3_NT003_2013", kTabelaVm50, "GB25.3", "678", "retNFe_B13 ou cUF_B15",
     "Rejeição: NF referenciada com UF diferente da NF-e complementar"},
};

}  // namespace

// The span shows the rows in written order. A search that stops at the first match on the class
// would give kTabelaVm50a the dEmi_B09 row of GB09.1, so a reader must compare the table value as
// well.
std::span<const CatalogueRow> CatalogoNotasTecnicas() { return kNotas; }

}  // namespace lumenar::nfe
