#pragma once
// "Baixa Geral": the open titles a search lists are settled, in list order,
// against one amount received. The money settles whole titles while it lasts;
// the title it no longer covers is split: it keeps its code, is settled for
// what was left and a new open title (same sale, client, classification and
// due date) carries the difference. Blocked commissions ('B') of a title
// settled whole are released ('L') on the title and on its sale's lines.
//
// The whole run is one unit: the rows are locked and read again first (a title
// another workstation holds throws the lock conflict before anything is
// written), the cash entry and the clearing of the terminal's title marks go
// with it. Amounts are compared at cents.
//
// A title a cash desk already received (open until its portfolio settles it)
// is never received here again: a list holding one is refused before
// anything is asked, and the unit checks it again.
//
// The amount was typed against the open titles the user was shown. When the
// unit finds them otherwise (another workstation settled, split, received or
// changed one meanwhile), it writes nothing: no title, no cash entry, no
// receipt, so money received once is never booked once per workstation. The cash entry
// books what the unit settled, read inside it (plus the surplus the customer
// handed over above every open title).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "finance/receivables/title_operations.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct GeneralSettlementTitle {
  std::int64_t codigo = 0, pedido = 0, codcli = 0;
  Decimal valor;  // before the settlement
  std::optional<Date> vencto;
  bool open = false;
  bool receivedAtDesk = false;     // open, its money already in the cash book (desk_receipt.h)
  bool blockedCommission = false;  // QUITACOMISSAO 'B'
};

// The listed titles read again, in the order given; titles gone meanwhile are left out.
std::vector<GeneralSettlementTitle> readListedTitles(db::Transaction& tr, std::span<const std::int64_t> titles);

// The clients of the open titles among them (each once).
std::vector<std::int64_t> openTitlesClients(const std::vector<GeneralSettlementTitle>& titles);
// The sum of VALOR over the open ones.
Decimal openTitlesSum(const std::vector<GeneralSettlementTitle>& titles);
// The open ones a cash desk already received (in list order): the general
// settlement takes money for every open title, so it refuses a list holding
// one of them.
std::vector<std::int64_t> openTitlesReceived(const std::vector<GeneralSettlementTitle>& titles);
// Why: "O título 23 já foi recebido no caixa ..."; empty for none.
std::string generalReceivedRefusal(const std::vector<std::int64_t>& titles);
// Why a list whose open titles add up to nothing to receive is refused.
std::string generalNothingToReceive(const Decimal& sum);

struct GeneralSettlement {
  Date date{};
  Decimal received;
  Actor who;
  std::optional<int> terminal;         // whose title marks are cleared (none for a terminal without a number)
  std::optional<CashEntry> cashEntry;  // written with the unit when the cash desk is shown; its credit is
                                       // the amount the unit settled
  std::vector<GeneralSettlementTitle> shown;  // the titles as read when the amount was typed
};

enum class GeneralOutcome {
  Settled,
  NothingOpen,  // every listed title was settled meanwhile: nothing written
  Changed,      // the open titles are not those shown: nothing written
};

struct GeneralSettlementResult {
  GeneralOutcome outcome = GeneralOutcome::Settled;
  struct Line {
    std::int64_t codigo = 0, pedido = 0;
    std::optional<Date> vencto;
    Decimal paid;      // what this title took of the money
    bool split = false;
  };
  std::vector<Line> settled;               // in list order
  std::optional<std::int64_t> splitTitle;  // the new open title
  Decimal splitValue;
  Decimal booked;  // what the titles took, plus the surplus over them
  std::optional<std::int64_t> cashEntry;
};

// Settles the open titles among those given (list order). Locks and reads
// them again first; run it in one savepoint.
GeneralSettlementResult settleGeneral(db::Transaction& tr, std::span<const std::int64_t> titles,
                                      const GeneralSettlement& how);

// Splits a title paid in part: it is settled on date for paid, with the
// settled note, and a new open title (same columns) carries the rest with the
// new note. Gives the new title's code.
std::int64_t settleInPart(db::Transaction& tr, std::int64_t codigo, const Decimal& formerValue, const Decimal& paid,
                          Date date);

// The notes of a split: " Dif pagto de <paid> Dia <date>" on the new title,
// " Parcial Vl Original <former value>" on the settled part.
std::string splitNewNote(const Decimal& paid, Date date);
std::string splitSettledNote(const Decimal& formerValue);

}  // namespace lumenar::finance
