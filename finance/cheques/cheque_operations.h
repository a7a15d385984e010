#pragma once
// The register of received cheques (CHEQUEREC), free of its window: a new
// cheque, the search, the terminal's marks (which the sale's titles follow),
// the settlement of the marked cheques, a bounce and its later payment with
// their occurrence entries, and the settlement of a title of their sales.
//
// Life of a cheque: pending (BAIXA null), marked or not (SELECIONA = the
// terminal name), settled (BAIXA, DESTINO); bounced (DEVOLUCAO), which loses
// its mark and can no longer be marked nor deposited, and paid after the
// bounce (BAIXA on or after DEVOLUCAO, through "Pagto") only. The titles of
// its sale it settled (CHEQUETITULO) keep it: it is deleted only once none
// of them stays settled.
// A bounce and a payment each write one occurrence against the sale's seller,
// valued at his commission on the cheque; never a second one. A cheque is
// saved only with its number, value, bank and due date. None commits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"

namespace lumenar::db {
class DataSet;
class Transaction;
}

namespace lumenar::finance {

// What a new cheque takes from the title or cash-desk receivable in view.
struct ChequePrefill {
  std::string nome;
  Decimal valor;
  std::int64_t pedido = 0;
  std::int64_t vendedor = 0;
};
// Starts a cheque registered now by the user in the register's new record
// (in insert); nothing is written until it is posted.
void startCheque(db::DataSet& cheque, Date today, std::int64_t user, std::int64_t empresa,
                 const std::optional<ChequePrefill>& prefill);
// What a cheque must carry before it is saved: the captions of the fields it
// lacks ("Número cheque", "Valor", "Banco", "Vencimento"), joined by ", ";
// empty when it has them all.
std::string missingChequeFields(db::DataSet& cheque);

// The search of the register.
struct ChequeSearchInput {
  int dateColumn = 0;  // 0 "Cadastro", 1 "Vencimento", 2 "Baixa"
  Date ini, fim;
  bool returnedOnly = false;  // "Devolvidos"
  int situation = 2;          // 0 "Pendentes", 1 "Quitados", 2 "Geral"
  std::string text;           // names, origins, destinations containing it; cheque numbers ending in it
  std::optional<std::int64_t> vendedor, empresa;
  int order = 0;  // index of "Nome", "Cheque", "Banco", "Cadastro Desc", "Vencimento Desc", "Baixa", "Origem", "Destino", "Valor", "Codigo"
};
struct ChequeSearch {
  std::string sql;
  db::NamedValues params;
};
ChequeSearch buildChequeSearch(const ChequeSearchInput& in);

enum class ChequeMark { Marked, Unmarked, Returned, Missing };
// Toggles the terminal's mark; the sale's titles (a real sale) follow it in
// CONTAREC.SELECIONA. A cheque another terminal marked is taken over.
ChequeMark toggleChequeMark(db::Transaction& tr, std::int64_t cheque, const std::string& terminal);

// Settles the terminal's marked cheques with the destination; an empty one
// keeps the destination each cheque already carries. The marks are read again
// under lock, and a bounced cheque a mark was left on is passed over: it is
// settled by its payment ("Pagto") alone.
struct MarkedChequesSettled {
  int settled = 0;
  std::vector<std::string> bounced;  // the numbers of the marked cheques passed over
};
MarkedChequesSettled settleMarkedCheques(db::Transaction& tr, const std::string& terminal, const std::string& destino,
                                         Date when);
// Reopens a settled cheque; false for an open one.
bool reverseCheque(db::Transaction& tr, std::int64_t cheque);

enum class TitleSettlement { Done, Settled, Missing, NoCheque };
// Settles one title by the cheques of its sale the terminal marks (or, when
// it marks none, those of the sale already deposited), which keep it; clears
// every title mark of the terminal. NoCheque: no such cheque, nothing written.
TitleSettlement settleChequeTitle(db::Transaction& tr, std::int64_t title, const std::string& terminal, Date when);
// "Excluir": deletes the cheque, or refuses naming the titles it settled that
// stay settled (empty when deleted).
std::string deleteCheque(db::Transaction& tr, std::int64_t cheque);
// Reopens the title a cheque settled; a title settled with its money (a
// general settlement, the cash desk) is left as it is: gives the refusal
// naming it, empty when reopened.
std::string reverseChequeTitle(db::Transaction& tr, std::int64_t title);

enum class Occurrence { Done, NoTitle, AlreadyReturned, NotReturned, AlreadyPaid, BeforeReturn, Missing };
struct OccurrenceResult {
  Occurrence outcome = Occurrence::Missing;
  std::int64_t entry = 0;  // the OCORRENCIAS code written
};
// "Devolução": the return date, then the occurrence (LISTAGEM "S").
OccurrenceResult recordBounce(db::Transaction& tr, std::int64_t cheque, Date returned, const Timestamp& now);
// "Pagto": the payment date, then the occurrence (LISTAGEM "N").
OccurrenceResult recordBouncePayment(db::Transaction& tr, std::int64_t cheque, Date paid, const Timestamp& now);

}  // namespace lumenar::finance
