#pragma once
// What the documents desk hands the layouts that print its bank slip, its
// duplicata, its collection list and its rental invoice. The desk numbers and
// writes first, then calls the print hook with the request; the layouts read
// the desk's positioned datasets named here.
#include <array>
#include <cstdint>
#include <string>

#include "platform/db/statement.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::core {

// The slip Boleto4: one BOLETO row covering the listed receivables.
struct SlipPrint {
  std::int64_t boleto = 0;         // BOLETO.CODIGO
  std::string nossoNumero;         // as written on the row
  std::string nnotas;              // vdocumentosboleto: "NF 12 Ped 500 " ...
  db::Query* contarec = nullptr;   // the first covered receivable alone (dcontarec)
  db::Query* cliente = nullptr;    // its client (dqclientes)
};

// The duplicata dppadrao of one receivable.
struct DuplicataPrint {
  std::int64_t dupl = 0;          // DUPL.CODIGO
  std::int64_t nformulario = 0;   // the printed number (CARTEIRA.SEQDUPL)
  std::string extdppad;           // the amount in words
  std::string logo;               // vlogo: the company logo's Windows path, empty when missing
  db::Query* contarec = nullptr;  // the receivable alone (dcontarec)
  db::Query* empresa = nullptr;   // its company (qdocempresa)
  db::Query* cliente = nullptr;   // its client (dqclientes)
};

// The direct-collection list cobranca over the terminal's marked receivables.
struct CollectionPrint {
  std::string sql;         // the list's full statement
  bool address = false;    // the client band RLBand47 at 81 (else 16)
  std::string groupField;  // RLGroup12 breaks on it: "codcli", "pedido" or "vencto"
  std::string title;       // titcobranca
  db::NamedValues params{};  // the statement's bound values (the report panel's period and ranges)
  db::Query* rows = nullptr;  // the caller's query already open on sql, walked as it stands; null: sql runs
};

// One copy of the rental invoice nffatura2.
struct RentalInvoicePrint {
  int copy = 1;             // 1..4
  std::string nvias2;       // "1a. Via - Cliente" ...
  std::string aviso2, obs1;
  std::string imageFatura;  // the logo's Windows path (c:\txt1\logo{emp}.jpg or logo1.jpg)
  std::string lnpedido;     // "No. " + the contract number
  // fat012, fat022, fat032 (first instalment), fat042, fat052, fat062 (second).
  std::array<std::string, 6> fat{};
  db::Query* itens = nullptr;     // ditens
  db::Query* cliente = nullptr;   // dqclientes
  db::Query* contarec = nullptr;  // dcontarec, on the first receivable
  db::Query* empresa = nullptr;   // qdocempresa
  db::Query* transp = nullptr;    // qtransp
};

// The print of an NF-e correction-letter event, over the corrected invoice.
struct CorrectionLetterPrint {
  std::int64_t invoice = 0;       // NOTAS.CODIGO of the corrected invoice
  std::string logo;               // logoempcc: a Windows path, empty for none
  std::array<std::string, 6> company{};  // cc1..cc5 and cce5: name, address, city-UF, CNPJ-IE, CEP-district, phone
  std::string chave;              // the 44-digit access key (ccchavenumero and the barcode)
  std::string nnota;              // nnotacorrecao
  std::string protocolo, lote, orgao;  // ccprot, cclote, vccorgao
  std::string correcao;           // cccorrecao: the correction text
};

// The invoice register's listings relnotas and somast over the register's
// open list (for somast, one row per sale line, TRIB and VLTRIB): the title
// (titrelnotas / ltitsoma) and, for relnotas, whether the due dates print
// (band bandanf 45 high, else 15).
struct InvoiceListingRequest {
  db::Query* rows = nullptr;
  std::string title;
  bool dueDates = false;
};

}  // namespace lumenar::core
