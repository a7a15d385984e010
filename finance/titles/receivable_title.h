#pragma once
// A receivable title: one row of CONTAREC, one instalment a client owes.
//
// Life of a title:
//   born     - a confirmed sale writes one per instalment (title_writer.h); a
//              service order, "Novo" of the receivables window and a
//              renegotiation write more; all of a sale share its number
//              (sale_number.h) in PEDIDO;
//   open     - while BAIXA is empty: null, or a date on or before 01/01/1900
//              as older databases wrote it (empty_date.h);
//   marked   - SELECIONAI (terminal number) or SELECIONA (terminal name) hand a
//              selection to the next window (terminal_marks.h);
//   invoiced - NOTA above 0 on the title or on its sale's first line;
//   settled  - BAIXA (and CODCAIXA, the user) written; "Estorno" clears them;
//   deleted  - alone, or with every title and line of its sale.
// The commission status travels with the title (QUITACOMISSAO) and with the
// sale's lines (ITENSPEDIDO.COMISSAOSTATUS).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

// A title is settled once BAIXA holds a date after 01/01/1900 (empty_date.h).
bool isSettled(const std::optional<Date>& baixa);
inline bool isOpen(const std::optional<Date>& baixa) { return !isSettled(baixa); }
// The same rule in SQL over the table contarec: emptyDateSql("contarec.baixa").
inline constexpr std::string_view kOpenTitle = "(contarec.baixa is null or contarec.baixa <= '1900-01-01')";
// The nosso número the payer's slip carries, in SQL over contarec: the
// program's own, or the one the bank gave a slip it numbered.
inline constexpr std::string_view kSlipNumber =
    "coalesce(nullif(trim(contarec.nossonumero), ''), contarec.nossonumbanco)";

// An invoice counts as issued for the title's sale when NOTA is above 0 on
// the title or on the sale's first line. False for a title that is gone.
bool invoiceIssued(db::Transaction& tr, std::int64_t title);

// Commission status letters of QUITACOMISSAO and ITENSPEDIDO.COMISSAOSTATUS.
namespace comissao {
inline constexpr std::string_view kPendente = "P";
inline constexpr std::string_view kBloqueado = "B";
inline constexpr std::string_view kLiberado = "L";  // a blocked title settled in part
inline constexpr std::string_view kQuitado = "Q";
}  // namespace comissao

// The status a new title or sale line starts with: the first letter of the
// system's default (CONFIGURA.O074) when it has one, else "P".
std::string newCommissionStatus(std::string_view o074);
// The letter the status combo stores: the first letter of its text
// ("Bloqueado" gives "B"); empty for an empty text.
std::string commissionLetter(std::string_view comboText);

// PARCELA: the instalment's number and the count, each with at least two
// digits, joined by "/" (1 of 3 gives "01/03").
std::string instalmentLabel(int instalment, int count);

}  // namespace lumenar::finance
