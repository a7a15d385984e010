#pragma once
// The direct-collection run ("Listagem") over the receivables the desk lists:
// per run of consecutive rows of one client, one common due date (the
// value-weighted mean of their due dates counted from the collection date),
// the chosen bank and wallet, and one "nosso número" from the wallet; the
// clients are marked for mailing labels and the rows for this terminal's
// collection list.
//
// One unit: every listed row is locked and rewritten, or none is.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

struct CollectionRow {
  std::int64_t codigo = 0, codcli = 0;
  Decimal valor;
  Date vencto;
};

// The group's new due date: the collection date plus the value-weighted mean
// of the days to each due date, truncated; 5 days when the values add up to
// 0 or less, or the weighted days do.
Date collectionDueDate(const std::vector<CollectionRow>& group, Date collection);

struct CollectionRequest {
  std::vector<CollectionRow> rows;  // in the list's order
  std::int64_t banco = 0, carteira = 0;
  Date collection;
  int terminal = 0;
};
// ReceivedAtDesk: a listed receivable a cash desk already received never
// gets a collection number; nothing is written. Settled titles the desk
// lists are left as they are; NothingPending: the list holds no other.
// HeldByBank: a title a remittance registered at another bank or portfolio (finance/titles/bank_holds.h).
enum class CollectionOutcome { Written, NoWallet, InUse, ReceivedAtDesk, NothingPending, HeldByBank };
struct CollectionResult {
  CollectionOutcome outcome = CollectionOutcome::Written;
  std::string message;
  std::vector<std::int64_t> numbers;  // one per group, in order
};
// Commits (retaining) when written.
CollectionResult runCollection(db::Transaction& tr, const CollectionRequest& request);

// The collection list's statement over this terminal's marks, in `order`.
std::string collectionSql(int terminal, const std::string& order);
// RLGroup12's break field for the list order index.
std::string collectionGroupField(int orderIndex);

inline constexpr const char* kNothingListed = "Nenhum pedido selecionado";
inline constexpr const char* kChooseBankWallet = "Escolha o banco e a carteira da cobrança.";
inline constexpr const char* kNothingPending = "Os títulos listados já estão baixados: a cobrança lista só as pendências.";

}  // namespace lumenar::invoices
