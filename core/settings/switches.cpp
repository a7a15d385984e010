/*
 * Holds the system switches as one constant table and hands it out as a span. Small builders fill
 * the fields that a kind of control uses and leave the others empty. The settings window walks the
 * table in order to create its controls, and walks it again when CONFIGURA is empty to set the
 * check boxes to "N". A new switch therefore needs a row here and a column of the same name in the
 * table CONFIGURA.
 */
#include "core/settings/switches.h"

namespace lumenar::core {
namespace {

using C = SwitchControl;

// Only the first character is stored, so the digit is a code and not the number of days: "2-20
// dias" stores "2", while "5-5 dias" stores "5". The wording after the digit can change freely,
// but a changed digit gives a new meaning to rows already saved. The ten items use up 0 to 9, so
// one more would need another kind of first character.
constexpr std::string_view kQuoteValidity[] = {"0-Indefinido", "1-15 dias", "2-20 dias", "3-30 dias", "4-40 diias",
                                               "5-5 dias",     "6-6 dias",  "7-7 dias",  "8-8 dias",  "9-9 dias"};
// The numbering runs opposite to the one in the caption of O042: here 1 is the supplier's code and
// 4 the internal one, there 1 is the internal code and 4 the supplier's. A value must not be
// carried from one switch to the other.
constexpr std::string_view kItemCodes[] = {"1-Código do Fornecedor", "2-Referencia do Fornecedor", "3-Código Original",
                                           "4-Código Interno"};
// Stored as "1", "2" or "3"; no two items may begin with the same character, or the saved value
// could not tell them apart.
constexpr std::string_view kSeller[] = {"1-Sempre definir o vendedor igual ao usuário",
                                        "2-Prevalecer o que esta definido no cliente",
                                        "3-Exigir sempre o preenchimeno do vendedor"};
// The codes jump from 4 to 9, so the position in the list is not the stored value: the last item
// is at index 5 but stores "9".
constexpr std::string_view kFreight[] = {"0-Emitente (CIF)",    "1-Destinatário (FOB)",   "2-Terceiros",
                                         "3-Próprio Remetente", "4-Próprio Destinatário", "9-S/Cobrança"};

// The page counts from 0, so page 0 lands on "Configuração 1". Title and items stay empty, as only
// a combo uses them.
constexpr SystemSwitch check(std::string_view column, int page, std::string_view caption) {
  return {column, C::Check, page, caption, {}, {}};
}
// A combo's number and title are kept apart: O011 has "011-" as its caption and "Validade do
// Orçamento" as its title. The items are a view and not a copy, so they must be arrays that live
// as long as the table, like those above.
constexpr SystemSwitch combo(std::string_view column, int page, std::string_view number, std::string_view title,
                             std::span<const std::string_view> items) {
  // The values follow the member order of SystemSwitch. Number and title have the same type, so
  // swapping them would still compile.
  return {column, C::Combo, page, number, title, items};
}
// The accepted codes are written only in the caption; the table carries no list or range to check
// the typed text against.
constexpr SystemSwitch edit(std::string_view column, int page, std::string_view caption) {
  return {column, C::Edit, page, caption, {}, {}};
}

// Grouped by page: O001 to O041 on page 0, O042 to O080 on page 1 and the rest on page 2. Look a
// switch up by its column and not by its index, since O085 has no row: O084 is at index 83 and
// O086 at 84. O048 is written out in full because no builder makes a Label. The row of O018 also
// brings the three POS edits, which layout() adds when it meets that column, so they have no rows
// of their own.
constexpr SystemSwitch kSwitches[] = {
    check("O001", 0, "001-Usar controles de entrega e encomenda"),
    check("O002", 0, "002-Destacar marca dos produtos no pedido de venda"),
    check("O003", 0, "003-Pedido de Compra entrar com o Preço de Tabela"),
    check("O004", 0, "004-Atualizar preço após entrada de produtos"),
    check("O005", 0, "005-Imprimir nome da empresa no pedido de venda"),
    check("O006", 0, "006-Imprimir condições de pagamento/total no pedido de venda"),
    check("O007", 0, "007-Avisar em vendas a quantidade de itens reservados"),
    check("O008", 0, "008-Converter unidades diferentes de Peças"),
    check("O009", 0, "009-Aviso de estoque baixo"),
    check("O010", 0, "010-Bloquear venda de itens com margem abaixo do mínimo"),
    combo("O011", 0, "011-", "Validade do Orçamento", kQuoteValidity),
    check("O012", 0, "012-Imprimir recibo após baixa de documentos"),
    check("O013", 0, "013-Devolução usar preço de custo"),
    check("O014", 0, "014-Baixar automaticamente as vendas a vista e entradas"),
    check("O015", 0, "015-Imprimir descrição da despesa no relatório de contas a pagar"),
    check("O016", 0, "016-Bloquear venda de itens sem estoque"),
    check("O017", 0, "017-Imprimir nome do vendedor no pedido de venda"),
    check("O018", 0, "018-Cópia XML. Tipo cliente:"),
    check("O019", 0, "019-Novo pedido entrar como orçamento reservado"),
    check("O020", 0, "020-Definir último preço como padrão para a venda"),
    check("O021", 0, "021-Aceitar somente condições de pagamento do cad. do cliente"),
    combo("O022", 0, "022-", "Código dos itens do pedido p/ separar produtos.", kItemCodes),
    check("O023", 0, "023-Somar qtde de itens na emissão da nota fiscal"),
    check("O024", 0, "024-Permitir Juros por atraso no pagamento"),
    check("O025", 0, "025-Somar quantidades de produtos iguais em Vendas"),
    check("O026", 0, "026-Somar quantidades de produtos iguais em Compras"),
    combo("O027", 0, "027-", "Vendedor", kSeller),
    check("O028", 0, "028-Dar prioridade ao código original em vendas"),
    check("O029", 0, "029-Dar preferência ao nome fantasia na impressão dos relatórios"),
    check("O030", 0, "030-Usar Formulário de Pedido de Venda"),
    check("O031", 0, "031-Usar Formulário de Assistencia técnica/Serviços"),
    check("O032", 0, "032-Usar Formulário de Venda direta Balcão"),
    check("O033", 0, "033-Imprimir no pedido de venda a tabela de preço usada "),
    check("O034", 0, "034-Sempre exigir confirmação de entrega do pedido de venda"),
    check("O035", 0, "035-Sempre exigir confirmação de entrega do pedido de compra"),
    edit("O036", 0, "036-Detalhe do item 1-NFe - 2-Pedido  3-Nfe-Ped  4-Romaneio  5-Tudo  0-Não"),
    check("O037", 0, "037-Buscar o produto somente pelo código interno na tela de vendas"),
    check("O038", 0, "038-Sempre pedir a quantidade na escolha do item pelo código em vendas"),
    check("O039", 0, "039-Sempre pedir a quantidade na escolha do item pelo código em Compras"),
    check("O040", 0, "040-Ativar vínculo de produtos na tela de pedido de venda"),
    check("O041", 0, "041-Descontar o valor do IPI em compras"),
    edit("O042", 1, "042-Ped. Compra: 1-Cod.interno  2-Original  3-Ref.Fornecedor  4-Cod.Fornec"),
    check("O043", 1, "043-Destacar marca dos produtos nas Notas fiscais"),
    check("O044", 1, "044-Tabela de preços no cadastro do produto em ordem crescente"),
    check("O045", 1, "045-Destacar ICMS no pedido de venda"),
    check("O046", 1, "046-Cadastrar um único pedido na renegociação"),
    check("O047", 1, "047-Compra de produtos em caixa fechada"),
    {"O048", C::Label, 1, "048-", {}, {}},
    check("O049", 1, "049-Baixar pedidos após a baixa do cheque pré-datado recebido"),
    check("O050", 1, "050-Digitar qtde de embalagem no pedido de vendas"),
    check("O051", 1, "051-Prevalecer a config. da mov. do estoque da cond.pagto da renegociação"),
    check("O052", 1, "052-Imprimir uma linha de separação nos itens do pedido de venda"),
    check("O053", 1, "053-Usar o enter para mudar de campo na tela de itens da venda"),
    edit("O054", 1, "054-Calcular o vencto dos pedidos: 1-Dta Vda   2-Dta Orçamento   3-Dta Entrega"),
    check("O055", 1, "055-Calcular IPI no custo do produto"),
    check("O056", 1, "056-Tem impressora de Cupom Fiscal"),
    check("O057", 1, "057-Imprimir Marca dos produtos no pedido de compras"),
    check("O058", 1, "058-Retorna o foco para a descrição após a escolha do item em vendas"),
    check("O059", 1, "059-Somar PIS e COFINS na nota fiscal"),
    check("O060", 1, "060-Registrar a venda com a data do orçamento"),
    check("O061", 1, "061-Sempre definir os itens da venda para entrega"),
    check("O062", 1, "062-Calcular o IVA no custo do produto"),
    check("O063", 1, "063-Definir em vendas todos os itens passarão pela conf. de entrega"),
    combo("O064", 1, "064-", "Frete", kFreight),
    check("O065", 1, "065-Destacar mensagem detalhada do calculo do IVA"),
    check("O066", 1, "066-Bloquear venda de itens com NF de entrada pendente"),
    check("O067", 1, "067-Imprimir promissórias e carnê de pagamento após pedido"),
    check("O068", 1, "068-Mostrar aplicação do item na tela de produtos"),
    check("O069", 1, "069-Acrescentar o valor do IPI no total da venda"),
    check("O070", 1, "070-Imprimir campo OBS do cliente no pedido de venda"),
    check("O071", 1, "071-Enviar email de comprovante de recebimento após baixa"),
    check("O072", 1, "072-Imprimir saldo devedor no pedido de venda"),
    check("O073", 1, "073-Exibir campo desconto/Acréscimo na digitação da venda"),
    edit("O074", 1, "74-Status da comissão ao finalizar pedido P-Pendente-B-Bloq."),
    check("O075", 1, "075-Restrições de clientes avisar no orçamento e na venda"),
    check("O076", 1, "076-Agrupar itens iguais na emissão da NF"),
    check("O077", 1, "077-Calcular IPI proporcional para os itens definidos em IPI=R$"),
    check("O078", 1, "078-Emitir nota separando itens por empresa"),
    check("O079", 1, "079-Exigir definição do Frete no pedido de venda"),
    check("O080", 1, "080-Bloquear o cliente após recebimento no caixa"),
    check("O081", 2, "081-Cobrar taxa de serviços após receb. do caixa"),
    check("O082", 2, "082-Imprimir duplicatas e vencimentos na NFe"),
    check("O083", 2, "083-Sequencia do nosso numero por Carteira"),
    check("O084", 2, "084-Imprimir WebSite e vendedor na Danfe"),
    check("O086", 2, "086-Cadastrar um único pedido na renegociação mesmo gerado nota fiscal"),
    check("O087", 2, "087-Enviar XML para a transportadora assim que finaliza a NFe"),
    check("O088", 2, "088-Viazualizar saldo de estoque Geral/Faturado/Entrega"),
    check("O089", 2, "089-Exibir campo OBS do Produto na venda ou compra"),
    edit("O090", 2, "090-Número da Dupl. na nota fiscal:  1-Pedido  -  2-Nota  -  3-Vencimento"),
    check("O091", 2, "091 - Ativar campo CEST no XML  da NFe"),
};

}  // namespace

// The span and the texts in it point to static storage, so a caller may keep them for the whole
// run and frees nothing.
std::span<const SystemSwitch> systemSwitches() { return kSwitches; }

}  // namespace lumenar::core
