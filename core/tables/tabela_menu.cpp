/*
 * Describes the whole hub menu as data: one row per entry, with its depth, caption, optional user
 * flag and what a click does. Each builder sets the action together with the one target that
 * action reads, so TFormtabela::run can trust the action to tell which member is filled.
 * TFormtabela walks the rows once to build the menu and again on each activation to apply the
 * flags. Component names are not stored but derived from the handler names, which ties lookups,
 * flags and registrations to the exact spelling in the table.
 */
#include "core/tables/tabela_menu.h"

#include "core/tables/tabela.h"

namespace lumenar::core {
namespace {

using A = HubAction;
using W = Session::MenuWindows;
using S = Session::SharedWindows;
using X = CodeTableExtra;

// Opens a submenu for the deeper rows that follow it. The name has no "Click" ending, so
// componentName returns it unchanged. A flag here gates the submenu at its head, as O036 does for
// Utilitarios1, while the rows inside keep their own flags or none.
constexpr HubEntry menu(int level, std::string_view name, std::string_view caption, std::string_view flag = {}) {
  return {level, name, caption, A::Menu, flag};
}
// Takes a pointer to a member of Session::MenuWindows, not an opener. The table therefore needs no
// session, and run reads whatever opener the field holds when the user clicks.
constexpr HubEntry mainWindow(int level, std::string_view handler, std::string_view caption, Opener W::*window,
                              std::string_view flag = {}) {
  // The members after the window pointer are left to their defaults, since this action does not
  // read them.
  return {level, handler, caption, A::MainMenuWindow, flag, window};
}
// Has no flag parameter, so applyPermissions skips these rows and they are open to anyone who
// reaches the hub.
constexpr HubEntry shared(int level, std::string_view handler, std::string_view caption, Opener S::*window) {
  // The nullptr fills the main-menu window's place, so that the pointer lands in the shared
  // window's.
  return {level, handler, caption, A::SharedWindow, {}, nullptr, window};
}
// Stores no target: the handler name itself is the key run looks up in Session::tableEntries. It
// must match the registration letter for letter, as "Chequesemitidos1Click" does with the one made
// in installTablesWindows.
constexpr HubEntry table(int level, std::string_view handler, std::string_view caption, std::string_view flag = {}) {
  return {level, handler, caption, A::TableEntry, flag};
}
// For entries that need steps of their own around a window. Contas a pagar uses it instead of
// mainWindow because its routine supplies an error message for a window that cannot be created.
constexpr HubEntry own(int level, std::string_view handler, std::string_view caption, void (TFormtabela::*routine)(),
                       std::string_view flag = {}) {
  return {level, handler, caption, A::Routine, flag, nullptr, nullptr, routine};
}
// The level defaults to 3 because the code tables hang below the level 2 menus of Controles1. The
// two message rows lie one deeper, under Mensagens1, and must spell out X::None to reach the level
// argument behind it.
constexpr HubEntry code(std::string_view handler, std::string_view caption, std::string_view type,
                        std::string_view windowCaption, X extra = X::None, int level = 3) {
  // The type and the window caption go to showCodeTable as they stand, so one window serves every
  // list: "Rot" with "Classificação de Rotas", "Cid" with "Cadastros de Cidades". The three null
  // pointers skip the targets of the other actions.
  return {level, handler, caption, A::CodeTable, {}, nullptr, nullptr, nullptr, type, windowCaption, extra};
}

// Order and level together form the tree: a row belongs to the nearest menu row above it that is
// one level higher. Under OpcoesdeCadastros1 (2), Mensagens1 (3) takes the two level 4 rows after
// it, and the next level 3 row is back under OpcoesdeCadastros1. Moving a row can therefore change
// its parent. The target decides what opens, not the handler's wording: "CFOP1Click" opens the
// payment conditions. The names "contaspagar" and "Contasreceber" must remain, since
// applyPermissions looks both up and uses the result without a null test.
const HubEntry kEntries[] = {
    menu(0, "Cadastros1", "&Cadastros"),
    mainWindow(1, "Clientes1Click", "F4-Clientes", &W::clientes),
    mainWindow(1, "Produtos1Click", "F5-Produtos", &W::produtos),
    mainWindow(1, "Fornecedores1Click", "Fornecedores", &W::fornecedor),
    own(1, "Colaboradores1Click", "Colaboradores", &TFormtabela::Colaboradores1Click),
    shared(1, "ransportadora1Click", "Transportadora", &S::transportadora),
    table(1, "Marcadeprodutos1Click", "Marca de produtos"),
    table(1, "Grupos1Click", "Grupos de produtos"),
    table(1, "Subgrupo1Click", "Sub-grupo de produtos"),
    table(1, "Controleporprodutos1Click", "Controle por produtos"),
    table(1, "Vinculocomprodutos1Click", "Vinculo com produtos"),
    own(1, "Niveldeacesso1Click", "Configuração do sistema", &TFormtabela::Niveldeacesso1Click, "O036"),
    own(1, "DadosdaEmpresa1Click", "Dados da Empresa", &TFormtabela::DadosdaEmpresa1Click, "O050"),
    menu(1, "Controles1", "Controles"),
    menu(2, "Opcoesdeclassificacao1", "Opções de classificação"),
    code("Rotas1Click", "Rotas", "Rot", "Classificação de Rotas"),
    code("Setores1Click", "Setores", "Set", "Classificação de Setores"),
    code("ClassificaoFornecedores1Click", "Classificação Fornecedores", "Tfo", "Classificação de fornecedores"),
    code("ClassificaoColab1Click", "Classificação Colaboradores", "Tvd", "Classificação de colaboradores"),
    code("ClassificaClientes1Click", "Classificação Clientes", "Tcl", "Classificação de clientes"),
    code("Cancelapedido1Click", "Cancela Pedido", "Ped", "Motivo de cancelamento de pedido"),
    code("Vencimentodeimpostos1Click", "Vencimento de impostos", "Vip", "Vencimento de impostos"),
    menu(2, "OpcoesdeImpostos1", "Opções de Impostos"),
    code("SituaoTribPIS1Click", "Situação Tributária PIS", "Stp", "Situação Tributária do PIS"),
    code("AlquotasdeSTporEstado1Click", "Alíquotas de ST por Estado", "Ast",
         "Alíquotas de S.T.(Ex.: ES-999-49,02-17,00-07,00/) ES=Estado XXX-Sub.Gpo Prod 49,02=IVA 17=Aliq.Int "
         "07=Aliq.Saída"),
    code("SituaoTributriaCOFINS1Click", "Situação Tributária COFINS", "Stc", "Situação Tributária do COFINS"),
    code("BasedeclculodoICMSST1Click", "Base de cálculo do ICMS ST", "Bst", "Base de calculo do ICMS ST"),
    code("CSOSN1Click", "CSOSN", "Cso", "Cód. Situação da Operação–Simples Nac. (CSOSN)", X::Apply),
    code("SituaoTributriaTributao1Click", "Situação Tributária - Tributação", "Stt",
         "Cadastros de Situação Tributária- Tributação"),
    code("BasedeclculodoICMS1Click", "Base de cálculo do ICMS", "Bci", "Base de calculo do ICMS"),
    code("SituaoTributriaOrigem1Click", "Situação Tributária - Origem", "Sto",
         "Cadastros de Situação Tributária- Origem"),
    code("CdigoSituaoTributriadoEmitente1Click", "Código Situação Tributária do Emitente", "Cst",
         "Regime da Situação Tributária"),
    code("deReduesdeICMS1Click", "% de Redução de ICMS", "Ric", "Cadastro de % de Redução de ICMS", X::Apply),
    menu(2, "OpcoesdeCadastros1", "Opções de Cadastros"),
    code("Estados1Click", "Estados", "Est", "Cadastros de Estados"),
    code("Cidades1Click", "Cidades", "Cid", "Cadastros de Cidades", X::ShortNames),
    code("Classe1Click", "Classe", "Cla", "Classe de produtos"),
    code("Gnero1Click", "Gênero", "Gen", "Gênero de produtos"),
    code("ipo1Click", "Tipo", "Tip", "Tipo de produtos"),
    code("Logradouros1Click", "Logradouros", "Log", "Cadastro de Logradouros"),
    code("CadastrosdeTerminais1Click", "Terminais", "Ter", "Cadastros de Terminais"),
    menu(3, "Mensagens1", "Mensagens"),
    code("MsgNotasFiscais1Click", "Msg. Notas Fiscais", "Msg", "Mesangens para notas fiscais", X::None, 4),
    code("MsgCartodeConsumo1Click", "Msg.Cartão de Consumo", "Msc", "Mesangens para Cartão de Consumo", X::None, 4),
    code("FormatodeArquivoRemessa1Click", "Formato de Arquivo Remessa", "Tre",
         "Formato da remessa de boletos bancários"),
    code("iposdeconsultaSPC1Click", "Tipos de consulta SPC", "Spc", "Cadastro de Tipos de Consulta SPC"),
    code("iposdeembalagensdevenda1Click", "Tipos de embalagens de venda", "Emb", "Cadastro de Tipos de Embalagens"),

    menu(0, "Lancamentos1", "&Lançamentos"),
    own(1, "contaspagarClick", "F6-Contas a pagar", &TFormtabela::contaspagarClick, "O004"),
    mainWindow(1, "ContasreceberClick", "F7-Contas a receber", &W::receber, "O003"),
    table(1, "BoletosBancrios1Click", "Boletos Bancários"),
    table(1, "Duplicatas1Click", "Duplicatas Receber"),
    own(1, "NotasFiscais1Click", "Notas Fiscais", &TFormtabela::NotasFiscais1Click),
    table(1, "Chequesrecebidos1Click", "Cheques recebidos"),
    table(1, "Chequesemitidos1Click", "Controle bancário"),
    table(1, "menuitensvdaClick", "Itens da venda", "O003"),
    table(1, "menuitenscpaClick", "Itens da compra", "O004"),
    table(1, "Itensdeentrega1Click", "Controle de entrega"),
    {1, "Controledeencomendas1Click", "Controle de encomendas", A::Nothing},

    menu(0, "Fiscais1", "&Fiscais"),
    shared(1, "Grupodedespesas1Click", "Centro de custo", &S::gpocta),
    shared(1, "Contasdogrupo1Click", "Natureza", &S::ctagpo),
    shared(1, "Bancos1Click", "Aplicação", &S::gposub),
    table(1, "Contas2Click", "Bancos"),
    table(1, "Contas3Click", "Carteira"),
    shared(1, "CFOP1Click", "Condições pagto", &S::condpag),

    menu(0, "Utilitarios1", "&Utilitários", "O036"),
    table(1, "Excluircadastro1Click", "Excluir orçamentos não concluídos"),
    own(1, "Criarcampos1Click", "Definir IBGE no cadastro do cliente", &TFormtabela::Criarcampos1Click),
    table(1, "Ativarcompraspendentes1Click", "Ativar compras pendentes"),
    table(1, "Pedidosaconferir1Click", "Pedidos a conferir"),
    table(1, "Zerartabeladepreo1Click", "Zerar Tabela de preço 1"),
    table(1, "Comissoporvendas1Click", "ICMS NF S = ICMS NF F"),
    table(1, "InserirEmpresanositens1Click", "Inserir Empresa nos itens"),
    table(1, "Recalcularcustodospedidos1Click", "Recalcular custo dos pedidos"),
    table(1, "Inserirnumerodanota1Click", "Inserir numero da nota no item"),
    table(1, "Acertode1Click", "ICMS SAT = ICMS CUPOM"),
    table(1, "Itenssempedido1Click", "Itens sem pedido"),
    table(1, "Organizartabelas1Click", "Organizar tabelas", "O036"),
    table(1, "CriarRegies1Click", "Criar Regiões"),
    table(1, "Criarcadastrodecidades1Click", "Criar cadastro de cidades"),
    table(1, "AbrirBDE1Click", "Inserir valor de compra nos itens"),
    table(1, "AcertodaStTribdositensvendidos1Click", "Acerto da St.Trib dos itens vendidos"),
    table(1, "Bloqueartodososclientespravenda1Click", "Bloquear todos os clientes pra venda"),
    table(1, "Excluirhistricodevendasantigas1Click", "Excluir histórico de vendas "),
    table(1, "AcertarcampoCodigoIPIemprodutos1Click", "Acertar campo Codigo IPI em produtos"),
    table(1, "Acertodonumerodacarganopedidodevenda1Click", "Acerto do numero da  carga no pedido de venda"),
    table(1, "DefinirquetodosositenstemreduodeBasedeICMS1Click", "Acertar a sequencia do codigo de itens do pedido"),
    table(1, "Acewr1Click", "Incluir fornecedores nos itens"),
    table(1, "Acertodascondpagtodositensdospedidos1Click", "Acerto das cond pagto dos itens dos pedidos"),
    table(1, "AcertodaSTnocadastrodosprodutos1Click", "Acerto da ST no cadastro dos produtos"),
    table(1, "AcertatodosositensqueestoOramentospraVendas1Click",
          "Acerta todos os itens que estão Orçamentos pra Vendas"),
    table(1, "ZerarcampodedeImpostosnocadastrodosprodutos1Click",
          "Zerar campo de % de Impostos no cadastro dos produtos"),
    table(1, "Verificaseaempresacadastradanositensamesmadopedido1Click",
          "Verifica se a empresa cadastrada nos itens é a mesma do pedido"),

    menu(0, "Exportardados1", "&Exportar dados"),
    menu(1, "PalmTop1", "PalmTop"),
    table(2, "Importar1Click", "Importar"),
    table(2, "Exportar2Click", "Exportar"),
    menu(1, "Zuvexor1", "Zuvexor"),
    table(2, "Importar2Click", "Importar"),
    table(2, "Exportar1Click", "Exportar"),
    table(1, "DadosparaNFe1Click", "Dados para NFeletrônica"),

    own(0, "Sair1Click", "&Sair", &TFormtabela::Sair1Click),
};

}  // namespace

// Gives a view into the handler text and allocates nothing. An ending other than exactly "Click"
// leaves the name whole, which is how menu rows such as "Cadastros1" pass through.
std::string_view HubEntry::componentName() const {
  constexpr std::string_view kClick = "Click";
  // "Clientes1Click" has 14 characters; less the 5 of "Click", the first 9 remain: "Clientes1".
  return handler.ends_with(kClick) ? handler.substr(0, handler.size() - kClick.size()) : handler;
}

// The rows have static storage, which the click handlers made in buildMenu rely on: they keep
// references to them.
std::span<const HubEntry> hubEntries() { return kEntries; }

// Expects the name without its ending: "Clientes1" finds the customers row, "Clientes1Click" gives
// null. If two rows shared a name, the first would hide the second, here and in
// TFormtabela::entry.
const HubEntry* findHubEntry(std::string_view componentName) {
  for (const HubEntry& e : kEntries)
    if (e.componentName() == componentName) return &e;
  return nullptr;
}

}  // namespace lumenar::core
