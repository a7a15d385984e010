/*
 * Pairs each user flag column with the control that edits it and answers lookups in that table.
 * The small constexpr builders put empty values in the members a kind of flag does not use, so a
 * row states just what varies. The table is constant, so the spans and pointers handed out stay
 * valid for the whole run and no setup call is needed. permissionFlags gives the rows in table
 * order, findPermissionFlag goes from a column name to its row, and neither touches a user's
 * stored value.
 */
#include "core/staff/permission_flags.h"

#include <array>

namespace lumenar::core {
namespace {

using F = FlagControl;

// A combo stores an item's first character, so that character is the value and the rest is
// wording. The eleventh item starts with "A" because a "10" would store "1", the same value as
// "1-Pedido Matricial".
constexpr std::string_view kPrintLayouts[] = {"0-Pedido Laser",  "1-Pedido Matricial", "2-Pedido Formulário",
                                              "3-Pedido Padrão", "4-CupomTérmica",     "5-Cupom Matricial",
                                              "6-Cupom Laser",   "7-Sem Valor",        "8-Padrão 2",
                                              "9-O.F.",          "A-C.Térmica2"};
// Numbered from "0", so position and stored character agree: "2-Qdo clicar em Editar" is at index
// 2 and stores "2".
constexpr std::string_view kProductEditing[] = {"0-Sempre", "1-Nunca", "2-Qdo clicar em Editar", "3-Não editar preços"};
// The blank before the dash makes no difference, as the value ends after one character: "5 -
// Código Fornecedor" stores "5".
constexpr std::string_view kProductSearchOrder[] = {"0 - Nome",
                                                    "1 - Código",
                                                    "2 - Marca",
                                                    "3 - Código Barras",
                                                    "4 - Código Barras2",
                                                    "5 - Código Fornecedor",
                                                    "6 - Referencia Fornecedor",
                                                    "7 - Código Original"};
// Numbered from "1", so the index is one less than the stored digit: "3 - Não tem acesso" is at
// index 2. To find the item for a stored value, compare first characters; do not use the digit as
// an index.
constexpr std::string_view kSalesAccess[] = {"1 - Acesso completo", "2 - Somente das próprias vendas",
                                             "3 - Não tem acesso"};
// Also numbered from "1": the item at index 0 stores "1".
constexpr std::string_view kInvoiceKind[] = {"1 - Modelo A1 - Formulário pré-impresso", "2 - Modelo NF-e"};

// A check box carries its flag number inside the caption, as in "001-Conferir custo dos produtos",
// so the separate number member stays empty.
constexpr PermissionFlag check(std::string_view column, int page, std::string_view caption) {
  return {column, F::Check, page, caption, {}, {}, {}};
}
// The row keeps a view of the items, not a copy, so the array passed in must have static storage
// like those above.
constexpr PermissionFlag combo(std::string_view column, int page, std::string_view number, std::string_view caption,
                               std::span<const std::string_view> items) {
  // Title before number here, the reverse of the parameter order. Both are string views, so
  // swapping them would still compile.
  return {column, F::Combo, page, caption, number, items, {}};
}
// An edit has no item list, so its caption has to explain the codes, as O041 does for 1 to 4.
constexpr PermissionFlag edit(std::string_view column, int page, std::string_view caption) {
  return {column, F::Edit, page, caption, {}, {}, {}};
}
// The page is fixed at 3 and the control is an ordinary check box; what sets a menu flag apart is
// a menuButton that is not empty.
constexpr PermissionFlag menu(std::string_view column, std::string_view button, std::string_view caption) {
  return {column, F::Check, 3, caption, {}, {}, button};
}

// Rows run in column order without gaps, and each page is one unbroken run: page 0 holds O001 to
// O030, page 1 O031 to O050, page 2 O051 to O069, page 3 O070 to O086 and page 4 O087 to O089.
// O040 is written out in full because no builder makes a ReadOnlyCheck. Columns must stay unique,
// since findPermissionFlag stops at the first match. They begin with the letter O, not a zero.
constexpr PermissionFlag kFlags[] = {
    check("O001", 0, "001-Conferir custo dos produtos"),
    check("O002", 0, "002-Excluir cadastros"),
    check("O003", 0, "003-Acesso ao contas a receber"),
    check("O004", 0, "004-Acesso ao contas a pagar"),
    check("O005", 0, "005-Emitir relatórios do financeiro"),
    check("O006", 0, "006-Emitir relatórios do estoque"),
    check("O007", 0, "007-Liberar clientes inadimplentes/Acima limite/Vendedor"),
    check("O008", 0, "008-Cancelar pedido de venda"),
    check("O009", 0, "009-Emitir documentos (NFe/Boletos/Dupl)"),
    check("O010", 0, "010-Corrigir cadastros de clientes/colaboradores"),
    check("O011", 0, "011-Autorizado a vender na tabela 1"),
    check("O012", 0, "012-Autorizado a vender na tabela 2"),
    check("O013", 0, "013-Autorizado a vender na tabela 3"),
    check("O014", 0, "014-Autorizado a vender na tabela 4"),
    check("O015", 0, "015-Autorizado a vender na tabela 5"),
    check("O016", 0, "016-Autorizado a vender na tabela 6"),
    check("O017", 0, "017-Acessar orçamentos de todos os vendedores"),
    check("O018", 0, "018-Confirmar estoque antes da impressão do Orc/Vda"),
    check("O019", 0, "019-Permitir troca/devolução de produtos"),
    check("O020", 0, "020-Visualizar % de venda no pedido de venda"),
    check("O021", 0, "021-Reimprimir pedido de venda"),
    check("O022", 0, "022-Cadastrar produtos e alterar preços por grupos de produtos"),
    check("O023", 0, "023-Ter acesso a manipulação do controle de entregas"),
    check("O024", 0, "024-Autorizado a cadastrar clientes novos"),
    check("O025", 0, "025-Acesso ao controle de usuários e cadastro"),
    check("O026", 0, "026-Acesso ao registro de ocorrências dos colaboradores"),
    check("O027", 0, "027-Permitir desconto em Notas Fiscais e itens do pedido"),
    check("O028", 0, "028-Exibir produtos bloqueados nas consultas"),
    check("O029", 0, "029-Permitir acesso a manipulação dos itens do pedido"),
    check("O030", 0, "030-Permitir devolução com preço de custo"),
    combo("O031", 1, "031-", "Tipo de impressão pedido", kPrintLayouts),
    check("O032", 1, "032-Acesso aos registros do caixa"),
    check("O033", 1, "033-Trocar cód. do clientes no pedido de venda e cód. do orç."),
    check("O034", 1, "034-Acesso ao acerto de estoque"),
    check("O035", 1, "035-Relatórios e graficos estatísticos"),
    check("O036", 1, "036-Acesso a niveis de controle de operação"),
    check("O037", 1, "037-Exigir senha para liberar pedido de venda de inadimplentes"),
    check("O038", 1, "038-Exigir senha para liberar pedido com devolução"),
    check("O039", 1, "039-Emitir relatórios administrativos"),
    {"O040", F::ReadOnlyCheck, 1, "040-Usuário ativo", {}, {}, {}},
    edit("O041", 1, "041-Usuário-1   Vendedor-2    Usuário e Vendedor-3    Desativado-4"),
    check("O042", 1, "042-Autorizado a emitir relatório de comissão por vendas"),
    combo("O043", 1, "043-", "Corrigir cadastro de produtos", kProductEditing),
    check("O044", 1, "044-Exigir senha pra finalizar cada venda"),
    check("O045", 1, "045-Autorizado a usar orçamento padrão"),
    check("O046", 1, "046-Autorizado a emitir várias cópias de orçamentos"),
    edit("O047", 1,
         "047-Ordem de impressão do pedido: 1-Alfabética 2-Código 3-Setor 4-Digitação 5-Decrescente  "
         "6-Cód.Original"),
    check("O048", 1, "048-Consultar pedidos de compra na tela dos produtos e fornecedor"),
    edit("O049", 1,
         "049-Ordem de impressão da NFe: 1-Alfabética 2-Código 3-Setor 4-Digitação 5-Decrescente - "
         "6-Cód.Original"),
    check("O050", 1, "050-Acessa todas as empresas"),
    check("O051", 2, "051-Autorizado alterar status da comissão do vendedor"),
    check("O052", 2, "052-Permite manutenção no cadastro de fornecedores"),
    check("O053", 2, "053-Contabilizar as vendas no relatório de fechamento"),
    combo("O054", 2, "054 - ", "Ordem da pesquisa dos produtos", kProductSearchOrder),
    check("O055", 2, "055 - Imprimir recibo do caixa em Impressora Térmica de bobina"),
    check("O056", 2, "056 - Autorizado a alterar a data da venda no pedido de venda"),
    check("O057", 2, "057 - Desmarcar a seleção dos pedidos após a emissão do cupom fiscal"),
    check("O058", 2, "058 - Imprimir recibo do caixa em Impressora Laser "),
    check("O059", 2, "059 - Imprimir itens dos pedidos após recibo do caixa"),
    combo("O060", 2, "060 - ", "Acesso aos itens e pedidos de venda", kSalesAccess),
    check("O061", 2, "061 - Excluir qualquer orçamento pendente independente do Vendedor/Comprador"),
    check("O062", 2, "062 - Emitir relatorios do controle de entregas"),
    check("O063", 2, "063 - Emitir recibo de falta de item para entrega"),
    check("O064", 2, "064 - Cancelar itens entregue sem senha"),
    check("O065", 2, "065 - Alterar data de entrega do pedido de venda"),
    check("O066", 2, "066 - Editar pedido de venda no contas a receber"),
    check("O067", 2, "067 - Baixar pedido de venda na tela do contas a receber"),
    check("O068", 2, "068 - Autorizado redefinir itens de entrega e retira apos conclusão do pedido"),
    combo("O069", 2, "069 - ", "Tipo de emissão de N.F.", kInvoiceKind),
    // The main-menu buttons, each check box under a copy of its button; the
    // captions run from "70...." to "....86".
    menu("O070", "Vendas", "70...."),
    menu("O071", "Compras", "71...."),
    menu("O072", "Tabelas", "72...."),
    menu("O073", "Relatórios", "73...."),
    menu("O074", "Caixa", "74...."),
    menu("O075", "Preços", "75...."),
    menu("O076", "Entregas", "76...."),
    menu("O077", "Comunica", "77...."),
    menu("O078", "Documen", "78...."),
    menu("O079", "Clientes", "79...."),
    menu("O080", "Fornece", "80...."),
    menu("O081", "Produtos", "81...."),
    menu("O082", "Receber", "82...."),
    menu("O083", "Pagar", "83...."),
    menu("O084", "Arq.NFe", "84...."),
    menu("O085", "NFe", "85...."),
    menu("O086", "SAT", "....86"),
    check("O087", 4, "087 - Corrigir valor no contas a receber"),
    check("O088", 4, "088 - Consultar Orçamentos de Compras na tela de produtos"),
    check("O089", 4, "089 - Editar OBS no pedido de venda confirmada"),
};

}  // namespace

// Gives a view of the table itself, so a row reached here has the same address as the one
// findPermissionFlag returns for its column.
std::span<const PermissionFlag> permissionFlags() { return kFlags; }

// The match is exact and case-sensitive: "O031" finds the print-type combo, while "o031", "31" and
// an empty name all give null.
const PermissionFlag* findPermissionFlag(std::string_view column) {
  // The loop variable must stay a reference, since its address is returned; with a copy the caller
  // would get a dangling pointer.
  for (const PermissionFlag& f : kFlags)
    if (f.column == column) return &f;
  return nullptr;
}

}  // namespace lumenar::core
