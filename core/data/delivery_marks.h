#pragma once
// The deliveries control's marks an older version wrote over the clerk's
// words: "C-" or "P-" + terminal in the quote's release (ORCAMENTO.LIBERADO)
// and the same text in each of its lines' notes (ITENSORCA.OBS). They move
// into the marks' own columns (SELECIONA), so a load or an invoicing under
// way is still this terminal's after the update, and the release and notes
// they had overwritten are left empty, as unmarking left them.
namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// Moves the marks still in LIBERADO and OBS, committed. A line's note is a
// mark only when it is its quote's mark: a note that merely begins with "C-"
// stays a note.
void moveOldDeliveryMarks(db::Transaction& tr);

}  // namespace lumenar::core
