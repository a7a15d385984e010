#pragma once
// Cash log entries: CAIXA rows of value zero (or of a reversal) that keep a
// trace of what was done to a title or a sale, with a note (OBS) and, for a
// deletion, the motive chosen. Page "Cancelados/Excluídos/Renegociados" of the
// receivables window and the cash ledger read them by their description.
#include <cstdint>
#include <optional>
#include <string_view>

#include "finance/titles/cash_entry.h"

namespace lumenar::finance {

// Inserts the entry with its note (at most 200 characters) and motive; gives
// its CODIGO. Not committed.
std::int64_t insertCashLog(db::Transaction& tr, const CashEntry& entry, std::string_view obs,
                           std::optional<std::int64_t> motivo = std::nullopt);

}  // namespace lumenar::finance
