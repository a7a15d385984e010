#include "core/schema/column_builders.h"
#include "core/schema/table_groups.h"

namespace lumenar::core::schema {
namespace {

using namespace columns;

constexpr Column kCaixa[] = {
    numeric("CREDITO", 18, 2),
    numeric("DEBITO", 18, 2),
    varchar("DESCRICAO", 50),
    date("CADASTRO"),
    date("VENCIMENTO"),
    date("BAIXA"),
    varchar("OBS", 200),
    integer("GRUPO"),
    integer("CONTA"),
    integer("SUBCONTA"),
    integer("BANCO"),
    integer("CARTEIRA"),
    integer("PAGTO"),
    integer("EMPRESA"),
    notNull(bigint("CODIGO")),
    bigint("REGISTRO"),
    integer("MOTIVO"),
    varchar("PEDINTERNO", 20),
    bigint("NPEDIDO"),
};

// The titles one cash entry received or paid together (a batch at the cash
// desk, a general settlement) and each one's share of its money: a title
// reversed or deleted alone gives back its share, never the whole entry.
// LADO says whose code TITULO is: 'R' a receivable's, 'P' a payable's.
constexpr Column kCaixatitulo[] = {
    notNull(bigint("CAIXA")),
    notNull(varchar("LADO", 1)),
    notNull(bigint("TITULO")),
    notNull(numeric("VALOR", 18, 2)),
};

// A supplier's fiscal document entered once, by its access key: an NF-e
// (MODELO 55) entered as a purchase, PEDIDO its entry number and ORCAMENTO
// the open purchase it came from; a carrier's CT-e (57) entered as a
// payable under PEDIDO (finance/titles/entered_documents.h).
constexpr Column kDocentrada[] = {
    notNull(varchar("CHAVE", 44)),
    varchar("MODELO", 2),
    bigint("PEDIDO"),
    bigint("ORCAMENTO"),
    date("DATA"),
};

constexpr Column kContarec[] = {
    integer("CTAGRUPO"),
    integer("SUBCTAGPO"),
    integer("GRUPOCTA"),
    integer("BANCOCART"),
    integer("CARTBANCO"),
    integer("VENDEDOR"),
    date("EMISSAO"),
    date("VENCTO"),
    date("BAIXA"),
    date("PROTESTO"),
    numeric("VALOR", 18, 2),
    varchar("OBS", 200),
    numeric("COMISSAO", 18, 2),
    numeric("DESCONTO", 18, 2),
    integer("ENTREGA"),
    integer("CONDPAGTO"),
    integer("EMPRESA"),
    notNull(bigint("CODIGO")),
    bigint("NOTA"),
    bigint("BOLETO"),
    bigint("CODCLI"),
    bigint("DUPL"),
    bigint("PEDIDO"),
    bigint("ORCAMENTO"),
    varchar("QUITACOMISSAO", 1),
    varchar("SELECIONA", 52),  // a terminal's mark: its name, or "C-"/"P-" + its name
    integer("TABELA"),
    bigint("CUPOM"),
    varchar("TIPODESC", 1),
    varchar("PEDINTERNO", 20),
    varchar("CONFIRMAENTREGA", 1),
    varchar("PARCELA", 5),
    numeric("CUSTO", 18, 2),
    integer("CODCAIXA"),
    varchar("NOSSONUMERO", 30),
    varchar("OBSIMP", 100),
    varchar("CARGA", 20),
    varchar("LIBERACOMISSAO", 1),
    bigint("CONTRATO"),
    date("DTBOLETO"),
    varchar("ARQREM", 15),
    numeric("VLFRETE", 18, 2),
    numeric("COMPRA", 18, 2),
    integer("SELECIONAI"),
    varchar("PASTAIMAGEM", 300),
    varchar("CHAVENFE", 50),
    varchar("CHAVESAT", 50),
    date("DTNOTA"),
    // The number of the remittance whose file ARQREM names: the file written
    // again for a title is the one that sent it, under its name and number.
    integer("NUMREM"),
    // The nosso número the bank gave a slip it numbers, as its return files
    // carry it: kept from the first return that names the title by the code
    // its remittance carried, and the title is found by it afterwards.
    varchar("NOSSONUMBANCO", 30),
    // The environment of the NF-e the title is of (core/invoice_link.h).
    varchar("TPAMBNOTA", 1),
    // The last remittance that asked the bank an instruction on the title (a
    // write-off, a new due date, a protest) and its number: the bank holds
    // the entry, so the title's remittance is no longer cancelled.
    varchar("ARQMOV", 15),
    integer("NUMMOV"),
};

constexpr Column kContapag[] = {
    notNull(bigint("CODIGO")),
    bigint("ORCAMENTO"),
    notNull(integer("GRUPOCTA")),
    notNull(integer("CTAGRUPO")),
    notNull(integer("SUBCTAGPO")),
    integer("BANCOCART"),
    integer("CARTBANCO"),
    integer("VENDEDOR"),
    date("EMISSAO"),
    date("VENCTO"),
    date("BAIXA"),
    date("PROTESTO"),
    numeric("VALOR", 18, 2),
    bigint("NOTA"),
    bigint("BOLETO"),
    varchar("OBS", 200),
    bigint("CODCLI"),
    numeric("COMISSAO", 18, 2),
    numeric("DESCONTO", 18, 2),
    integer("EMPRESA"),
    integer("ENTREGA"),
    notNull(integer("CONDPAGTO")),
    bigint("PEDIDO"),
    varchar("NOME", 50),
    bigint("DUPL"),
    varchar("SELECIONA", 30),
    varchar("PEDINTERNO", 15),
    varchar("CONFIRMAENTREGA", 1),
    varchar("PARCELA", 5),
    numeric("CUSTO", 18, 2),
    integer("CODCAIXA"),
    numeric("ICMS", 18, 2),
    numeric("BASE", 18, 2),
    varchar("CHEQUE", 10),
    varchar("NOSSONUMERO", 30),
    numeric("BASEICMSST", 18, 2),
    numeric("VALORICMSST", 18, 2),
    numeric("PIS", 18, 2),
    numeric("COFINS", 18, 2),
    numeric("PAGARIPI", 18, 2),
};

constexpr Column kChequerec[] = {
    varchar("NOME", 50),
    varchar("ORIGEM", 50),
    varchar("DESTINO", 50),
    date("CADASTRO"),
    date("VENCIMENTO"),
    date("BAIXA"),
    date("DEVOLUCAO"),
    date("PROTESTO"),
    numeric("VALOR", 18, 2),
    varchar("CHEQUE", 15),
    varchar("BANCO", 15),
    varchar("CONTA", 15),
    varchar("OBS", 200),
    notNull(bigint("CODIGO")),
    bigint("PEDIDO"),
    varchar("SELECIONA", 30),
    integer("VENDEDOR"),
    integer("EMPRESA"),
};

// The receivables a received cheque settled ("F8-Baixar" of the cheques
// register): the cheque is what stands behind their settlement, so it is not
// deleted while one of them stays settled.
constexpr Column kChequetitulo[] = {
    notNull(bigint("CHEQUE")),
    notNull(bigint("TITULO")),
};

constexpr Column kBancario[] = {
    varchar("NOME", 50),
    date("CADASTRO"),
    date("VENCIMENTO"),
    date("BAIXA"),
    numeric("VALORCRE", 18, 2),
    numeric("VALORDEB", 18, 2),
    varchar("OBS", 200),
    integer("BANCO"),
    integer("CARTEIRA"),
    integer("GRUPO"),
    integer("CONTA"),
    integer("SUBCONTA"),
    bigint("CHEQUE"),
    notNull(bigint("CODIGO")),
    bigint("PEDIDO"),
    integer("VENDEDOR"),
    integer("EMPRESA"),
};

constexpr Column kBanco[] = {
    notNull(integer("CODIGO")),
    varchar("NOME", 50),
    chr("CODANTES", 5),
    varchar("NOSSONUMEROBCO", 15),
};

constexpr Column kCarteira[] = {
    notNull(integer("CODIGO")),
    varchar("NOME", 40),
    integer("BANCO"),
    varchar("AGENCIA", 10),
    varchar("CONTA", 15),
    varchar("ARQUIVO", 15),
    varchar("CARTEIRA", 5),
    integer("REMESSA"),
    varchar("PGCOMISSAO", 1),
    varchar("OPCAO1", 1),
    bigint("NOSSONUMERO"),
    varchar("CEDENTE", 50),
    varchar("ESPECIE", 15),
    varchar("NOSSONUMCHR", 15),
    varchar("OPCAO2", 1),
    // The company's code at the bank: Santander's transmission code has 15 digits, Bradesco's code 20.
    varchar("CVT", 20),
    varchar("BAIXAR", 1),
    varchar("REGISTRO", 1),
    bigint("SEQDUPL"),
    numeric("JUROSDIA", 9, 4),
    numeric("MULTA", 9, 4),
    varchar("INSTRUCAO", 200),
    varchar("CADEMPRESA", 20),
    varchar("CONF01", 50), varchar("CONF02", 50), varchar("CONF03", 50), varchar("CONF04", 50),
    varchar("TIPOREMESSA", 20),
    integer("PROTESTO"),
    chr("ACEITE", 1),
    chr("OPCAO3", 1),
    chr("OPCAO4", 1),
    varchar("MSGINSTRUCAO", 500),
};

constexpr Column kDupl[] = {
    notNull(bigint("CODIGO")),
    bigint("PEDIDO"),
    bigint("NOTA"),
    numeric("VALOR", 18, 2),
    date("VENCIMENTO"),
    date("CADASTRO"),
    date("BAIXA"),
    integer("BANCO"),
    integer("CARTEIRA"),
    integer("EMPRESA"),
    bigint("CLIENTE"),
    date("EMISSAO"),
    integer("VENDEDOR"),
    bigint("NFORMULARIO"),
    varchar("OBS", 200),
};

constexpr Column kBoleto[] = {
    numeric("VALOR", 18, 2),
    date("VENCIMENTO"),
    date("CADASTRO"),
    varchar("NOSSONUMERO", 15),
    integer("BANCO"),
    integer("CARTEIRA"),
    integer("EMPRESA"),
    date("BAIXA"),
    date("EMISSAO"),
    numeric("DESCONTO", 18, 2),
    numeric("OUTRASDEDUCOES", 18, 2),
    numeric("MULTA", 18, 2),
    numeric("OUTROSACRESCIMOS", 18, 2),
    numeric("VALORCOBRADO", 18, 2),
    varchar("OBS", 200),
    notNull(bigint("CODIGO")),
    integer("PEDIDO"),
    bigint("CLIENTE"),
    integer("NOTA"),
};

constexpr Column kRetornobco[] = {
    notNull(bigint("CODIGO")),
    integer("CODBCO"),
    varchar("MOTIVO", 50),
    integer("CARTEIRA"),
};

// Every remittance file committed, written in the unit that numbers it and
// stamps its titles: how a run killed before its file took its name is told
// from one that was undone, whatever later runs did to the titles' stamps, and
// why a name is never given twice.
constexpr Column kRemessaarq[] = {
    notNull(varchar("ARQUIVO", 15)),
    notNull(date("DATA")),
    integer("CARTEIRA"),
    integer("REMESSA"),
};

// Cash entries by settlement date, by bank and portfolio over a period and
// by the title they name (a reversal looks for what the title's money went
// through); titles by client, by sale, by issue date, by the terminal mark, by the
// remittance file that carried them and by the NF-e key they carry.
constexpr Index kCaixaIndexes[] = {
    {"IX_CAIXA_BAIXA", "BAIXA"},
    {"IX_CAIXA_BANCO", "BANCO, CARTEIRA, BAIXA"},
    {"IX_CAIXA_NPEDIDO", "NPEDIDO"},
    {"IX_CAIXA_REGISTRO", "REGISTRO"},
};
constexpr Index kCaixatituloIndexes[] = {
    {"IX_CAIXATITULO_CAIXA", "CAIXA"},
    {"IX_CAIXATITULO_TITULO", "TITULO, LADO"},
};
constexpr Index kChequetituloIndexes[] = {
    {"IX_CHEQUETITULO_CHEQUE", "CHEQUE"},
    {"IX_CHEQUETITULO_TITULO", "TITULO"},
};
constexpr Index kContarecIndexes[] = {
    {"IX_CONTAREC_CODCLI", "CODCLI"},
    {"IX_CONTAREC_PEDIDO", "PEDIDO"},
    {"IX_CONTAREC_EMISSAO", "EMISSAO"},
    {"IX_CONTAREC_SELECIONAI", "SELECIONAI"},
    {"IX_CONTAREC_ARQREM", "ARQREM"},
    {"IX_CONTAREC_CHAVENFE", "CHAVENFE"},
};
constexpr Index kRemessaarqIndexes[] = {
    {"IX_REMESSAARQ_ARQUIVO", "ARQUIVO"},
};
constexpr Index kDocentradaIndexes[] = {
    {.name = "UX_DOCENTRADA_CHAVE", .columns = "CHAVE", .unique = true},
};
constexpr Index kContapagIndexes[] = {
    {"IX_CONTAPAG_CODCLI", "CODCLI"},
    {"IX_CONTAPAG_PEDIDO", "PEDIDO"},
};

constexpr Table kTables[] = {
    {"CAIXA", "CODIGO", "CAIXA", kCaixa, kCaixaIndexes},
    {"CONTAREC", "CODIGO", "GEN_CONTASREC_ID", kContarec, kContarecIndexes},
    {"CONTAPAG", "CODIGO", "GEN_CONTAPAG_ID", kContapag, kContapagIndexes},
    {"CHEQUEREC", "CODIGO", "GEN_CHEQUEREC_ID", kChequerec},
    {"BANCARIO", "CODIGO", "CONT_BANCARIO", kBancario},
    {"BANCO", "CODIGO", "GEN_BANCO_ID", kBanco},
    {"CARTEIRA", "CODIGO", "GEN_CARTEIRA_ID", kCarteira},
    {"DUPL", "CODIGO", "DUPL", kDupl},
    {"BOLETO", "CODIGO", "GEN_BOLETO_ID", kBoleto},
    {"RETORNOBCO", "CODIGO", "RETORNOBANCO", kRetornobco},
    {"REMESSAARQ", "", "", kRemessaarq, kRemessaarqIndexes},
    {"CAIXATITULO", "", "", kCaixatitulo, kCaixatituloIndexes},
    {"CHEQUETITULO", "", "", kChequetitulo, kChequetituloIndexes},
    {"DOCENTRADA", "", "", kDocentrada, kDocentradaIndexes},
};

}  // namespace

std::span<const Table> financeTables() { return kTables; }

}  // namespace lumenar::core::schema
