// Rules of layout 3.10 that look at the items: the CFOP against the
// destination, purpose and recipient, import declarations, export and
// indirect export, fuel, RECOPI, the ICMS values of deferral and of the usual
// CSTs, the free zone, the IPI legal framework, the PIS and COFINS groups, the
// NCM and the discount.
#include "nfe_model/rules/catalogue.h"

namespace lumenar::nfe {
namespace {

// Each row of the table below carries this one value, so changing it here reassigns the whole set
// at once. The unnamed namespace keeps the name local to this source file.
constexpr unsigned k310 = kTabelaVm50a;
constexpr std::string_view kIcmsDifere = "Rejeição: Valor do ICMS difere do produto BC e Alíquota";

// The columns are rule class, table value, rule id, rejection code, field and message. The id is
// written out because it can't be derived from the class name: TqelNFeGI08_120_NT005_2013 has the
// id GI08.20. A field may serve several rules, as CNPJ_I23d does for 331 (not informed) and 332
// (invalid), and code 528 stands in two rows, so neither field nor code identifies a row; in this
// table the class name does. The field is empty in the four rows whose message reports missing
// IPI, II, PIS or COFINS data, where there is no single field to point at.
constexpr CatalogueRow kItens310[] = {
    {"TqelNFeGI08_5_NT005_2013", k310, "GI08.5", "733", "CFOP_I08", "Rejeição: CFOP de operação interna e idDest <> 1"},
    {"TqelNFeGI08_8_NT005_2013", k310, "GI08.8", "526", "CFOP_I08",
     "Rejeição: CFOP de Exportação e não informado Local de Embarque"},
    {"TqelNFeGI08_9", k310, "GI08.9", "731", "CFOP_I08", "Rejeição: CFOP de operação com Exterior e idDest <> 3"},
    {"TqelNFeGI08_10", k310, "GI08.10", "732", "CFOP_I08", "Rejeição: CFOP de operação interestadual e idDest <> 2"},
    {"TqelNFeGI08_12", k310, "GI08.12", "327", "CFOP_I08",
     "Rejeição: CFOP inválido para Nota Fiscal com finalidade de devolução"},
    {"TqelNFeGI08_13", k310, "GI08.13", "328", "CFOP_I08",
     "Rejeição: CFOP de devolução de mercadoria para NF-e que não tem finalidade de devolução de mercadoria"},
    {"TqelNFeGI08_120_NT005_2013", k310, "GI08.20", "597", "",
     "Rejeição: CFPO de importação e não informado dados de IPI"},
    {"TqelNFeGI08_130_NT005_2013", k310, "GI08.30", "599", "",
     "Rejeição: CFOP de Importação e não informado dados de II"},
    {"TqelNFeGI05_10", k310, "GI05.10", "777", "NCM_I05", "Rejeição: Obrigatória a informação do NCM completo"},
    {"TqelNFeGI17_10", k310, "GI17.10", "483", "vDesc_I17", "Rejeição: Valor do desconto maior que valor do produto"},
    {"TqelNFeGI23_b", k310, "GI23.b", "330", "vAFRMM_I23b",
     "Rejeição: Informar o Valor da AFRMM na importação por via marítima"},
    {"TqelNFeGI23_d", k310, "GI23.d", "331", "CNPJ_I23d",
     "Rejeição: Informar o CNPJ do adquirente ou do encomendante nesta forma de importação"},
    {"TqelNFeGI23d_1", k310, "GI23d.1", "332", "CNPJ_I23d",
     "Rejeição: CNPJ do adquirente ou do encomendante da importação inválido"},
    {"TqelNFeGI23_e", k310, "GI23.e", "333", "UFTerceiro_I23e",
     "Rejeição: Informar a UF do adquirente ou do encomendante nesta forma de importação"},
    {"TqelNFeGI23_10", k310, "GI23.10", "376", "dDesemb_I23", "Rejeição: Data do Desembaraço Aduaneiro inválida"},
    {"TqelNFeGI29_a", k310, "GI29.a", "334", "nDraw_I29a",
     "Rejeição: Número do processo de drawback não informado na importação"},
    {"TqelNFeGI50", k310, "GI50", "336", "detExport_I50",
     "Rejeição: Informado o grupo de exportação no item para CFOP que não é de exportação"},
    {"TqelNFeGI51", k310, "GI51", "338", "nDraw_I51",
     "Rejeição: Número do processo de drawback não informado na exportação"},
    {"TqelNFeGI54", k310, "GI54", "342", "chNFe_I54",
     "Rejeição: Chave de Acesso informada na Exportação Indireta com DV inválido"},
    {"TqelNFeGI54_1", k310, "GI54.1", "343", "chNFe_I54",
     "Rejeição: Modelo da NF-e informada na Exportação Indireta diferente de 55"},
    {"TqelNFeGL102a", k310, "GL102a", "461", "pMixGN_L102a",
     "Rejeição: Informado percentual de Gás Natural na mistura para produto diferente de GLP"},
    {"TqelNFeGLA11_10", k310, "GLA11.10", "379", "encerrante_LA11",
     "Rejeição: Grupo de Encerrante na NF-e (modelo 55) para CFOP diferente de venda de combustível para "
     "consumidor final"},
    {"TqelNFeGLA16_10", k310, "GLA16.10", "380", "vEncFin_LA16",
     "Rejeição: Valor do Encerrante final não é superior ao Encerrante inicial"},
    {"TqelNFeGLB01_3", k310, "GLB01.3", "350", "nRECOPI_LB01", "Rejeição: Número RECOPI inválido"},
    {"TqelNFeGN16a", k310, "GN16a", "351", "vICMSOp_N16a",
     "Rejeição: Valor do ICMS da Operação no CST=51 difere do produto BC e Alíquota"},
    {"TqelNFeGN16c", k310, "GN16c", "352", "vICMSDif_N16c",
     "Rejeição: Valor do ICMS Diferido no CST=51 difere do produto Valor ICMS Operação e percentual diferimento"},
    {"TqelNFeGN17_NT005_2013", k310, "GN17", "528", "vICMS_N17", kIcmsDifere},
    {"TqelNFeGN17_2", k310, "GN17_2", "528", "vICMS_N17", kIcmsDifere},
    {"TqelNFeGN28_2_NT005_2013", k310, "GN28_2", "626", "motDesICMS_N28",
     "Rejeição: CFOP de operação isenta para ZFM diferente do previsto"},
    {"TqelNFeGO09_10", k310, "GO09_10", "388", "cEnq_O06",
     "Rejeição: Código de Situação Tributária do IPI incompatível com o Código de Enquadramento Legal do IPI"},
    {"TqelNFeGQ01_2", k310, "GQ01_2", "745", "", "Rejeição: NF-e sem grupo do PIS"},
    {"TqelNFeGS01_2", k310, "GS01_2", "748", "", "Rejeição: NF-e sem grupo do COFINS"},
};

}  // namespace

// Gives other source files their way to the array, which the unnamed namespace hides from them.
// The span takes its length from the array, so a new row needs no change here. It owns nothing,
// but the array is a constant with static storage, so the view stays valid for the whole run and
// can be read even while other globals are being initialised.
std::span<const CatalogueRow> CatalogoItens310() { return kItens310; }

}  // namespace lumenar::nfe
