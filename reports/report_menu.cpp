/*
 * Keeps the reports window's menu bar as one flat, constant table and hands it out as a read-only
 * view. The tree is carried by order and level alone: an entry belongs to the nearest earlier
 * entry of a lower level, so moving a row can move it to another menu. Small helpers build the
 * usual rows, and a row that needs more is written out as a plain aggregate. Whoever reads the
 * table tells the entries apart by their kind and finds an opener through the handler text.
 */
#include "reports/report_menu.h"

namespace lumenar::reports {
namespace {

using K = MenuKind;

// A menu runs nothing, so its component name goes into the handler field. Without a flag argument
// the menu counts as always enabled, as "Contabilidade" does; flag2 stays empty here.
constexpr ReportMenuEntry menu(int level, std::string_view name, std::string_view caption,
                               std::string_view flag = {}) {
  return {level, name, caption, K::Menu, flag};
}
// Sets neither flag, so an item built here is never held back by a flag of its own. An item that
// needs flags is written out in braces, as "Comissão por vendas" is with its two.
constexpr ReportMenuEntry item(int level, std::string_view handler, std::string_view caption) {
  return {level, handler, caption, K::Item};
}
// Like a menu's, the name is a bare component name without "Click"; the Idle kind is what has the
// entry shown disabled.
constexpr ReportMenuEntry idle(int level, std::string_view name, std::string_view caption) {
  return {level, name, caption, K::Idle};
}

// Rows stand in display order, each menu directly before its entries: "Compras1Click" at level 2
// follows "Produtosparaentrega1" at level 1 and so belongs to it. Captions repeat ("Vendas" stands
// under both Vendas1Click and Vendas2Click), so an entry can only be identified by its handler.
// Handler names are keys and must match the registered spelling letter for letter, even where the
// spelling looks odd.
const ReportMenuEntry kEntries[] = {
    menu(0, "Estoque1", "Estoque", "O006"),
    item(1, "Maisvendidos1Click", "Mais vendidos"),
    item(1, "Mdiadevendas1Click", "Média de vendas"),
    item(1, "Abaixodomnimo1Click", "Abaixo do mínimo"),
    item(1, "Cotaodepreos1Click", "Cotação de preços"),
    item(1, "Listadepreos1Click", "Lista de preços"),
    item(1, "Anlisedepreos1Click", "Análise de preços"),
    item(1, "EstoqueEntradaSada1Click", "Vendas / Compras de produtos"),
    item(1, "otalizaodosestoque1Click", "Totalização do estoque"),
    item(1, "RecontagemdoEstoque1Click", "Recontagem do Estoque"),
    item(1, "Itensdepedidos1Click", "Itens de pedidos"),
    item(1, "Relaodeconsumo1Click", "Consumo por cliente/Fornecedor"),
    item(1, "N01Click", "Compras suprimidas"),
    menu(1, "Produtosparaentrega1", "Produtos para entrega"),
    item(2, "Compras1Click", "Compras"),
    item(2, "Vendas1Click", "Vendas"),
    menu(1, "Controledeembalagens1", "Controle de embalagens"),
    idle(2, "Planilha1", "Planilha de saldos"),
    idle(2, "PlanilhaResumo1", "Planilha Resumo"),
    idle(2, "AnalticodoCliente1", "Analítico do Cliente"),
    idle(2, "Resumo1", "Analitico Resumo"),
    idle(2, "Roteiro1", "Roteiro"),
    item(1, "ProdutosVinculados1Click", "Produtos com ajustes de estoque"),
    item(1, "Validadedeprodutos1Click", "Controle de produção"),
    item(1, "Controledeentregas1Click", "Controle de entregas"),
    item(1, "Produtosvendidosporsetor1Click", "Produtos vendidos por região"),
    item(1, "Histricodevendasporcliente1Click", "Histórico de vendas por cliente"),
    menu(0, "Financeiro1", "Financeiro", "O005"),
    menu(1, "Previso1", "Previsão"),
    item(2, "ReceitasDespesas1Click", "Receitas/Despesas"),
    item(2, "OramentoVendaCompra1Click", "Orçamento Venda/Compra"),
    {1, "Comissoporvendas1Click", "Comissão por vendas", K::Item, "O036", "O042"},
    item(1, "DbitoCrdito1Click", "Crédito/Débito"),
    item(1, "Relaodecheques1Click", "Cheques/Controle Bancário"),
    menu(1, "Planilha2", "Planilha "),
    item(2, "Vendas2Click", "Vendas"),
    item(2, "Compras2Click", "Compras"),
    item(1, "otalizaoGrupoConta1Click", "Totalização Bco/Grupo/Conta"),
    item(1, "DespesasReceitasporcolaborador1Click", "Despesas/Receitas por colaborador"),
    item(1, "ClientesPotenciais1Click", "Clientes Potenciais"),
    item(1, "Cobrana1Click", "Cobrança"),
    item(1, "Assistenciatcnica1Click", "Assistencia técnica"),
    menu(1, "CentrodeCusto1", "Centro de Custo"),
    item(2, "Financeiro3Click", "Financeiro"),
    item(2, "Rateio1Click", "Rateio"),
    item(1, "Vendasdirias1Click", "Vendas diárias"),
    menu(1, "Acumulado1", "Acumulado"),
    item(2, "Financeiro2Click", "Financeiro"),
    item(2, "Vendedor1Click", "Vendedor"),
    item(1, "Fluxodecaixa1Click", "Fluxo de Caixa"),
    menu(1, "Estatsticas1", "Estatísticas"),
    menu(2, "Faturamentolquido1", "Faturamento líquido"),
    item(3, "Analtico2Click", "Analítico"),
    item(3, "Sinttico2Click", "Sintético"),
    item(2, "PontodeEquilbrio2Click", "Ponto de Equilíbrio"),
    menu(0, "Administrativos1", "Administrativos", "O039"),
    item(1, "Clientes1Click", "Clientes"),
    menu(1, "Produtos1", "Produtos"),
    item(2, "Relaodeprodutos1Click", "Relação de produtos"),
    item(2, "Produtosdevolvidos1Click", "Produtos devolvidos"),
    item(1, "Colaboradores1Click", "Colaboradores"),
    menu(1, "Fornecedores1", "Fornecedores"),
    item(2, "Alfabtica3Click", "Alfabética"),
    item(2, "Endereo3Click", "Endereço"),
    item(2, "Cidade3Click", "Cidade"),
    item(2, "Classificao1Click", "Classificação"),
    item(2, "Rankingdecompras1Click", "Ranking de compras"),
    menu(1, "PlanodeContas1", "Plano de Contas"),
    item(2, "Bancos1Click", "Portadores"),
    item(2, "Carteiras1Click", "Carteiras"),
    item(2, "Grupofinanceiro1Click", "Centro de custo"),
    item(2, "SubGrupodecontas1Click", "Natureza"),
    item(2, "Carteirafinanceira1Click", "Aplicação"),
    menu(1, "Programadepontos1", "Programa de pontos"),
    item(2, "Simples1Click", "Simples"),
    item(2, "abelado1Click", "Tabelado"),
    item(1, "Oramentoscancelados1Click", "Orçamentos cancelados"),
    menu(0, "Contabilidade1", "Contabilidade"),
    item(1, "Inventriodeestoque1Click", "Inventário/Bloco K"),
    idle(1, "Rela1", "Relação de notas"),
    item(1, "Faturamentocontbil1Click", "Faturamento contábil"),
    idle(1, "CupomFiscal1", "Cupom Fiscal"),
    item(1, "otalizaodePISCofins1Click", "Totalização de PIS/Cofins"),
    menu(1, "ArquivoEFD1", "Arquivo EFD "),
    item(2, "CupomFiscal2Click", "Cupom Fiscal"),
    item(2, "NotaEletronica1Click", "Nota Eletronica"),
    {0, "Sair1Click", "Sair", K::Exit},
};

}  // namespace

// "Maisvendidos1Click" has 18 characters and loses the last 5, giving "Maisvendidos1". Names
// without the suffix, those of menus and idle entries, come back whole. The comparison is
// case-sensitive, and the result is a view into the handler's own characters, not a copy.
std::string_view ReportMenuEntry::componentName() const {
  constexpr std::string_view click = "Click";
  return handler.ends_with(click) ? handler.substr(0, handler.size() - click.size()) : handler;
}

// The table has static storage, so the span and the views in it stay valid for the whole run and
// the caller frees nothing.
std::span<const ReportMenuEntry> reportMenuEntries() { return kEntries; }

}  // namespace lumenar::reports
