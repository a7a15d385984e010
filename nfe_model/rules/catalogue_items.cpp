// Rules of the items, the ISSQN group, the totals of manual 4.0 checked with
// the tolerance of that manual, the carrier, and the normalising rules.
#include "nfe_model/rules/catalogue.h"

namespace lumenar::nfe {
namespace {

// kTodas is 1 | 2 | 4 = 7 and leaves out kTabelaNormalizacao (8), so the TqelNFeVusta rows name
// that table themselves; their code, field and message are empty. TqelNFeGI01, TqelNFeGI18 and
// TqelNFeGY01 have a message but no code, so a reader of Codigo must accept empty text.
// TqelNFeGN12 is split between kTabelaVm40 and k50 (1 and 6), TqelNFeGI08_4 between k200 and
// kTabelaVm50a (3 and 4); either pair covers the three tables without overlap. In the message of
// TqelNFeGI08_3, the space ending the first literal keeps the joined words apart.
constexpr CatalogueRow kItens[] = {
    {"TqelNFeGI08", kTodas, "GI08", "518", "CFOP_I08", "Rejeição: CFOP de entrada para NF-e de saída"},
    {"TqelNFeGI08_1", kTodas, "GI08.1", "519", "CFOP_I08", "Rejeição: CFOP de saída para NF-e de entrada"},
    {"TqelNFeGI08_2", kTodas, "GI08.2", "520", "CFOP_I08",
     "Rejeição: CFOP de operação com exterior e UF destinatário difere de EX"},
    {"TqelNFeGI08_3", kTodas, "GI08.3", "521", "CFOP_I08",
     "Rejeição: CFOP de Operação Estadual e UF do emitente difere da UF do destinatário para destinatário "
     "contribuinte do ICMS"},
    {"TqelNFeGI08_4", k200, "GI08.4", "522", "CFOP_I08",
     "Rejeição: CFOP de Operação Estadual e UF emitente difere UF destinatário"},
    {"TqelNFeGI08_4", kTabelaVm50a, "GI08.4", "732", "CFOP_I08",
     "Rejeição: CFOP de operação interestadual e idDest <> 2"},
    {"TqelNFeGI08_5", k200, "GI08.5", "523", "CFOP_I08",
     "Rejeição: CFOP não é de Operação Estadual e UF emitente igual UF destinatário"},
    {"TqelNFeGI08_7", kTodas, "GI08.7", "525", "CFOP_I08", "Rejeição: CFOP de importação e não informado dados da DI"},
    {"TqelNFeGI08_8", k200, "GI08.8", "526", "CFOP_I08",
     "Rejeição: CFOP de Exportação e não informado Local de Embarque"},
    {"TqelNFeGN12", kTabelaVm40, "GN12", "527", "CST_N12",
     "Rejeição: Operação de Exportação com informação de ICMS incompatível"},
    {"TqelNFeGN12", k50, "GN12", "527", "CST_N12 ou CSOSN_N12a",
     "Rejeição: Operação de Exportação com informação de ICMS incompatível"},
    {"TqelNFeGI01", kTodas, "GI01", "", "", "Número de ocorrências da Declaração de Importação maior que 100"},
    {"TqelNFeGI18", kTodas, "GI18", "", "", "Número de ocorrências das Adições maior que 100"},
    {"TqelNFeGY01", kTodas, "GY01", "", "", "Número de ocorrências do Grupo da Duplicata maior que 120"},
    {"TqelNFeGU01", kTodas, "GU01", "530", "",
     "Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal"},
    {"TqelNFeGU05", k200, "GU05", "287", "cMunFG_U05",
     "Rejeição: Código do município de ocorrência do fato gerador do ISSQN"},
    {"TqelNFeGW03", kTabelaVm40, "GW03", "531", "", "Rejeição: Total da BC ICMS difere do somatório dos itens"},
    {"TqelNFeGW04", kTabelaVm40, "GW04", "532", "", "Rejeição: Total do ICMS difere do somatório dos itens"},
    {"TqelNFeGW05", kTabelaVm40, "GW05", "533", "", "Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
    {"TqelNFeGW06", kTabelaVm40, "GW06", "534", "", "Rejeição: Total do ICMS-ST difere do somatório dos itens"},
    {"TqelNFeGW07", kTabelaVm40, "GW07", "564", "",
     "Rejeição: Total do Produto/Serviço difere do somatório dos itens"},
    {"TqelNFeGW08", kTabelaVm40, "GW08", "535", "", "Rejeição: Total do Frete difere do somatório dos itens"},
    {"TqelNFeGW09", kTabelaVm40, "GW09", "536", "", "Rejeição: Total do Seguro difere do somatório dos itens"},
    {"TqelNFeGW10", kTabelaVm40, "GW10", "537", "", "Rejeição: Total do Desconto difere do somatório dos itens"},
    {"TqelNFeGW12", kTabelaVm40, "GW12", "538", "", "Rejeição: Total do IPI difere do somatório dos itens"},
    {"TqelNFeGX04", kTodas, "GX04", "542", "CNPJ_X04", "Rejeição: CNPJ do transportador inválido"},
    {"TqelNFeGX05", kTodas, "GX05", "543", "CPF_X05", "Rejeição: CPF do transportador inválido"},
    {"TqelNFeGX07", kTodas, "GX07", "559", "UF_X10", "Rejeição: UF do Transportador não informada"},
    {"TqelNFeGX17", kTodas, "GX17", "288", "cMunFG_X17",
     "Rejeição: Código do município do FG - Transporte: dígito inválido"},
    {"TqelNFeVusta1", kTabelaNormalizacao, "Vusta1", "", "", ""},
    {"TqelNFeVusta2", kTabelaNormalizacao, "Vusta2", "", "", ""},
    {"TqelNFeVusta3", kTabelaNormalizacao, "Vusta3", "", "", ""},
    {"TqelNFeVusta4", kTabelaNormalizacao, "Vusta4", "", "", ""},
};

}  // namespace

// A class can occur twice in this span, so a search by class alone may stop at the row of another
// table. For kTabelaVm50a, TqelNFeGI08_4 has code 732, but its first row holds 522 under mask 3,
// and 3 & 4 = 0 rules that row out. TqelNFeGU05 has no row for that table at all; there code 287
// comes from TqelNFeGU05_10 among the layout 3.10 rows. A change to one of these classes therefore
// means checking both rows, or both catalogues.
std::span<const CatalogueRow> CatalogoItens() { return kItens; }

}  // namespace lumenar::nfe
