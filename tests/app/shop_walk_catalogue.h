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

struct CatalogueEntry {
  const char* name;   // how the walk's reports name it
  const char* menu;   // how a clerk reaches it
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
     "finance/titles/title_settlement.cpp finance/titles/cash_shares.cpp finance/titles/cash_entry.cpp"},
    {"caixa: receber vários títulos", "Caixa > A Receber > Atualizar > F2-Selec. (vários) > Baixar",
     "finance/cash/caixa_marks.cpp finance/cash/settle_receipt.cpp finance/titles/cash_shares.cpp"},
    {"caixa: receber em partes", "Caixa > A Receber > F2-Selec. > Baixar > Classificação: valor a menor, Ok, resto, Ok",
     "finance/cash/settle_receipt.cpp finance/recebecx/recebecx_classify.cpp finance/cash/caixa_ledger.cpp"},
    {"caixa: estorno de recebimento", "Caixa > A Receber > F2-Selec. > Estorno > Motivo > Ok",
     "finance/cash/caixa_estorno.cpp finance/cash/cash_reversal.cpp finance/titles/cash_giveback.cpp"},
    {"caixa: pagar uma conta", "Caixa > A Pagar > Atualizar > duplo clique > Baixar > Classificação do caixa",
     "finance/cash/settle_payment.cpp finance/titles/payable_marks.cpp finance/titles/title_settlement.cpp"},
    {"caixa: pagar várias contas", "Caixa > A Pagar > Atualizar > duplo clique (várias) > Baixar",
     "finance/cash/settle_payment.cpp finance/titles/cash_shares.cpp"},
    {"caixa: pagar em partes", "Caixa > A Pagar > duplo clique > Baixar > Classificação: valor a menor, Ok, resto, Ok",
     "finance/cash/settle_payment.cpp finance/recebecx/recebecx_classify.cpp"},
    {"caixa: estorno de pagamento", "Caixa > A Pagar > duplo clique > Estorno > Motivo > Ok",
     "finance/cash/caixa_estorno.cpp finance/cash/cash_reversal.cpp finance/titles/cash_giveback.cpp"},
    // The cash ledger.
    {"caixa: novo lançamento", "Caixa > Caixa > Novo > Laç.do Caixa: valores > Localizar",
     "finance/cash/caixa_ledger.cpp finance/cash/formcaixa.cpp finance/titles/ledger_guard.cpp"},
    {"caixa: editar lançamento", "Caixa > Caixa > Localizar > lançamento > Editar > campo > Localizar",
     "finance/cash/caixa_ledger.cpp finance/cash/formcaixa.cpp finance/titles/ledger_guard.cpp platform/db/dataset.cpp"},
    {"caixa: excluir lançamento", "Caixa > Caixa > Localizar > lançamento > Excluir",
     "finance/cash/caixa_ledger.cpp finance/titles/ledger_guard.cpp"},
    {"caixa: baixar lançamento pendente", "Caixa > Caixa > Localizar > lançamento > Baixar > Classificação do caixa",
     "finance/cash/settle_document.cpp finance/recebecx/recebecx_classify.cpp"},
    // The receivables and payables windows.
    {"receber: baixar", "Receber > Pendentes > Pesquisar > duplo clique > Baixar > data",
     "finance/receivables/ctarec_settle.cpp finance/receivables/title_operations.cpp "
     "finance/receivables/ctarec_titles.cpp finance/receivables/ctarec_search.cpp"},
    {"receber: baixa geral no caixa", "Caixa > Cta Receb > cliente > Pesquisar > Baixa Geral > data > valor",
     "finance/receivables/ctarec_general.cpp finance/receivables/general_settlement.cpp"},
    {"receber: baixa geral", "Receber > cliente > Pesquisar > Baixa Geral > data > valor",
     "finance/receivables/ctarec_general.cpp finance/receivables/general_settlement.cpp"},
    {"receber: estorno", "Receber > Geral > Pesquisar > título > Estorno",
     "finance/receivables/ctarec_settle.cpp finance/receivables/title_operations.cpp"},
    {"receber: excluir", "Receber > título > Excluir > (o pedido todo) > motivo > Confirma",
     "finance/receivables/ctarec_settle.cpp finance/receivables/order_operations.cpp "
     "finance/receivables/title_operations.cpp"},
    {"pagar: baixar", "Pagar > Geral > Pesquisar > duplo clique (ou a conta em vista) > Baixar > data",
     "finance/payables/ctapag_operations.cpp finance/payables/payable_operations.cpp finance/payables/formctapag.cpp"},
    {"pagar: estorno", "Pagar > Geral > Pesquisar > conta > Estorno",
     "finance/payables/ctapag_operations.cpp finance/payables/payable_operations.cpp"},
    {"pagar: excluir", "Pagar > conta > Excluir > (a compra toda) > motivo > Confirma",
     "finance/payables/ctapag_operations.cpp finance/payables/payable_operations.cpp"},
    // The bank register.
    {"bancário: novo lançamento", "Caixa > A Pagar > Bancário > Novo > valores > OK",
     "finance/banks/formbancario.cpp finance/banks/bancario_design.cpp finance/titles/payable_movements.cpp"},
    {"bancário: cheque para a conta a pagar", "Pagar > Pendentes > conta > Cheques > Novo > valor, cheque > OK",
     "finance/banks/formbancario.cpp finance/payables/formctapag.cpp finance/titles/payable_movements.cpp"},
    {"bancário: baixa", "Caixa > A Pagar > Bancário > lançamento > Baixa (> Registro Cta pagar > Baixa)",
     "finance/banks/bancario_settle.cpp finance/titles/payable_movements.cpp"},
    {"bancário: editar", "Caixa > A Pagar > Bancário > lançamento > Editar > campo > OK",
     "finance/banks/formbancario.cpp finance/banks/bancario_design.cpp"},
    {"bancário: excluir", "Caixa > A Pagar > Bancário > lançamento > Excluir",
     "finance/banks/formbancario.cpp finance/titles/payable_movements.cpp"},
    {"bancário: estorno da conta a pagar", "Caixa > A Pagar > Bancário > lançamento > Registro Cta pagar > Estorno",
     "finance/banks/bancario_settle.cpp finance/titles/cash_giveback.cpp"},
    // Sales and stock.
    {"balcão: venda", "Vendas > F5-Venda balcão > F2-Novo > códigos (Ctrl+Q: Devolução, Troca, Brinde) > F5 > F6",
     "sales/balcao/balcao_sale.cpp sales/balcao/balcao_items.cpp sales/balcao/balcao_finish.cpp sales/balcao/frmpcp.cpp "
     "sales/confirm/sale_posting.cpp sales/confirm/posting_lines.cpp sales/confirm/posting_titles.cpp "
     "sales/confirm/posting_rules.cpp core/funcoes/line_stock.cpp"},
    // A posted sale's lines.
    {"caixa: itens — incluir pedido", "Caixa > A Receber > F2-Selec. > Itens > Inc.Pedido > código, qtde, valor > OK-F6",
     "finance/cash/caixa_comanda.cpp finance/cash/comanda.cpp"},
    {"caixa: itens — editar item", "Caixa > A Receber > F2-Selec. > Itens > item > Editar > qtde, valor > OK-F6",
     "finance/cash/caixa_comanda.cpp finance/cash/comanda.cpp core/funcoes/line_stock.cpp"},
    {"caixa: itens — excluir item", "Caixa > A Receber > F2-Selec. > Itens > item > Excluir",
     "finance/cash/caixa_comanda.cpp finance/cash/comanda.cpp core/funcoes/line_stock.cpp"},
    {"itens da venda: excluir", "Tabelas > Lançamentos > Itens da venda > pedido > Consultar > item > Excluir",
     "sales/itensvda/formitensvda.cpp sales/itensvda/itensvda_actions.cpp"},
    {"itens da venda: informa NF", "Tabelas > Lançamentos > Itens da venda > pedido > Consultar > InformaNF > número",
     "sales/itensvda/itensvda_actions.cpp"},
    {"receber: exibir itens — excluir linha", "Receber > pedido > Pesquisar > Exibir Itens do pedido > item > Excluir",
     "finance/receivables/ctarec_items.cpp finance/receivables/sale_line_operations.cpp"},
    {"receber: exibir itens — dividir ou trocar", "Receber > pedido > Pesquisar > Exibir Itens do pedido > item > "
     "Dividir (Quantidade 1, Quantidade 2) / Troca (Novo Item) > Ok > Sim",
     "finance/receivables/ctarec_items.cpp finance/receivables/sale_line_operations.cpp",
     "TFormctarec|bt1 TFormctarec|bt5 TFormctarec|lnovoitem TFormctarec|BitBtn19"},
    {"receber: exibir itens — retira, entrega, custo, vendedor", "Receber > pedido > Pesquisar > Exibir Itens do "
     "pedido > item > Retira / Entrega (Data) / Custo > Sim / duplo clique > Novo vendedor > Alterar",
     "finance/receivables/ctarec_items.cpp finance/receivables/sale_line_operations.cpp",
     "TFormctarec|bt2 TFormctarec|bt3 TFormctarec|bt7 TFormctarec|dbitens TFormctarec|BitBtn16"},
    // What a title is: edit pages, renegotiations, commissions.
    {"receber: editar título", "Receber > título > Editar contas a receber > campo (Valor, Vencimento, Condição, "
     "Desconto, N. Nota, Nosso Número, Banco, Carteira, Pedido, Empresa, Status Comissão) > Controles",
     "finance/receivables/ctarec_titles.cpp finance/receivables/ctarec_design.cpp finance/receivables/formctarec.cpp"},
    {"pagar: editar conta", "Pagar > conta > Editar > campo (Valor, Vencimento, Nota, Nosso Número, Cheque, Banco, "
     "Carteira) > Controles",
     "finance/payables/formctapag.cpp finance/payables/ctapag_design.cpp finance/payables/ctapag_items.cpp"},
    {"receber: renegociação", "Receber > títulos de um cliente (duplo clique) > Reneg > condição > Renegociação",
     "finance/receivables/renegotiation.cpp finance/receivables/title_operations.cpp "
     "finance/titles/renegotiation_rule.cpp finance/titles/title_writer.cpp"},
    {"receber: definir comissão", "Receber > cliente > Pesquisar > Comissão > letra > Definir",
     "finance/receivables/ctarec_batch.cpp finance/receivables/batch_edits.cpp"},
    {"relatórios: cobrança — renegociar", "Relatórios > Financeiro > Cobrança > Renegociar com vencimento médio > "
     "banco, carteira > Imprimir > Sim",
     "reports/panels/collection.cpp reports/panels/renegotiation.cpp"},
    {"relatórios: quitar comissões", "Relatórios > Comissão por vendas > vendedor, por carteira, Quitar, senha > "
     "Imprimir > Sim",
     "reports/panels/commission.cpp reports/financial/commission_titles.cpp"},
    // Received cheques.
    {"cheques: novo cheque", "Caixa > A Receber > título > Cheques > F2-Novo > número, banco, vencimento, valor > F3-Salvar",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp finance/cheques/cherec_design.cpp"},
    {"cheques: depositar", "Caixa > Cheques > F6-Pesq. > cheques > F7-Selec. > F5-Baixar > destino",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp"},
    {"cheques: baixar título do cheque", "Caixa > Cheques > cheque > F7-Selec. > Pedidos > título > F8-Baixar",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp finance/titles/title_settlement.cpp"},
    {"cheques: estorno de título", "Caixa > Cheques > cheque > F7-Selec. > Pedidos > título > Estorno",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp"},
    {"cheques: estorno, devolução, pagto ou exclusão", "Caixa > Cheques > cheque > Estorno / Devolução / Pagto / Excluir",
     "finance/cheques/formcherec.cpp finance/cheques/cheque_operations.cpp"},
    // Fiscal documents.
    {"sat: cupom de uma venda", "SAT > configurações > 2 - Gerar Cupom S@T > pedido, CPF/CNPJ > Copiar conteúdo "
     "(ou 4 - Enviar Dados Venda)",
     "sat/window/coupon_buttons.cpp sat/window/coupon_build.cpp sat/window/coupon_send.cpp "
     "finance/titles/coupon_sends.cpp finance/titles/fiscal_hold.cpp",
     "Tfrmprincipal|btnGerarViaDataSet Tfrmprincipal|btnCopiarClipboard Tfrmprincipal|btnEnviarDadosVenda"},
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
     "TFormdoc|DBGrid1 TFormdoc|BitBtn1 TFormdoc|BitBtn30 TFormdoc|BitBtn34"},
    {"nfe: consultar pendentes", "NFe > Pendentes > Consultar", "invoices/nfe_pending.cpp invoices/emission.cpp",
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
     "Nota fiscal, datas, Cond. Pagto > Total (parcelas) > Entrada (> Fornecedor > Pendência)",
     "registrations/purchases/purchase_entry.cpp finance/titles/payable_writer.cpp "
     "registrations/purchases/compras_entry.cpp registrations/purchases/compras_total.cpp "
     "registrations/purchases/compras_code_entry.cpp registrations/purchases/compras_activate.cpp "
     "registrations/suppliers/fornece_prints.cpp reports/financial/supplier_pending.cpp"},
    {"compras: importar XML da NF-e", "Compras > F2-Novo > Imp.XML > arquivo (> cadastrar fornecedor) > "
     "datas, Cond. Pagto > Total > Entrada",
     "registrations/purchases/compras_import.cpp registrations/purchases/purchase_import.cpp "
     "registrations/purchases/purchase_entry.cpp"},
    {"itens da compra: editar", "Tabelas > Lançamentos > Itens da compra > (Pedido) > Consultar > item > Editar > "
     "campo (Produto, Qtde, Unitário, Total, Pedido, Emissão, Tipo, Entrega, Empresa, Nota) (ou Novo: Pedido, "
     "Produto, Qtde) > OK",
     "registrations/purchases/formitenscpa.cpp registrations/purchases/purchase_items.cpp core/funcoes/stock_balance.cpp"},
    {"itens da compra: excluir ou trocar", "Tabelas > Lançamentos > Itens da compra > Consultar > item > Excluir / "
     "Trocar > código",
     "registrations/purchases/formitenscpa.cpp core/funcoes/stock_balance.cpp"},
    {"pagar: ativar entrada pendente", "Pagar > Entrada pendente > item (ou Pedido) > data > Ativar",
     "finance/payables/ctapag_items.cpp finance/payables/payable_operations.cpp core/funcoes/stock_balance.cpp"},
    {"produtos: acerto de estoque", "Produtos > Consultar > produto > (Estoque) > Acerto > Atual/Entrega, empresa, "
     "Recontagem, Qtd.Mínima > sair do campo",
     "sales/reconta/stock_recount.cpp sales/reconta/frmreconta.cpp core/funcoes/stock_balance.cpp"},

    // A sale's life: confirmation, payment condition, cancelling, deliveries, service orders, imports.
    {"documentos: cancelar pedido", "Documentos > Geral > Pedido nº > Pesquisar > duplo clique > Pedido > Cancelar > "
     "motivo > Ok", "invoices/doc_orders.cpp invoices/order_cancel.cpp"},
    {"documentos: ferramentas do pedido", "Documentos > Pedido nº > Pesquisar > Selec.Geral / SemNFe / Documento: Cupom, "
     "Empresa / Atualizar Valores", "invoices/desk_tools.cpp invoices/doc_tools.cpp"},
    {"caixa: abrir de novo", "Caixa > páginas > Sair > Caixa", "finance/cash/caixa_activate.cpp"},
    {"condições: editar e voltar, excluir", "Tabelas > Condições pagto > condição > Editar > Nome > Salvar (e de volta) / "
     "Excluir > Sim > Nova Cond.Pagto.", "core/conditions/condpag.cpp core/conditions/condpag_delete.cpp"},
    {"colaboradores: atualizar comissão", "Tabelas > Colaboradores > colaborador > Atualizar comissão > Sim",
     "core/staff/colabora_commission.cpp"},
    {"vendas: confirmar orçamento na janela de pedidos", "Vendas > Pedido > nº > Pesquisar > F3-Editar > condição (e de "
     "volta) > F5 > F6", "sales/venda/venda_activate.cpp sales/pendentes/pendentes_documents.cpp"},
    {"venda externa: exportar e importar do app", "Tabelas > Exportar dados > Zuvexor > (Exportar > vendedor > "
     "Exportar) > Importar > arquivo do vendedor > Importar",
     "sales/locacao/app_export.cpp sales/locacao/import_support.cpp sales/locacao/app_import.cpp "
     "sales/locacao/formlocacao.cpp"},

    // Bank slips, remittances and returns, the invoice register.
    {"receber: emitir boletos", "Receber > Pendentes > (cliente) > Pesquisar > Boletos > agrupar, recibo > Imprimir",
     "finance/receivables/slip_issue.cpp finance/receivables/ctarec_slips.cpp"},
    {"receber: remessa de boletos", "Receber > Pendentes > (cliente) > Pesquisar > duplo clique > Boletos > Remessa "
     "(ou Cancelar Remessa)",
     "finance/receivables/remittance.cpp finance/receivables/ctarec_remittance.cpp finance/receivables/slip_issue.cpp"},
    {"receber: retorno do banco", "Receber > Pendentes > (cliente) > Pesquisar > Boletos > banco > Retorno > arquivo "
     "do banco > Dt.Baixa",
     "finance/receivables/return_settlement.cpp finance/receivables/return_titles.cpp "
     "finance/receivables/ctarec_remittance.cpp"},
    {"notas: cancelar, excluir ou editar", "Notas > período > Pesquisar > nota > Cancelar / Excluir / Consultar > "
     "campo > Salva alterações",
     "invoices/formnota.cpp invoices/formnota_design.cpp invoices/register_actions.cpp invoices/register_search.h"},
    {"documentos: boleto, duplicata ou cobrança", "Documentos > cliente > Pesquisar > duplo clique > Boleto / "
     "Duplicata / Cobrança: banco, carteira, data > Listagem",
     "invoices/desk_slips.cpp invoices/collection_run.cpp"},
    {"tabelas: boletos bancários e duplicatas", "Tabelas > Boletos Bancários / Duplicatas Receber > Pesquisar > "
     "documento > Baixa / Estorno / Cancelar",
     "finance/slip_registers/formboleto.cpp finance/slip_registers/formdupl.cpp "
     "finance/slip_registers/register_search.cpp"},
    {"consultas: pesquisar", "Bancário > descrição ou cheque > Consultar (> Editar > cheque > OK) / Pagar > texto ou "
     "número > Pesquisar / Clientes > E-mail > data > Localizar / Relatórios > Cheques, Faturamento contábil, "
     "Financeiro > Imprimir",
     "finance/banks/movements_search.cpp finance/payables/payables_search.h registrations/clients/cliente_email.cpp "
     "reports/panels/accounting_billing_query.cpp reports/panels/cheques_query.cpp "
     "reports/panels/client_debts_query.cpp"},

    // The maintenance tools.
    {"utilitários: excluir orçamentos não concluídos",
     "Tabelas > Utilitários > Excluir orçamentos não concluídos > Sim > dias", "core/maintenance/purges.cpp"},
    {"utilitários: organizar tabelas", "Tabelas > Utilitários > Organizar tabelas > Sim > Sim > data",
     "core/maintenance/purges.cpp core/maintenance/utility_run.cpp"},
    {"utilitários: excluir histórico de vendas",
     "Tabelas > Utilitários > Excluir histórico de vendas > data do movimento, dos orçamentos > Sim",
     "core/maintenance/purges.cpp"},
    {"utilitários: acertos em massa",
     "Tabelas > Utilitários > Ativar compras pendentes (ou Zerar Tabela de preço 1, ICMS, IPI, fornecedores, Bloquear "
     "clientes, Inserir Empresa nos itens, Criar Regiões, cidades, ST, Definir IBGE, carga, valor de compra, numero da "
     "nota, St.Trib, sequência, Orçamentos pra Vendas, cond pagto, empresa dos itens, custo dos pedidos, Pedidos a "
     "conferir, Itens sem pedido) > datas, período, tabela, valor, empresa",
     "core/maintenance/bulk_corrections.cpp core/maintenance/registration_loops.cpp core/maintenance/quote_lines.cpp "
     "core/maintenance/sale_line_repairs.cpp core/maintenance/receivable_walks.cpp core/maintenance/order_checks.cpp "
     "core/maintenance/ibge_fill.cpp core/data/conexao.cpp"},

    // The slip service: slips registered at the bank-slip web service, their
    // remittances and the bank's return, against the project's mock service.
    {"boletos: gerar, incluir e consultar no serviço", "Receber > Pendentes > (pedido, cliente) > Pesquisar > Cobrança > "
     "Boleto > (Ambiente) > Carregar Configurações > 1 - Gerar Boleto > 2 - Incluir Boleto > 3 - Consultar Boleto / "
     "4 - Enviar E-mail",
     "finance/slipservice/frmboleto.cpp finance/slipservice/frmboleto_slips.cpp finance/slipservice/slip_run.cpp "
     "finance/slipservice/json_slip_service.cpp finance/slipservice/answers.cpp"},
    {"boletos: remessa e retorno no serviço", "Receber > Pendentes > Pesquisar > Cobrança > Boleto > Carregar "
     "Configurações > 1 - Gerar Boleto > 2 - Incluir Boleto > IdIntegração > 4 - Gerar Remessa (> 5 - Upload Retorno / "
     "6 - Consultar Movimentação / Gerar Baixa / Gerar Remessa de alteração)",
     "finance/slipservice/frmboleto_remittance.cpp finance/slipservice/remittance.cpp finance/slipservice/slip_run.cpp"},
    // A sale's life beside the counter and the order window: deliveries, service orders, the handheld, the counter's
    // quotes.
    {"entregas: carregar e recarregar", "Tabelas > Controle de entrega > Carregamento: Orçamento (ou Pedido), nome "
     "ou nº > Localizar > duplo clique > Faturamento: Pedido > Localizar > duplo clique (ou Selecionar) > Recarrega "
     "(ou Listagem)",
     "sales/entrega/formentrega.cpp sales/entrega/delivery_lines.cpp"},
    {"entregas: quitar a carga", "Tabelas > Controle de entrega > Carregamento: Pedido, nome ou nº > Localizar > "
     "duplo clique > Quitar",
     "sales/entrega/formentrega.cpp sales/entrega/delivery_lines.cpp finance/titles/title_settlement.cpp"},
    {"os: ordem de serviço", "(Tabelas > Configuração do sistema > 031 > OK) Vendas > Ordem de Serviço > F2-Novo (ou "
     "Pesquisar > OS > F3-Editar) > Cliente, Produto, Técnico > Serviços: Valor MO, Valor Peças, Condição de "
     "Pagamento > Salvar > Finalizar > Sim",
     "sales/os/formos.cpp sales/os/service_finalize.cpp sales/os/service_plan.cpp "
     "sales/pendentes/pendentes_documents.cpp core/settings/configura.cpp"},
    {"palm: importar", "Tabelas > PalmTop > Importar > pasta dos arquivos do palm > Importar (e de novo)",
     "sales/locacao/palm_import.cpp sales/locacao/import_support.cpp sales/locacao/formlocacao.cpp"},
    {"balcão: confirmar orçamento", "Vendas > F5-Venda balcão > Pesquisar > orçamento > F3-Editar > Operação: Vendas "
     "> (código) > F5-Total > F6",
     "sales/balcao/balcao_sale.cpp sales/balcao/balcao_finish.cpp sales/balcao/formbalcao.cpp "
     "sales/pendentes/pendentes_documents.cpp sales/confirm/sale_posting.cpp sales/confirm/posting_titles.cpp"},
    // The documents desk's "Documento" page and the workshop's production panel.
    {"documentos: editar o documento",
     "Documentos > Cód.Cli > Pesquisar > título > Documento > Valor, Vencimento, Nota, Pedido, Desconto, Frete, "
     "Emissão, Parcela, Nosso número ou Obs > Pedidos de venda",
     "invoices/doc_design.cpp invoices/formdoc.cpp"},
    {"relatórios: controle de produção",
     "Relatórios > Controle de produção > período > Produção / Etiquetas > volume, itens por etiqueta, pedido",
     "reports/panels/production.cpp"},

};
// clang-format on

inline constexpr std::size_t kCatalogueSize = sizeof(kCatalogue) / sizeof(kCatalogue[0]);

// Whether the catalogue has an action of this name.
constexpr bool inCatalogue(std::string_view name) {
  for (const CatalogueEntry& e : kCatalogue)
    if (name == e.name) return true;
  return false;
}

// Whether the action of this name takes the road of this file (its files name it).
constexpr bool walks(std::string_view action, std::string_view file) {
  for (const CatalogueEntry& e : kCatalogue) {
    if (action != e.name) continue;
    const std::string_view files = e.files;
    for (std::size_t at = 0; at < files.size();) {
      std::size_t end = files.find(' ', at);
      if (end == std::string_view::npos) end = files.size();
      if (files.substr(at, end - at) == file) return true;
      at = end + 1;
    }
  }
  return false;
}

// Whether some action of the catalogue takes the road of this file.
constexpr bool walked(std::string_view file) {
  for (const CatalogueEntry& e : kCatalogue)
    if (walks(e.name, file)) return true;
  return false;
}

// The source walks of the money, fiscal and commission roads excuse a file
// from their rule only by naming the action here that takes its road, after
// whose every step the invariants are checked. A file no action takes yet
// (a tool still to walk, the start-up's upgrades) is excused naming none,
// until an action takes it: then its excuse must name that action.
constexpr bool excuseNamesItsAction(std::string_view file, const char* action) {
  return action ? walks(action, file) : !walked(file);
}

}  // namespace lumenar::app::walk
