/*
 * Holds one constant table that ties the name of a walk action to its menu path, its program files
 * and its handlers, with compile-time lookups over it. The splitting of a file list into paths
 * happens in walks alone; walked asks walks about each row, and excuseNamesItsAction chooses
 * between the two. inCatalogue stands apart and looks at names only. Nothing here changes at run
 * time, so the lookups can be called in any order and from a static_assert as well as from a
 * running test. Names and paths are matched as exact text, so an entry and whoever asks about it
 * must spell them alike.
 */
#pragma once
// The catalogue of the random walk's actions (shop_walk_engine.h): each as a
// clerk takes it from the menu, with the program files whose roads it takes.
// The walk deals every action of this list once per round; a test fails when
// a file that writes one of the tables the shop's invariants guard is named
// by no action here (shop_walk_roads_test.cpp), and the source walks of the
// money, fiscal and commission roads excuse a file only by naming the action
// here that shows the rule holds there.
#include <cstddef>
#include <string_view>

namespace lumenar::app::walk {

// A plain aggregate of pointers to string literals, which is what lets the whole table be a
// constant. The rows fill it by position and the members share one type, so the compiler would
// accept a row with menu and files swapped; the order name, menu, files, controls has to be kept
// by hand, and a new member belongs at the end. A row may stop after files, as "nfe: ambiente da
// emissão" does: controls then takes its default, an empty string and not a null pointer, so a
// reader can scan it without a test.
struct CatalogueEntry {
  // The key of the row. The lookups compare it byte for byte, so accents, capitals, the blank
  // after the colon and the long dash in some names all count. The names in bankActions, such as
  // "bancário: baixa", are spelled just as they are here, and renaming an action means changing
  // both places together with any excuse that cites it. Nothing in the table enforces unique
  // names: if two rows shared one, walks would accept a file listed by either of them.
  const char* name;   // how the walk's reports name it
  // Text for a human reader; none of the lookups below reads it, so rewording it changes no result
  // here. The sign > separates the steps, a slash separates alternatives, and brackets hold what
  // is done only at times or in certain cases. For "bancário: baixa" the bracketed "Registro Cta
  // pagar > Baixa" is the part clearMovement takes only when the payable's page has opened, and
  // then with a chance of 60 in 100.
  const char* menu;   // how a clerk reaches it
  // The separator is a single blank, and walks knows no other: a comma or a tab would become part
  // of a path. A list that runs over several source lines is one string, because adjacent literals
  // are joined with nothing between them, so each piece but the last must end in a blank. Without
  // it two paths would fuse into one long word and neither would be found. The same file may stand
  // in many rows, and a header may be listed too, as invoices/register_search.h is. The pointer
  // must not be null, since walks builds a string_view from it.
  const char* files;  // the program files whose roads it takes, separated by blanks
  // The handlers the action takes ("WindowClass|control", separated by
  // blanks): a click, key, exit, page action or edit-page field whose code
  // writes a guarded table is named by some action here.
  const char* controls = "";
};

// clang-format off
inline constexpr CatalogueEntry kCatalogue[] = {
    // Money at the cash desk.
    {"caixa: receber um título", "Caixa > A Receber > Atualizar > F2-Selec. > Baixar > Classificação do caixa",
     "finance/cash/caixa_marks.cpp finance/cash/caixa_search.cpp finance/cash/settle_receipt.cpp "
     "finance/cash/settle_common.cpp finance/recebecx/frmrecebecx.cpp finance/recebecx/recebecx_classify.cpp "
     "finance/titles/title_settlement.cpp finance/titles/cash_shares.cpp finance/titles/cash_entry.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixa TFrmRecebeCx|BitBtn1"},
    {"caixa: receber vários títulos", "Caixa > A Receber > Atualizar > F2-Selec. (vários) > Baixar",
     "finance/cash/caixa_marks.cpp finance/cash/settle_receipt.cpp finance/titles/cash_shares.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixa TFrmRecebeCx|BitBtn1"},
    {"caixa: receber em partes", "Caixa > A Receber > F2-Selec. > Baixar > Classificação: valor a menor, Ok, resto, Ok",
     "finance/cash/settle_receipt.cpp finance/recebecx/recebecx_classify.cpp finance/cash/caixa_ledger.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixa TFrmRecebeCx|BitBtn1"},
    {"caixa: estorno de recebimento", "Caixa > A Receber > F2-Selec. > Estorno > Motivo > Ok",
     "finance/cash/caixa_estorno.cpp finance/cash/cash_reversal.cpp finance/titles/cash_giveback.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|BitBtn40 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa"},
    {"caixa: pagar uma conta", "Caixa > A Pagar > Atualizar > duplo clique > Baixar > Classificação do caixa",
     "finance/cash/settle_payment.cpp finance/titles/payable_marks.cpp finance/titles/title_settlement.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixap TFormcaixa|gridpagar TFrmRecebeCx|BitBtn1"},
    {"caixa: pagar várias contas", "Caixa > A Pagar > Atualizar > duplo clique (várias) > Baixar",
     "finance/cash/settle_payment.cpp finance/titles/cash_shares.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixap TFormcaixa|gridpagar TFrmRecebeCx|BitBtn1"},
    {"caixa: pagar em partes", "Caixa > A Pagar > duplo clique > Baixar > Classificação: valor a menor, Ok, resto, Ok",
     "finance/cash/settle_payment.cpp finance/recebecx/recebecx_classify.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixap TFormcaixa|gridpagar TFrmRecebeCx|BitBtn1"},
    {"caixa: estorno de pagamento", "Caixa > A Pagar > duplo clique > Estorno > Motivo > Ok",
     "finance/cash/caixa_estorno.cpp finance/cash/cash_reversal.cpp finance/titles/cash_giveback.cpp",
     "TFormcaixa|BitBtn43 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|gridpagar"},
    // The cash ledger.
    {"caixa: novo lançamento", "Caixa > Caixa > Novo > Laç.do Caixa: valores > Localizar",
     "finance/cash/caixa_ledger.cpp finance/cash/formcaixa.cpp finance/titles/ledger_guard.cpp",
     "TFormcaixa|BitBtn2 TFormcaixa|BitBtn26 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa"},
    {"caixa: editar lançamento", "Caixa > Caixa > Localizar > lançamento > Editar > campo > Localizar",
     "finance/cash/caixa_ledger.cpp finance/cash/formcaixa.cpp finance/titles/ledger_guard.cpp platform/db/dataset.cpp",
     "TFormcaixa|BitBtn2 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa"},
    {"caixa: excluir lançamento", "Caixa > Caixa > Localizar > lançamento > Excluir",
     "finance/cash/caixa_ledger.cpp finance/titles/ledger_guard.cpp",
     "TFormcaixa|BitBtn2 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnexccx"},
    {"caixa: baixar lançamento pendente", "Caixa > Caixa > Localizar > lançamento > Baixar > Classificação do caixa",
     "finance/cash/settle_document.cpp finance/recebecx/recebecx_classify.cpp",
     "TFormcaixa|BitBtn2 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixacx TFrmRecebeCx|BitBtn1"},
    // The receivables and payables windows.
    {"receber: baixar", "Receber > Pendentes > Pesquisar > duplo clique > Baixar > data",
     "finance/receivables/ctarec_settle.cpp finance/receivables/title_operations.cpp "
     "finance/receivables/ctarec_titles.cpp finance/receivables/ctarec_search.cpp",
     "TFormctarec|btnconf TFormctarec|bxind TFormctarec|dbreceber TFormctarec|framereceber"},
    {"receber: baixa geral no caixa", "Caixa > Cta Receb > cliente > Pesquisar > Baixa Geral > data > valor",
     "finance/receivables/ctarec_general.cpp finance/receivables/general_settlement.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormctarec|btnconf TFormctarec|bxgeral TFormctarec|framereceber"},
    {"receber: baixa geral", "Receber > cliente > Pesquisar > Baixa Geral > data > valor",
     "finance/receivables/ctarec_general.cpp finance/receivables/general_settlement.cpp",
     "TFormctarec|btnconf TFormctarec|bxgeral TFormctarec|framereceber"},
    {"receber: estorno", "Receber > Geral > Pesquisar > título > Estorno",
     "finance/receivables/ctarec_settle.cpp finance/receivables/title_operations.cpp finance/titles/slip_parts.cpp",
     "TFormctarec|btnconf TFormctarec|btnestrec TFormctarec|framereceber"},
    {"receber: excluir", "Receber > título > Excluir > (o pedido todo) > motivo > Confirma",
     "finance/receivables/ctarec_settle.cpp finance/receivables/order_operations.cpp "
     "finance/receivables/title_operations.cpp",
     "TFormctarec|btnconf TFormctarec|btnexcrec TFormctarec|framereceber"},
    {"receber: cobrança — atualizar, vencto, restrição", "Receber > cliente > Pendentes > Pesquisar > Cobrança > "
     "Atualizar / Vencto > data / Restrição / Bloquear",
     "finance/receivables/ctarec_batch.cpp finance/receivables/batch_edits.cpp",
     "TFormctarec|BitBtn46 TFormctarec|BitBtn42"},
    {"pagar: baixar", "Pagar > Geral > Pesquisar > duplo clique (ou a conta em vista) > Baixar > data",
     "finance/payables/ctapag_operations.cpp finance/payables/payable_operations.cpp finance/payables/formctapag.cpp",
     "TFormctapag|OnClose TFormctapag|btnbaixar TFormctapag|btnconf TFormctapag|btnpesq TFormctapag|dbpagar"},
    {"pagar: estorno", "Pagar > Geral > Pesquisar > conta > Estorno",
     "finance/payables/ctapag_operations.cpp finance/payables/payable_operations.cpp",
     "TFormctapag|OnClose TFormctapag|btnconf TFormctapag|btnestorno TFormctapag|btnpesq"},
    {"pagar: excluir", "Pagar > conta > Excluir > (a compra toda) > motivo > Confirma",
     "finance/payables/ctapag_operations.cpp finance/payables/payable_operations.cpp",
     "TFormctapag|OnClose TFormctapag|btnconf TFormctapag|btnexcluir TFormctapag|btnpesq"},
    // The bank register.
    {"bancário: novo lançamento", "Caixa > A Pagar > Bancário > Novo > valores > OK",
     "finance/banks/formbancario.cpp finance/banks/bancario_design.cpp finance/titles/payable_movements.cpp",
     "TFormbancario|OnCloseQuery TFormbancario|btnovo TFormbancario|btok TFormbancario|paginas "
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa"},
    {"bancário: cheque para a conta a pagar", "Pagar > Pendentes > conta > Cheques > Novo > valor, cheque > OK",
     "finance/banks/formbancario.cpp finance/payables/formctapag.cpp finance/titles/payable_movements.cpp",
     "TFormbancario|OnCloseQuery TFormbancario|btnovo TFormbancario|btok TFormctapag|OnClose TFormctapag|btnconf "
     "TFormctapag|btnpesq"},
    {"bancário: baixa", "Caixa > A Pagar > Bancário > lançamento > Baixa (> Registro Cta pagar > Baixa)",
     "finance/banks/bancario_settle.cpp finance/titles/payable_movements.cpp",
     "TFormbancario|OnCloseQuery TFormbancario|btbaixa TFormbancario|paginas TFormcaixa|OnCloseQuery "
     "TFormcaixa|PageCaixa"},
    {"bancário: editar", "Caixa > A Pagar > Bancário > lançamento > Editar > campo > OK",
     "finance/banks/formbancario.cpp finance/banks/bancario_design.cpp",
     "TFormbancario|OnCloseQuery TFormbancario|btok TFormbancario|paginas TFormcaixa|OnCloseQuery "
     "TFormcaixa|PageCaixa"},
    {"bancário: excluir", "Caixa > A Pagar > Bancário > lançamento > Excluir",
     "finance/banks/formbancario.cpp finance/titles/payable_movements.cpp",
     "TFormbancario|OnCloseQuery TFormbancario|btexcluir TFormbancario|paginas TFormcaixa|OnCloseQuery "
     "TFormcaixa|PageCaixa"},
    {"bancário: estorno da conta a pagar", "Caixa > A Pagar > Bancário > lançamento > Registro Cta pagar > Estorno",
     "finance/banks/bancario_settle.cpp finance/titles/cash_giveback.cpp",
     "TFormbancario|OnCloseQuery TFormbancario|btestornopag TFormbancario|paginas TFormcaixa|OnCloseQuery "
     "TFormcaixa|PageCaixa"},
    // Sales and stock.
    {"balcão: venda", "Vendas > F5-Venda balcão > F2-Novo > códigos (Ctrl+Q: Devolução, Troca, Brinde) > F5 > F6 / "
     "Imprimir / Cancelar / Shift+F7",
     "sales/balcao/balcao_sale.cpp sales/balcao/balcao_items.cpp sales/balcao/balcao_finish.cpp sales/balcao/frmpcp.cpp "
     "sales/confirm/sale_posting.cpp sales/confirm/posting_lines.cpp sales/confirm/posting_titles.cpp "
     "sales/confirm/posting_rules.cpp core/funcoes/line_stock.cpp",
     "TFormbalcao|F6 TFormbalcao|OnClose TFrmpendentes|F2 TFormbalcao|btimprimir TFormbalcao|btcancelar "
     "TFormbalcao|ShiftF7 TFormbalcao|F2 TFormbalcao|btnovo"},
    {"balcão: venda por outro usuário", "Sair > login: vendedor, caixa ou administrador, senha, empresa > Vendas > "
     "F5-Venda balcão > F2-Novo > códigos > F5 > F6 > Sair > login do administrador",
     "core/login/formlogin.cpp sales/balcao/balcao_sale.cpp sales/balcao/balcao_finish.cpp",
     "TFormbalcao|F6 TFormbalcao|OnClose TFrmpendentes|F2"},
    // A posted sale's lines.
    {"caixa: itens — incluir pedido", "Caixa > A Receber > F2-Selec. > Itens > Inc.Pedido > código, qtde, valor > OK-F6",
     "finance/cash/caixa_comanda.cpp finance/cash/comanda.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnokcx TFormcaixa|F6"},
    {"caixa: itens — editar item", "Caixa > A Receber > F2-Selec. > Itens > item > Editar > qtde, valor > OK-F6",
     "finance/cash/caixa_comanda.cpp finance/cash/comanda.cpp core/funcoes/line_stock.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnokcx TFormcaixa|F6"},
    {"caixa: itens — excluir item", "Caixa > A Receber > F2-Selec. > Itens > item > Excluir",
     "finance/cash/caixa_comanda.cpp finance/cash/comanda.cpp core/funcoes/line_stock.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|BitBtn31 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa"},
    {"itens da venda: excluir", "Tabelas > Lançamentos > Itens da venda > pedido > Consultar > item > Excluir",
     "sales/itensvda/formitensvda.cpp sales/itensvda/itensvda_actions.cpp",
     "TFormitensvda|btndel"},
    {"itens da venda: registro do item", "Tabelas > Lançamentos > Itens da venda > pedido > Consultar > item > "
     "Registro > Qtde (ou X do entregador) > Sair",
     "sales/itensvda/formitensvda.cpp core/funcoes/stock_balance.cpp",
     "TFormitensvda|frameitensvda TFormitensvda|BitBtn7 TFormitensvda|BitBtn12"},
    {"itens da venda: trocar o produto", "Tabelas > Lançamentos > Itens da venda > pedido > Consultar > item > Trocar > "
     "código > todos os itens ou só este",
     "sales/itensvda/itensvda_actions.cpp core/funcoes/stock_balance.cpp", "TFormitensvda|btntrocaitem"},
    {"itens da venda: custos e indicação", "Tabelas > Lançamentos > Itens da venda > pedido > Consultar > "
     "Ajuste custo, ou Indicação (Pontos) > cliente",
     "sales/itensvda/itensvda_actions.cpp", "TFormitensvda|btcusto TFormitensvda|Label44"},
    {"itens da venda: informa NF", "Tabelas > Lançamentos > Itens da venda > pedido > Consultar > InformaNF > número",
     "sales/itensvda/itensvda_actions.cpp", "TFormitensvda|BitBtn13"},
    {"receber: transferir o pedido para outra empresa", "Receber > título do pedido > Exibir Itens do pedido > "
     "Transfere > empresa > OK (ou, transferido: Cancelar)",
     "finance/receivables/ctarec_orders.cpp finance/receivables/order_operations.cpp core/funcoes/sale_transfer.cpp",
     "TFormctarec|BitBtn35 TFormctarec|BitBtn36"},
    {"receber: excluir ou renumerar um pedido transferido", "Receber > título de um pedido transferido > Excluir > o "
     "pedido todo > motivo > Confirma / Reneg > Pedidos iguais > Exibir Itens do pedido > Transfere > OK",
     "finance/receivables/ctarec_orders.cpp finance/receivables/order_operations.cpp "
     "finance/receivables/title_operations.cpp core/funcoes/sale_transfer.cpp",
     "TFormctarec|BitBtn47 TFormctarec|btnexcrec TFormctarec|BitBtn35"},
    {"receber: condição, carga e transporte do pedido", "Receber > título de uma venda > Editar contas a receber > "
     "Condição de pagamento (uma que não movimenta estoque, ou de volta) / Carga / Transporte > sair do campo",
     "finance/receivables/ctarec_titles.cpp finance/receivables/ctarec_design.cpp "
     "finance/receivables/title_operations.cpp core/funcoes/line_stock.cpp",
     "TFormctarec|field:CONDPAGTO"},
    {"receber: exibir itens — excluir linha", "Receber > pedido > Pesquisar > Exibir Itens do pedido > item > Excluir",
     "finance/receivables/ctarec_items.cpp finance/receivables/sale_line_operations.cpp",
     "TFormctarec|btnexc TFormctarec|framereceber"},
    {"receber: exibir itens — dividir ou trocar", "Receber > pedido > Pesquisar > Exibir Itens do pedido > item > "
     "Dividir (Quantidade 1, Quantidade 2) / Troca (Novo Item) > Ok > Sim",
     "finance/receivables/ctarec_items.cpp finance/receivables/sale_line_operations.cpp",
     "TFormctarec|BitBtn19"},
    {"receber: exibir itens — retira, entrega, custo, vendedor", "Receber > pedido > Pesquisar > Exibir Itens do "
     "pedido > item > Retira / Entrega (Data) / Custo > Sim / duplo clique > Novo vendedor > Alterar",
     "finance/receivables/ctarec_items.cpp finance/receivables/sale_line_operations.cpp",
     "TFormctarec|bt2 TFormctarec|bt3 TFormctarec|bt7 TFormctarec|BitBtn16"},
    // What a title is: edit pages, renegotiations, commissions.
    {"receber: editar título", "Receber > título > Editar contas a receber > campo (Valor, Vencimento, Condição, "
     "Desconto, N. Nota, Nosso Número, Banco, Carteira, Pedido, Empresa, Status Comissão) > Controles",
     "finance/receivables/ctarec_titles.cpp finance/receivables/ctarec_design.cpp finance/receivables/formctarec.cpp",
     "TFormctarec|btnconf TFormctarec|field:CONDPAGTO TFormctarec|field:EMPRESA "
     "TFormctarec|field:PEDIDO TFormctarec|framereceber TFormctarec|statuscomi"},
    {"pagar: editar conta", "Pagar > conta > Editar > campo (Valor, Vencimento, Nota, Nosso Número, Cheque, Banco, "
     "Carteira) > Controles",
     "finance/payables/formctapag.cpp finance/payables/ctapag_design.cpp finance/payables/ctapag_items.cpp",
     "TFormctapag|OnClose TFormctapag|btnconf TFormctapag|btneditar TFormctapag|btnpesq TFormctapag|framepagar"},
    {"receber: renegociação", "Receber > títulos de um cliente (duplo clique) > Reneg > condição > Renegociação",
     "finance/receivables/renegotiation.cpp finance/receivables/title_operations.cpp "
     "finance/titles/renegotiation_rule.cpp finance/titles/title_writer.cpp",
     "TFormctarec|BitBtn14 TFormctarec|btnconf TFormctarec|dbreceber TFormctarec|framereceber"},
    {"receber: definir comissão", "Receber > cliente > Pesquisar > Comissão > letra > Definir",
     "finance/receivables/ctarec_batch.cpp finance/receivables/batch_edits.cpp",
     "TFormctarec|BitBtn31 TFormctarec|btnconf TFormctarec|framereceber"},
    {"relatórios: cobrança — renegociar", "Relatórios > Financeiro > Cobrança > Renegociar com vencimento médio > "
     "banco, carteira > Imprimir > Sim",
     "reports/panels/collection.cpp reports/panels/renegotiation.cpp",
     "CollectionPanel|SpeedButton1"},
    {"relatórios: quitar comissões", "Relatórios > Comissão por vendas > vendedor, por carteira, Quitar, senha > "
     "Imprimir > Sim",
     "reports/panels/commission.cpp reports/financial/commission_titles.cpp"},
    // Received cheques.
    {"cheques: novo cheque", "Caixa > A Receber > título > Cheques > F2-Novo > número, banco, vencimento, valor > F3-Salvar",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp finance/cheques/cherec_design.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcherec|BitBtn13 TFormcherec|Novo TFormcherec|OnClose "
     "TFormcherec|framecherec"},
    {"cheques: depositar", "Caixa > Cheques > F6-Pesq. > cheques > F7-Selec. > F5-Baixar > destino",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcherec|BitBtn15 TFormcherec|BitBtn5 TFormcherec|OnClose "
     "TFormcherec|btnpesquisar TFormcherec|framecherec"},
    {"cheques: baixar título do cheque", "Caixa > Cheques > cheque > F7-Selec. > Pedidos > título > F8-Baixar",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp finance/titles/title_settlement.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcherec|BitBtn10 TFormcherec|BitBtn15 TFormcherec|OnClose "
     "TFormcherec|btnpesquisar TFormcherec|framecherec"},
    {"cheques: estorno de título", "Caixa > Cheques > cheque > F7-Selec. > Pedidos > título > Estorno",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcherec|BitBtn10 TFormcherec|BitBtn15 TFormcherec|OnClose "
     "TFormcherec|btnpesquisar TFormcherec|framecherec"},
    {"cheques: estorno, devolução, pagto ou exclusão", "Caixa > Cheques > cheque > Estorno / Devolução / Pagto / Excluir",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp",
     "TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcherec|BitBtn7 TFormcherec|BitBtn8 TFormcherec|BitBtn9 "
     "TFormcherec|OnClose TFormcherec|btnpesquisar TFormcherec|excCheque TFormcherec|framecherec"},
    // Fiscal documents.
    {"sat: cupom de uma venda", "SAT > configurações > 2 - Gerar Cupom S@T > pedido, CPF/CNPJ > Copiar conteúdo "
     "(ou 4 - Enviar Dados Venda)",
     "sat/window/coupon_buttons.cpp sat/window/coupon_build.cpp sat/window/coupon_send.cpp "
     "finance/titles/coupon_sends.cpp finance/titles/fiscal_hold.cpp",
     "Tfrmprincipal|btnGerarViaDataSet Tfrmprincipal|btnEnviarDadosVenda"},
    {"sat: enviar o cupom gerado", "SAT > configurações > (o cupom copiado) > 4 - Enviar Dados Venda",
     "sat/window/coupon_buttons.cpp sat/window/coupon_send.cpp finance/titles/coupon_sends.cpp "
     "finance/titles/fiscal_hold.cpp",
     "Tfrmprincipal|btnEnviarDadosVenda"},
    {"sat: enviar ao UniSAT", "SAT > configurações > 2 - Gerar Cupom S@T > pedido > 3 - Enviar UniSAT",
     "sat/window/unisat_buttons.cpp sat/window/unisat_files.cpp sat/window/coupon_build.cpp",
     "Tfrmprincipal|btnGerarViaDataSet Tfrmprincipal|Button1"},
    {"sat: UniSAT responde", "(o UniSAT autoriza ou cancela o pedido da pasta) SAT > 1-1 - Imprimir UniSAT > arquivo "
     "> pedido",
     "sat/window/unisat_buttons.cpp sat/window/unisat_record.cpp sat/window/unisat_files.cpp "
     "sat/window/coupon_send.cpp",
     "Tfrmprincipal|Button2"},
    {"sat: arquivo autorizado do UniSAT", "SAT > 1-1 - Imprimir UniSAT > arquivo da pasta de autorizados",
     "sat/window/unisat_record.cpp sat/window/unisat_buttons.cpp sat/window/unisat_files.cpp",
     "Tfrmprincipal|Button2"},
    {"nfe: emitir da mesa de documentos", "Documentos > cliente > Pesquisar > duplo clique > N.F. > Calcular > Emitir NF-e",
     "invoices/formdoc.cpp invoices/doc_list.cpp invoices/order_marks.cpp invoices/draft_invoice.cpp "
     "invoices/doc_invoice.cpp invoices/doc_lines.cpp invoices/invoice_lines.cpp invoices/tax_run.cpp "
     "invoices/emission.cpp invoices/issue_environment.cpp invoices/nfe_source.cpp finance/titles/fiscal_hold.cpp "
     "finance/titles/terminal_marks.cpp",
     "TFormdoc|BitBtn1 TFormdoc|BitBtn30 TFormdoc|BitBtn34 TFormdoc|DBGrid1 TFormdoc|OnClose TFormdoc|pgdoc"},
    {"nfe: consultar pendentes", "NFe > Pendentes > Consultar", "invoices/nfe_pending.cpp invoices/emission.cpp",
     "TFormdoc|BitBtn1 TFormdoc|BitBtn30 TFormdoc|BitBtn34 TFormdoc|DBGrid1 TFormdoc|OnClose TFormdoc|pgdoc "
     "TfrmExemplo|btnConsultarPendente"},
    {"nfe: ambiente da emissão", "(o tempo passa) NFe > Emissão > Configurar INI > Ambiente: Produção ou Homologação "
     "> Salvar", "invoices/nfe_settings_window.cpp"},
    {"nfe: consultar uma NF-e", "NFe > Emissão > ID da Nota: chave > Consultar NFe/CCe",
     "invoices/nfe_window_tools.cpp invoices/nfe_consulta.cpp invoices/nfe_pending.cpp invoices/register_actions.cpp",
     "TfrmExemplo|btnConsultarNFe"},
    {"nfe: inutilizar números", "NFe > Emissão > Inutilizar > ano, números, justificativa > Sim",
     "invoices/nfe_window_tools.cpp invoices/state_numbers.cpp invoices/nfe_window_held.cpp",
     "TfrmExemplo|btnInutilizar"},
    {"nfe: inutilizar uma pendente", "NFe > Pendentes > nota > Inutilizar > Sim",
     "invoices/nfe_window_pending.cpp invoices/nfe_window_tools.cpp invoices/register_actions.cpp",
     "TfrmExemplo|btnInutilizarPendente"},
    {"nfe: cancelar uma NF-e", "NFe > Emissão > Eventos NFe > Cancelar: chave, protocolo, justificativa, data > "
     "Cancelar NF-e > Sim", "invoices/frmeventosnfe.cpp invoices/register_actions.cpp invoices/nfe_pending.cpp",
     "TfrmEventosNFe|btnCancelarNFe"},
    {"nfe: XML do destinatário", "NFe > Emissão > ID da Nota: chave > Gerar XMLDestinatario",
     "invoices/nfe_window_tools.cpp invoices/nfe_window_steps.cpp", "TfrmExemplo|btnGerarXmlDestinatario"},

    // Purchases and stock.
    {"compras: entrada de uma compra", "Compras > F2-Novo > Fornecedores > códigos, qtde > Editar item: custo > "
     "Nota fiscal, datas, Cond. Pagto > Total (parcelas) > Entrada (> Fornecedor > Pendência) (> Sair)",
     "registrations/purchases/purchase_entry.cpp finance/titles/payable_writer.cpp "
     "registrations/purchases/compras_entry.cpp registrations/purchases/compras_total.cpp "
     "registrations/purchases/compras_code_entry.cpp registrations/purchases/compras_activate.cpp "
     "registrations/suppliers/fornece_prints.cpp reports/financial/supplier_pending.cpp",
     "TFormfornece|btpendencia TFrmcompras|OnClose TFrmcompras|cance TFrmpendentes|F2 TFrmcompras|btsair"},
    {"compras: importar XML da NF-e", "Compras > F2-Novo > Imp.XML > arquivo (> cadastrar fornecedor) > "
     "datas, Cond. Pagto > Total > Entrada",
     "registrations/purchases/compras_import.cpp registrations/purchases/purchase_import.cpp "
     "registrations/purchases/purchase_entry.cpp finance/titles/entered_documents.cpp",
     "TFrmcompras|cance TFrmcompras|OnClose TFrmpendentes|F2"},
    {"compras: importar o XML de uma nota digitada", "Compras > F2-Novo > Imp.XML > o XML de uma nota em papel "
     "digitada antes > datas, Cond. Pagto > Total > Entrada",
     "registrations/purchases/compras_import.cpp registrations/purchases/purchase_import.cpp "
     "registrations/purchases/purchase_entry.cpp registrations/purchases/compras_entry.cpp",
     "TFrmcompras|cance"},
    {"compras: importar de novo um XML", "Compras > F2-Novo > Imp.XML > um arquivo lido antes (lançado ou não) > "
     "datas, Cond. Pagto > Total > Entrada",
     "registrations/purchases/compras_import.cpp registrations/purchases/purchase_import.cpp "
     "registrations/purchases/purchase_entry.cpp finance/titles/entered_documents.cpp",
     "TFrmcompras|cance"},
    {"compras: dois XML na mesma compra", "Compras > F2-Novo > Imp.XML > arquivo > Imp.XML > outro arquivo > Sim > "
     "datas, Cond. Pagto > Total > Entrada",
     "registrations/purchases/compras_import.cpp registrations/purchases/purchase_import.cpp "
     "registrations/purchases/purchase_entry.cpp",
     "TFrmcompras|cance"},
    {"compras: importar XML e mudar a empresa", "Compras > F2-Novo > Imp.XML > arquivo > Empresa (outra, sair do "
     "campo) > datas, Cond. Pagto > Total > Entrada",
     "registrations/purchases/compras_import.cpp registrations/purchases/compras_lines.cpp "
     "registrations/purchases/purchase_entry.cpp",
     "TFrmcompras|cance"},
    {"itens da compra: editar", "Tabelas > Lançamentos > Itens da compra > (Pedido) > Consultar > item > Editar > "
     "campo (Produto, Qtde, Unitário, Total, Pedido, Emissão, Tipo, Entrega, Empresa, Nota) (ou Novo: Pedido, "
     "Produto, Qtde) > OK (ou Sair)",
     "registrations/purchases/formitenscpa.cpp registrations/purchases/purchase_items.cpp core/funcoes/stock_balance.cpp",
     "TFormitenscpa|btok TFormitenscpa|btsair"},
    {"itens da compra: excluir ou trocar", "Tabelas > Lançamentos > Itens da compra > Consultar > item > Excluir / "
     "Trocar > código",
     "registrations/purchases/formitenscpa.cpp core/funcoes/stock_balance.cpp",
     "TFormitenscpa|btexcluir TFormitenscpa|bttrocar"},
    {"pagar: importar CT-e", "Pagar > Grupo/Conta, Banco/Carteira/Empresa/Cond.Pagto, Comprador > XML CTE > Buscar "
     "arquivo (ou o nome) > Importar (> cadastrar a transportadora)",
     "finance/payables/ctapag_cte.cpp finance/payables/cte_reader.cpp finance/payables/cte_import.cpp "
     "finance/titles/entered_documents.cpp",
     "TFormctapag|btnimportaxml"},
    {"pagar: fornecedor, condição e entrega da compra", "Pagar > conta de uma compra > Editar > Fornecedor (escolher) "
     "/ Cond.Pagto (sair do campo) / Itens do pedido > item (ou Todos) > data > Entrega",
     "finance/payables/ctapag_operations.cpp finance/payables/payable_operations.cpp finance/payables/ctapag_items.cpp",
     "TFormctapag|lcodcli TFormctapag|cp TFormctapag|btnentrega"},
    {"pagar: ativar entrada pendente", "Pagar > Entrada pendente > item (ou Pedido) > data > Ativar",
     "finance/payables/ctapag_items.cpp finance/payables/payable_operations.cpp core/funcoes/stock_balance.cpp",
     "TFormctapag|OnClose TFormctapag|btnativar TFormctapag|framepagar"},
    {"produtos: acerto de estoque", "Produtos > Consultar > produto > (Estoque) > (página Fiscais e de volta) > "
     "Acerto > Atual/Entrega, empresa, Recontagem, Qtd.Mínima > sair do campo",
     "sales/reconta/stock_recount.cpp sales/reconta/frmreconta.cpp core/funcoes/stock_balance.cpp",
     "TFormproduto|BitBtn9 TFrmreconta|Edit1 TFormproduto|frameproduto"},

    // A sale's life: confirmation, payment condition, cancelling, deliveries, service orders, imports.
    {"documentos: cancelar pedido", "Documentos > Geral > Pedido nº > Pesquisar > duplo clique > Pedido > Cancelar > "
     "motivo > Ok", "invoices/doc_orders.cpp invoices/order_cancel.cpp",
     "TFormdoc|BitBtn22 TFormdoc|DBGrid1 TFormdoc|OnClose TFormdoc|pgdoc"},
    {"documentos: ferramentas do pedido", "Documentos > Pedido nº > Pesquisar > Selec.Geral / SemNFe / Documento: Cupom, "
     "Empresa / Atualizar Valores", "invoices/desk_tools.cpp invoices/doc_tools.cpp",
     "TFormdoc|BitBtn3 TFormdoc|BitBtn32 TFormdoc|OnClose TFormdoc|btnatvalor TFormdoc|dbcupom TFormdoc|dbempresadoc "
     "TFormdoc|pgdoc"},
    {"caixa: abrir de novo", "Caixa > páginas > Sair > Caixa", "finance/cash/caixa_activate.cpp",
     "TFormcaixa|BitBtn18 TFormcaixa|BitBtn28 TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormcaixa|btnbaixa "
     "TFrmRecebeCx|BitBtn1"},
    {"condições: editar e voltar, excluir", "Tabelas > Condições pagto > condição > Editar > Nome > Salvar (e de volta) / "
     "Excluir > Sim > Nova Cond.Pagto.", "core/conditions/condpag.cpp core/conditions/condpag_delete.cpp"},
    {"colaboradores: atualizar comissão", "Tabelas > Colaboradores > colaborador > Atualizar comissão > Sim",
     "core/staff/colabora_commission.cpp",
     "TFormcolabora|btatcomis"},
    {"vendas: confirmar orçamento na janela de pedidos", "Vendas > Pedido > nº > Pesquisar > F3-Editar (ou F2-Novo) > "
     "condição (e de volta) > F5 > F6, ou Ctrl+F3", "sales/venda/venda_activate.cpp "
     "sales/pendentes/pendentes_documents.cpp sales/venda/venda_abandon.cpp",
     "TFormvenda|F6 TFormvenda|OnClose TFrmpendentes|BitBtn4 TFrmpendentes|BitBtn3 TFormvenda|CtrlF3 TFormvenda|btf6"},
    {"venda externa: exportar e importar do app", "Tabelas > Exportar dados > Zuvexor > (Exportar > vendedor > "
     "Exportar) > Importar > arquivo do vendedor > Importar",
     "sales/locacao/app_export.cpp sales/locacao/import_support.cpp sales/locacao/app_import.cpp "
     "sales/locacao/formlocacao.cpp",
     "TFormlocacao|btex TFormlocacao|btim"},

    // Bank slips, remittances and returns, the invoice register.
    {"receber: emitir boletos", "Receber > Pendentes > (cliente) > Pesquisar > Boletos > agrupar, recibo > Imprimir",
     "finance/receivables/slip_issue.cpp finance/receivables/ctarec_slips.cpp",
     "TFormctarec|BitBtn15 TFormctarec|BitBtn27 TFormctarec|btnconf TFormctarec|framereceber"},
    {"receber: remessa de boletos", "Receber > Pendentes > (cliente) > Pesquisar > duplo clique > Boletos > Remessa "
     "(ou Cancelar Remessa)",
     "finance/receivables/remittance.cpp finance/receivables/ctarec_remittance.cpp finance/receivables/slip_issue.cpp",
     "TFormctarec|BitBtn27 TFormctarec|BitBtn41 TFormctarec|btnconf TFormctarec|btnremessa TFormctarec|dbreceber "
     "TFormctarec|framereceber"},
    {"receber: retorno do banco", "Receber > Pendentes > (cliente) > Pesquisar > Boletos > banco > Retorno > arquivo "
     "do banco > Dt.Baixa (antes, às vezes, Geral > título baixado pelo último retorno > Estorno, e o mesmo arquivo)",
     "finance/receivables/return_settlement.cpp finance/receivables/return_titles.cpp "
     "finance/receivables/ctarec_remittance.cpp finance/receivables/title_operations.cpp finance/titles/slip_parts.cpp",
     "TFormctarec|BitBtn26 TFormctarec|BitBtn27 TFormctarec|btnconf TFormctarec|btnremessa TFormctarec|dbreceber "
     "TFormctarec|framereceber"},
    {"notas: cancelar, excluir ou editar", "Notas > período > Pesquisar > nota > Cancelar / Excluir / Consultar > "
     "campo > Salva alterações",
     "invoices/formnota.cpp invoices/formnota_design.cpp invoices/register_actions.cpp invoices/register_search.h",
     "TFormnota|BitBtn10 TFormnota|BitBtn16 TFormnota|BitBtn2 TFormnota|OnClose TFormnota|framenota"},
    {"documentos: boleto, duplicata ou cobrança", "Documentos > cliente > Pesquisar > duplo clique > Boleto / "
     "Duplicata / Cobrança: banco, carteira, data > Listagem",
     "invoices/desk_slips.cpp invoices/collection_run.cpp",
     "TFormdoc|DBGrid1 TFormdoc|OnClose TFormdoc|pgdoc"},
    {"tabelas: boletos bancários e duplicatas", "Tabelas > Boletos Bancários / Duplicatas Receber > Pesquisar > "
     "documento > Baixa / Estorno / Cancelar",
     "finance/slip_registers/formboleto.cpp finance/slip_registers/formdupl.cpp "
     "finance/slip_registers/register_search.cpp"},
    {"consultas: pesquisar", "Bancário > descrição ou cheque > Consultar (> Editar > cheque > OK) / Pagar > texto ou "
     "número > Pesquisar / Clientes > E-mail > data > Localizar / Relatórios > Cheques, Faturamento contábil, "
     "Financeiro > Imprimir",
     "finance/banks/movements_search.cpp finance/payables/payables_search.h registrations/clients/cliente_email.cpp "
     "reports/panels/accounting_billing_query.cpp reports/panels/cheques_query.cpp "
     "reports/panels/client_debts_query.cpp",
     "ChequesPanel|BitBtn7 ClienteEmail|btlocalizar TFormbancario|OnCloseQuery TFormbancario|btconsultar "
     "TFormbancario|btok TFormbancario|paginas TFormcaixa|OnCloseQuery TFormcaixa|PageCaixa TFormctapag|OnClose "
     "TFormctapag|btnconf TFormctapag|btnpesq"},

    // The maintenance tools.
    {"utilitários: excluir orçamentos não concluídos",
     "Tabelas > Utilitários > Excluir orçamentos não concluídos > Sim > dias", "core/maintenance/purges.cpp",
     "TFormtabela|Excluircadastro1"},
    {"utilitários: organizar tabelas", "Tabelas > Utilitários > Organizar tabelas > Sim > Sim > data",
     "core/maintenance/purges.cpp core/maintenance/utility_run.cpp",
     "TFormtabela|Organizartabelas1"},
    {"utilitários: excluir histórico de vendas",
     "Tabelas > Utilitários > Excluir histórico de vendas > data do movimento, dos orçamentos > Sim",
     "core/maintenance/purges.cpp",
     "TFormtabela|Excluirhistricodevendasantigas1"},
    {"utilitários: acertos em massa",
     "Tabelas > Utilitários > Ativar compras pendentes (ou Zerar Tabela de preço 1, ICMS, IPI, fornecedores, Bloquear "
     "clientes, Inserir Empresa nos itens, Criar Regiões, cidades, ST, Definir IBGE, carga, valor de compra, numero da "
     "nota, St.Trib, sequência, Orçamentos pra Vendas, cond pagto, empresa dos itens, custo dos pedidos, Pedidos a "
     "conferir, Itens sem pedido) > datas, período, tabela, valor, empresa",
     "core/maintenance/bulk_corrections.cpp core/maintenance/registration_loops.cpp core/maintenance/quote_lines.cpp "
     "core/maintenance/sale_line_repairs.cpp core/maintenance/receivable_walks.cpp core/maintenance/order_checks.cpp "
     "core/maintenance/ibge_fill.cpp core/data/conexao.cpp",
     "TFormtabela|AbrirBDE1 TFormtabela|AcertatodosositensqueestoOramentospraVendas1 "
     "TFormtabela|AcertodaStTribdositensvendidos1 TFormtabela|Acertodascondpagtodositensdospedidos1 "
     "TFormtabela|Acertodonumerodacarganopedidodevenda1 TFormtabela|Ativarcompraspendentes1 "
     "TFormtabela|InserirEmpresanositens1 TFormtabela|Inserirnumerodanota1 TFormtabela|Itenssempedido1 "
     "TFormtabela|Recalcularcustodospedidos1 TFormtabela|Verificaseaempresacadastradanositensamesmadopedido1"},

    // The slip service: slips registered at the bank-slip web service, their
    // remittances and the bank's return, against the project's mock service.
    {"boletos: gerar, incluir e consultar no serviço", "Receber > Pendentes > (pedido, cliente) > Pesquisar > Cobrança > "
     "Boleto > (Ambiente) > Carregar Configurações > 1 - Gerar Boleto > 2 - Incluir Boleto > 3 - Consultar Boleto / "
     "4 - Enviar E-mail",
     "finance/slipservice/frmboleto.cpp finance/slipservice/frmboleto_slips.cpp finance/slipservice/slip_run.cpp "
     "finance/slipservice/json_slip_service.cpp finance/slipservice/answers.cpp",
     "TFormctarec|BitBtn27 TFormctarec|btnconf TFormctarec|framereceber TfrmBoleto|OnClose TfrmBoleto|btnGerarBoleto"},
    {"boletos: remessa e retorno no serviço", "Receber > Pendentes > Pesquisar > Cobrança > Boleto > Carregar "
     "Configurações > 1 - Gerar Boleto > 2 - Incluir Boleto > IdIntegração > 4 - Gerar Remessa (> 5 - Upload Retorno / "
     "6 - Consultar Movimentação / Gerar Baixa / Gerar Remessa de alteração)",
     "finance/slipservice/frmboleto_remittance.cpp finance/slipservice/remittance.cpp finance/slipservice/slip_run.cpp",
     "TFormctarec|BitBtn27 TFormctarec|btnconf TFormctarec|framereceber TfrmBoleto|OnClose TfrmBoleto|btnGerarBoleto "
     "TfrmBoleto|btnGerarRemessa"},
    // A sale's life beside the counter and the order window: deliveries, service orders, the handheld, the counter's
    // quotes.
    {"entregas: carregar e recarregar", "Tabelas > Controle de entrega > Carregamento: Orçamento (ou Pedido), nome "
     "ou nº > Localizar > duplo clique > Faturamento: Pedido > Localizar > duplo clique (ou Selecionar) > Recarrega "
     "(ou Listagem)",
     "sales/entrega/formentrega.cpp sales/entrega/delivery_lines.cpp",
     "TFormentrega|OnClose TFormentrega|recarrega"},
    {"entregas: quitar a carga", "Tabelas > Controle de entrega > Carregamento: Pedido, nome ou nº > Localizar > "
     "duplo clique > Quitar",
     "sales/entrega/formentrega.cpp sales/entrega/delivery_lines.cpp finance/titles/title_settlement.cpp",
     "TFormentrega|OnClose"},
    {"os: ordem de serviço", "(Tabelas > Configuração do sistema > 031 > OK) Vendas > Ordem de Serviço > F2-Novo (ou "
     "Pesquisar > OS > F3-Editar) > Cliente, Produto, Técnico > Serviços: Valor MO, Valor Peças, Condição de "
     "Pagamento > Salvar > Finalizar > Sim",
     "sales/os/formos.cpp sales/os/service_finalize.cpp sales/os/service_plan.cpp "
     "sales/pendentes/pendentes_documents.cpp core/settings/configura.cpp",
     "TFormcliente|dbcliente TFormos|btfinalizar TFormproduto|dbgrid1 TFrmpendentes|BitBtn3 TFrmpendentes|BitBtn4"},
    {"palm: importar", "Tabelas > PalmTop > Importar > pasta dos arquivos do palm > Importar (e de novo)",
     "sales/locacao/palm_import.cpp sales/locacao/import_support.cpp sales/locacao/formlocacao.cpp",
     "TFormlocacao|btim"},
    {"balcão: confirmar orçamento", "Vendas > F5-Venda balcão > Pesquisar > orçamento > F3-Editar > Operação: Vendas "
     "> (código) > F5-Total > F6",
     "sales/balcao/balcao_sale.cpp sales/balcao/balcao_finish.cpp sales/balcao/formbalcao.cpp "
     "sales/pendentes/pendentes_documents.cpp sales/confirm/sale_posting.cpp sales/confirm/posting_titles.cpp",
     "TFormbalcao|F6 TFormbalcao|OnClose TFrmpendentes|BitBtn4"},
    // The documents desk's "Documento" page and the workshop's production panel.
    {"documentos: editar o documento",
     "Documentos > Cód.Cli > Pesquisar > título > Documento > Valor, Vencimento, Nota, Pedido, Desconto, Frete, "
     "Emissão, Parcela, Nosso número ou Obs > Pedidos de venda",
     "invoices/doc_design.cpp invoices/formdoc.cpp",
     "TFormdoc|OnClose TFormdoc|pgdoc"},
    // The pending hub's own handlers.
    {"pendentes: liberar ou bloquear e confirmar", "Vendas > Pedido > orçamento > Liberar/Bl. > aprovador, senha > "
     "Liberar / Bloqueia (> F3-Editar > (F6) > F5 > F6)",
     "sales/pendentes/pendentes_release.cpp sales/pendentes/pendentes_panels.cpp sales/venda/confirm_sale.cpp "
     "sales/venda/totals_pass.cpp",
     "TFormvenda|F6 TFormvenda|OnClose TFrmpendentes|BitBtn4 TFrmpendentes|F3 TFrmpendentes|btnbloqueia "
     "TFrmpendentes|btnliberar"},
    {"pendentes: cuidar da lista", "Vendas / Compras > Pesquisar > documento > Excluir (> motivo > Exc Reg / Exc Geral), "
     "Seleciona, Data Fat., Transportadora > Aplicar, Geral > número / Excluir / duplo clique, Copiar, Restaura, "
     "duplo clique na lista ou nos itens",
     "sales/pendentes/pendentes_deletion.cpp sales/pendentes/pendentes_selection.cpp sales/pendentes/pendentes_search.cpp "
     "sales/pendentes/pendentes_tabs.cpp sales/pendentes/pendentes_copies.cpp sales/pendentes/pendentes_restore.cpp "
     "sales/pendentes/pendentes_print.cpp",
     "TFrmpendentes|btnexcluir TFrmpendentes|btnexcreg TFrmpendentes|btnexcgeral TFrmpendentes|btnseleciona "
     "TFrmpendentes|cliigual2 TFrmpendentes|btndtfatura TFrmpendentes|btnaplicar TFrmpendentes|pgorcamentos "
     "TFrmpendentes|gcodigo TFrmpendentes|btncopiar TFrmpendentes|btnrestaura TFrmpendentes|orcpend "
     "TFrmpendentes|DBGrid4 TFrmpendentes|DBGrid1"},
    {"relatórios: controle de produção",
     "Relatórios > Controle de produção > período > Produção / Etiquetas > volume, itens por etiqueta, pedido",
     "reports/panels/production.cpp",
     "ProductionPanel|BitBtn56 ProductionPanel|BitBtn62"},
    // The files the shop hands to others (the state's program, the accountant)
    // and the names they carry, as a clerk pastes them.
    {"notas: arquivos NFPaulista e contábil", "Notas > Configurações: empresa > Notas: período > Pesquisar > "
     "NFPaulista / Contábil",
     "invoices/invoice_file.cpp invoices/accounting_file.cpp invoices/formnota.cpp"},
    {"relatórios: EFD do mês", "Relatórios > Nota Eletrônica (EFD) > empresa > Gerar Aquivo",
     "reports/panels/efd.cpp reports/fiscal_files/efd.cpp reports/fiscal_files/efd_item_line.cpp "
     "reports/fiscal_files/efd_block0.cpp reports/fiscal_files/record_file.cpp"},
    {"clientes: colar nome e endereço", "Clientes > nome > Pesquisar > Dados Cliente > Editar > Nome, Endereço "
     "(colados) > sair",
     "registrations/clients/formcliente.cpp registrations/clients/cliente_record.cpp"},

};
// clang-format on

inline constexpr std::size_t kCatalogueSize = sizeof(kCatalogue) / sizeof(kCatalogue[0]);

// Whether the catalogue has an action of this name.
constexpr bool inCatalogue(std::string_view name) {
  // Goes through the rows in order and stops at the first equal name. Comparing a string_view with
  // a const char* compares the characters up to the terminating zero, not the addresses, so a name
  // built at run time matches as well as a literal. The whole name has to agree: "bancário: baixa"
  // is found, while "bancário" or "bancário: baix" is not. An empty name matches no row, because
  // each row carries a name.
  for (const CatalogueEntry& e : kCatalogue)
    if (name == e.name) return true;
  // Reached only when no row had the name. A name that differs by one accent ends here just like
  // an action that was never listed, so a caller that reports the failure should show the name it
  // asked for.
  return false;
}

// Whether the action of this name takes the road of this file (its files name it).
constexpr bool walks(std::string_view action, std::string_view file) {
  // Visits the rows to the end unless the file is found, even after a row of the right name turned
  // out not to list it. The answer therefore covers all rows of that name taken together, and the
  // order of the rows does not affect it.
  for (const CatalogueEntry& e : kCatalogue) {
    // Leaves out the other actions' rows before their file lists are split, so a file counts only
    // for the action asked about. walks("bancário: editar", "finance/banks/bancario_settle.cpp")
    // is false, although "bancário: baixa" lists that file. It is a continue and not a return,
    // because the wanted row may still lie further down.
    if (action != e.name) continue;
    // A view over the literal, with no copy: the length is measured here once, and find and substr
    // below work on the same characters. String literals live as long as the program, so neither
    // this view nor the pieces cut from it can dangle.
    const std::string_view files = e.files;
    // The position at is the index where the next unread path starts. The for has no step of its
    // own, because how far to move is known only once the end of the path is found; the last
    // statement of the body does it. An empty list runs the body not once. The test must be "less
    // than" and not "not equal": after the last path the position is one past the size, so a test
    // for inequality would miss the end and carry on.
    for (std::size_t at = 0; at < files.size();) {
      // The search starts at the current path, so blanks already passed are not found again, and
      // the index returned counts from the start of the whole list, not from the current position.
      // For "bancário: baixa" the first path, finance/banks/bancario_settle.cpp, is 33 characters
      // long, so the first blank is found at 33 and the path is the range from 0 up to, but not
      // including, 33.
      std::size_t end = files.find(' ', at);
      // The last path has no blank after it, so find answers npos and the end of the list takes
      // its place. In the example the list is 70 characters long, the second path starts at 34,
      // and its end becomes 70. The replacement also makes the loop finish: npos is the largest
      // size_t, and adding one to it below would wrap round to 0 and start the list again without
      // end.
      if (end == std::string_view::npos) end = files.size();
      // The second argument of substr is a length, not an end position, hence the subtraction: 70
      // - 34 gives the 36 characters of finance/titles/payable_movements.cpp. The piece must equal
      // the path as a whole. Searching for the path anywhere in the list would be shorter, but
      // then "comanda.cpp" would be found inside finance/cash/caixa_comanda.cpp; here it matches
      // nothing, and a file must be given with its folders. Two blanks in a row would yield an
      // empty piece, equal only to an empty path. The loop's test keeps the start below the size,
      // so substr cannot throw.
      if (files.substr(at, end - at) == file) return true;
      // Steps over the blank to the first character of the next path: 33 becomes 34 in the
      // example. After the last path there is no blank to step over, and 70 becomes 71, which is
      // past the size and ends the loop. Without the added one the next search would find the same
      // blank at once, and the position would stay where it is.
      at = end + 1;
    }
  }
  // Two cases end here alike: no row has this action's name, or the rows that have it do not list
  // the file. Where the difference matters, inCatalogue tells whether the name itself is known.
  return false;
}

// Whether some action of the catalogue takes the road of this file.
constexpr bool walked(std::string_view file) {
  // Hands each row's own name back to walks, so the rule for splitting a file list is written only
  // once. The result is the same as searching each row's list directly, since a file listed in any
  // row is found under that row's name. The price is that walks scans the table again for each
  // row, so the name comparisons grow with the square of the number of rows. In a constant
  // expression this counts towards the compiler's limit on evaluation steps, which a much longer
  // table or many static_asserts could reach. The scan stops at the first row whose action takes
  // the file.
  for (const CatalogueEntry& e : kCatalogue)
    if (walks(e.name, file)) return true;
  // No row lists the path. It has to be written as the rows write it, with forward slashes and
  // from the top folder down, as in finance/banks/formbancario.cpp; another spelling of the same
  // file counts as one no action takes. For excuseNamesItsAction this false is what lets an excuse
  // go without an action, so adding a file to any row also changes the answer for its excuses that
  // name none.
  return false;
}

// The source walks of the money, fiscal and commission roads excuse a file
// from their rule only by naming the action here that takes its road, after
// whose every step the invariants are checked. A file no action takes yet
// (a tool still to walk, the start-up's upgrades) is excused naming none,
// until an action takes it: then its excuse must name that action.
constexpr bool excuseNamesItsAction(std::string_view file, const char* action) {
  // A null action means that the excuse names none, and it is tested first because a string_view
  // must not be built from a null pointer. With finance/banks/bancario_settle.cpp the result is
  // true for "bancário: baixa", false for "bancário: editar", whose row does not list the file,
  // and false for null, since some action does take it. A path in no row gives true for null and
  // false for any name. An empty string is not null: it goes to walks, matches no row and gives
  // false. Naming one action that takes the file is enough, even when several do.
  return action ? walks(action, file) : !walked(file);
}

}  // namespace lumenar::app::walk
