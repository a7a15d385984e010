#pragma once
// Issued invoices whose NF-e the state may hold while the program does not
// know what became of it: the emission stored the key before anything was
// sent, and either no protocol came back (a time-out, a lot still being
// processed, the program stopped) or the program stopped before the desk's
// write-back, so the terminal's marks still stand on the receivables that
// carry the key.
//
// Such an invoice keeps its number (the next draft takes the next one) and
// its order cannot be drafted again: its terminal marks nothing else until
// the state has answered. What the state says of the key is written back in
// one committed unit:
//   authorised  the protocol (and the write-back the desk did not finish)
//   denied      "DENEGADA " and the denial's protocol: the number is used
//   cancelled   the invoice cancelled as the register cancels it
//   not found   once the key can no longer arrive (never sent, or sent long
//               ago): an invoice not yet written back returns to draft with
//               its marks; one written back is cancelled, its order freed and
//               its number left to be invalidated
//   no answer   nothing changes; the invoice stays listed
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/titles/fiscal_hold.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}
namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::invoices {

// The reads of such invoices and the hold they put on their terminal and
// orders live beside the receivables every subsystem reads
// (finance/titles/fiscal_hold.h).
using finance::PendingNfe;
using finance::pendingNfes;
using finance::pendingNfe;
using finance::awaitingState;
using finance::awaitingStateMessage;
using finance::deniedProtocol;
using finance::isDeniedProtocol;

// The issued invoice (valid, with this key) of a key, whatever its protocol;
// with an environment ("1" or "2"), only that environment's (or one of none
// recorded).
std::optional<std::int64_t> invoiceOfKey(db::Transaction& tr, std::string_view chave, std::string_view tpAmb = {});

// The invoice a key's documents belong to (its mail, its correction letter's
// print, its events): the one of that key in the environment its XML states
// (tpAmb "1" or "2"; empty when the XML states none), or of no environment
// recorded, cancelled or not, never a draft. Another environment's invoice of
// the same number is another document, of another sale and client.
std::optional<std::int64_t> invoiceOfKeyIn(db::Transaction& tr, std::string_view chave, std::string_view tpAmb);
// "A NF-e da chave ‹key› (de Produção) não está no banco de dados" and why
// that leaves it to nobody.
std::string keyNotInDatabase(std::string_view chave, std::string_view tpAmb);

// What the state said of the key, as the NF-e window's component got it.
struct StateAnswer {
  std::string reply;    // the situation reply (retConsSitNFe); empty when none came
  std::string failure;  // why none came
  // What this workstation knows of its own sends of the key: none, one the
  // state may still be processing, or one too old to arrive any more.
  enum class Sent { Never, Lately, LongAgo } sent = Sent::Never;
  Decimal fcpst;  // vFCPST of the stored authorised NF-e, added to its value
};

enum class PendingOutcome { Authorised, Denied, Cancelled, BackToDraft, Released, Unknown };
struct Settled {
  PendingOutcome outcome = PendingOutcome::Unknown;
  std::string message;
};

// Writes what the answer means for the invoice; its message says what was
// done. A key the state does not hold frees the invoice only when it can no
// longer arrive: this workstation sent it long ago, or it is this terminal's
// own emission that never got as far as the send.
Settled settlePending(db::Transaction& tr, const PendingNfe& p, const StateAnswer& a, std::string_view terminalMark);
// What the state's answers made of several invoices, in one box: each
// settled invoice's message, a long list cut with the rest under "Detalhes".
void tellSettled(forms::Dialogs& dialogs, const std::vector<std::string>& messages);

// The state registered the cancellation event of the key (135 or 155) in the
// environment tpAmb: the invoice that holds it there is cancelled as the
// register cancels it, in one committed unit. The message to show.
std::string cancelByEvent(db::Transaction& tr, std::string_view chave, std::string_view tpAmb);

}  // namespace lumenar::invoices
