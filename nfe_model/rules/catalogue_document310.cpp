// Rules of layout 3.10 that look at the NF-e as a whole: model, emission
// process, type and time, purpose and references, the recipient's
// identification, state, country and registration, the substitute's
// registration, the carrier of a fuel sale, the export place, the public
// purchase note, and the rules of the 2015 note on self-reference,
// municipalities, the earliest emission date and indirect export.
#include "nfe_model/rules/catalogue.h"

namespace lumenar::nfe {
namespace {

// Rows are filled by position: class, table mask, rule name, rejection code, field, message. All
// but the mask are string views, so two swapped texts still compile. Each row carries k310, the
// single bit kTabelaVm50a (1 << 2 = 4), which keeps these rules out of the other tables. No class
// appears twice here, but a code alone does not identify a rule: 254 and 255 belong to
// TqelNFeGB25_3 and TqelNFeGB25_4 here and also to TqelNFeGB25 and TqelNFeGB25_1 in the
// identification rows, whose mask includes this table. The field is empty for TqelNFeGE01,
// TqelNFeGZA01 and TqelNFeGZA01_1.
constexpr CatalogueRow kDocumento310[] = {
    {"TqelNFeGB06", k310, "GB06", "765", "mod_B06", "Rejeição: Lote só poderá conter NF-e ou NFC-e"},
    {"TqelNFeGB06_1", k310, "GB06.1", "450", "mod_B06", "Rejeição: Modelo da NF-e diferente de 55"},
    {"TqelNFeGB26_1", k310, "GB26.1", "370", "procEmi_B26", "Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido"},
    {"TqelNFeGD01_2", k310, "GD01.2", "369", "ProcEmi", "Rejeição: Não informado o grupo avulsa na emissão pelo Fisco"},
    {"TqelNFeGB21_2", k310, "GB21.2", "710", "tpImp_B21", "Rejeição: NF-e com formato de DANFE inválido"},
    {"TqelNFeGB22_3", k310, "GB22.3", "570", "tpEmis_B22",
     "Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC"},
    {"TqelNFeGB09_2", k310, "GB09.2", "703", "dhEmi_B09",
     "Rejeição: Data-Hora de Emissão posterior ao horário de recebimento "},
    {"TqelNFeB09_30_NT015_002", k310, "B09.30", "315", "dhEmi_B09",
     "Rejeição: Data da emissão da anterior ao início da autorização de Nota Fiscal na UF"},
    {"TqelNFeGB25b", k310, "GB25b", "794", "indPres_B25b", "Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio"},
    {"TqelNFeGB25_3", k310, "GB25.3", "254", "finNFe_B25", "Rejeição: NF-e complementar não possui NF referenciada"},
    {"TqelNFeGB25_4", k310, "GB25.4", "255", "finNfe_B25",
     "Rejeição: NF-e complementar possui mais de uma NF referenciada"},
    {"TqelNFeGB25_7", k310, "GB25.7", "321", "finNFe_B25",
     "Rejeição: NF-e de devolução de mercadoria não possui documento fiscal referenciado"},
    {"TqelNFeBA02_40_NT015_002", k310, "BA02.40", "316", "refNFe_BA02",
     "Rejeição: Nota Fiscal referenciada com a mesma Chave de Acesso da Nota Fiscal atual"},
    {"TqelNFeI08_190_NT015_002", k310, "I08.190", "701", "CFOP_I08",
     "Rejeição: Não informado nota fiscal referenciada (CFOP de Exportação Indireta)"},
    {"TqelNFeGC18_14", k310, "GC18.14", "347", "IEST_C18",
     "Rejeição: Informada IE do substituto tributário em operação com o Exterior"},
    {"TqelNFeGC18_40", k310, "GC18.40", "363", "IEST_C18",
     "Rejeição: IE do substituto tributário idêntica à IE do emitente ou do destinatário"},
    {"TqelNFeGE01", k310, "GE01", "719", "", "Rejeição: NF-e sem a identificação do destinatário"},
    {"TqelNFeGE05", k310, "GE05", "726", "enderDest_E05", "Rejeição: NF-e sem a informação de endereço do destinatário"},
    {"TqelNFeGE04", k310, "GE04", "724", "xNome_E04", "Rejeição: NF-e sem o nome do destinatário"},
    {"TqelNFeGE03a", k310, "GE03a", "720", "idEstrangeiro_E03a",
     "Rejeição: Na operação com Exterior deve ser informada tag idEstrangeiro"},
    {"TqelNFeGE03a_1", k310, "GE03a.1", "721", "idEstrangeiro_E03a",
     "Rejeição: Operação interestadual deve informar CNPJ ou CPF"},
    {"TqelNFeGE03a_2", k310, "GE03a.2", "722", "indPres_B25b",
     "Rejeição: Operação interna com idEstrangeiro informado deve ser presencial"},
    {"TqelNFeGE03a_3", k310, "GE03a.3", "723", "idEstrangeiro_E03a",
     "Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final"},
    {"TqelNFeGE12", k310, "GE12", "727", "UF_E12", "Rejeição: Operação com Exterior e UF diferente de EX"},
    {"TqelNFeGE12_1", k310, "GE12.1", "771", "UF_C12", "Rejeição: Operação Interestadual e UF de destino com EX"},
    {"TqelNFeGE12_2", k310, "GE12.2", "772", "UF_C12",
     "Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"},
    {"TqelNFeGE12_3", k310, "GE12.3", "773", "UF_C12",
     "Rejeição: Operação Interna e UF de destino difere da UF do emitente"},
    {"TqelNFeGE10_2_NT005_2013", k310, "GE10.2", "509", "cMun_E10",
     "Rejeição: Informado Código do Município Diferente de 9999999 para operação com exterior"},
    {"TqelNFeGE14_NT005_2013", k310, "GE14", "510", "cPais_E14",
     "Rejeição: Operação com Exterior e Código País destinatário é 1058 (Brasil) ou não informado"},
    {"TqelNFeGE14_1_NT005_2013", k310, "GE14.1", "511", "cPais_E14",
     "Rejeição: Não é de Operação com Exterior e Código País destinatário difere de 1058(Brasil)"},
    {"TqelNFeGE16a", k310, "GE16.a", "790", "indIEDest_E16a",
     "Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS"},
    {"TqelNFeGE17_1", k310, "GE17.1", "728", "IE_E17", "Rejeição: NF-e sem informação da IE do destinatário"},
    {"TqelNFeGE17_2", k310, "GE17.2", "791", "IE_E17",
     "Rejeição: NF-e com indicação de destinatário isentode IE, com a informação da IE do destinatário"},
    {"TqelNFeGE17_3", k310, "GE17.3", "792", "IE_E17",
     "Rejeição: Informada a IE do destinatário para operação com destinatário no Exterior"},
    {"TqelNFeGU05_10", k310, "GU05.10", "287", "cMunFG_U05",
     "Rejeição: Código Município do Fato Gerador de ISSQN inexistente"},
    {"TqelNFeU14_10_NT015_002", k310, "U14.10", "389", "cMun_U14", "Rejeição: Código do Município ISSQN inexistente"},
    {"TqelNFeG07_20_NT015_002", k310, "G07.20", "278", "cMun_G07",
     "Rejeição: Código do munícípio do local de entrega inexistente"},
    {"TqelNFeGX04_1", k310, "GX04.1", "362", "CNPJ_X04", "Rejeição: Venda de combustível sem informação do Transportador"},
    {"TqelNFeGZA01", k310, "GZA01", "355", "", "Rejeição: Informar o local de saída do Pais no caso da exportação"},
    {"TqelNFeGZA01_1", k310, "GZA01.1", "356", "",
     "Rejeição: Informar o local de saída do Pais somente no caso da exportação"},
    {"TqelNFeGZB02", k310, "GZB02", "359", "xNEmp_ZB02",
     "Rejeição: NF-e de venda a Órgão Público sem informa a Nota de Empenho"},
};

}  // namespace

// The span refers to the constant array above without copying it. The array and the literals its
// rows view last for the whole program, so a caller may keep the span, a row or a text without
// owning anything. The length comes from the array type, so an added row is served with no count
// to update. The rule name has to be read from the row, since it does not follow from the class by
// one pattern: TqelNFeGE16a has "GE16.a", TqelNFeGE03a has "GE03a", and TqelNFeB09_30_NT015_002
// has "B09.30".
std::span<const CatalogueRow> CatalogoDocumento310() { return kDocumento310; }

}  // namespace lumenar::nfe
