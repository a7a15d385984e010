#pragma once
// The draft invoice of a terminal: one NOTAS row with CANCELADA "X" and the
// first 15 characters of the terminal's name in SELECIONA, numbered as the
// company's highest invoice number plus one. The number is only held by the
// row's existence, so numbering is one unit per company under the lock of
// the company's EMPRESA row, committed at once: two terminals never draft
// the same number, and no number is skipped (the emission makes it final
// under the same lock). Every later step finds the draft by its key, since an
// invoice issued meanwhile may share its number.
//
// Life: "N.F." (or a company click) deletes the terminal's draft and inserts
// a new one; the invoice steps edit it; the emission issues it (CANCELADA
// null); "Sair", closing the desk and the numbering repair delete it.
// Only drafts are ever deleted here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "finance/titles/fiscal_hold.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

// The recipient columns of an invoice, from a client or a supplier.
struct Recipient {
  std::int64_t codigo = 0;
  std::string nome, endereco, logra, numero, cidade, ibge, bairro, cep, cpf, rg, fone, estado;
};
std::optional<Recipient> clientRecipient(db::Transaction& tr, std::int64_t client);
std::optional<Recipient> supplierRecipient(db::Transaction& tr, std::int64_t supplier);
// A value longer than its NOTAS column, as the message that refuses it; empty
// when every value fits.
std::string recipientRefusal(const Recipient& r);
// Writes the recipient into the draft (by key). Does not commit.
void writeRecipient(db::Transaction& tr, std::int64_t draftKey, const Recipient& r);

// The nature of operation's CFOP: the "fora" columns when the recipient's
// state differs from the company's, the "T" columns when the company's
// DEFINECFOP is 2.
std::string natureCfop(db::Transaction& tr, std::int64_t condpagto, bool sameState, std::int64_t definecfop);

struct DraftRequest {
  std::string terminal;     // the terminal's name; its first 15 characters mark the draft
  int terminalNumber = 0;   // the marks of the receivables the draft is made of
  std::int64_t company = 0;
  std::string pagtofrete;   // the system's O064
  std::int64_t defaultCarrier = 0;  // the carrier current in the desk's list; 0 when none
};

struct Draft {
  std::int64_t key = 0;
  std::int64_t nota = 0;
};

enum class DraftOutcome { Created, NoReceivable, OtherCompany, CompanyBusy, RecipientTooLong, AwaitingState };

struct DraftResult {
  DraftOutcome outcome = DraftOutcome::Created;
  Draft draft;
  std::string message;  // the refusal to show
};

// proxnf: deletes the terminal's draft and every numberless draft, inserts
// the new one for the company and commits (retaining). Nothing changes when
// the company's row stays locked by another attachment through its tries,
// while the terminal's marks belong to an invoice whose NF-e awaits the
// state, nor when a marked order (a receivable or an open line) is another
// company's: an invoice takes only its own company's sales.
DraftResult proxnf(db::Transaction& tr, const DraftRequest& request);

// The refusal naming the orders this terminal marked that belong to another
// company than the one given; empty when there are none. For "N.F." it asks
// to unmark them; for the draft's company box (draftCompany, the company the
// box goes back to) it says the invoice stays with that company and how to
// make one of the company chosen.
std::string otherCompanyOrders(db::Transaction& tr, int terminal, std::int64_t company,
                               std::optional<std::int64_t> draftCompany = std::nullopt);

// The draft by key, still a draft, locked for the step that follows; nothing
// when another terminal or the numbering repair deleted it.
bool lockDraft(db::Transaction& tr, std::int64_t draftKey);

// Locks the company's EMPRESA row against every other numbering, trying for
// about two seconds; false when another attachment keeps it.
bool lockCompany(db::Transaction& tr, std::int64_t company);

// The FROM, WHERE and ORDER BY of the receivables a terminal (:vtermi)
// marked, in the order the desk lists them: its first row is "the first
// receivable" every invoice step reads.
inline constexpr const char* kMarkedReceivables =
    " from contarec join clientes on contarec.codcli=clientes.codigo where contarec.selecionai=:vtermi order by "
    "contarec.vencto,clientes.nome,contarec.pedido";

// The first 15 characters of a terminal name: the mark of its drafts.
using finance::draftMark;

inline constexpr const char* kDraftGone =
    "A nota em rascunho foi apagada em outro terminal: pressione N.F. de novo.";
inline constexpr const char* kCompanyBusy = "Registro em uso por outro usuário. Tente novamente.";
inline constexpr const char* kNoSelection = "Selecione um pedido com 2 cliques";

}  // namespace lumenar::invoices
