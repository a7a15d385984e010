/*
 * Lists the pages of the reports window in the order of its page control and gives them out as a
 * read-only view. A row's position is its page number, which the PageIndex constants in the header
 * repeat for some pages, so the table and those constants have to change together.
 */
#include "reports/report_pages.h"

namespace lumenar::reports {
namespace {

// Names the last field of the rows below; a row that leaves it out gets the default false and
// waits for its opener.
constexpr bool kShown = true;

// Counting from 0, "Planilha de vendas" is row 5 (kPagePlanilha) and "Inventário" row 38
// (kPageInventario). A row inserted or removed higher up shifts both, and nothing here checks that
// they still agree. The tab caption is no key: "Entregas" stands on rows 24 and 27, with the
// panels pgentrega and pgprodentrega.
const ReportPage kPages[] = {
    {"Comissão", "framecomi", "Comissão por vendas"},
    {"Previsão", "filtroprevisao", "Previsão"},
    {"Cheques", "gpcheque", "Configuração da relação de cheques/Controle Bancário"},
    {"Lista de Preços", "gplista", "Configuração da lista de preços"},
    {"Recontagem", "gpreconta", "Configuração para recontagem"},
    {"Planilha de vendas", "placli", "Clientes", kShown},
    {"Mais vendidos", "gpmais", "Produtos mais vendidos"},
    {"Análise de preços", "gpanalise", "Config. de impressão Análise de preços", kShown},
    {"Bco/Gpo/Cta", "bcogpo", "Configuração do período", kShown},
    {"Cotação", "gpcotacao", "Config. de impressão Cotação de Preços", kShown},
    {"Média", "GroupBox5", "Configuração do relatório Média de Vendas", kShown},
    {"Cobrança", "pncobra", "Configuração de Cobrança"},
    {"Colaborador", "gpcolabora", "Despesas/Receitas por colaborador"},
    {"Vendas diárias", "panelvda", "Vendas Diárias"},
    {"Itens Pedido", "fraitens", "Itens por tipo de venda"},
    {"Clientes", "gclie", "Listagem dos dados cadastrais de clientes"},
    {"Centro de custo", "ccrateio", "Centro de custo e rateio financeiro"},
    {"Itens/Clientes", "frameconsumo", "Itens faturados por cliente/Fornecedor"},
    {"P.E. Caixa", "pecx", "Ponto de Equilibrio - Caixa", kShown},
    {"Prog.Pontos", "pgpto", "Programa de pontos", kShown},
    {"Compras Suprimidas", "pgsup", "Compras suprimidas", kShown},
    {"Assistência", "pgas", "Assistência Técnica", kShown},
    {"Totalização", "pgtotal", "Totalização de estoque", kShown},
    {"Acumulado", "pgdeb", "Débitos totais por cliente"},
    {"Entregas", "pgentrega", "Relação de entregas por período"},
    {"Produção", "pgprod", "Relação de produção do período"},
    {"Venda Região", "pgregiao", "Vendas por Região"},
    {"Entregas", "pgprodentrega", "Relação de produtos para entrega", kShown},
    {"Histórico", "pghis", "Histórico de vendas por clientes", kShown},
    {"Acum.Vendedor", "frameacvend", "Acumulado de vendas por vendedor", kShown},
    {"Pis/Cofins", "pgpis", "Totalização de PIS/Cofins", kShown},
    {"Fluxo de Caixa", "pagefluxocaixa", "Fluxo de Caixa", kShown},
    {"Clientes potenciais", "frmclipot", "Clientes potenciais"},
    {"Fat.Contabil", "pgfatcont", "Faturamento Contabil"},
    {"E.F.D.", "pgefd", "E.F.D"},
    {"Orçamentos", "pgorca", "Orçamentos cancelados", kShown},
    {"Estoque mínimo", "abmin", "Abaixo do mínimo"},
    {"Orc.Pendente", "aborcpend", "Orçamentos Pendentes", kShown},
    {"Inventário", "gpoinventa", "Inventário/Bloco K", kShown},
};

}  // namespace

// The view covers static data, so it can be kept; its index is the page number.
std::span<const ReportPage> reportPages() { return kPages; }

}  // namespace lumenar::reports
