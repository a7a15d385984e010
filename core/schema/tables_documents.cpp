#include "core/schema/column_builders.h"
#include "core/schema/table_groups.h"

namespace lumenar::core::schema {
namespace {

using namespace columns;

constexpr Column kOrcamento[] = {
    notNull(bigint("CODIGO")),
    date("DTORCA"),
    chr("VO", 1),
    smallint("TABELA"),
    integer("VENDEDOR"),
    integer("ENTREGADOR"),
    numeric("COMISSAO", 9, 2),
    varchar("OBS", 200),
    date("VC01"), date("VC02"), date("VC03"), date("VC04"), date("VC05"), date("VC06"),
    date("VC07"), date("VC08"), date("VC09"), date("VC10"), date("VC11"), date("VC12"),
    date("VC13"), date("VC14"), date("VC15"), date("VC16"), date("VC17"), date("VC18"),
    date("VC19"), date("VC20"), date("VC21"), date("VC22"), date("VC23"), date("VC24"),
    date("VC25"),
    numeric("VL01", 18, 2), numeric("VL02", 18, 2), numeric("VL03", 18, 2), numeric("VL04", 18, 2),
    numeric("VL05", 18, 2), numeric("VL06", 18, 2), numeric("VL07", 18, 2), numeric("VL08", 18, 2),
    numeric("VL09", 18, 2), numeric("VL10", 18, 2), numeric("VL11", 18, 2), numeric("VL12", 18, 2),
    numeric("VL13", 18, 2), numeric("VL14", 18, 2), numeric("VL15", 18, 2), numeric("VL16", 18, 2),
    numeric("VL17", 18, 2), numeric("VL18", 18, 2), numeric("VL19", 18, 2), numeric("VL20", 18, 2),
    numeric("VL21", 18, 2), numeric("VL22", 18, 2), numeric("VL23", 18, 2), numeric("VL24", 18, 2),
    numeric("VL25", 18, 2),
    bigint("CODCLI"),
    integer("CODPAGTO"),
    chr("RCP", 1),
    numeric("DESCONTO", 18, 2),
    integer("EMPRESA"),
    integer("BANCO"),
    numeric("TOTAL", 18, 2),
    numeric("TOTALLIQ", 18, 2),
    varchar("TIPO", 1),
    date("ENTRADA"),
    date("EMISSAO"),
    varchar("FATURA", 200),
    varchar("SITUACAO", 1),
    bigint("NF"),
    integer("SUBGRUPO"),
    integer("GRUPO"),
    integer("CONTA"),
    integer("CARTEIRA"),
    chr("TIPOPR", 1),
    varchar("LIBERADO", 50),
    bigint("PONTOS"),
    varchar("OBS2", 1000),
    numeric("ICMS", 18, 2),
    numeric("BASE", 18, 2),
    numeric("DESC1", 9, 2),
    numeric("DESC2", 9, 2), numeric("DESC3", 9, 2), numeric("DESC4", 9, 2), numeric("DESC5", 9, 2),
    numeric("DESC6", 9, 2),
    bigint("FATDIR"),
    varchar("TIPOFRETE", 3),
    date("ENTREGA"),
    varchar("CARGA", 20),
    numeric("VALORFRETE", 18, 2),
    varchar("DESTACAFRETE", 1),
    numeric("BASEICMSST", 18, 2),
    numeric("VALORICMSST", 18, 2),
    numeric("PIS", 18, 2),
    numeric("COFINS", 18, 2),
    numeric("ORCAIPI", 18, 2),
    varchar("PASTAIMAGEM", 300),
    // The deliveries control's mark ("C-" or "P-" + a terminal name of up to
    // 50 characters): the clerk's release in LIBERADO stays as he wrote it.
    varchar("SELECIONA", 52),
    // The access key of the supplier's NF-e an open purchase was read from
    // ("Imp.XML"): its entry records it as entered (DOCENTRADA).
    varchar("CHAVENFE", 44),
    // The CNPJ (or CPF) that NF-e is addressed to, digits: the purchase
    // enters only into the company that holds it.
    varchar("DESTNFE", 14),
};

constexpr Column kItensorca[] = {
    notNull(bigint("CODIGO")),
    bigint("ORCAMENTO"),
    numeric("TOTAL", 18, 2),
    numeric("QTDE", 18, 3),
    chr("REE", 1),
    bigint("PRODUTO"),
    numeric("DESCONTO", 18, 2),
    chr("VD", 1),
    numeric("QT1", 18, 3),
    numeric("QT2", 18, 3),
    numeric("QTS", 18, 3),
    date("DTENTREGA"),
    time("HRENTREGA"),
    integer("CC"),
    integer("NAT"),
    integer("APL"),
    date("VENCTO"),
    date("BAIXA"),
    bigint("INDICACAO"),
    varchar("OBS", 200),
    integer("EMPRESA"),
    numeric("UNITARIO", 18, 4),
    chr("DEPOSITO", 1),
    numeric("RETIRA", 18, 3),
    numeric("UNITARIO2", 18, 4),
    varchar("SERIE", 20),
    varchar("LOTE", 10),
    numeric("COMISSAO", 9, 2),
    chr("RCP", 1),
    numeric("PAGO", 18, 4),
    varchar("NOME", 50),
    // The deliveries control's mark, beside the clerk's note in OBS.
    varchar("SELECIONA", 52),
};

constexpr Column kItenspedido[] = {
    numeric("DESCONTO", 18, 2),
    numeric("TOTAL", 18, 2),
    date("DATAVENDA"),
    integer("VENDEDOR"),
    integer("ENTREGADOR"),
    chr("VD", 1),
    numeric("QTDE", 18, 3),
    integer("STATUS"),
    varchar("CARGA", 20),
    notNull(bigint("CODIGO")),
    bigint("CODCLI"),
    bigint("PRODUTO"),
    bigint("ORCAMENTO"),
    bigint("PEDIDO"),
    numeric("CUSTO", 18, 2),
    varchar("REE", 1),
    varchar("SELECIONA", 52),  // a terminal's mark: its name, or "C-"/"P-" + its name
    numeric("ICMS", 9, 2),
    numeric("IPI", 9, 2),
    bigint("NOTA"),
    integer("EMPRESA"),
    varchar("IMPRIME", 1),
    numeric("Q1", 18, 3),
    numeric("Q2", 18, 3),
    numeric("QS", 18, 3),
    integer("CODPAGTO"),
    varchar("OBS", 200),
    numeric("DEVOLUCAO", 18, 3),
    numeric("TOTAL2", 18, 2),
    varchar("STATUSSTR", 50),
    integer("CARGANUM"),
    date("ATUALIZA"),
    time("HORA"),
    varchar("USUARIO", 50),
    date("DTENTREGA"),
    time("HRENTREGA"),
    numeric("CUSTOTOTAL", 18, 2),
    integer("CC"),
    integer("NAT"),
    integer("APL"),
    date("VENCTO"),
    date("BAIXA"),
    numeric("PAGO", 18, 4),
    bigint("INDICACAO"),
    numeric("UNITARIO", 18, 4),
    numeric("UNITARIO2", 18, 4),
    chr("DEPOSITO", 1),
    numeric("COMISSAO", 9, 3),
    numeric("QTDE2", 18, 3),
    bigint("CUPOM"),
    numeric("PISB", 18, 2),
    numeric("COFINSB", 18, 2),
    numeric("PISV", 18, 2),
    numeric("COFINSV", 18, 2),
    numeric("ICMSB", 18, 2),
    numeric("ICMSV", 18, 2),
    numeric("ICMSBST", 18, 2),
    numeric("ICMSVST", 18, 2),
    varchar("TRIBUTO", 3),
    varchar("SERIE", 20),
    varchar("LOTE", 10),
    varchar("COMISSAOSTATUS", 1),
    varchar("ITEMCFOP", 4),
    varchar("ITEMCSOSN", 3),
    varchar("ITEMORIGEM", 1),
    varchar("ITEMTRIBUTACAO", 2),
    numeric("ITEMPREDUCAO", 9, 4),
    numeric("ITEMPREDUCAOST", 9, 4),
    numeric("IPIB", 18, 2),
    numeric("ICMSPST", 9, 2),
    numeric("ITEMIMP", 18, 2),
    numeric("IPIVL", 18, 3),
    numeric("IPIUN", 18, 3),
    numeric("IPIVLUN", 18, 3),
    numeric("ITEMVLCOMPRA", 18, 2),
    integer("SELECIONAI"),
    varchar("CFOPITEM", 4),
    varchar("CSOSNITEM", 3),
    // Percent rates, or under situation 03 the amount in reais per unit (four places).
    numeric("COFINSP", 18, 4),
    numeric("PISP", 18, 4),
    varchar("COFINSCOD", 2),
    varchar("PISCOD", 2),
    numeric("ACRESCIMOITEM", 18, 2),
    // The environment of the NF-e the line is on (core/invoice_link.h).
    varchar("TPAMBNOTA", 1),
    // 'N': the line was posted under a payment condition that moves no
    // stock, whatever its kind (core/funcoes/line_stock.h); empty in older
    // rows, where the letter alone tells ('M').
    varchar("MOVESTOQUE", 1),
};

constexpr Column kSeqvenda[] = {
    notNull(bigint("CODIGO")),
    bigint("VENDA"),
};

constexpr Column kSeqcompra[] = {
    notNull(bigint("CODIGO")),
    bigint("COMPRA"),
};

constexpr Column kItenscompra[] = {
    numeric("QTDE", 18, 3),
    chr("VD", 1),
    bigint("PRODUTO"),
    numeric("DESCONTO", 18, 2),
    chr("REE", 1),
    notNull(bigint("CODIGO")),
    date("DATACOMPRA"),
    integer("COMPRADOR"),
    integer("ENTREGADOR"),
    bigint("FORNECEDOR"),
    bigint("ORCAMENTO"),
    bigint("PEDIDO"),
    numeric("CUSTO", 18, 2),
    integer("CONDPAGTO"),
    bigint("NOTA"),
    integer("EMPRESA"),
    numeric("DEVOLUCAO", 18, 3),
    varchar("STATUSSTR", 50),
    varchar("OBS", 200),
    numeric("ICMS", 9, 2),
    numeric("IPI", 9, 2),
    date("DTENTREGA"),
    time("HRENTREGA"),
    numeric("TOTAL", 18, 2),
    varchar("SELECIONA", 15),
    integer("CC"),
    integer("NAT"),
    integer("APL"),
    numeric("UNITARIO", 18, 4),
    date("VENCTO"),
    date("BAIXA"),
    numeric("PAGO", 18, 4),
};

constexpr Column kNotas[] = {
    chr("SAIENTR", 1),
    varchar("SERIE", 10),
    varchar("CFOP", 15),
    date("EMISSAO"),
    date("SAIDA"),
    time("HORA"),
    numeric("BASE", 18, 2),
    numeric("ICMS", 18, 2),
    numeric("BASEICMSSUB", 18, 2),
    numeric("VALORICMSSUB", 18, 2),
    numeric("TOTALPRO", 18, 2),
    numeric("FRETE", 18, 2),
    numeric("SEGURO", 18, 2),
    numeric("DESPESA", 18, 2),
    numeric("IPI", 18, 2),
    numeric("VALORNOTA", 18, 2),
    integer("TRANSPORTE"),
    chr("CANCELADA", 1),
    numeric("QTDE", 18, 3),
    varchar("ESPECIE", 15),
    varchar("MARCA", 15),
    integer("NUMERO"),
    numeric("PESOBRUTO", 18, 3),
    numeric("PESOLIQUIDO", 18, 3),
    integer("OBSCANCELADA"),
    chr("PAGTOFRETE", 1),
    integer("EMPRESA"),
    integer("NFOP"),
    varchar("PLACA", 15),
    bigint("NOTA"),
    numeric("DESCONTO", 18, 2),
    notNull(bigint("CODIGO")),
    bigint("CLIENTE"),
    varchar("SELECIONA", 15),
    integer("VENDEDOR"),
    integer("CONDPAGTO"),
    varchar("NOME", 50),
    varchar("ENDERECO", 50),
    varchar("BAIRRO", 20),
    varchar("CEP", 10),
    varchar("ESTADO", 2),
    varchar("FONE", 50),
    varchar("CPF", 20),
    varchar("RG", 20),
    numeric("DESCONTO2", 18, 2),
    varchar("VENCTOS", 600),
    numeric("ISS", 18, 2),
    numeric("VALORSERVICO", 18, 2),
    numeric("VALORISS", 18, 2),
    varchar("SUBSERIE", 5),
    varchar("LACRE", 15),
    varchar("CONTRATO", 15),
    varchar("OBRA", 15),
    varchar("LOGRA", 3),
    varchar("NUMEROEND", 5),
    numeric("PIS", 18, 2),
    numeric("COFINS", 18, 2),
    numeric("II", 18, 2),
    varchar("OBS", 1000),
    varchar("CIDADE", 30),
    numeric("NOTAIMP", 18, 2),
    varchar("IBGENF", 7),
    varchar("CHAVE", 50),
    varchar("PROTOCOLO", 30),
    // An export's place of leaving the country: its state and the port,
    // airport or border post (the NF-e's group "exporta").
    varchar("UFSAIDAPAIS", 2),
    varchar("LOCEXPORTA", 60),
    // The environment an NF-e went to the state in ("1" production, "2"
    // homologation); empty on a paper invoice and on rows older than the
    // column: production's.
    varchar("TPAMB", 1),
};

constexpr Column kEntregas[] = {
    numeric("QTDE", 18, 3),
    bigint("PEDIDO"),
    date("ENTREGOU"),
    notNull(bigint("CODIGO")),
    bigint("PRODUTO"),
    integer("ENTREGADOR"),
    integer("VENDEDOR"),
    bigint("CLIENTE"),
    bigint("REGISTRO"),
    integer("STATUS"),
    varchar("SELECIONA", 1),
    varchar("AVISO", 1),
    varchar("OBS", 500),
    date("DTVENDA"),
    integer("SETOR"),
    integer("ROTA"),
    time("ENTREGOUH"),
    integer("CARGA"),
    bigint("ORCAMENTO"),
};

constexpr Column kEncomendas[] = {
    bigint("PEDIDO"),
    numeric("QTDE", 18, 3),
    notNull(bigint("CODIGO")),
    bigint("PRODUTO"),
    bigint("CLIENTE"),
    date("CHEGOU"),
    bigint("REGISTRO"),
    bigint("ORCAMENTO"),
    varchar("AVISO", 1),
    varchar("OBS", 200),
    varchar("SELECIONA", 1),
    integer("VENDEDOR"),
    date("DTVENDA"),
};

constexpr Column kAssistencia[] = {
    notNull(bigint("CODIGO")),
    bigint("CODCLI"),
    bigint("PRODUTO"),
    varchar("SERIE", 10),
    numeric("VALORPECA", 18, 2),
    numeric("VALORMO", 18, 2),
    numeric("VALORTOTAL", 18, 2),
    date("CADASTRO"),
    date("CONCLUSAOMO"),
    date("AUTORIZADO"),
    varchar("OBS", 1000),
    integer("TECNICO"),
    date("GARANTIA"),
    date("RETIRADA"),
    numeric("V01", 18, 2),
    numeric("V02", 18, 2),
    numeric("V03", 18, 2),
    date("D01"),
    date("D02"),
    date("D03"),
    date("PREVISAOOS"),
    date("PREVISAOENTREGA"),
    date("CONCLUSAOSE"),
    chr("FINALIZADO", 1),
    integer("PAGTO"),
    date("CONCUSAOSE"),
};

constexpr Column kCancelaos[] = {
    integer("MOTIVO"),
    numeric("VALOR", 18, 2),
    date("DATAOS"),
    date("DATACANCELA"),
    integer("VENDEDOR"),
    notNull(bigint("CODIGO")),
    bigint("CLIENTE"),
    integer("USUARIO"),
    bigint("NUMORC"),
    varchar("TERMINAL", 15),
    varchar("TIPO", 20),
};

constexpr Column kPcp[] = {
    numeric("QTDE", 18, 3),
    bigint("ORCAMENTO"),
    date("DTPROME"),
    time("HRPROME"),
    notNull(bigint("CODIGO")),
    bigint("SERVICO"),
    varchar("SELECIONA", 1),
    bigint("PEDIDO"),
    date("DTVENDA"),
    time("HRVENDA"),
    date("DTCONCLU"),
    time("HRCONCLU"),
    integer("STATUS"),
    integer("OPERADOR"),
    varchar("OBS", 500),
    varchar("AVISO", 1),
    integer("VENDEDOR"),
    time("PRAZO"),
    bigint("CLIENTE"),
};

// NF-e numbers the state holds outside the shop's invoices: a range it
// invalidated at the shop's request (PROTOCOLO its protocol), or a number it
// authorised under another key (CHAVE) the shop's database does not know,
// as after a restored backup. No invoice takes such a number again. TPAMB
// is the environment the state holds it in ("1" production, "2"
// homologation; empty in rows older than the column: either); CSTAT what
// became of the number at the state, as its code says it (100 authorised,
// 110, 301 or 302 denied, 101, 135 or 155 cancelled, 102 invalidated;
// empty in older rows: a key authorised, a range invalidated).
constexpr Column kNfenumeros[] = {
    integer("EMPRESA"),
    varchar("SERIE", 3),
    bigint("NNFINI"),
    bigint("NNFFIN"),
    varchar("CHAVE", 44),
    varchar("PROTOCOLO", 30),
    varchar("MOTIVO", 255),
    date("DATA"),
    varchar("TPAMB", 1),
    varchar("CSTAT", 3),
};

// The sales a terminal's SAT device has for their coupon while its answer
// is not written (finance/titles/coupon_sends.h): one row per title of the
// coupon, with the terminal, the session number of the device's call, the
// company and order, and when the send was recorded. A title is under one
// send at a time.
constexpr Column kSatenvios[] = {
    varchar("TERMINAL", 60),
    integer("SESSAO"),
    integer("EMPRESA"),
    bigint("PEDIDO"),
    bigint("CONTAREC"),
    date("DATA"),
    time("HORA"),
};

// The device orders the external-sales imports took in: ORIGEM "Plm" for
// the handheld's files, "App" for the application's; IDENT the order's
// identification as the import keeps it on the quote ("Vda Ext " + number
// in OBS, or FATURA); ORCAMENTO the quote it became, the number its sale
// keeps in its lines and titles. A device order is imported once, whatever
// became of its quote since (sold, printed, edited or deleted).
constexpr Column kVendaexterna[] = {
    varchar("ORIGEM", 3),
    varchar("IDENT", 30),
    bigint("ORCAMENTO"),
    date("DATA"),
    // The seller whose device took the order (the palm's line seller, the
    // application's ORC seller): two devices number their orders alike.
    // Empty in records older than the column.
    integer("VENDEDOR"),
};

constexpr Column kGrafico[] = {
    notNull(bigint("CODIGO")),
    numeric("VALOR2", 18, 2), numeric("VALOR3", 18, 2), numeric("VALOR4", 18, 2),
    numeric("VALOR5", 18, 2), numeric("VALOR6", 18, 2), numeric("VALOR7", 18, 2),
    numeric("VALOR8", 18, 2), numeric("VALOR9", 18, 2),
    numeric("VALOR10", 18, 2),
    varchar("USUARIO", 30),
    integer("SEQUENCIA"),
    varchar("CAMPO01", 50), varchar("CAMPO02", 50), varchar("CAMPO03", 50), varchar("CAMPO04", 50),
    integer("VL1"),
    integer("VL2"),
    bigint("VL3"),
    bigint("VL4"),
    varchar("CAMPO05", 50),
    varchar("CAMPO06", 50),
    varchar("CAMPO07", 50),
    date("DATA"),
    numeric("VALOR1", 18, 2),
    integer("NUSUARIO"),
};

// Orders by client; lines by their document; sale and purchase lines by
// product and date, which is what a stock balance reads; quote lines by
// product, which is what a product's reservations read; sale lines by the
// terminal mark the receivables put on them and by their invoice, which is
// what the invoice's items read.
constexpr Index kOrcamentoIndexes[] = {
    {"IX_ORCAMENTO_CODCLI", "CODCLI"},
};
constexpr Index kItensorcaIndexes[] = {
    {"IX_ITENSORCA_ORCAMENTO", "ORCAMENTO"},
    {"IX_ITENSORCA_PRODUTO", "PRODUTO"},
};
constexpr Index kItenspedidoIndexes[] = {
    {"IX_ITENSPEDIDO_PEDIDO", "PEDIDO"},
    {"IX_ITENSPEDIDO_PRODUTO", "PRODUTO, DATAVENDA"},
    {"IX_ITENSPEDIDO_SELECIONAI", "SELECIONAI"},
    {"IX_ITENSPEDIDO_NOTA", "NOTA"},
};
constexpr Index kItenscompraIndexes[] = {
    {"IX_ITENSCOMPRA_PEDIDO", "PEDIDO"},
    {"IX_ITENSCOMPRA_PRODUTO", "PRODUTO, DATACOMPRA"},
};

// A device order is recorded once: of two workstations importing the same
// file at once, the second one's record is refused.
constexpr Index kSatenviosIndexes[] = {
    {.name = "UX_SATENVIOS_CONTAREC", .columns = "CONTAREC", .unique = true},
    {.name = "IX_SATENVIOS_PEDIDO", .columns = "PEDIDO"},
    {.name = "IX_SATENVIOS_TERMINAL", .columns = "TERMINAL, SESSAO"},
};

constexpr Index kVendaexternaIndexes[] = {
    {.name = "UX_VENDAEXTERNA_VENDEDOR_IDENT", .columns = "ORIGEM, VENDEDOR, IDENT", .unique = true},
};

// The invoice of an NF-e key: consultations, events and the emission's guard;
// the invoices of a number and company: the sale lines and titles linked to
// an invoice by its number reach it through it.
constexpr Index kNotasIndexes[] = {
    {"IX_NOTAS_CHAVE", "CHAVE"},
    {"IX_NOTAS_NOTA", "NOTA, EMPRESA"},
};

// The number the state holds under a key: its fate, the protocol a key's
// consultation finds.
constexpr Index kNfenumerosIndexes[] = {
    {"IX_NFENUMEROS_CHAVE", "CHAVE"},
};

constexpr Table kTables[] = {
    {"ORCAMENTO", "CODIGO", "GEN_ORCAMENTO_ID", kOrcamento, kOrcamentoIndexes},
    {"ITENSORCA", "CODIGO", "GEN_ITENSORCA_ID", kItensorca, kItensorcaIndexes},
    {"ITENSPEDIDO", "CODIGO", "GEN_ITENSPEDIDO_ID", kItenspedido, kItenspedidoIndexes},
    {"SEQVENDA", "CODIGO", "SEQVENDA", kSeqvenda},
    {"SEQCOMPRA", "CODIGO", "SEQCOMPRA", kSeqcompra},
    {"ITENSCOMPRA", "CODIGO", "GEN_ITENSCOMPRA_ID", kItenscompra, kItenscompraIndexes},
    {"NOTAS", "CODIGO", "GEN_NOTA_ID", kNotas, kNotasIndexes},
    {"ENTREGAS", "CODIGO", "", kEntregas},
    {"ENCOMENDAS", "CODIGO", "", kEncomendas},
    {"ASSISTENCIA", "CODIGO", "OS", kAssistencia},
    {"CANCELAOS", "CODIGO", "CANCELAOS", kCancelaos},
    {"PCP", "CODIGO", "", kPcp},
    {"GRAFICO", "CODIGO", "GRAFICO", kGrafico},
    {"NFENUMEROS", "", "", kNfenumeros, kNfenumerosIndexes},
    {"SATENVIOS", "", "", kSatenvios, kSatenviosIndexes},
    {"VENDAEXTERNA", "", "", kVendaexterna, kVendaexternaIndexes},
};

}  // namespace

std::span<const Table> documentTables() { return kTables; }

}  // namespace lumenar::core::schema
