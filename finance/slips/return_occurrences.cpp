#include "finance/slips/return_occurrences.h"

namespace lumenar::finance::slips {
namespace {

// Bank 237, CNAB 400 return, "Identificação de Ocorrência" (109-110).
constexpr Occurrence kBradesco400[] = {
    {"02", "Entrada Confirmada", false, Entry::Confirmed},
    {"03", "Entrada Rejeitada", false, Entry::Refused},
    {"06", "Liquidação normal", true},
    {"09", "Baixado Automaticamente via Arquivo"},
    {"10", "Baixado conforme instruções da Agência"},
    {"11", "Em Ser - Arquivo de Títulos pendentes"},
    {"12", "Abatimento Concedido"},
    {"13", "Abatimento Cancelado"},
    {"14", "Vencimento Alterado"},
    {"15", "Liquidação em Cartório", true},
    {"16", "Título Pago em Cheque - Vinculado"},
    {"17", "Liquidação após baixa ou Título não registrado", true},
    {"18", "Acerto de Depositária"},
    {"19", "Confirmação Receb. Inst. de Protesto"},
    {"20", "Confirmação Recebimento Instrução Sustação de Protesto"},
    {"21", "Acerto do Controle do Participante"},
    {"22", "Título Com Pagamento Cancelado"},
    {"23", "Entrada do Título em Cartório"},
    {"24", "Entrada rejeitada por CEP Irregular", false, Entry::Refused},
    {"25", "Confirmação Receb.Inst.de Protesto Falimentar"},
    {"27", "Baixa Rejeitada"},
    {"28", "Débito de tarifas/custas"},
    {"29", "Ocorrências do Pagador"},
    {"30", "Alteração de Outros Dados Rejeitados"},
    {"32", "Instrução Rejeitada"},
    {"33", "Confirmação Pedido Alteração Outros Dados"},
    {"34", "Retirado de Cartório e Manutenção Carteira"},
    {"35", "Desagendamento do débito automático"},
    {"40", "Estorno de pagamento"},
    {"55", "Sustado judicial"},
    {"68", "Acerto dos dados do rateio de Crédito"},
    {"69", "Cancelamento dos dados do rateio"},
    {"73", "Confirmação Receb. Pedido de Negativação"},
    {"74", "Confir Pedido de Excl de Negat (com ou sem baixa)"},
};

// Bank 341: the codes its CNAB 400 return ("Código de Ocorrência", 109-110,
// note 17) and its "Cobrança FEBRABAN 240" return (note 22) share.
constexpr Occurrence kItauBoth[] = {
    {"02", "Entrada confirmada", false, Entry::Confirmed},
    {"03", "Entrada rejeitada", false, Entry::Refused},
    {"04", "Alteração de dados - nova entrada ou alteração/exclusão de dados acatada"},
    {"05", "Alteração de dados - baixa"},
    {"06", "Liquidação normal", true},
    {"08", "Liquidação em cartório", true},
    {"09", "Baixa simples"},
    {"10", "Baixa por ter sido liquidado"},
    {"11", "Em ser (só no retorno mensal)"},
    {"12", "Abatimento concedido"},
    {"13", "Abatimento cancelado"},
    {"14", "Vencimento alterado"},
    {"15", "Baixas rejeitadas"},
    {"16", "Instruções rejeitadas"},
    {"18", "Cobrança contratual - instruções/alterações rejeitadas/pendentes"},
    {"25", "Alegações do pagador"},
    {"26", "Tarifa de aviso de cobrança"},
    {"27", "Tarifa de extrato posição"},
    {"28", "Tarifa de relação das liquidações"},
    {"29", "Tarifa de manutenção de títulos vencidos"},
    {"30", "Débito mensal de tarifas (para entradas e baixas)"},
    {"32", "Baixa por ter sido protestado"},
    {"33", "Custas de protesto"},
    {"34", "Custas de sustação"},
    {"35", "Custas de cartório distribuidor"},
    {"36", "Custas de edital"},
    {"37", "Tarifa de emissão de boleto/tarifa de envio de duplicata"},
    {"38", "Tarifa de instrução"},
    {"39", "Tarifa de ocorrências"},
    {"40", "Tarifa mensal de emissão de boleto/tarifa mensal de envio de duplicata"},
    {"47", "Baixa com transferência para desconto"},
    {"57", "Instrução cancelada"},
    {"60", "Entrada rejeitada carnê", false, Entry::Refused},
    {"63", "Título sustado judicialmente"},
};

// Bank 341, CNAB 400 return: the codes of its own.
constexpr Occurrence kItau400[] = {
    {"07", "Liquidação parcial - cobrança inteligente (B2)", true},
    {"17", "Alteração/exclusão de dados rejeitados"},
    {"19", "Confirma recebimento de instrução de protesto"},
    {"20", "Confirma recebimento de instrução de sustação de protesto/tarifa"},
    {"21", "Confirma recebimento de instrução de não protestar"},
    {"23", "Título enviado a cartório/tarifa"},
    {"24", "Instrução de protesto rejeitada/sustada/pendente"},
    {"59", "Baixa por crédito em c/c através do SISPAG"},
    {"64", "Entrada confirmada com rateio de crédito"},
    {"69", "Cheque devolvido"},
    {"71", "Entrada registrada, aguardando avaliação"},
    {"73", "Confirmação de entrada na cobrança simples - entrada não aceita na cobrança contratual"},
    {"76", "Cheque compensado"},
};

// Bank 001, CNAB 400 return (CBR643), "Comando" (109-110).
constexpr Occurrence kBancoDoBrasil400[] = {
    {"02", "Confirmação de Entrada de Título", false, Entry::Confirmed},
    {"03", "Comando recusado", false, Entry::CommandRefused},
    {"05", "Liquidado sem registro", true},
    {"06", "Liquidação Normal", true},
    {"07", "Liquidação por Conta/Parcial", true},
    {"08", "Liquidação por Saldo", true},
    {"09", "Baixa de Título"},
    {"10", "Baixa Solicitada"},
    {"11", "Títulos em Ser"},
    {"12", "Abatimento Concedido"},
    {"13", "Abatimento Cancelado"},
    {"14", "Alteração de Vencimento do título"},
    {"15", "Liquidação em Cartório", true},
    {"16", "Confirmação de alteração de juros de mora"},
    {"19", "Confirmação de recebimento de instruções para protesto"},
    {"20", "Débito em Conta"},
    {"21", "Alteração do Nome do Sacado"},
    {"22", "Alteração do Endereço do Sacado"},
    {"23", "Indicação de encaminhamento a cartório"},
    {"24", "Sustar Protesto"},
    {"25", "Dispensar Juros de mora"},
    {"26", "Alteração do número do título dado pelo Cedente (Seu número)"},
    {"28", "Manutenção de titulo vencido"},
    {"31", "Conceder desconto"},
    {"32", "Não conceder desconto"},
    {"33", "Retificar desconto"},
    {"34", "Alterar data para desconto"},
    {"35", "Cobrar Multa"},
    {"36", "Dispensar Multa"},
    {"37", "Dispensar Indexador"},
    {"38", "Dispensar prazo limite para recebimento"},
    {"39", "Alterar prazo limite para recebimento"},
    {"41", "Alteração do número do controle do participante"},
    {"42", "Alteração do número do documento do sacado (CNPJ/CPF)"},
    {"44", "Título pago com cheque devolvido"},
    {"46", "Título pago com cheque, aguardando compensação"},
    {"72", "Alteração de tipo de cobrança"},
    {"96", "Despesas de Protesto"},
    {"97", "Despesas de Sustação de Protesto"},
    {"98", "Débito de Custas Antecipadas"},
};

// FEBRABAN 240, "Código de Movimento Retorno" of segment T (16-17).
constexpr Occurrence kFebraban240[] = {
    {"02", "Entrada Confirmada", false, Entry::Confirmed},
    {"03", "Entrada Rejeitada", false, Entry::Refused},
    {"04", "Transferência de Carteira/Entrada"},
    {"05", "Transferência de Carteira/Baixa"},
    {"06", "Liquidação", true},
    {"07", "Confirmação do Recebimento da Instrução de Desconto"},
    {"08", "Confirmação do Recebimento do Cancelamento do Desconto"},
    {"09", "Baixa"},
    {"11", "Títulos em Carteira (Em Ser)"},
    {"12", "Confirmação Recebimento Instrução de Abatimento"},
    {"13", "Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {"14", "Confirmação Recebimento Instrução Alteração de Vencimento"},
    {"15", "Franco de Pagamento"},
    {"17", "Liquidação Após Baixa ou Liquidação Título Não Registrado", true},
    {"19", "Confirmação Recebimento Instrução de Protesto"},
    {"20", "Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {"23", "Remessa a Cartório (Aponte em Cartório)"},
    {"24", "Retirada de Cartório e Manutenção em Carteira"},
    {"25", "Protestado e Baixado (Baixa por Ter Sido Protestado)"},
    {"26", "Instrução Rejeitada"},
    {"27", "Confirmação do Pedido de Alteração de Outros Dados"},
    {"28", "Débito de Tarifas/Custas"},
    {"29", "Ocorrências do Pagador"},
    {"30", "Alteração de Dados Rejeitada"},
    {"33", "Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {"34", "Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {"35", "Confirmação do Desagendamento do Débito Automático"},
    {"36", "Confirmação de envio de e-mail/SMS"},
    {"37", "Envio de e-mail/SMS rejeitado"},
    {"38", "Confirmação de Alteração do Prazo Limite de Recebimento"},
    {"39", "Confirmação de Dispensa de Prazo Limite de Recebimento"},
    {"40", "Confirmação da alteração do número do título dado pelo Beneficiário"},
    {"41", "Confirmação da alteração do número controle do Participante"},
    {"42", "Confirmação da alteração dos dados do Pagador"},
    {"43", "Confirmação da alteração dos dados do Sacador/Avalista"},
    {"44", "Título pago com cheque devolvido"},
    {"45", "Título pago com cheque compensado"},
    {"46", "Instrução para cancelar protesto confirmada"},
    {"47", "Instrução para protesto para fins falimentares confirmada"},
    {"48", "Confirmação de instrução de transferência de carteira/modalidade de cobrança"},
    {"49", "Alteração de contrato de cobrança"},
    {"50", "Título pago com cheque pendente de liquidação"},
    {"51", "Título DDA reconhecido pelo pagador"},
    {"52", "Título DDA não reconhecido pelo pagador"},
    {"53", "Título DDA recusado pela CIP"},
    {"54", "Confirmação da Instrução de Baixa de Título Negativado sem Protesto"},
};

// Bank 341, "Cobrança FEBRABAN 240" return: the codes of its own. Itaú's
// codes, not FEBRABAN's: 06 and 08 pay, 17 is a refused change.
constexpr Occurrence kItau240[] = {
    {"17", "Alteração/exclusão de dados rejeitada"},
    {"19", "Confirmação recebimento de instrução de protesto"},
    {"20", "Confirmação recebimento de instrução de sustação de protesto/tarifa"},
    {"21", "Confirmação recebimento de instrução de não protestar"},
    {"23", "Protesto enviado a cartório/tarifa"},
    {"24", "Instrução de protesto sustada"},
    {"41", "Débito mensal de tarifas - extrato de posição"},
    {"42", "Débito mensal de tarifas - outras instruções"},
    {"43", "Débito mensal de tarifas - manutenção de títulos vencidos"},
    {"44", "Débito mensal de tarifas - outras ocorrências"},
    {"45", "Débito mensal de tarifas - protesto"},
    {"46", "Débito mensal de tarifas - sustação de protesto"},
    {"48", "Custas de sustação judicial"},
    {"51", "Tarifa mensal referente a entradas bancos correspondentes na carteira"},
    {"52", "Tarifa mensal baixas na carteira"},
    {"53", "Tarifa mensal baixas em bancos correspondentes na carteira"},
    {"54", "Tarifa mensal de liquidações na carteira"},
    {"55", "Tarifa mensal de liquidações em bancos correspondentes na carteira"},
    {"56", "Custas de irregularidade"},
    {"61", "Tarifa emissão aviso de movimentação de títulos"},
    {"62", "Débito mensal de tarifa - aviso de movimentação de títulos"},
    {"74", "Instrução de negativação expressa rejeitada"},
    {"75", "Confirma o recebimento de instrução de entrada em negativação expressa"},
    {"77", "Confirma o recebimento de instrução de exclusão de entrada em negativação expressa"},
    {"78", "Confirma o recebimento de instrução de cancelamento da negativação expressa"},
    {"79", "Negativação expressa informacional"},
    {"80", "Confirmação de entrada em negativação expressa - tarifa"},
    {"82", "Confirmação o cancelamento de negativação expressa - tarifa"},
    {"83", "Confirmação da exclusão/cancelamento da negativação expressa por liquidação - tarifa"},
    {"85", "Tarifa por boleto (até 03 envios) cobrança ativa eletrônica"},
    {"86", "Tarifa email cobrança ativa eletrônica"},
    {"87", "Tarifa SMS cobrança ativa eletrônica"},
    {"88", "Tarifa mensal por boleto (até 03 envios) cobrança ativa eletrônica"},
    {"89", "Tarifa mensal email cobrança ativa eletrônica"},
    {"90", "Tarifa mensal SMS cobrança ativa eletrônica"},
    {"91", "Tarifa mensal de exclusão de entrada em negativação expressa"},
    {"92", "Tarifa mensal de cancelamento de negativação expressa"},
    {"93", "Tarifa mensal de exclusão/cancelamento de negativação expressa por liquidação"},
    {"94", "Confirma recebimento de instrução de não negativar"},
};

// Bank 104, SIGCB CNAB 240 return, "Código de Movimento Retorno" (C044).
// 46 announces a payment taken on-line that the 06 of a later file confirms
// (and 47 may reverse), so it settles nothing by itself.
constexpr Occurrence kCaixa240[] = {
    {"01", "Solicitação de Impressão de Títulos Confirmada"},
    {"02", "Entrada Confirmada", false, Entry::Confirmed},
    {"03", "Entrada Rejeitada", false, Entry::Refused},
    {"04", "Transferência de Carteira/Entrada"},
    {"05", "Transferência de Carteira/Baixa"},
    {"06", "Liquidação", true},
    {"07", "Confirmação do Recebimento da Instrução de Desconto"},
    {"08", "Confirmação do Recebimento do Cancelamento do Desconto"},
    {"09", "Baixa"},
    {"12", "Confirmação Recebimento Instrução de Abatimento"},
    {"13", "Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {"14", "Confirmação Recebimento Instrução Alteração de Vencimento"},
    {"19", "Confirmação Recebimento Instrução de Protesto"},
    {"20", "Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {"23", "Remessa a Cartório"},
    {"24", "Retirada de Cartório"},
    {"25", "Protestado e Baixado (Baixa por Ter Sido Protestado)"},
    {"26", "Instrução Rejeitada"},
    {"27", "Confirmação do Pedido de Alteração de Outros Dados"},
    {"28", "Débito de Tarifas/Custas"},
    {"30", "Alteração de Dados Rejeitada"},
    {"35", "Confirmação de Inclusão Banco de Pagador"},
    {"36", "Confirmação de Alteração Banco de Pagador"},
    {"37", "Confirmação de Exclusão Banco de Pagador"},
    {"38", "Emissão de Boletos de Banco de Pagador"},
    {"39", "Manutenção de Pagador Rejeitada"},
    {"40", "Entrada de Título via Banco de Pagador Rejeitada", false, Entry::Refused},
    {"41", "Manutenção de Banco de Pagador Rejeitada"},
    {"44", "Estorno de Baixa / Liquidação"},
    {"45", "Alteração de Dados"},
    {"46", "Liquidação On-line"},
    {"47", "Estorno de Liquidação On-line"},
    {"51", "Título DDA reconhecido pelo pagador"},
    {"52", "Título DDA não reconhecido pelo pagador"},
    {"53", "Título DDA recusado pela CIP"},
    {"61", "Confirmação de alteração do valor nominal do título"},
    {"62", "Confirmação de alteração do valor/percentual mínimo/máximo"},
};

// Bank 033, "Layout Padrão 240" v2.5, note 40.
constexpr Occurrence kSantander240[] = {
    {"02", "Entrada confirmada", false, Entry::Confirmed},
    {"03", "Entrada rejeitada", false, Entry::Refused},
    {"04", "Transferência de carteira/entrada"},
    {"05", "Transferência de carteira/baixa"},
    {"06", "Liquidação", true},
    {"09", "Baixa"},
    {"11", "Títulos em carteira (em ser)"},
    {"12", "Confirmação recebimento instrução de abatimento"},
    {"13", "Confirmação recebimento instrução de cancelamento abatimento"},
    {"14", "Confirmação recebimento instrução alteração de vencimento"},
    {"17", "Liquidação após baixa ou liquidação título não registrado", true},
    {"19", "Confirmação recebimento instrução de protesto"},
    {"20", "Confirmação recebimento instrução de sustação/Não Protestar"},
    {"23", "Remessa a cartório (aponte em cartório)"},
    {"24", "Retirada de cartório e manutenção em carteira"},
    {"25", "Protestado e baixado (baixa por ter sido protestado)"},
    {"26", "Instrução rejeitada"},
    {"27", "Confirmação do pedido de alteração de outros dados"},
    {"28", "Débito de tarifas/custas"},
    {"29", "Ocorrências do Pagador"},
    {"30", "Alteração de dados rejeitada"},
    {"32", "Código de IOF inválido"},
    {"51", "Título DDA reconhecido pelo Pagador"},
    {"52", "Título DDA não reconhecido pelo Pagador"},
    {"53", "Título DDA recusado pela CIP"},
    {"A4", "Pagador DDA"},
};

// Bank 748, CNAB 240 return, segment T field 07.3T.
constexpr Occurrence kSicredi240[] = {
    {"02", "Entrada confirmada", false, Entry::Confirmed},
    {"03", "Entrada rejeitada", false, Entry::Refused},
    {"06", "Liquidação", true},
    {"07", "Confirmação do recebimento da instrução de desconto"},
    {"08", "Confirmação do recebimento do cancelamento do desconto"},
    {"09", "Baixa"},
    {"12", "Confirmação do recebimento instrução de abatimento"},
    {"13", "Confirmação do recebimento instrução de cancelamento abatimento"},
    {"14", "Confirmação do recebimento instrução alteração de vencimento"},
    {"17", "Liquidação após baixa ou liquidação título não registrado", true},
    {"19", "Confirmação do recebimento instrução de protesto"},
    {"20", "Confirmação do recebimento instrução de sustação/cancelamento de protesto"},
    {"23", "Remessa a cartório (aponte em cartório)"},
    {"24", "Retirada de cartório e manutenção em carteira"},
    {"25", "Protestado e baixado (baixa por ter sido protestado)"},
    {"26", "Instrução rejeitada"},
    {"27", "Confirmação do pedido de alteração de outros dados"},
    {"28", "Débito de tarifas custas"},
    {"30", "Alteração de dados rejeitada"},
    {"36", "Baixa rejeitada"},
    {"51", "Título DDA reconhecido pelo pagador"},
    {"52", "Título DDA não reconhecido pelo pagador"},
};

// Bank 756: the codes its layout spreadsheet adds to FEBRABAN's (segment T, 07.3T).
constexpr Occurrence kSicoobMore240[] = {
    {"55", "Confirmação de Pedido de Dispensa de Multa"},
    {"56", "Confirmação do Pedido de Cobrança de Multa"},
    {"57", "Confirmação do Pedido de Alteração de Cobrança de Juros"},
    {"58", "Confirmação do Pedido de Alteração do Valor/Data de Desconto"},
    {"59", "Confirmação do Pedido de Alteração do Beneficiário do Título"},
    {"60", "Confirmação do Pedido de Dispensa de Juros de Mora"},
};

struct BankTable {
  std::string_view bank;
  OccurrenceTable table;
};

constexpr BankTable k400[] = {
    {"237", {kBradesco400, {}}},
    {"341", {kItau400, kItauBoth}},
    {"001", {kBancoDoBrasil400, {}}},
};

// Banks 001 and 237 list FEBRABAN's codes with FEBRABAN's meanings.
constexpr BankTable k240[] = {
    {"001", {kFebraban240, {}}},
    {"033", {kSantander240, {}}},
    {"104", {kCaixa240, {}}},
    {"237", {kFebraban240, {}}},
    {"341", {kItau240, kItauBoth}},
    {"748", {kSicredi240, {}}},
    {"756", {kSicoobMore240, kFebraban240}},
};

template <std::size_t N>
const OccurrenceTable* tableOf(const BankTable (&banks)[N], std::string_view bank) {
  for (const BankTable& b : banks)
    if (b.bank == bank) return &b.table;
  return nullptr;
}

}  // namespace

const OccurrenceTable* occurrences400(std::string_view bank) { return tableOf(k400, bank); }
const OccurrenceTable* occurrences240(std::string_view bank) { return tableOf(k240, bank); }

const Occurrence* findOccurrence(const OccurrenceTable& table, std::string_view code) {
  for (std::span<const Occurrence> part : {table.own, table.shared})
    for (const Occurrence& o : part)
      if (o.code == code) return &o;
  return nullptr;
}

}  // namespace lumenar::finance::slips
