// Rules of the access key, series, dates, municipality of the taxable event,
// referenced documents, emission type and purpose.
#include "nfe_model/rules/catalogue.h"

namespace lumenar::nfe {
namespace {

// A class whose values differ between tables has two rows whose masks share no bit: k200 is 1 | 2
// = 3 and kTabelaVm50a is 4, so 3 & 4 = 0 and each table finds one row. Overlapping masks would
// give one class two rows in the same table. TqelNFeGB13 and TqelNFeGB17 change only the field,
// from refNFe_B13 to refNFe_BA02 and from CNPJ_B17 to CNPJ_BA06, while TqelNFeGB22_1 changes code
// and message, from 557 to 711. Code 506 is shared by two classes instead, TqelNFeGB10_2 under
// k200 and TqelNFeGB10_3 under kTabelaVm50a.
constexpr CatalogueRow kIdentificacao[] = {
    {"TqelNFeGA03", kTodas, "GA03", "502", "ID_A03",
     "Rejeição: Erro na Chave de Acesso - Campo ID não corresponde à concatenação dos campos correspondentes"},
    {"TqelNFeGB07", kTodas, "GB07", "266", "serie_B07",
     "Rejeição: Série utilizada fora da faixa permitida no WebService (0-899)"},
    {"TqelNFeGB09", kTabelaVm40, "GB09.1", "228", "dEmi_B09", "Rejeição: Data de Emissão muito atrasada"},
    {"TqelNFeGB10_2", k200, "GB10.2", "506", "dSaiEnt_B10", "Rejeição: Data de Saída menor que a Data de Emissão"},
    {"TqelNFeGB10_3", kTabelaVm50a, "GB10.3", "506", "dhSaiEnt_B10",
     "Rejeição: Data de Saída menor que a Data de Emissão"},
    {"TqelNFeGB12", kTodas, "GB12", "270", "cMunFG_B12", "Rejeição: Código Município do fato gerador: dígito inválido"},
    {"TqelNFeGB12_1", kTodas, "GB12.1", "271", "cMunFG_B12",
     "Rejeição: Código do Município do Fato Gerador difere da UF do Emitente"},
    {"TqelNFeGB13", k200, "GB13", "547", "refNFe_B13",
     "Rejeição: Dígito Verificador da Chave de Acesso da NF-e Referenciada inválido."},
    {"TqelNFeGB13", kTabelaVm50a, "GB13", "547", "refNFe_BA02",
     "Rejeição: Dígito Verificador da Chave de Acesso da NF-e Referenciada inválido."},
    {"TqelNFeGB17", k200, "GB17", "548", "CNPJ_B17", "Rejeição: CNPJ da NF Referenciada inválido"},
    {"TqelNFeGB17", kTabelaVm50a, "GB17", "548", "CNPJ_BA06", "Rejeição: CNPJ da NF Referenciada inválido"},
    {"TqelNFeGB20d", kTodas, "GB20d", "549", "CNPJ_B20d", "Rejeição: CNPJ da NF Referenciada de produtor inválido"},
    {"TqelNFeGB20e", kTodas, "GB20e", "550", "CPF_B20e", "Rejeição: CPF da NF Referenciada de produtor inválido"},
    {"TqelNFeGB20i", kTodas, "GB20i", "552", "refCTe_B20i",
     "Rejeição: Dígito Verificador da Chave de Acesso do CT-e Referenciado inválido."},
    {"TqelNFeGB22", kTodas, "GB22", "556", "tpEmis_B22",
     "Rejeição: Justificativa de entrada em Contingencia não deve ser informado para tipo de emissão Normal"},
    {"TqelNFeGB22_1", k200, "GB22.1", "557", "tpEmis_B22",
     "Rejeição: A Justificativa de entrada em Contingência deve ser informada"},
    {"TqelNFeGB22_1", kTabelaVm50a, "GB22.1", "711", "tpEmis_B22", "Rejeição: NF-e com contingência off-line "},
    {"TqelNFeGB23", kTodas, "GB23", "253", "cDV_B23",
     "Rejeição: Dígito Verificador da chave de acesso composta inválida"},
    {"TqelNFeGB25", kTodas, "GB25", "254", "finNFe_B25", "Rejeição: NF-e complementar não possui NF referenciada"},
    {"TqelNFeGB25_1", kTodas, "GB25.1", "255", "finNFe_B25",
     "Rejeição: NF-e complementar possui mais de uma NF referenciada"},
    {"TqelNFeGB25_2", kTodas, "GB25.2", "269", "finNFe_B25",
     "Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada"},
    {"TqelNFeGB26", kTodas, "GB25.2", "451", "procEmi_B26", "Rejeição: Processo de Emissão informado inválido"},
    {"TqelNFeGB28", kTodas, "GB28", "558", "dhCont_B28",
     "Rejeição: Data de entrada em contingência posterior a data de emissão"},
};

}  // namespace

// The rows come unfiltered, so whoever picks one for a table must test Tabelas. For kTabelaVm50,
// TqelNFeGB13 matches through its k200 row (3 & 2 = 2) and not through its other row (4 & 2 = 0),
// while TqelNFeGB09, held by kTabelaVm40 alone, does not match at all (1 & 2 = 0).
std::span<const CatalogueRow> CatalogoIdentificacao() { return kIdentificacao; }

}  // namespace lumenar::nfe
